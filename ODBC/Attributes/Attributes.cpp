#include "ODBC/Attributes/Attributes.h"

#include "ODBC/Attributes/TalvoWStringHelper.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/PlatformAbstraction/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/VoidPtrConverter.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <algorithm>
#include <cstring>

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    template <typename V>
    void WriteValue(void* out_value, int* out_stringLength, V in_value)
    {
        if (nullptr != out_value)
        {
            std::memcpy(out_value, &in_value, sizeof(V));
        }
        if (nullptr != out_stringLength)
        {
            *out_stringLength = static_cast<int>(sizeof(V));
        }
    }
}

Attributes::Attributes(IWarningListener* in_warningListener) : m_warningListener(in_warningListener)
{
}

Attributes::~Attributes()
{
    for (auto& entry : m_values)
    {
        delete entry.second;
    }
}

void Attributes::RegisterListener(IAttributeChangedListener* in_listener)
{
    CriticalSectionLock lock(m_lock);
    if (m_listeners.end() == std::find(m_listeners.begin(), m_listeners.end(), in_listener))
    {
        m_listeners.push_back(in_listener);
    }
}

void Attributes::UnregisterListener(IAttributeChangedListener* in_listener)
{
    CriticalSectionLock lock(m_lock);
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), in_listener);
    if (m_listeners.end() != found)
    {
        m_listeners.erase(found);
    }
}

void Attributes::NotifyAttributeChanged(int in_attribute, void* in_value, int in_length)
{
    CriticalSectionLock lock(m_lock);
    for (IAttributeChangedListener* listener : m_listeners)
    {
        listener->AttributeChanged(in_attribute, in_value, in_length);
    }
}

AttributeData* Attributes::FindValue(int in_attribute) const
{
    const auto found = m_values.find(in_attribute);
    return (m_values.end() == found) ? nullptr : found->second;
}

void Attributes::StoreValue(int in_attribute, AutoPtr<AttributeData> in_value)
{
    AttributeData*& slot = m_values[in_attribute];
    AttributeData* old = slot;
    slot = in_value.Detach();
    delete old;
}

void Attributes::StoreValueIfMissing(int in_attribute, AutoPtr<AttributeData> in_value)
{
    if (nullptr == FindValue(in_attribute))
    {
        StoreValue(in_attribute, std::move(in_value));
    }
}

void Attributes::ExtractAttrData(
    IWarningListener* in_warningListener,
    const AttributeData& in_data,
    int in_bufferLength,
    void* out_value,
    int* out_stringLength)
{
    switch (in_data.GetType())
    {
        case ATTR_POINTER:
            WriteValue(out_value, out_stringLength, reinterpret_cast<void*>(in_data.GetPointerValue()));
            break;
        case ATTR_WSTRING:
            TalvoWStringHelper::ExtractWStringForODBCReturnValue(
                in_data.GetWStringValue(), false, static_cast<wchar_t*>(out_value), static_cast<talvo_int32>(in_bufferLength),
                out_stringLength, in_warningListener, nullptr);
            break;
        case ATTR_INT32:
            WriteValue(out_value, out_stringLength, in_data.GetInt32Value());
            break;
        case ATTR_UINT32:
            WriteValue(out_value, out_stringLength, in_data.GetUInt32Value());
            break;
        case ATTR_INT16:
            WriteValue(out_value, out_stringLength, in_data.GetInt16Value());
            break;
        case ATTR_UINT16:
            WriteValue(out_value, out_stringLength, in_data.GetUInt16Value());
            break;
        case ATTR_INT_NATIVE:
            WriteValue(out_value, out_stringLength, in_data.GetIntNativeValue());
            break;
        case ATTR_UINT_NATIVE:
            WriteValue(out_value, out_stringLength, in_data.GetUIntNativeValue());
            break;
        default:
            TALVO_THROW(ODBCInternalException("AttrDataTypeNotRecog"));
    }
}

AutoPtr<AttributeData> Attributes::MakeNewAttrData(void* in_value, AttributeType in_type, int in_length)
{
    const talvo_uintnative raw = reinterpret_cast<talvo_uintnative>(in_value);
    switch (in_type)
    {
        case ATTR_POINTER:
            return AttributeData::MakeNewPointerAttributeData(raw);
        case ATTR_WSTRING:
        {
            talvo_wstring text;
            Platform::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(
                static_cast<const unsigned char*>(in_value), in_length, true, text, false);
            return AttributeData::MakeNewWStringAttributeData(std::move(text));
        }
        case ATTR_INT32:
            return AttributeData::MakeNewInt32AttributeData(VoidPtrConverter::GetInt32FromVoidPtr(in_value));
        case ATTR_UINT32:
            return AttributeData::MakeNewUInt32AttributeData(VoidPtrConverter::GetUInt32FromVoidPtr(in_value));
        case ATTR_INT16:
            return AttributeData::MakeNewInt16AttributeData(VoidPtrConverter::GetInt16FromVoidPtr(in_value));
        case ATTR_UINT16:
            return AttributeData::MakeNewUInt16AttributeData(VoidPtrConverter::GetUInt16FromVoidPtr(in_value));
        case ATTR_INT_NATIVE:
            return AttributeData::MakeNewIntNativeAttributeData(static_cast<talvo_intnative>(raw));
        case ATTR_UINT_NATIVE:
            return AttributeData::MakeNewUIntNativeAttributeData(raw);
        default:
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, "AttrTypeNotSupported"));
    }
}
