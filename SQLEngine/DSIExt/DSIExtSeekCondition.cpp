/*
 * Keeps the values of an index seek in two parallel arrays, the segments that readers see and the
 * buffers behind them, plus at most one owned condition. The constructor fixes the number of
 * segments and rejects a combination the index cannot take; later SetSegment calls only refill
 * positions. The condition can be taken out and another put in, and its accessors raise an error
 * when none is held instead of handing out null.
 */
#include "SQLEngine/DSIExt/DSIExtSeekCondition.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/IUseableIndexMetadata.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace SQLEngine
{
DSIExtSeekCondition::DSIExtSeekCondition(const IUseableIndexMetadata& in_index, talvo_uint16 in_segmentCount,
                                         AutoPtr<DSIExtColumnCondition> in_lastColumnCondition) :
    m_index(in_index),
    m_segments(in_segmentCount),
    m_lastColumnCondition(std::move(in_lastColumnCondition)),
    m_keyBuffers(in_segmentCount)
{
    const size_t columns = in_index.GetIndexColumns().size();
    const size_t keyed = static_cast<size_t>(in_segmentCount) + (HasLastColumnCondition() ? 1 : 0);
    if ((0 == keyed) || (columns < keyed))
    {
        SE_THROW_INVALID_ARG();
    }
    // Such an index needs a segment for every column, which also rules out a last column
    // condition: with 3 columns, 2 segments and a condition pass the count check above but fail
    // here, as 3 != 2.
    if (!in_index.SupportsPartialKeySeek() && (columns != in_segmentCount))
    {
        SE_THROW_INVALID_ARG();
    }
    if (HasLastColumnCondition() &&
        !in_index.SupportsColumnCondition(m_lastColumnCondition->GetConditionType(), in_segmentCount))
    {
        SE_THROW_INVALID_ARG();
    }
}

void DSIExtSeekCondition::SetSegment(talvo_uint16 in_position, const DSIExtKeySegment& in_value, bool in_copy)
{
    if (in_position >= m_segments.size())
    {
        SE_THROW_INVALID_OPR("SetSegment");
    }
    AutoPtr<DSIExtKeyBuffer>& slot = m_keyBuffers[in_position];
    // An existing buffer is reused unless a copy is wanted and it does not own its storage.
    if (slot.IsNull() || (in_copy && !slot->IsOwning()))
    {
        slot = DSIExtKeyBuffer::CreateBuffer(*m_index.GetIndexColumns()[in_position]->GetMetadata(), in_copy);
    }
    slot->SetValue(in_value);
    // Taken again after each SetValue, since the array that readers see holds a segment of its
    // own, not a link to the buffer.
    m_segments[in_position] = slot->GetSegment();
}

DSIExtColumnCondition& DSIExtSeekCondition::GetLastColumnCondition()
{
    if (!HasLastColumnCondition())
    {
        SE_THROW_INVALID_OPR("GetLastColumnCondition");
    }
    return *m_lastColumnCondition;
}

const DSIExtColumnCondition& DSIExtSeekCondition::GetLastColumnCondition() const
{
    if (!HasLastColumnCondition())
    {
        SE_THROW_INVALID_OPR("GetLastColumnCondition");
    }
    return *m_lastColumnCondition;
}

AutoPtr<DSIExtColumnCondition> DSIExtSeekCondition::TakeLastColumnCondition()
{
    if (!HasLastColumnCondition())
    {
        SE_THROW_INVALID_OPR("TakeLastColumnCondition");
    }
    return std::move(m_lastColumnCondition);
}

void DSIExtSeekCondition::SetLastColumnCondition(AutoPtr<DSIExtColumnCondition> in_condition)
{
    if (in_condition.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    if (HasLastColumnCondition())
    {
        SE_THROW_INVALID_OPR("SetLastColumnCondition");
    }
    m_lastColumnCondition = std::move(in_condition);
}
}
}
