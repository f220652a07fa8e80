#pragma once
// How an operator offers the operators below it the filters and the sort it would otherwise do
// itself, and learns on the way back up what they took and which outer relations the pushed work
// made the subtree depend on. Nothing here owns the filters, the sort or the relations.

#include "SQLEngine/Core/SESortSpec.h"

#include <set>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanExpr;
    class AERelationalExpr;

    class IPushDownFilter
    {
    public:
        virtual ~IPushDownFilter() {}

        /// The conjunct; not owned by the caller.
        virtual AEBooleanExpr* GetFilter() = 0;

        /// An operator below satisfies the conjunct completely.
        virtual void SetIsPushedDown() = 0;

        virtual bool WasPushedDown() = 0;
    };

    class IPushDownSort
    {
    public:
        virtual ~IPushDownSort() {}

        /// Whether a sort on leading keys of the wanted one is welcome.
        virtual bool CanPushDownSortPrefix() const = 0;

        virtual bool CanTakeAdvantageOfTotalSort() const = 0;

        /// The sort an operator below promised, or null.
        virtual const std::vector<SESortSpec>* GetPushedDownSort() const = 0;

        /// The wanted sort, most significant key first.
        virtual const std::vector<SESortSpec>& GetSortSpecs() const = 0;

        /// True, with the count, when the offering operator takes only so many rows.
        virtual bool GetTopRowCount(talvo_uint64& out_rowCount) const = 0;

        virtual void SetPushedDownSort(const std::vector<SESortSpec>& in_specs) = 0;

        /// Whether the promised sort begins with the whole wanted one.
        virtual bool WasFullyPushedDown() const = 0;
    };

    class IPushDownContainer
    {
    public:
        virtual ~IPushDownContainer() {}

        virtual void AddSubtreeDependency(AERelationalExpr* in_relation) = 0;

        virtual const std::vector<IPushDownFilter*>& GetFilters() const = 0;

        /// Null when no sort is offered.
        virtual IPushDownSort* GetSort() const = 0;

        virtual const std::set<AERelationalExpr*>& GetSubTreeDependencies() const = 0;
    };

    /// Records each relation of in_relations as a dependency of the container's subtree; a null
    /// relation fails an assertion.
    void AddSubtreeDependencies(IPushDownContainer& io_container, const std::set<AERelationalExpr*>& in_relations);
}
}
