#pragma once
// A table scan over a result set that cannot hand out bookmarks: the rows it reads are copied,
// block by block and only as far as the caller moves, into a temporary table of its own, so that
// it can go back to earlier rows and give out row numbers as bookmarks.

#include "SQLEngine/ETree/Relational/ETTable.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class DSIColumnsView;
}

namespace SQLEngine
{
    class DSIExtExecutorContext;
    class ETTemporaryTable;

    /// With no column needed nothing is copied: moves only count rows, and a cell read raises
    /// the invalid-operation error.
    class ETCachedTable : public ETTable
    {
    public:
        /// Caches when the result set's bookmark size is 0. in_context (not owned) supplies the
        /// connection and the memory.
        ETCachedTable(DSIExtExecutorContext& in_context, Support::SharedPtr<DSIExtResultSet> in_table, bool in_compress,
                      bool in_isOuterJoinOperand);

        ~ETCachedTable() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_CACHED_TABLE; }

        /// "Cached " and the scan's text while caching.
        Support::talvo_wstring GetLogString() const override;

        /// Open already, or a cache discarded by a close without the reopen flag:
        /// SEInvalidOperationException.
        void Open(const Context& in_context) override;

        /// With the reopen flag the cache stays for the next Open; without, it goes.
        void Close() override;

        bool IsOpen() override { return m_isOpen; }

        /// Not open: SEInvalidOperationException.
        void Reset() override;

        /// While caching: the row number, 8 bytes.
        talvo_uint16 GetBookmarkSize() override;

        void GetBookmark(talvo_uint8* out_bookmark) override;

        /// While caching, a row number not below the rows seen, or a null bookmark, raises
        /// SEInvalidArgumentException.
        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

        bool IsOffsetSupported() override;

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        /// Drops the cache when no caller can need the bookmarks it gives.
        void DisableCacheSelectivelyInSubtree() override;

    protected:
        /// While caching a last-row move raises SEInvalidArgumentException: the row count is not
        /// known in advance.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        void InitializeCache(bool in_compress);

        /// The caching moves to row in_target.
        bool MoveToRow(const ETMoveRequest& in_request, talvo_uint64 in_target);

        /// Positions the cache on in_target, copying blocks until it holds the row.
        bool PositionCache(talvo_uint64 in_target);

        bool Found(talvo_uint64 in_target);

        bool NoRow();

        void DropCache();

        DSIExtExecutorContext& m_context;
        Support::AutoPtr<ETTemporaryTable> m_cache;
        Support::AutoPtr<ETTable> m_feedingTable;
        Support::AutoPtr<DSI::DSIColumnsView> m_cachedColumns;
        /// Per column its cache column, or UNMAPPED when not needed.
        std::vector<talvo_uint16> m_columnMap;
        bool m_isPositionValid;
        talvo_uint64 m_position;
        /// One more than the highest position reached.
        talvo_uint64 m_rowsSeen;
        bool m_isCountingOnly;
        bool m_isCaching;
        bool m_isExhausted;
        bool m_isPastEnd;
        bool m_isOpen;
        bool m_isBookmarkGiven;
        bool m_isBookmarkSizeAsked;
    };
}
}
