#pragma once
// How FetchResults behaves beyond the plain forward cursor: which orientations it accepts, the
// offsets it reports, empty and malformed blocks, and row-based row sets for old protocols.

#include "Protocol/TCLIService_types.h"

#include <cstdint>

namespace Talvo
{
namespace TestServer
{
    class SqliteCursor;

    enum class RowSetMalformation
    {
        NONE,
        SHORT_COLUMN, // the last column of a block holds one value fewer than the first
        SHORT_NULLS,  // the first column's nulls bitmap is cut to its first byte
        NO_COLUMNS    // the block's results carry no column at all
    };

    struct FetchBehaviour
    {
        /// FETCH_FIRST and FETCH_PRIOR are refused with sqlState HY106 when off.
        bool m_isFetchFirstSupported = true;
        bool m_isFetchPriorSupported = false;
        /// Added to every startRowOffset reported (a server that reports wrong offsets).
        int64_t m_startRowOffsetError = 0;
        /// Empty blocks, each with hasMoreRows true, sent before every block with rows.
        int m_emptyBlocksBefore = 0;
        /// Replies leave hasMoreRows unset.
        bool m_isHasMoreRowsOmitted = false;
        RowSetMalformation m_malformation = RowSetMalformation::NONE;
        /// Row-based replies send SMALLINT values in i32Val.
        bool m_isSmallIntInI32 = true;
        /// Set per operation: the session's protocol is below HIVE_CLI_SERVICE_PROTOCOL_V6, so
        /// rows travel as rows.
        bool m_isRowBased = false;
    };

    /// Moves the cursor so that row in_position (0-based) is the next one read.
    void SeekCursor(SqliteCursor& io_cursor, int64_t in_position);

    /// Applies the behaviour's malformation to a block with rows.
    void Malform(RowSetMalformation in_malformation, apache::hive::service::cli::thrift::TRowSet& io_rowSet);

    /// The rows of a column-based row set, one TColumnValue per cell; NULL cells carry no value.
    void ToRowBased(const FetchBehaviour& in_behaviour, apache::hive::service::cli::thrift::TRowSet& io_rowSet);
}
}
