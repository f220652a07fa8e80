#pragma once
// Base of a forward-only table: the data store supplies three row movements and the column
// data; a bookmark source, when set, restricts the rows visited.

#include "SQLEngine/DSIExt/DSIExtIndexMetadataList.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtBookmarkSource;

    class DSIExtSimpleResultSet : public DSIExtResultSet
    {
    public:
        ~DSIExtSimpleResultSet() override;

        /// Back before the first row, without a bookmark source; then DoCloseCursor.
        void CloseCursor() override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override;

        /// False for a column never marked.
        bool GetDataNeeded(talvo_uint16 in_column) override;

        void MarkCell(talvo_uint16 in_column) override;

        /// Only DSI_FORWARD_ONLY; any other raises "CursorTypeNotSupported".
        void SetCursorType(DSI::DSICursorType in_cursorType) override;

        /// Only DSI_DIR_NEXT; any other raises "ResultSetTraverseDirNotSupported".
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

        const DSIExtIndexMetadataList& GetIndexes() const override;

        Support::AutoPtr<DSIExtIndex> OpenIndex(const IUseableIndexMetadata* in_index, bool in_orderedBookmarks,
                                                bool in_tableBookmarks) override;

        /// Back before the first row.
        void Reset() override;

        /// A non-null source needs bookmarks (GetBookmarkSize above 0).
        void SetBookmarkSource(DSIExtBookmarkSource* in_source) override;

    protected:
        DSIExtSimpleResultSet();

        /// Releases the rows.
        virtual void DoCloseCursor() = 0;

        /// Rewinds to before the first row.
        virtual void MoveToBeforeFirstRow() = 0;

        /// Advances one row; false at the end.
        virtual bool MoveToNextRow() = 0;

        /// 0-based current row, -1 before the first.
        talvo_int64 m_currentRow;

        std::vector<bool> m_dataNeeded;

        DSIExtIndexMetadataList m_indexList;

        DSIExtBookmarkSource* m_bookmarkSource;
    };
}
}
