#pragma once
// What a temporary table holds: its columns, which are long, and where long values live.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlData;
}
namespace DSI
{
    class DSIResultSetColumn;
    class IColumns;
    class LongDataCacheTable;

    /// A LOB cell keeps its first bytes in the row; the whole value is in the long-data cache
    /// table or, through the hidden bookmark column, in the source relation.
    class TemporaryTableInfo
    {
    public:
        /// No bookmark column.
        static constexpr talvo_uint16 NO_BOOKMARK_COLUMN = 0xFFFF;

        /// Over in_columns, which the caller keeps.
        explicit TemporaryTableInfo(IColumns* in_columns);

        virtual ~TemporaryTableInfo();

        TemporaryTableInfo(const TemporaryTableInfo&) = delete;
        TemporaryTableInfo& operator=(const TemporaryTableInfo&) = delete;

        /// Bytes of one bookmark of the long-data source.
        talvo_uint16 m_bookmarkSize;
        /// The hidden bookmark cell's column number (after the table's columns), or NO_BOOKMARK_COLUMN.
        talvo_uint16 m_bookmarkColumnNumber;
        /// A binary value of the bookmark size, reused for every bookmark written or read.
        Support::AutoPtr<Support::SqlData> m_bookmarkBuffer;
        /// The hidden bookmark column, the row layout's extra last column.
        Support::AutoPtr<DSIResultSetColumn> m_bookmarkColumn;
        IColumns* m_columns;
        /// 1 for a column of a long type; empty for none.
        std::vector<talvo_uint8> m_lobFlags;
        /// The full values of the LOB cells, or null.
        Support::AutoPtr<LongDataCacheTable> m_longDataCacheTable;
        /// Set by the engine's own descriptions; read only by the tables derived for them.
        bool m_hasSourceBookmark;
    };
}
}
