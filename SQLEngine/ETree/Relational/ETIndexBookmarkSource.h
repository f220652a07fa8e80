#pragma once
// The table bookmarks of an index operator's entries, screened by an optional predicate on the
// values the index holds.

#include "SQLEngine/ETree/Relational/ETBookmarkSource.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <atomic>

namespace Talvo
{
namespace SQLEngine
{
    class ETScreeningPredicate;

    class ETIndexBookmarkSource : public ETBookmarkSource
    {
    public:
        /// A null index, or one whose index gives no table bookmarks, raises
        /// SEInvalidArgumentException. in_screening may be null.
        ETIndexBookmarkSource(Support::AutoPtr<ETIndex> in_index,
                              Support::AutoPtr<ETScreeningPredicate> in_screening,
                              bool in_mustRespectOrder);

        ~ETIndexBookmarkSource() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_INDEX_BOOKMARK_SOURCE; }

        /// The index operator, then the screening predicate when there is one.
        size_t GetChildCount() const override;

        ETNode* GetChild(size_t in_index) override;

        Support::talvo_wstring GetLogString() const override;

        void Open() override;

        void Close() override;

        bool IsSorted() const override;

        bool IsInBookmarkComparatorOrder() const override { return IsSorted(); }

        /// Skips entries whose screening is not TRUE.
        bool MoveNext() override;

        /// The statement's cancel flag, read for each entry the screening rejects. Not owned;
        /// null reads none.
        void SetCancelFlag(const std::atomic<bool>* in_isCanceled) { m_isCanceled = in_isCanceled; }

        bool MustRespectOrder() const override { return m_mustRespectOrder; }

        /// Seeks again; changed when the seek may give other rows or the screening's inputs moved on.
        bool Reset() override;

    private:
        Support::AutoPtr<ETIndex> m_index;
        Support::AutoPtr<ETScreeningPredicate> m_screening;
        bool m_mustRespectOrder;
        const std::atomic<bool>* m_isCanceled = nullptr;
    };
}
}
