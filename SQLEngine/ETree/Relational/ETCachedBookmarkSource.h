#pragma once
// A bookmark source that reads its input once into row storage and replays it; the sorted form
// also puts the bookmarks into comparator order. A reset reads the input again only when the
// input reports a change.

#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/ETree/Relational/ETBookmarkSource.h"
#include "SQLEngine/ETree/Tables/ETRowComparator.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace DSI
{
    class IMemoryContext;
    class RowBlock;
    class SwapManager;
}

namespace SQLEngine
{
    class DSIExtExecutorContext;
    class ETKeySet;

    class ETCachedBookmarkSource : public ETBookmarkSource
    {
    public:
        /// A null source raises SEInvalidArgumentException.
        ETCachedBookmarkSource(const DSIExtExecutorContext& in_context,
                               Support::AutoPtr<ETBookmarkSource> in_source, bool in_compress);

        ~ETCachedBookmarkSource() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_CACHED_BOOKMARK_SOURCE; }

        size_t GetChildCount() const override { return 1; }

        ETNode* GetChild(size_t in_index) override;

        Support::talvo_wstring GetLogString() const override;

        /// Opens the input and caches every bookmark it gives.
        void Open() override;

        void Close() override;

        bool IsSorted() const override;

        bool IsInBookmarkComparatorOrder() const override;

        bool MoveNext() override;

        bool MustRespectOrder() const override;

        bool Reset() override;

    protected:
        void RetrieveAndCache();

        /// An empty row store for the bookmarks.
        void RenewSwapManager();

        Support::AutoPtr<ETBookmarkSource> m_uncachedSource;
        Support::AutoPtr<DSI::SwapManager> m_swapManager;

    private:
        const DSI::IMemoryContext& m_memoryContext;
        bool m_compress;
        DSI::DSIResultSetColumns m_layout;
        DSI::RowBlock* m_currentBlock = nullptr;
        talvo_uint16 m_bookmarkLength;
        talvo_uint64 m_position = 0;
        bool m_isBeforeFirst = true;
    };

    class ETSortedBookmarkSource : public ETCachedBookmarkSource
    {
    public:
        /// The input must not be sorted already (assertion).
        ETSortedBookmarkSource(const DSIExtExecutorContext& in_context,
                               Support::AutoPtr<ETBookmarkSource> in_source, bool in_compress);

        ~ETSortedBookmarkSource() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_SORTED_BOOKMARK_SOURCE; }

        Support::talvo_wstring GetLogString() const override;

        void Open() override;

        bool IsSorted() const override { return true; }

        bool IsInBookmarkComparatorOrder() const override { return true; }

        bool MustRespectOrder() const override { return false; }

        bool Reset() override;

    private:
        void Sort();

        const DSIExtExecutorContext& m_context;
        Support::AutoPtr<ETKeySet> m_keySet;
        ETRowComparator m_rowComparator;
    };
}
}
