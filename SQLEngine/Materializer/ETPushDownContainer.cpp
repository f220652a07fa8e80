/*
 * Collects what an operator offers to those below it, filters and at most one sort, and carries
 * relation dependencies up the chain of parent containers. AddFilter and SetSort fill a container;
 * the filter and sort objects then record what was taken over, so whoever offered them can read
 * the outcome back. Filters, sort, parent and local root are held as raw pointers and not deleted
 * here, so they must outlive the container.
 */
#include "SQLEngine/Materializer/ETPushDownContainer.h"

#include "SQLEngine/AEManipulator/AETreeSearcher.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Whether in_specs begins with every key of in_wanted, position by position.
    bool BeginsWith(const std::vector<SESortSpec>& in_specs, const std::vector<SESortSpec>& in_wanted)
    {
        // A shorter list fails here, which lets the loop index in_specs up to the wanted size.
        // Column and direction must both match: (a asc, b desc, c asc) begins with (a asc, b desc)
        // but not with (a asc, b asc).
        if (in_specs.size() < in_wanted.size())
        {
            return false;
        }
        for (size_t i = 0; i < in_wanted.size(); ++i)
        {
            if ((in_specs[i].m_column != in_wanted[i].m_column) || (in_specs[i].m_isAscending != in_wanted[i].m_isAscending))
            {
                return false;
            }
        }
        return true;
    }
}

void AddSubtreeDependencies(IPushDownContainer& io_container, const std::set<AERelationalExpr*>& in_relations)
{
    for (AERelationalExpr* curr : in_relations)
    {
        TALVO_ASSERT(curr);
        io_container.AddSubtreeDependency(curr);
    }
}

void AddFilters(ETPushDownContainer& io_target, const IPushDownContainer& in_source)
{
    for (IPushDownFilter* curr : in_source.GetFilters())
    {
        TALVO_ASSERT(curr);
        io_target.AddFilter(curr);
    }
}

ETPushDownContainer::ETPushDownContainer(IPushDownContainer* in_parent) : m_parent(in_parent), m_sort(nullptr) {}

// The set is copied, so the caller's may change afterwards, unlike the local root of the next
// constructor, which is consulted at each lookup.
ETPushDownContainer::ETPushDownContainer(IPushDownContainer* in_parent, const std::set<AERelationalExpr*>& in_localRelations)
    : m_parent(in_parent), m_sort(nullptr), m_localRelations(in_localRelations)
{
}

ETPushDownContainer::ETPushDownContainer(IPushDownContainer* in_parent, AENode& in_localRoot,
                                         const AETreeSearcher::Spans* in_spans)
    : m_parent(in_parent), m_sort(nullptr), m_localRoot(&in_localRoot), m_spans(in_spans)
{
}

void ETPushDownContainer::AddFilter(IPushDownFilter* in_filter)
{
    if (nullptr == in_filter)
    {
        SE_THROW_INVALID_ARG();
    }
    m_filters.push_back(in_filter);
}

void ETPushDownContainer::AddSubtreeDependency(AERelationalExpr* in_relation)
{
    if (nullptr == in_relation)
    {
        SE_THROW_INVALID_ARG();
    }
    const bool isLocal = (0 != m_localRelations.count(in_relation)) ||
                         ((nullptr != m_localRoot) && AETreeSearcher::IsWithin(m_localRoot, in_relation, m_spans));
    // A local relation is neither recorded nor passed on. The insert yields false for a relation
    // already held; the parent was told of it the first time, so the climb stops here.
    if (isLocal || !m_dependencies.insert(in_relation).second)
    {
        return;
    }
    if (nullptr != m_parent)
    {
        m_parent->AddSubtreeDependency(in_relation);
    }
}

void ETPushDownContainer::SetSort(IPushDownSort* in_sort)
{
    if (nullptr == in_sort)
    {
        SE_THROW_INVALID_ARG();
    }
    if (nullptr != m_sort)
    {
        SE_THROW_INVALID_OPR("SetSort");
    }
    m_sort = in_sort;
}

ETPushDownFilter::ETPushDownFilter(AEBooleanExpr* in_filter) : m_filter(in_filter), m_isPushedDown(false)
{
    if (nullptr == in_filter)
    {
        SE_THROW_INVALID_ARG();
    }
}

ETPushDownSort::ETPushDownSort(const std::vector<SESortSpec>& in_specs, bool in_canTakeAdvantageOfTotalSort,
                               bool in_canPushDownSortPrefix)
    : m_sortSpecs(in_specs),
      m_canTakeAdvantageOfTotalSort(in_canTakeAdvantageOfTotalSort),
      m_canPushDownSortPrefix(in_canPushDownSortPrefix),
      m_hasTopRowCount(false),
      m_topRowCount(~static_cast<talvo_uint64>(0))
{
    if (m_sortSpecs.empty())
    {
        SE_THROW_INVALID_ARG();
    }
}

bool ETPushDownSort::GetTopRowCount(talvo_uint64& out_rowCount) const
{
    if (m_hasTopRowCount)
    {
        out_rowCount = m_topRowCount;
    }
    return m_hasTopRowCount;
}

void ETPushDownSort::SetPushedDownSort(const std::vector<SESortSpec>& in_specs)
{
    if (!m_pushedDownSort.IsNull())
    {
        SE_THROW_INVALID_OPR("SetPushedDownSort");
    }
    // For a wanted sort (a, b), (a, b, c) passes either way, (a) passes only when prefixes are
    // welcome, and (b, a) fails on its first key. The front() call relies on the constructor
    // having refused an empty sort.
    if (in_specs.empty() || (!m_canPushDownSortPrefix && !BeginsWith(in_specs, m_sortSpecs)) ||
        !BeginsWith(in_specs, std::vector<SESortSpec>(1, m_sortSpecs.front())))
    {
        SE_THROW_INVALID_ARG();
    }
    m_pushedDownSort.Attach(new std::vector<SESortSpec>(in_specs));
}

bool ETPushDownSort::WasFullyPushedDown() const
{
    // A pushed (a) for a wanted (a, b) was accepted as a prefix but gives false here, as does a
    // sort never pushed down.
    return !m_pushedDownSort.IsNull() && BeginsWith(*m_pushedDownSort, m_sortSpecs);
}
}
}
