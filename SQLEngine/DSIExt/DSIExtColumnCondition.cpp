/*
 * Builds, copies and changes the conditions a seek can put on one index column. The base class
 * stores the kind and refuses every typed access; each kind with data overrides the pair of
 * accessors that fits it. The set and range conditions keep their values in key buffers, which
 * either own their data or do not, and swap a non-owning buffer for an owning one when a copy is
 * asked for. Both hold the column's type by reference, and their clones refer to the same object,
 * so that metadata must outlive them all.
 */
#include "SQLEngine/DSIExt/DSIExtColumnCondition.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    /// A type value that marks no condition at all.
    const talvo_int32 REFUSED_CONDITION_TYPE = 64;
}

DSIExtColumnCondition::DSIExtColumnCondition(DSIExtColumnConditionType in_type) : m_conditionType(in_type)
{
    // The throw leaves the constructor, so no condition object ever exists with this type.
    if (REFUSED_CONDITION_TYPE == in_type)
    {
        SE_THROW_INVALID_ARG();
    }
}

// This body and the five after it run only when the object is of another kind, so callers look at
// GetConditionType before they pick an accessor.
const DSIExtColumnInSetCondition* DSIExtColumnCondition::GetAsColumnInSet() const
{
    SE_THROW_INVALID_OPR("GetAsColumnInSet");
}

DSIExtColumnInSetCondition* DSIExtColumnCondition::GetAsColumnInSet()
{
    SE_THROW_INVALID_OPR("GetAsColumnInSet");
}

const DSIExtColumnPrefixCondition* DSIExtColumnCondition::GetAsColumnPrefix() const
{
    SE_THROW_INVALID_OPR("GetAsColumnPrefix");
}

DSIExtColumnPrefixCondition* DSIExtColumnCondition::GetAsColumnPrefix()
{
    SE_THROW_INVALID_OPR("GetAsColumnPrefix");
}

const DSIExtColumnRangeCondition* DSIExtColumnCondition::GetAsColumnRange() const
{
    SE_THROW_INVALID_OPR("GetAsColumnRange");
}

DSIExtColumnRangeCondition* DSIExtColumnCondition::GetAsColumnRange()
{
    SE_THROW_INVALID_OPR("GetAsColumnRange");
}

AutoPtr<DSIExtColumnCondition> DSIExtSimpleColumnCondition::Clone() const
{
    // The type is the only state, so passing it on makes a full copy.
    return AutoPtr<DSIExtColumnCondition>(new DSIExtSimpleColumnCondition(GetConditionType()));
}

DSIExtColumnInSetCondition::DSIExtColumnInSetCondition(const SqlTypeMetadata& in_metadata) :
    DSIExtColumnCondition(DSIEXT_CONDITION_IN_SET), m_metadata(in_metadata)
{
}

AutoPtr<DSIExtColumnCondition> DSIExtColumnInSetCondition::Clone() const
{
    // The copy goes through SetKeyData with in_copy true, so the clone gets owning buffers even
    // where this condition's buffers own nothing. At least one value must have been set, because
    // SetKeyData refuses an empty list.
    AutoPtr<DSIExtColumnInSetCondition> clone(new DSIExtColumnInSetCondition(m_metadata));
    clone->SetKeyData(m_keyData, true);
    return AutoPtr<DSIExtColumnCondition>(clone.Detach());
}

// in_values must not be this condition's own key data list, which is cleared before the values are
// read. Slot i of the buffers always serves value i.
void DSIExtColumnInSetCondition::SetKeyData(const std::vector<DSIExtKeySegment>& in_values, bool in_copy)
{
    if (in_values.empty())
    {
        SE_THROW_INVALID_ARG();
    }
    // Buffers that stay keep their place, so their arrays are reused.
    m_keyBuffers.resize(in_values.size());
    m_keyData.clear();
    m_keyData.reserve(in_values.size());
    for (size_t i = 0; i < in_values.size(); ++i)
    {
        const DSIExtKeySegment& value = in_values[i];
        // With three values of which the second is NULL, the error leaves one segment in m_keyData
        // but three slots in m_keyBuffers. Slots not reached yet may be null, which the reuse test
        // below allows for.
        if (value.IsNull())
        {
            SE_THROW_INVALID_ARG();
        }
        AutoPtr<DSIExtKeyBuffer>& slot = m_keyBuffers[i];
        // An owning buffer serves both modes; a non-owning one can be reused only when no copy is
        // wanted.
        if (!slot.IsNull() && (!in_copy || slot->IsOwning()))
        {
            slot->SetValue(value);
        }
        else
        {
            // The new buffer is filled before it replaces the slot, so an error in SetValue leaves
            // the old buffer in place.
            AutoPtr<DSIExtKeyBuffer> buffer = DSIExtKeyBuffer::CreateBuffer(m_metadata, in_copy);
            buffer->SetValue(value);
            slot = std::move(buffer);
        }
        // The segment is read back from the buffer after SetValue, so it describes the stored
        // value and not the caller's segment.
        m_keyData.push_back(slot->GetSegment());
    }
}

DSIExtColumnPrefixCondition::DSIExtColumnPrefixCondition(const talvo_wstring& in_prefix) :
    DSIExtColumnCondition(DSIEXT_CONDITION_PREFIX), m_prefix(in_prefix)
{
    if (m_prefix.IsNull() || (0 == m_prefix.GetLength()))
    {
        SE_THROW_INVALID_ARG();
    }
}

AutoPtr<DSIExtColumnCondition> DSIExtColumnPrefixCondition::Clone() const
{
    return AutoPtr<DSIExtColumnCondition>(new DSIExtColumnPrefixCondition(m_prefix));
}

DSIExtColumnRangeCondition::DSIExtColumnRangeCondition(const SqlTypeMetadata& in_metadata,
                                                       DSIExtRangeEndpointType in_minimumType,
                                                       DSIExtRangeEndpointType in_maximumType) :
    DSIExtColumnCondition(DSIEXT_CONDITION_RANGE),
    m_metadata(in_metadata),
    m_minimumType(in_minimumType),
    m_maximumType(in_maximumType)
{
    // One open side is enough: an inclusive minimum with no maximum creates the minimum buffer and
    // leaves the maximum pointer null.
    if ((DSIEXT_ENDPOINT_NONE == in_minimumType) && (DSIEXT_ENDPOINT_NONE == in_maximumType))
    {
        SE_THROW_INVALID_ARG();
    }
    if (DSIEXT_ENDPOINT_NONE != in_minimumType)
    {
        // Buffers start as non-owning; SetEndpoint replaces one the first time a copy is
        // requested.
        m_minimumValue = DSIExtKeyBuffer::CreateBuffer(in_metadata, false);
    }
    if (DSIEXT_ENDPOINT_NONE != in_maximumType)
    {
        m_maximumValue = DSIExtKeyBuffer::CreateBuffer(in_metadata, false);
    }
}

DSIExtColumnRangeCondition::DSIExtColumnRangeCondition(const DSIExtColumnRangeCondition& in_other) :
    DSIExtColumnCondition(in_other),
    m_metadata(in_other.m_metadata),
    m_minimumType(in_other.m_minimumType),
    m_maximumType(in_other.m_maximumType)
{
    // The current type decides, not the presence of a buffer: a side switched to NONE keeps its
    // buffer in the source, but the copy gets none.
    if (DSIEXT_ENDPOINT_NONE != m_minimumType)
    {
        // SetMinimumType creates no buffer, so a side that is bounded now must also have been
        // bounded at construction.
        TALVO_ASSERT_MSG(!in_other.m_minimumValue.IsNull(), "!in_other.m_minimumValue.IsNull()");
        m_minimumValue = in_other.m_minimumValue->Clone();
    }
    if (DSIEXT_ENDPOINT_NONE != m_maximumType)
    {
        TALVO_ASSERT_MSG(!in_other.m_maximumValue.IsNull(), "!in_other.m_maximumValue.IsNull()");
        m_maximumValue = in_other.m_maximumValue->Clone();
    }
}

AutoPtr<DSIExtColumnCondition> DSIExtColumnRangeCondition::Clone() const
{
    return AutoPtr<DSIExtColumnCondition>(new DSIExtColumnRangeCondition(*this));
}

void DSIExtColumnRangeCondition::SetMinimumType(DSIExtRangeEndpointType in_type)
{
    // The test comes before the assignment, so a refused call leaves the range as it was.
    if ((DSIEXT_ENDPOINT_NONE == in_type) && (DSIEXT_ENDPOINT_NONE == m_maximumType))
    {
        SE_THROW_INVALID_ARG();
    }
    m_minimumType = in_type;
}

void DSIExtColumnRangeCondition::SetMaximumType(DSIExtRangeEndpointType in_type)
{
    if ((DSIEXT_ENDPOINT_NONE == in_type) && (DSIEXT_ENDPOINT_NONE == m_minimumType))
    {
        SE_THROW_INVALID_ARG();
    }
    m_maximumType = in_type;
}

void DSIExtColumnRangeCondition::SetMinimumSegment(const DSIExtKeySegment& in_value, bool in_copy)
{
    if (DSIEXT_ENDPOINT_NONE == m_minimumType)
    {
        SE_THROW_INVALID_OPR("SetMinimumSegment");
    }
    TALVO_ASSERT_MSG(!m_minimumValue.IsNull(), "!m_minimumValue.IsNull()");
    SetEndpoint(m_minimumValue, in_value, in_copy);
}

void DSIExtColumnRangeCondition::SetMaximumSegment(const DSIExtKeySegment& in_value, bool in_copy)
{
    if (DSIEXT_ENDPOINT_NONE == m_maximumType)
    {
        SE_THROW_INVALID_OPR("SetMaximumSegment");
    }
    TALVO_ASSERT_MSG(!m_maximumValue.IsNull(), "!m_maximumValue.IsNull()");
    SetEndpoint(m_maximumValue, in_value, in_copy);
}

void DSIExtColumnRangeCondition::SetEndpoint(AutoPtr<DSIExtKeyBuffer>& io_buffer, const DSIExtKeySegment& in_value,
                                             bool in_copy)
{
    // The swap goes one way: once a side has an owning buffer it keeps it, also for later calls
    // with in_copy false. The old buffer and its value are gone before the new value is set.
    if (in_copy && !io_buffer->IsOwning())
    {
        io_buffer = DSIExtKeyBuffer::CreateBuffer(m_metadata, true);
    }
    io_buffer->SetValue(in_value);
}
}
}
