/*
 * Turns the current values of seek-value sources into an index seek condition: keys for the
 * leading columns, then an optional condition on the next one. GenerateSeekCondition refreshes the
 * equality keys first and then calls the virtual UpdateLastColumnConditionData, which ETInSCG
 * overrides to rebuild a sorted key set and ETRangeSCG to set the endpoints of a range. The
 * sources' value expressions become children at construction, and Open, Close and Reset run
 * through them. The condition is updated in place and can be fetched only after a generation that
 * did not answer no match.
 */
#include "SQLEngine/ETree/Boolean/ETSeekConditionGenerator.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/IUseableIndexMetadata.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Value/ETSeekConditionDataSource.h"
#include "SQLEngine/ETree/Tables/Indexes/ETIndexComparator.h"

#include <algorithm>
#include <limits>

using namespace Talvo::Support;

namespace Talvo
{
namespace SQLEngine
{
namespace
{
// Segment positions are 16-bit, so the number of sources must fit that type.
talvo_uint16 CheckedSourceCount(const AutoVector<ETSeekConditionDataSource>& in_sources)
{
    TALVO_ASSERT(in_sources.size() <= std::numeric_limits<talvo_uint16>::max());
    return static_cast<talvo_uint16>(in_sources.size());
}

// Raises for a position past the index's columns. The subclasses call it while building the base's
// arguments, so a bad position raises before the base is constructed.
const DSI::IColumn& IndexColumn(const IUseableIndexMetadata& in_index, talvo_uint64 in_position)
{
    const std::vector<DSI::IColumn*>& columns = in_index.GetIndexColumns();
    if (in_position >= columns.size())
    {
        SE_THROW_INVALID_ARG();
    }
    const DSI::IColumn* column = columns[in_position];
    TALVO_ASSERT_MSG(nullptr != column, "lastColumn");
    return *column;
}

/// What a range endpoint becomes for each conversion status of its value.
enum EndpointOutcome
{
    /// The value, with the endpoint type asked for.
    ENDPOINT_AS_ASKED,
    /// No bound on that side: every value of the column passes it.
    ENDPOINT_FALLS_AWAY,
    /// No value of the column passes it.
    ENDPOINT_MATCHES_NOTHING,
    // The rounded value as an exclusive endpoint, whatever kind was asked for. On an integer
    // column, a minimum of 2.5 rounded down to 2 becomes "above 2".
    ENDPOINT_EXCLUSIVE,
    // The rounded value as an inclusive endpoint, whatever kind was asked for. A minimum of 2.5
    // rounded up to 3 becomes "3 or above".
    ENDPOINT_INCLUSIVE
};

// By status: exact, below the column type, above it, rounded down, rounded up.
const EndpointOutcome MINIMUM_RULES[] = {ENDPOINT_AS_ASKED, ENDPOINT_FALLS_AWAY,
                                         ENDPOINT_MATCHES_NOTHING, ENDPOINT_EXCLUSIVE,
                                         ENDPOINT_INCLUSIVE};
// The mirror of the minimum's rules. A maximum of 2.5 rounded down to 2 becomes "2 or below", and
// rounded up to 3 becomes "below 3". A maximum above the column type bounds nothing, while one
// below it excludes every value.
const EndpointOutcome MAXIMUM_RULES[] = {ENDPOINT_AS_ASKED, ENDPOINT_MATCHES_NOTHING,
                                         ENDPOINT_FALLS_AWAY, ENDPOINT_INCLUSIVE,
                                         ENDPOINT_EXCLUSIVE};

// One side of the range during a single generation. It is built anew each time because rounding
// overwrites m_type, and the next generation must start from the kind originally asked for.
struct RangeEndpoint
{
    explicit RangeEndpoint(DSIExtRangeEndpointType in_type) : m_type(in_type) {}

    /// Refreshes the endpoint from its source (null for an unbounded one); false when it
    /// matches nothing (a NULL value, or beyond the column type on the wrong side).
    bool Read(ETSeekConditionDataSource* in_source, const EndpointOutcome (&in_rules)[5])
    {
        // An unbounded endpoint has no source, so this return must come before in_source is used.
        if (DSIEXT_ENDPOINT_NONE == m_type)
        {
            return true;
        }
        ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_EXACT;
        m_changed = in_source->UpdateData(status);
        // The status indexes the five-entry rule table below, so anything outside it is refused
        // first.
        if ((status < ET_SEEK_DATA_EXACT) || (status > ET_SEEK_DATA_ROUNDED_UP))
        {
            SE_THROW_INVALID_OPR("UpdateRangeData");
        }
        switch (in_rules[status])
        {
            case ENDPOINT_FALLS_AWAY:
                // True with m_hasKey still false: the caller then treats this side as unbounded.
                return true;
            case ENDPOINT_MATCHES_NOTHING:
                return false;
            case ENDPOINT_EXCLUSIVE:
                m_type = DSIEXT_ENDPOINT_EXCLUSIVE;
                break;
            case ENDPOINT_INCLUSIVE:
                m_type = DSIEXT_ENDPOINT_INCLUSIVE;
                break;
            case ENDPOINT_AS_ASKED:
                break;
        }
        m_key = in_source->GetData();
        m_hasKey = !m_key.IsNull();
        // A rounded value is never NULL; an exact NULL matches nothing.
        return m_hasKey;
    }

    DSIExtRangeEndpointType m_type;
    DSIExtKeySegment m_key;
    bool m_hasKey = false;
    bool m_changed = false;
};
}

ETSeekConditionGenerator::ETSeekConditionGenerator(
    const IUseableIndexMetadata& in_index, AutoVector<ETSeekConditionDataSource>& io_sources,
    AutoPtr<DSIExtColumnCondition> in_lastColumnCondition)
    : m_seekCondition(in_index, CheckedSourceCount(io_sources), std::move(in_lastColumnCondition))
{
    m_dataSources.TakeOwnership(io_sources);
    for (ETSeekConditionDataSource* source : m_dataSources)
    {
        // A null source adds no child, so child indexes can differ from column positions: sources
        // {a, null, b} give children 0 and 1, but a and b fill segments 0 and 2.
        if (nullptr != source)
        {
            AppendChild(*source);
        }
    }
}

ETSeekConditionGenerator::~ETSeekConditionGenerator() {}

void ETSeekConditionGenerator::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSeekConditionGenerator(this);
}

ETNode* ETSeekConditionGenerator::GetChild(size_t in_index)
{
    if (in_index >= m_children.size())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_children[in_index];
}

talvo_wstring ETSeekConditionGenerator::GetLogString() const
{
    return talvo_wstring(L"ETSeekConditionGenerator");
}

void ETSeekConditionGenerator::Open()
{
    for (ETValueExpr* child : m_children)
    {
        child->Open();
    }
}

void ETSeekConditionGenerator::Close()
{
    for (ETValueExpr* child : m_children)
    {
        child->Close();
    }
}

void ETSeekConditionGenerator::Reset()
{
    for (ETValueExpr* child : m_children)
    {
        child->Reset();
    }
}

ETSeekConditionUpdateStatus ETSeekConditionGenerator::GenerateSeekCondition()
{
    // Cleared first, so that after a no-match return or an exception GetGeneratedSeekCondition
    // raises instead of handing out a partly updated condition.
    m_isGenerated = false;
    bool changed = false;
    for (size_t i = 0; i < m_dataSources.size(); ++i)
    {
        ETSeekConditionDataSource* source = m_dataSources[i];
        if (nullptr == source)
        {
            // An IS NULL column has no value to refresh, and its segment is not written here.
            continue;
        }
        ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_EXACT;
        // UpdateData stands on the left of the || so that it runs for every source reached; the
        // other way round, the first change would stop later sources from being refreshed.
        changed = source->UpdateData(status) || changed;
        // Equality needs the exact value: an integer column never equals 2.5, so neither rounded
        // neighbour may be sought.
        if (ET_SEEK_DATA_EXACT != status)
        {
            return ET_SEEK_CONDITION_NO_MATCH;
        }
        const DSIExtKeySegment value = source->GetData();
        if (value.IsNull())
        {
            return ET_SEEK_CONDITION_NO_MATCH;
        }
        m_seekCondition.SetSegment(static_cast<talvo_uint16>(i), value, false);
    }

    // Reached only when each equality source gave a usable key, so a no match above leaves the
    // last column's sources unread.
    const ETSeekConditionUpdateStatus lastColumnStatus = UpdateLastColumnConditionData();
    if (ET_SEEK_CONDITION_NO_MATCH == lastColumnStatus)
    {
        return ET_SEEK_CONDITION_NO_MATCH;
    }
    TALVO_ASSERT_MSG((ET_SEEK_CONDITION_UNCHANGED == lastColumnStatus) ||
                         (ET_SEEK_CONDITION_CHANGED == lastColumnStatus),
                     "ET_SEEK_CONDITION_UNCHANGED == rangeUpdateStatus");
    m_isGenerated = true;
    return (changed || (ET_SEEK_CONDITION_CHANGED == lastColumnStatus))
               ? ET_SEEK_CONDITION_CHANGED
               : ET_SEEK_CONDITION_UNCHANGED;
}

const DSIExtSeekCondition& ETSeekConditionGenerator::GetGeneratedSeekCondition() const
{
    if (!m_isGenerated)
    {
        SE_THROW_INVALID_OPR("GetGeneratedSeekCondition");
    }
    return m_seekCondition;
}

ETSeekConditionUpdateStatus ETSeekConditionGenerator::UpdateLastColumnConditionData()
{
    return ET_SEEK_CONDITION_UNCHANGED;
}

void ETSeekConditionGenerator::AppendChild(ETSeekConditionDataSource& in_source)
{
    // Children are plain pointers that this list does not free. Equality sources come first and a
    // subclass's sources follow, which is the order Open, Close and Reset use.
    m_children.push_back(in_source.GetValueExpr());
}

ETInSCG::ETInSCG(const IUseableIndexMetadata& in_index,
                 AutoVector<ETSeekConditionDataSource>& io_sources, talvo_uint64 in_setColumn,
                 AutoVector<ETSeekConditionDataSource>& io_setSources,
                 DSIExtCustomBehaviorProvider* in_customBehaviorProvider)
    : ETSeekConditionGenerator(in_index, io_sources,
                               AutoPtr<DSIExtColumnCondition>(new DSIExtColumnInSetCondition(
                                   *IndexColumn(in_index, in_setColumn).GetMetadata())))
{
    TALVO_ASSERT(in_customBehaviorProvider);
    const DSI::IColumn& setColumn = IndexColumn(in_index, in_setColumn);
    // This comparator supplies both the order of the set's keys and the test for duplicates among
    // them.
    m_cellComparator = ETIndexComparator::CreateCellComparator(
        *setColumn.GetMetadata(), *setColumn.GetColumnMetadata(), in_customBehaviorProvider);
    // The base constructor has already taken io_sources, so the caller's vector is empty even when
    // this raises.
    if (io_setSources.empty())
    {
        SE_THROW_INVALID_ARG();
    }
    TALVO_ASSERT_MSG(in_setColumn == GetDataSourceCount(),
                     "in_numEqualityColumns == GetDataSourceCount()");
    // Unlike an equality source, a set source may not be null: the loops over m_setSources use
    // each entry without a test.
    for (ETSeekConditionDataSource* source : io_setSources)
    {
        TALVO_ASSERT_MSG(nullptr != source, "dataSource");
    }
    m_setSources.TakeOwnership(io_setSources);
    for (ETSeekConditionDataSource* source : m_setSources)
    {
        AppendChild(*source);
    }
}

ETInSCG::~ETInSCG() {}

ETSeekConditionUpdateStatus ETInSCG::UpdateLastColumnConditionData()
{
    bool changed = false;
    std::vector<DSIExtKeySegment> keys;
    keys.reserve(m_setSources.size());
    for (ETSeekConditionDataSource* source : m_setSources)
    {
        ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_EXACT;
        changed = source->UpdateData(status) || changed;
        // An unusable member drops out without spoiling the rest, since it can make no row's IN
        // test TRUE: on an integer column, IN (5, NULL, 2.5) seeks only 5.
        if (ET_SEEK_DATA_EXACT == status)
        {
            const DSIExtKeySegment value = source->GetData();
            if (!value.IsNull())
            {
                keys.push_back(value);
            }
        }
    }
    // Tested before the change flag, so a set that is still all NULL answers no match again rather
    // than unchanged.
    if (keys.empty())
    {
        return ET_SEEK_CONDITION_NO_MATCH;
    }
    // The key set stored by an earlier generation still holds, so sorting and storing are skipped.
    if (!changed)
    {
        return ET_SEEK_CONDITION_UNCHANGED;
    }

    const ICellComparator& comparator = *m_cellComparator;
    // Sorting brings equal keys together, which std::unique needs because it compares neighbours
    // only: {7, 3, 7} becomes {3, 7, 7} and then {3, 7}. The sort is stable, so among keys that
    // compare equal the first in source order is the one kept.
    std::stable_sort(
        keys.begin(), keys.end(),
        [&comparator](const DSIExtKeySegment& in_left, const DSIExtKeySegment& in_right)
        {
            return comparator.Compare(in_left.m_data, in_left.m_length, in_right.m_data,
                                      in_right.m_length) < 0;
        });
    keys.erase(
        std::unique(keys.begin(), keys.end(),
                    [&comparator](const DSIExtKeySegment& in_left, const DSIExtKeySegment& in_right)
                    {
                        return 0 == comparator.Compare(in_left.m_data, in_left.m_length,
                                                       in_right.m_data, in_right.m_length);
                    }),
        keys.end());
    m_seekCondition.GetLastColumnCondition().GetAsColumnInSet()->SetKeyData(keys, false);
    return ET_SEEK_CONDITION_CHANGED;
}

ETRangeSCG::ETRangeSCG(const IUseableIndexMetadata& in_index,
                       AutoVector<ETSeekConditionDataSource>& io_sources,
                       DSIExtRangeEndpointType in_minimumType,
                       AutoPtr<ETSeekConditionDataSource> in_minimumSource,
                       DSIExtRangeEndpointType in_maximumType,
                       AutoPtr<ETSeekConditionDataSource> in_maximumSource)
    : ETSeekConditionGenerator(
          in_index, io_sources,
          CreateRangeCondition(in_index, io_sources.size(), in_minimumType, in_maximumType)),
      m_minimumType(in_minimumType),
      m_maximumType(in_maximumType),
      m_minimumSource(std::move(in_minimumSource)),
      m_maximumSource(std::move(in_maximumSource))
{
    // A bounded endpoint without a source, or a source without a bounded endpoint, is refused.
    // RangeEndpoint::Read relies on this when it uses the source of a bounded endpoint.
    if ((DSIEXT_ENDPOINT_NONE == m_minimumType) != m_minimumSource.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    if ((DSIEXT_ENDPOINT_NONE == m_maximumType) != m_maximumSource.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // The base received the range condition, so the not-NULL one starts out parked and the range's
    // slot starts empty.
    m_parkedNotNullCondition =
        AutoPtr<DSIExtColumnCondition>(new DSIExtSimpleColumnCondition(DSIEXT_CONDITION_NOT_NULL));
    if (DSIEXT_ENDPOINT_NONE != m_minimumType)
    {
        AppendChild(*m_minimumSource);
    }
    if (DSIEXT_ENDPOINT_NONE != m_maximumType)
    {
        AppendChild(*m_maximumSource);
    }
}

ETRangeSCG::~ETRangeSCG() {}

AutoPtr<DSIExtColumnCondition> ETRangeSCG::CreateRangeCondition(
    const IUseableIndexMetadata& in_index, talvo_uint64 in_column,
    DSIExtRangeEndpointType in_minimumType, DSIExtRangeEndpointType in_maximumType)
{
    // The bound is tested before the cast, which would otherwise turn position 65536 into 0 and
    // ask about the wrong column.
    if ((in_column > std::numeric_limits<talvo_uint16>::max()) ||
        !in_index.SupportsColumnCondition(DSIEXT_CONDITION_RANGE,
                                          static_cast<talvo_uint16>(in_column)))
    {
        SE_THROW_INVALID_ARG();
    }
    const DSI::IColumn& lastColumn = IndexColumn(in_index, in_column);
    return AutoPtr<DSIExtColumnCondition>(
        new DSIExtColumnRangeCondition(*lastColumn.GetMetadata(), in_minimumType, in_maximumType));
}

ETSeekConditionUpdateStatus ETRangeSCG::UpdateLastColumnConditionData()
{
    // The endpoints are decided before the seek condition's last column condition is touched, so
    // that a generation that matches nothing leaves one in place for the next.
    RangeEndpoint minimum(m_minimumType);
    RangeEndpoint maximum(m_maximumType);
    // A minimum that matches nothing settles the answer, and the maximum's source is then not
    // refreshed in this generation.
    if (!minimum.Read(m_minimumSource.Get(), MINIMUM_RULES) ||
        !maximum.Read(m_maximumSource.Get(), MAXIMUM_RULES))
    {
        return ET_SEEK_CONDITION_NO_MATCH;
    }
    // False both for an endpoint that was never bounded and for one that fell away; the two are
    // treated alike from here on.
    const bool hasMinimumKey = minimum.m_hasKey;
    const bool hasMaximumKey = maximum.m_hasKey;

    // Whichever condition the last successful generation installed is taken out and returned to
    // its own slot, so both are at hand before one is chosen.
    AutoPtr<DSIExtColumnCondition> current = m_seekCondition.TakeLastColumnCondition();
    TALVO_ASSERT(!current.IsNull());
    if (DSIEXT_CONDITION_RANGE == current->GetConditionType())
    {
        m_parkedRangeCondition = std::move(current);
    }
    else
    {
        m_parkedNotNullCondition = std::move(current);
    }

    if (hasMinimumKey || hasMaximumKey)
    {
        // A range refuses two unbounded endpoints, so the bounded side is set first.
        DSIExtColumnRangeCondition& range = *m_parkedRangeCondition->GetAsColumnRange();
        // Say the range was "up to 9" and is now "above 3" with no maximum. Setting the minimum
        // first keeps one side bounded throughout; clearing the maximum first would leave both
        // sides unbounded for a moment.
        if (hasMinimumKey)
        {
            range.SetMinimumType(minimum.m_type);
            range.SetMinimumSegment(minimum.m_key, false);
        }
        if (hasMaximumKey)
        {
            range.SetMaximumType(maximum.m_type);
            range.SetMaximumSegment(maximum.m_key, false);
        }
        else
        {
            range.SetMaximumType(DSIEXT_ENDPOINT_NONE);
        }
        // The opposite case, from "above 3" to "up to 9": the minimum is cleared only now that the
        // maximum is in place.
        if (!hasMinimumKey)
        {
            range.SetMinimumType(DSIEXT_ENDPOINT_NONE);
        }
        m_seekCondition.SetLastColumnCondition(std::move(m_parkedRangeCondition));
    }
    else
    {
        // Neither side bounds anything, as when a column holding -128 to 127 is compared with
        // -1000 and 1000. NULL still fails such a comparison, so the seek asks for the non-NULL
        // values.
        m_seekCondition.SetLastColumnCondition(std::move(m_parkedNotNullCondition));
    }
    return (minimum.m_changed || maximum.m_changed) ? ET_SEEK_CONDITION_CHANGED
                                                    : ET_SEEK_CONDITION_UNCHANGED;
}
}
}
