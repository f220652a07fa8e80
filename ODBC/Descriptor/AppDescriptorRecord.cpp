#include "ODBC/Descriptor/AppDescriptorRecord.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/IConnection.h"
#include "ODBC/Attributes/Attributes.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/ODBCDiagnostics/ODBCExceptions.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <sqlext.h>

#include <cstring>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{


    // The value-range errors of the two checked fields: an invalid value for the field.
    [[noreturn]] void ThrowInvalidValue(const char* in_key)
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_ATTR_VAL, ODBC_ERROR, in_key));
    }

    // Sets a metadata value and tells whether it changed.
    template <typename T, typename Getter, typename Setter>
    bool Assign(T in_value, Getter in_get, Setter in_set)
    {
        const bool changed = (in_get() != in_value);
        in_set(in_value);
        return changed;
    }
}

AppDescriptorRecord::AppDescriptorRecord(DSI::IConnection& in_connection, AppDescriptor* in_parent,
                                         unsigned short in_recordNumber)
    : DescriptorRecord(in_connection, SQL_C_DEFAULT, 0),
      m_data(in_connection.GetSqlCDataPool().Get(SQL_C_DEFAULT)),
      m_indicatorPtr(nullptr),
      m_octetLengthPtr(nullptr),
      m_fetchOffset(0),
      m_lengthOffset(0),
      m_lengthStride(0),
      m_dataStride(0),
      m_parent(in_parent),
      m_recordNumber(in_recordNumber)
{
}

AppDescriptorRecord::~AppDescriptorRecord()
{
    m_connection.GetSqlCDataPool().Release(std::move(m_data));
}

bool AppDescriptorRecord::IsLegalGeneralType(talvo_int16 in_type) const
{
    return m_connection.GetTypeConversionInfo().IsSupportedCType(in_type);
}

talvo_int16 AppDescriptorRecord::GetConciseType() const
{
    return m_data->GetMetadata()->GetCType();
}

bool AppDescriptorRecord::SetConciseType(talvo_int16 in_conciseType)
{
    if (!IsLegalConciseType(in_conciseType))
    {
        TALVO_THROW(InvalidCTypeException("IllegalDescConciseType"));
    }
    const talvo_int16 previous = GetConciseType();
    m_data->SetSqlCType(in_conciseType);
    SetTypeAndIntervalCode(in_conciseType);
    return previous != in_conciseType;
}

bool AppDescriptorRecord::IsSupportedField(short in_fieldId)
{
    switch (in_fieldId)
    {
        case SQL_DESC_CONCISE_TYPE:
        case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        case SQL_DESC_NUM_PREC_RADIX:
        case SQL_DESC_TYPE:
        case SQL_DESC_LENGTH:
        case SQL_DESC_OCTET_LENGTH_PTR:
        case SQL_DESC_PRECISION:
        case SQL_DESC_SCALE:
        case SQL_DESC_DATETIME_INTERVAL_CODE:
        case SQL_DESC_INDICATOR_PTR:
        case SQL_DESC_DATA_PTR:
        case SQL_DESC_OCTET_LENGTH:
            return true;
        default:
            return false;
    }
}

bool AppDescriptorRecord::IsSupportedSDKField(short in_fieldId)
{
    return DESC_FIELD_BUFFER_ENCODING == in_fieldId;
}

void AppDescriptorRecord::OnChanged()
{
    OnConsistencyPotentiallyViolated();
    m_parent->OnRecordChanged(m_recordNumber);
}

void AppDescriptorRecord::SetField(IWarningListener* /*in_listener*/, short in_fieldId, void* in_value, int /*in_length*/)
{
    TALVO_ASSERT_MSG(nullptr != m_parent, "SetField called on default record.");
    SqlCTypeMetadata& metadata = *m_data->GetMetadata();
    bool changed = false;
    const bool wasBound = (nullptr != m_data->GetDataPointer());
    switch (in_fieldId)
    {
        case SQL_DESC_CONCISE_TYPE:
            changed = SetConciseType(DescriptorHelper::ReadField<talvo_int16>(in_value));
            m_data->DetachBuffer();
            break;
        case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        {
            const talvo_int32 value = DescriptorHelper::ReadField<talvo_int32>(in_value);
            changed = (metadata.GetIntervalPrecision() != value);
            metadata.SetIntervalPrecision(value);
            m_data->DetachBuffer();
            break;
        }
        case SQL_DESC_NUM_PREC_RADIX:
        {
            const talvo_uint32 value = DescriptorHelper::ReadField<talvo_uint32>(in_value);
            if ((0 != value) && (2 != value) && (10 != value))
            {
                ThrowInvalidValue("InvalidNumPrecRadix");
            }
            changed = (metadata.GetNumPrecRadix() != static_cast<talvo_int32>(value));
            metadata.SetNumPrecRadix(static_cast<talvo_int32>(value));
            m_data->DetachBuffer();
            break;
        }
        case SQL_DESC_TYPE:
        {
            const talvo_int16 value = DescriptorHelper::ReadField<talvo_int16>(in_value);
            changed = (GetConciseType() != value);
            SetType(value);
            m_data->DetachBuffer();
            break;
        }
        case SQL_DESC_LENGTH:
        {
            const talvo_uint64 value = DescriptorHelper::ReadField<talvo_uint64>(in_value);
            changed = (metadata.GetLength() != value);
            metadata.SetLength(value);
            m_data->DetachBuffer();
            break;
        }
        case SQL_DESC_OCTET_LENGTH_PTR:
            m_octetLengthPtr = static_cast<SQLLEN*>(in_value);
            break;
        case SQL_DESC_PRECISION:
        {
            const talvo_int16 value = DescriptorHelper::ReadField<talvo_int16>(in_value);
            changed = (metadata.GetPrecision() != value);
            metadata.SetPrecision(value);
            m_data->DetachBuffer();
            break;
        }
        case SQL_DESC_SCALE:
        {
            const talvo_int16 value = DescriptorHelper::ReadField<talvo_int16>(in_value);
            changed = (metadata.GetScale() != value);
            metadata.SetScale(value);
            m_data->DetachBuffer();
            break;
        }
        case SQL_DESC_DATETIME_INTERVAL_CODE:
        {
            const talvo_int16 value = DescriptorHelper::ReadField<talvo_int16>(in_value);
            changed = (m_datetimeIntervalCode != value);
            m_datetimeIntervalCode = value;
            m_data->DetachBuffer();
            break;
        }
        case SQL_DESC_INDICATOR_PTR:
            m_indicatorPtr = static_cast<SQLLEN*>(in_value);
            break;
        case SQL_DESC_DATA_PTR:
            // A buffer is bound only to a record whose type fields agree.
            CheckConsistency(GetConciseType(), &metadata);
            m_data->SetDataPointer(in_value);
            break;
        case SQL_DESC_OCTET_LENGTH:
        {
            // The octet length is the capacity of the application's buffer.
            const talvo_int64 value = DescriptorHelper::ReadField<talvo_int64>(in_value);
            changed = (metadata.GetBufferLength() != value);
            metadata.SetBufferLength(value);
            m_data->DetachBuffer();
            break;
        }
        case DESC_FIELD_BUFFER_ENCODING:
        {
            const talvo_uint32 value = DescriptorHelper::ReadField<talvo_uint32>(in_value);
            if (static_cast<talvo_uint32>(ENC_MAX) < value)
            {
                ThrowInvalidValue("InvalidEncodingType");
            }
            changed = (metadata.GetEncoding() != static_cast<EncodingType>(value));
            metadata.SetEncoding(static_cast<EncodingType>(value));
            m_data->DetachBuffer();
            break;
        }
        default:
            TALVO_THROW(ODBCInternalException("InvalidDescFieldIdent"));
    }
    if (changed)
    {
        OnChanged();
    }
    if (wasBound != (nullptr != m_data->GetDataPointer()))
    {
        m_parent->OnBindingChanged();
    }
}

void AppDescriptorRecord::GetField(IWarningListener* /*in_listener*/, short in_fieldId, void* out_value,
                                   int /*in_bufferLength*/, int* out_length, bool /*in_lengthsInChars*/) const
{
    const SqlCTypeMetadata& metadata = *m_data->GetMetadata();
    switch (in_fieldId)
    {
        case SQL_DESC_CONCISE_TYPE: DescriptorHelper::WriteField(GetConciseType(), out_value, out_length); return;
        case SQL_DESC_DATETIME_INTERVAL_PRECISION: DescriptorHelper::WriteField(metadata.GetIntervalPrecision(), out_value, out_length); return;
        case SQL_DESC_NUM_PREC_RADIX: DescriptorHelper::WriteField(metadata.GetNumPrecRadix(), out_value, out_length); return;
        case SQL_DESC_TYPE: DescriptorHelper::WriteField(m_type, out_value, out_length); return;
        case SQL_DESC_LENGTH: DescriptorHelper::WriteField(metadata.GetLength(), out_value, out_length); return;
        case SQL_DESC_OCTET_LENGTH_PTR: DescriptorHelper::WriteField(m_octetLengthPtr, out_value, out_length); return;
        case SQL_DESC_PRECISION: DescriptorHelper::WriteField(metadata.GetPrecision(), out_value, out_length); return;
        case SQL_DESC_SCALE: DescriptorHelper::WriteField(metadata.GetScale(), out_value, out_length); return;
        case SQL_DESC_DATETIME_INTERVAL_CODE: DescriptorHelper::WriteField(m_datetimeIntervalCode, out_value, out_length); return;
        case SQL_DESC_INDICATOR_PTR: DescriptorHelper::WriteField(m_indicatorPtr, out_value, out_length); return;
        case SQL_DESC_DATA_PTR: DescriptorHelper::WriteField(m_data->GetDataPointer(), out_value, out_length); return;
        case SQL_DESC_OCTET_LENGTH: DescriptorHelper::WriteField(metadata.GetBufferLength(), out_value, out_length); return;
        case DESC_FIELD_BUFFER_ENCODING: DescriptorHelper::WriteField(static_cast<talvo_int32>(metadata.GetEncoding()), out_value, out_length); return;
        default: TALVO_THROW(ODBCInternalException("InvalidDescFieldIdent"));
    }
}

void AppDescriptorRecord::SetCustomField(IWarningListener* /*in_listener*/, short in_fieldId, void* in_value, int in_length)
{
    TALVO_ASSERT_MSG(nullptr != m_parent, "SetField called on default record.");
    AutoPtr<AttributeData> value =
        Attributes::MakeNewAttrData(in_value, m_cDataTypeUtilities->GetCustomMetadataFieldType(in_fieldId), in_length);
    SqlCTypeMetadata& metadata = *m_data->GetMetadata();
    const AttributeData* current = metadata.GetField(in_fieldId);
    const bool changed = (nullptr == current) || (*current != *value);
    const bool wasBound = (nullptr != m_data->GetDataPointer());
    metadata.SetField(in_fieldId, std::move(value));
    m_data->DetachBuffer();
    if (changed)
    {
        OnChanged();
    }
    if (wasBound)
    {
        m_parent->OnBindingChanged();
    }
}

void AppDescriptorRecord::GetCustomField(IWarningListener* in_listener, short in_fieldId, void* out_value,
                                         int in_bufferLength, int* out_length, bool in_lengthsInChars) const
{
    TALVO_ASSERT_MSG(!in_lengthsInChars, "!in_lengthsInChars");
    Attributes::ExtractAttrData(in_listener, *m_data->GetMetadata()->GetField(in_fieldId), in_bufferLength, out_value,
                                out_length);
}

void AppDescriptorRecord::OverrideEncodingIfNeeded(const SqlTypeMetadata& in_sqlMetadata)
{
    if (SQL_C_DEFAULT != GetConciseType())
    {
        return;
    }
    const talvo_int16 defaultCType =
        TypeConversionInfo::GetSqlTypeForTDWType(TypeConversionInfo::GetCDefaultType(in_sqlMetadata.GetTDWType()));
    if (SQL_C_WCHAR == defaultCType)
    {
        m_data->GetMetadata()->SetEncoding(talvo_wstring::s_driverManagerEncoding);
    }
    else if (SQL_C_CHAR == defaultCType)
    {
        const AttributeData* encoding = m_connection.GetProperty(DSI::DSI_CONN_APP_CHAR_ENCODING);
        if (nullptr != encoding)
        {
            m_data->GetMetadata()->SetEncoding(static_cast<EncodingType>(encoding->GetInt16Value()));
        }
    }
}

bool AppDescriptorRecord::IsDataAtExecLength(SQLLEN in_length)
{
    return (SQL_DATA_AT_EXEC == in_length) || (in_length <= SQL_LEN_DATA_AT_EXEC_OFFSET);
}

void AppDescriptorRecord::SetOffset(talvo_uint64 in_row)
{
    TALVO_ASSERT_MSG(0 < in_row, "in_row > 0");
    TALVO_ASSERT(nullptr != m_parent);
    const talvo_int64 row = static_cast<talvo_int64>(in_row - 1);
    const talvo_int64 bindType = m_parent->GetHeader().GetBindType();
    const talvo_int64 bindOffset = m_parent->GetBindOffset();
    m_lengthStride = (SQL_BIND_BY_COLUMN == bindType) ? static_cast<talvo_int64>(sizeof(SQLLEN)) : bindType;
    m_dataStride = DataStrideOf(bindType);
    m_lengthOffset = bindOffset + row * m_lengthStride;
    m_fetchOffset = bindOffset;
    m_data->SetOffset(bindOffset + row * m_dataStride);
}

void* AppDescriptorRecord::GetDataPtrAtRow(talvo_uint64 in_row) const
{
    TALVO_ASSERT_MSG(0 < in_row, "in_row > 0");
    TALVO_ASSERT(nullptr != m_parent);
    void* data = m_data->GetDataPointer();
    if (nullptr == data)
    {
        return nullptr;
    }
    const talvo_int64 row = static_cast<talvo_int64>(in_row - 1);
    return static_cast<char*>(data) + m_parent->GetBindOffset() + row * DataStrideOf(m_parent->GetHeader().GetBindType());
}

talvo_int64 AppDescriptorRecord::DataStrideOf(talvo_int64 in_bindType) const
{
    if (SQL_BIND_BY_COLUMN != in_bindType)
    {
        return in_bindType;
    }
    const SqlCTypeMetadata& metadata = *m_data->GetMetadata();
    return metadata.IsFixedLengthType() ? metadata.GetOctetLength() : metadata.GetBufferLength();
}
