#pragma once
// The push-down container, filter and sort of the materializer.

#include "SQLEngine/AEManipulator/AETreeSearcher.h"
#include "SQLEngine/Materializer/IPushDownContainer.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENode;

    class ETPushDownContainer : public IPushDownContainer
    {
    public:
        /// The parent (not owned) may be null.
        explicit ETPushDownContainer(IPushDownContainer* in_parent);

        /// Dependencies on in_localRelations are resolved at this level and go no further.
        ETPushDownContainer(IPushDownContainer* in_parent, const std::set<AERelationalExpr*>& in_localRelations);

        /// Dependencies on the relations at or below in_localRoot (not owned) are resolved at
        /// this level; a deep subtree is not collected into a set. in_spans (not owned, may be
        /// null) places the relations of the tree.
        ETPushDownContainer(IPushDownContainer* in_parent, AENode& in_localRoot,
                            const AETreeSearcher::Spans* in_spans = nullptr);

        /// A null filter raises SEInvalidArgumentException; the same filter may come twice.
        void AddFilter(IPushDownFilter* in_filter);

        /// Records the relation here and, once, in the parent, unless it is local; a null
        /// relation raises SEInvalidArgumentException.
        void AddSubtreeDependency(AERelationalExpr* in_relation) override;

        /// One sort at most (SEInvalidOperationException); null raises SEInvalidArgumentException.
        void SetSort(IPushDownSort* in_sort);

        const std::vector<IPushDownFilter*>& GetFilters() const override { return m_filters; }

        IPushDownSort* GetSort() const override { return m_sort; }

        const std::set<AERelationalExpr*>& GetSubTreeDependencies() const override { return m_dependencies; }

    private:
        IPushDownContainer* m_parent;
        std::vector<IPushDownFilter*> m_filters;
        IPushDownSort* m_sort;
        std::set<AERelationalExpr*> m_dependencies;
        const std::set<AERelationalExpr*> m_localRelations;
        AENode* m_localRoot = nullptr;
        const AETreeSearcher::Spans* m_spans = nullptr;
    };

    /// Appends every filter of in_source to io_target; a null filter fails an assertion.
    void AddFilters(ETPushDownContainer& io_target, const IPushDownContainer& in_source);

    class ETPushDownFilter : public IPushDownFilter
    {
    public:
        /// A null conjunct (not owned) raises SEInvalidArgumentException.
        explicit ETPushDownFilter(AEBooleanExpr* in_filter);

        AEBooleanExpr* GetFilter() override { return m_filter; }

        void SetIsPushedDown() override { m_isPushedDown = true; }

        bool WasPushedDown() override { return m_isPushedDown; }

    private:
        AEBooleanExpr* m_filter;
        bool m_isPushedDown;
    };

    class ETPushDownSort : public IPushDownSort
    {
    public:
        /// Empty specs raise SEInvalidArgumentException.
        ETPushDownSort(const std::vector<SESortSpec>& in_specs, bool in_canTakeAdvantageOfTotalSort,
                       bool in_canPushDownSortPrefix);

        bool CanPushDownSortPrefix() const override { return m_canPushDownSortPrefix; }

        bool CanTakeAdvantageOfTotalSort() const override { return m_canTakeAdvantageOfTotalSort; }

        const std::vector<SESortSpec>* GetPushedDownSort() const override { return m_pushedDownSort.Get(); }

        const std::vector<SESortSpec>& GetSortSpecs() const override { return m_sortSpecs; }

        bool GetTopRowCount(talvo_uint64& out_rowCount) const override;

        /// Once (SEInvalidOperationException). Refused with SEInvalidArgumentException: empty
        /// specs, specs not beginning with the whole wanted sort unless prefixes are welcome, and
        /// a first key other than the wanted one.
        void SetPushedDownSort(const std::vector<SESortSpec>& in_specs) override;

        bool WasFullyPushedDown() const override;

    private:
        const std::vector<SESortSpec> m_sortSpecs;
        Support::AutoPtr<std::vector<SESortSpec>> m_pushedDownSort;
        const bool m_canTakeAdvantageOfTotalSort;
        const bool m_canPushDownSortPrefix;
        const bool m_hasTopRowCount;
        const talvo_uint64 m_topRowCount;
    };
}
}
