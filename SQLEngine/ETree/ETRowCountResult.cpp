/*
 * Keeps a state and a count for each parameter set, and turns them into results when Freeze ends
 * the filling. AddRowCount and EraseRowCount work until then; GetResultsCount and Next work from
 * then on. With a result per set, the cursor is an index into the entries that skips absent ones,
 * and an index equal to the entry count means the end. Coalesced, the entries give way to a total,
 * and the cursor is 0 on the one result and 1 past it.
 */
#include "SQLEngine/ETree/ETRowCountResult.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/NumberCast.h"

namespace Talvo
{
namespace SQLEngine
{
ETRowCountResult::ETRowCountResult(size_t in_paramSetCount, bool in_coalesce, const DSI::ExecutedSQLInfo& in_executedSql)
    : m_executedSql(in_executedSql),
      m_coalesce(in_coalesce),
      m_rowCounts(in_paramSetCount, std::make_pair(ABSENT, talvo_uint64(0))),
      m_currentResult(0),
      m_total(0),
      m_resultCount(-1),
      m_isTotalValid(true),
      m_isFrozen(false)
{
}

ETRowCountResult::~ETRowCountResult() {}

// in_parameterSet counts from 0 here, while GetSourceParameterSet reports from 1. A second call
// for a set replaces its entry.
void ETRowCountResult::AddRowCount(size_t in_parameterSet, talvo_uint64 in_rowCount, bool in_isKnown)
{
    if (m_isFrozen)
    {
        SE_THROW_INVALID_OPR("AddRowCount");
    }
    TALVO_ASSERT(in_parameterSet < m_rowCounts.size());
    m_rowCounts[in_parameterSet] = in_isKnown ? std::make_pair(KNOWN, in_rowCount) : std::make_pair(UNKNOWN, talvo_uint64(0));
    m_resultCount = -1;
}

void ETRowCountResult::EraseRowCount(size_t in_parameterSet)
{
    if (m_isFrozen)
    {
        SE_THROW_INVALID_OPR("EraseRowCount");
    }
    TALVO_ASSERT(in_parameterSet < m_rowCounts.size());
    m_rowCounts[in_parameterSet].first = ABSENT;
    m_resultCount = -1;
}

void ETRowCountResult::Freeze()
{
    if (m_isFrozen)
    {
        return;
    }
    if (m_coalesce)
    {
        m_total = 0;
        m_isTotalValid = true;
        for (const std::pair<State, talvo_uint64>& entry : m_rowCounts)
        {
            if (ABSENT == entry.first)
            {
                continue;
            }
            // The room left is checked before adding, as an unsigned sum would wrap: with a total
            // of 2^64 - 3 the room is 2, so a count of 3 leaves the result without a row count.
            if ((UNKNOWN == entry.first) || (entry.second > (~talvo_uint64(0) - m_total)))
            {
                m_isTotalValid = false;
                break;
            }
            m_total += entry.second;
        }
        // Swapping with an empty vector gives up the storage, which clear would keep; from now on
        // only the total is read.
        std::vector<std::pair<State, talvo_uint64>>().swap(m_rowCounts);
    }
    else
    {
        m_currentResult = FirstPresentFrom(m_currentResult);
    }
    m_isFrozen = true;
}

size_t ETRowCountResult::FirstPresentFrom(size_t in_from) const
{
    size_t index = in_from;
    while ((index < m_rowCounts.size()) && (ABSENT == m_rowCounts[index].first))
    {
        ++index;
    }
    return index;
}

bool ETRowCountResult::GetRowCount(talvo_uint64& out_count)
{
    if (m_coalesce)
    {
        // Next moves a coalesced result's cursor to 1, so asking for the count after it fails
        // here.
        TALVO_ASSERT(0 == m_currentResult);
        if (!m_isTotalValid)
        {
            return false;
        }
        out_count = m_total;
        return true;
    }
    TALVO_ASSERT(m_currentResult < m_rowCounts.size());
    const std::pair<State, talvo_uint64>& record = m_rowCounts[m_currentResult];
    if (KNOWN == record.first)
    {
        out_count = record.second;
        return true;
    }
    TALVO_ASSERT(State::UNKNOWN == record.first);
    return false;
}

bool ETRowCountResult::HasRowCount()
{
    talvo_uint64 count = 0;
    return GetRowCount(count);
}

// A row count has no rows, so this and the next three methods refuse.
bool ETRowCountResult::RetrieveData(talvo_uint16, Support::SqlData*, talvo_int64, talvo_int64)
{
    SE_THROW_INVALID_OPR("RetrieveData");
}

void ETRowCountResult::MarkCell(talvo_uint16)
{
    SE_THROW_INVALID_OPR("MarkCell");
}

void ETRowCountResult::SetCursorType(DSI::DSICursorType)
{
    SE_THROW_INVALID_OPR("SetCursorType");
}

bool ETRowCountResult::Move(DSI::DSIDirection, talvo_int64)
{
    SE_THROW_INVALID_OPR("Move");
}

DSI::IResult* ETRowCountResult::GetCurrentResult()
{
    // Freeze empties the entries of a coalesced result, so its count cannot come from their
    // number.
    const size_t count = m_coalesce ? 1 : m_rowCounts.size();
    return (m_currentResult < count) ? this : nullptr;
}

bool ETRowCountResult::GetSourceParameterSet(talvo_uintnative& out_paramSet) const
{
    if (m_coalesce || (m_currentResult >= m_rowCounts.size()))
    {
        return false;
    }
    out_paramSet = static_cast<talvo_uintnative>(m_currentResult + 1);
    return true;
}

talvo_uint16 ETRowCountResult::GetResultsCount()
{
    if (!m_isFrozen)
    {
        SE_THROW_INVALID_OPR("GetResultsCount");
    }
    if (m_coalesce)
    {
        return 1;
    }
    if (m_resultCount < 0)
    {
        talvo_int64 present = 0;
        for (const std::pair<State, talvo_uint64>& entry : m_rowCounts)
        {
            present += (ABSENT == entry.first) ? 0 : 1;
        }
        m_resultCount = present;
    }
    return Support::talvo_number_cast<talvo_uint16>(m_resultCount);
}

bool ETRowCountResult::Next()
{
    if (!m_isFrozen)
    {
        SE_THROW_INVALID_OPR("Next");
    }
    if (m_coalesce)
    {
        m_currentResult = 1;
        return false;
    }
    if (m_currentResult >= m_rowCounts.size())
    {
        return false;
    }
    // With entries known, absent, unknown, the cursor goes from 0 to 2, reported as parameter set
    // 3, and then to 3, the end.
    m_currentResult = FirstPresentFrom(m_currentResult + 1);
    return m_currentResult < m_rowCounts.size();
}

void ETRowCountResult::Reset()
{
    m_currentResult = m_coalesce ? 0 : FirstPresentFrom(0);
}
}
}
