#pragma once
// A server table's rows kept for the engine to read again: a reading of the table of its own,
// copied row by row as far as it is asked for, into the engine's swap-backed row storage under
// the memory manager's limit. Texts and binaries are kept whole, whatever the length their
// columns declare.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class DSIResultSetColumns;
    class IStatement;
    class StatementMemoryContext;
}

namespace Support
{
    class SqlData;
}

namespace SQLEngine
{
    class DSIExtResultSet;
    class ETTemporaryTable;
}

namespace Fenro
{
    class FenroRowsCopy
    {
    public:
        /// Keeps the columns of in_source whose data in_isNeeded marks; in_source is read from
        /// its first row, by this copy alone.
        FenroRowsCopy(DSI::IStatement& in_statement, Support::SharedPtr<SQLEngine::DSIExtResultSet> in_source,
                      const std::vector<bool>& in_isNeeded);

        ~FenroRowsCopy();

        /// Makes row in_row (0 the first) current, reading and copying the source's rows up to
        /// it; false past the source's last row.
        bool MoveToRow(talvo_uint64 in_row);

        /// The current row's cell of source column in_column; true when more of it remains. A
        /// column not kept raises "FenroGenericRSFetchError".
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize);

    private:
        // Appends the source's current row.
        void AppendSourceRow();

        Support::SharedPtr<SQLEngine::DSIExtResultSet> m_source;
        Support::SharedPtr<DSI::StatementMemoryContext> m_memoryContext;
        // The kept columns, texts and binaries as long values.
        Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
        // Per source column its kept column, or NOT_KEPT.
        std::vector<talvo_uint16> m_columnMap;
        // The kept columns' source numbers, and a cell of each to copy through.
        std::vector<talvo_uint16> m_keptColumns;
        std::vector<Support::AutoPtr<Support::SqlData>> m_cells;
        // Null when no column is kept: the rows are only counted.
        Support::AutoPtr<SQLEngine::ETTemporaryTable> m_rows;
        talvo_uint64 m_rowCount;
        bool m_isSourceEnded;
    };
}
}
