#pragma once
// The bookmarks two sources both yield, by merging the two sorted sequences. An unsorted input
// is sorted first.

#include "SQLEngine/ETree/Relational/ETBookmarkSource.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <atomic>

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtExecutorContext;

    /// Two owned sources, each kept with whether it has a current bookmark.
    class ETBookmarkSourceSetOperation : public ETBookmarkSource
    {
    public:
        enum LastBookmarkReturned
        {
            LAST_FIRST = 0,
            LAST_SECOND = 1,
            LAST_NONE = 2
        };

        ~ETBookmarkSourceSetOperation() override;

        size_t GetChildCount() const override { return 2; }

        ETNode* GetChild(size_t in_index) override;

        void Open() override;

        void Close() override;

        bool IsSorted() const override { return true; }

        bool IsInBookmarkComparatorOrder() const override { return true; }

        /// Restarts both inputs; changed when either reports a change.
        bool Reset() override;

        bool MustRespectOrder() const override { return false; }

    protected:
        /// Null sources, or sources whose bookmarks differ in length, raise
        /// SEInvalidArgumentException. An unsorted source is wrapped in a sorted one.
        ETBookmarkSourceSetOperation(Support::AutoPtr<ETBookmarkSource> in_first,
                                     Support::AutoPtr<ETBookmarkSource> in_second,
                                     const DSIExtExecutorContext& in_context, bool in_compress);

        void SetReturnedBookmark(LastBookmarkReturned in_which);

        Support::AutoPtr<ETBookmarkSource> m_first;
        bool m_firstHasBookmark = false;
        Support::AutoPtr<ETBookmarkSource> m_second;
        bool m_secondHasBookmark = false;
        LastBookmarkReturned m_lastReturned = LAST_NONE;

        /// The statement's, read for each bookmark the merge passes over.
        const std::atomic<bool>& m_isCanceled;
    };

    class ETBookmarkSourceIntersection : public ETBookmarkSourceSetOperation
    {
    public:
        ETBookmarkSourceIntersection(Support::AutoPtr<ETBookmarkSource> in_first,
                                     Support::AutoPtr<ETBookmarkSource> in_second,
                                     const DSIExtExecutorContext& in_context, bool in_compress);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_BOOKMARK_SOURCE_INTERSECTION; }

        Support::talvo_wstring GetLogString() const override;

        bool MoveNext() override;
    };
}
}
