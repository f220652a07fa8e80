/*
 * Keeps the SQL description of one statement parameter and lets it be read and written field by
 * field through ODBC descriptor field identifiers. Type, length, precision and similar values live
 * in an owned metadata object, while direction, nullability, case sensitivity and name are plain
 * members. Changes made through SetField, SetCustomField and SetMetadata end in OnChanged, which
 * flags the binding as changed and the consistency as open again. The type is held twice, in the
 * metadata and in the base class's type and interval code, so SetConciseType and SetMetadata
 * update both. The type has to be set before length, precision or scale, because a new type
 * applies its defaults to the metadata.
 */
#include "ODBC/Descriptor/ImplParamDescriptorRecord.h"

#include "DSI/Core/DSIEnvPropertyKey.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IEnvironment.h"
#include "ODBC/Attributes/Attributes.h"
#include "ODBC/Descriptor/DescriptorHeader.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/ODBCDiagnostics/ODBCExceptions.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"
#include "Tools/TalvoTrace.h"

#include <sqlext.h>

#include <cstring>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{

    // Falls back to SQL_OV_ODBC3 when the connection has no parent environment or the environment
    // has no version property, so the record always gets a usable number.
    talvo_int32 EnvironmentODBCVersion(DSI::IConnection& in_connection)
    {
        DSI::IEnvironment* environment = in_connection.GetParentEnvironment();
        const AttributeData* version = (nullptr != environment) ? environment->GetProperty(DSI::DSI_ENV_ODBC_VERSION) : nullptr;
        return (nullptr != version) ? version->GetInt32Value() : SQL_OV_ODBC3;
    }
}

// The metadata object is created here for type 0 and is only ever replaced by a non-null one, so
// the other methods use m_metadata without a null test. The binding starts as changed because
// nobody has seen this record yet.
ImplParamDescriptorRecord::ImplParamDescriptorRecord(DSI::IConnection& in_connection, unsigned short in_recordNumber)
    : DescriptorRecord(in_connection, SQL_C_DEFAULT, 0),
      m_metadata(in_connection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(0, false)),
      m_parameterType(SQL_PARAM_INPUT),
      m_nullable(SQL_NULLABLE),
      m_caseSensitive(SQL_TRUE),
      m_unnamed(SQL_UNNAMED),
      m_recordNumber(in_recordNumber),
      m_bindingChanged(true),
      m_isSetByApplication(false),
      m_odbcVersion(EnvironmentODBCVersion(in_connection))
{
}

// Clones the metadata so that later writes to either record do not reach the other. The base class
// is built afresh from the connection, type and interval code only, while the changed and
// set-by-application flags are carried over.
ImplParamDescriptorRecord::ImplParamDescriptorRecord(const ImplParamDescriptorRecord& in_other)
    : DescriptorRecord(in_other.m_connection, in_other.m_type, in_other.m_datetimeIntervalCode),
      m_metadata(in_other.m_metadata->Clone()),
      m_parameterType(in_other.m_parameterType),
      m_nullable(in_other.m_nullable),
      m_caseSensitive(in_other.m_caseSensitive),
      m_name(in_other.m_name),
      m_unnamed(in_other.m_unnamed),
      m_recordNumber(in_other.m_recordNumber),
      m_bindingChanged(in_other.m_bindingChanged),
      m_isSetByApplication(in_other.m_isSetByApplication),
      m_odbcVersion(in_other.m_odbcVersion)
{
}

ImplParamDescriptorRecord::~ImplParamDescriptorRecord() = default;

// Which types are legal depends on the connection's conversion table, so the same type can be
// accepted on one connection and refused on another.
bool ImplParamDescriptorRecord::IsLegalGeneralType(talvo_int16 in_type) const
{
    return m_connection.GetTypeConversionInfo().IsSupportedSQLType(in_type);
}

bool ImplParamDescriptorRecord::SetConciseType(talvo_int16 in_conciseType)
{
    // The check comes before any write: a refused type leaves both the metadata and the base
    // class's type as they were.
    if (!IsLegalConciseType(in_conciseType))
    {
        TALVO_THROW(InvalidSQLTypeException("IllegalDescConciseType"));
    }
    const talvo_int16 previous = m_metadata->GetSqlType();
    // Defaults are applied even when the type stays the same, so setting a type again also affects
    // attributes that were set after the first time.
    m_connection.GetSqlTypeMetadataFactory().SetTypeDefaults(in_conciseType, *m_metadata);
    SetTypeAndIntervalCode(in_conciseType);
    // True only when the type differs from the earlier one. OnChanged is not called here; SetField
    // does that after its switch.
    return previous != in_conciseType;
}

// Every field listed can be read with GetField, but SQL_DESC_FIXED_PREC_SCALE, SQL_DESC_TYPE_NAME,
// SQL_DESC_LOCAL_TYPE_NAME and SQL_DESC_NUM_PREC_RADIX have no case in SetField and throw there.
// SQL_DESC_DATA_PTR is absent although SetField accepts it, since it only triggers a check.
bool ImplParamDescriptorRecord::IsSupportedField(short in_fieldId)
{
    switch (in_fieldId)
    {
        case SQL_DESC_CONCISE_TYPE:
        case SQL_DESC_UNSIGNED:
        case SQL_DESC_FIXED_PREC_SCALE:
        case SQL_DESC_CASE_SENSITIVE:
        case SQL_DESC_TYPE_NAME:
        case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        case SQL_DESC_LOCAL_TYPE_NAME:
        case SQL_DESC_NUM_PREC_RADIX:
        case SQL_DESC_PARAMETER_TYPE:
        case SQL_DESC_TYPE:
        case SQL_DESC_LENGTH:
        case SQL_DESC_PRECISION:
        case SQL_DESC_SCALE:
        case SQL_DESC_DATETIME_INTERVAL_CODE:
        case SQL_DESC_NULLABLE:
        case SQL_DESC_NAME:
        case SQL_DESC_UNNAMED:
        case SQL_DESC_OCTET_LENGTH:
            return true;
        default:
            return false;
    }
}

// These two fields are read-only at this level: GetField answers them from the metadata and
// SetField throws for them.
bool ImplParamDescriptorRecord::IsSupportedSDKField(short in_fieldId)
{
    return (DESC_FIELD_BUFFER_ENCODING == in_fieldId) || (DESC_FIELD_DATA_TYPE_VERSION == in_fieldId);
}

// Has to run after every change to the description. Code that writes through GetMetadata or
// SetName bypasses it and leaves both the flag and the consistency state untouched.
void ImplParamDescriptorRecord::OnChanged()
{
    m_bindingChanged = true;
    OnConsistencyPotentiallyViolated();
}

// in_value must point to a value of exactly the width read in the field's case, for example 32
// bits for SQL_DESC_CASE_SENSITIVE but 16 bits for SQL_DESC_UNSIGNED. A case that breaks goes on
// to OnChanged; one that throws does not.
void ImplParamDescriptorRecord::SetField(short in_fieldId, void* in_value, int in_length)
{
    switch (in_fieldId)
    {
        case SQL_DESC_CONCISE_TYPE:
            SetConciseType(DescriptorHelper::ReadField<talvo_int16>(in_value));
            break;
        case SQL_DESC_UNSIGNED:
            // Only the value SQL_TRUE means unsigned; any other number, such as 2, makes the type
            // signed.
            m_metadata->SetIsUnsigned(SQL_TRUE == DescriptorHelper::ReadField<talvo_int16>(in_value));
            break;
        case SQL_DESC_CASE_SENSITIVE:
            m_caseSensitive = DescriptorHelper::ReadField<talvo_int32>(in_value);
            break;
        case SQL_DESC_DATETIME_INTERVAL_PRECISION:
            m_metadata->SetIntervalPrecision(DescriptorHelper::ReadField<talvo_int32>(in_value));
            break;
        case SQL_DESC_PARAMETER_TYPE:
        {
            const talvo_int16 type = DescriptorHelper::ReadField<talvo_int16>(in_value);
            if ((SQL_PARAM_INPUT != type) && (SQL_PARAM_INPUT_OUTPUT != type) && (SQL_PARAM_OUTPUT != type))
            {
                // Types 8 and 16 are refused like any other unknown value. With an environment
                // version of 380 or higher they merely get an additional trace line first.
                if (((8 == type) || (16 == type)) && (379 < m_odbcVersion))
                {
                    TALVO_TRACE(3, "%s", "Stream parameters not supported YET");
                }
                TALVO_TRACE(3, "InvalidParameterType: %d", static_cast<int>(type));
                TALVO_THROW(ErrorException(DIAG_INVALID_PARAM_TYPE, ODBC_ERROR, "InvalidParameterType"));
            }
            // Reached only with one of the three accepted directions, which is what the assertion
            // in GetParameterType relies on.
            m_parameterType = type;
            break;
        }
        case SQL_DESC_TYPE:
        {
            const talvo_int16 type = DescriptorHelper::ReadField<talvo_int16>(in_value);
            // A value that is legal as a concise type sets the complete type with its metadata
            // defaults. Anything else is treated as a general type and left to the base class.
            if (IsLegalConciseType(type))
            {
                SetConciseType(type);
            }
            else
            {
                SetType(type);
            }
            break;
        }
        case SQL_DESC_LENGTH:
            m_metadata->SetLength(DescriptorHelper::ReadField<talvo_uint64>(in_value));
            break;
        case SQL_DESC_PRECISION:
            // Approximate types keep the precision their type fixes.
            if (!m_metadata->IsApproximateNumericType())
            {
                m_metadata->SetPrecision(DescriptorHelper::ReadField<talvo_int16>(in_value));
            }
            // A precision skipped for an approximate type still reaches OnChanged, so the binding
            // counts as changed although no value moved.
            break;
        case SQL_DESC_SCALE:
            m_metadata->SetScale(DescriptorHelper::ReadField<talvo_int16>(in_value));
            break;
        case SQL_DESC_DATETIME_INTERVAL_CODE:
            m_datetimeIntervalCode = DescriptorHelper::ReadField<talvo_int16>(in_value);
            break;
        case SQL_DESC_NULLABLE:
            m_nullable = DescriptorHelper::ReadField<talvo_int16>(in_value);
            break;
        case SQL_DESC_DATA_PTR:
            // The pointer itself is not stored. Writing this field asks for the consistency check,
            // and the return skips OnChanged because nothing changed and the check's result must
            // not be discarded at once.
            CheckConsistency(m_metadata->GetSqlType(), m_metadata.Get());
            return;
        case SQL_DESC_NAME:
            Platform::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(static_cast<const unsigned char*>(in_value),
                                                                             in_length, true, m_name);
            // Giving a name also makes the parameter a named one; a later write of
            // SQL_DESC_UNNAMED can override that.
            m_unnamed = SQL_NAMED;
            break;
        case SQL_DESC_UNNAMED:
            m_unnamed = DescriptorHelper::ReadField<talvo_int16>(in_value);
            break;
        case SQL_DESC_OCTET_LENGTH:
            m_metadata->SetOctetLength(static_cast<talvo_uint64>(DescriptorHelper::ReadField<talvo_int64>(in_value)));
            // The stored octet length is reported from now on instead of one derived from the length.
            m_metadata->SetCharacterLengthUnit(CHARACTER_LENGTH_STORED_OCTETS);
            m_metadata->SetBinaryLengthUnit(BINARY_LENGTH_STORED_OCTETS);
            break;
        default:
            // Read-only and unknown fields end here before OnChanged, leaving the record as it
            // was.
            TALVO_THROW(ODBCInternalException("InvalidDescFieldIdent"));
    }
    OnChanged();
}

void ImplParamDescriptorRecord::GetField(IWarningListener* in_listener, short in_fieldId, void* out_value,
                                         int in_bufferLength, int* out_length, bool in_lengthsInChars) const
{
    const SqlTypeMetadata& metadata = *m_metadata;
    // Decides two answers below: without a defined length SQL_DESC_LENGTH reports 0 and
    // SQL_DESC_OCTET_LENGTH reports SQL_NO_TOTAL.
    const bool defined = metadata.HasDefinedLength();
    switch (in_fieldId)
    {
        // The concise type is read from the metadata, while SQL_DESC_TYPE and
        // SQL_DESC_DATETIME_INTERVAL_CODE come from the base class's members. They agree only as
        // long as type changes update both places.
        case SQL_DESC_CONCISE_TYPE: DescriptorHelper::WriteField<talvo_int16>(metadata.GetSqlType(), out_value, out_length); return;
        case SQL_DESC_UNSIGNED: DescriptorHelper::WriteField<talvo_int16>(metadata.IsUnsigned() ? 1 : 0, out_value, out_length); return;
        case SQL_DESC_FIXED_PREC_SCALE:
            DescriptorHelper::WriteField<talvo_int16>(metadata.IsFixedPrecisionScale() ? 1 : 0, out_value, out_length);
            return;
        case SQL_DESC_CASE_SENSITIVE: DescriptorHelper::WriteField(m_caseSensitive, out_value, out_length); return;
        case SQL_DESC_TYPE_NAME:
            DescriptorHelper::ExtractStringData(in_listener, metadata.GetTypeName(), in_bufferLength, out_value, out_length,
                                                in_lengthsInChars);
            return;
        case SQL_DESC_LOCAL_TYPE_NAME:
            DescriptorHelper::ExtractStringData(in_listener, metadata.GetLocalTypeName(), in_bufferLength, out_value,
                                                out_length, in_lengthsInChars);
            return;
        case SQL_DESC_DATETIME_INTERVAL_PRECISION:
            DescriptorHelper::WriteField<talvo_int32>(metadata.GetIntervalPrecision(), out_value, out_length);
            return;
        case SQL_DESC_NUM_PREC_RADIX: DescriptorHelper::WriteField<talvo_int32>(metadata.GetNumPrecRadix(), out_value, out_length); return;
        case SQL_DESC_PARAMETER_TYPE: DescriptorHelper::WriteField(m_parameterType, out_value, out_length); return;
        case SQL_DESC_TYPE: DescriptorHelper::WriteField(m_type, out_value, out_length); return;
        case SQL_DESC_LENGTH:
        {
            talvo_uint64 length = 0;
            if (defined)
            {
                // Character and binary types report the length that was set, so a character type
                // of length 20 gives 20. Other types report their column size, whatever was
                // written to SQL_DESC_LENGTH.
                length = metadata.IsCharacterOrBinaryType() ? metadata.GetLength() : metadata.GetColumnSize();
            }
            DescriptorHelper::WriteField(length, out_value, out_length);
            return;
        }
        case SQL_DESC_PRECISION: DescriptorHelper::WriteField<talvo_int16>(metadata.GetPrecision(), out_value, out_length); return;
        case SQL_DESC_SCALE: DescriptorHelper::WriteField<talvo_int16>(metadata.GetScale(), out_value, out_length); return;
        case SQL_DESC_DATETIME_INTERVAL_CODE: DescriptorHelper::WriteField(m_datetimeIntervalCode, out_value, out_length); return;
        case SQL_DESC_NULLABLE: DescriptorHelper::WriteField(m_nullable, out_value, out_length); return;
        case SQL_DESC_NAME:
            DescriptorHelper::ExtractStringData(in_listener, m_name, in_bufferLength, out_value, out_length, in_lengthsInChars);
            return;
        case SQL_DESC_UNNAMED: DescriptorHelper::WriteField(m_unnamed, out_value, out_length); return;
        case SQL_DESC_OCTET_LENGTH:
            DescriptorHelper::WriteField<talvo_int64>(defined ? static_cast<talvo_int64>(metadata.GetOctetLength()) : SQL_NO_TOTAL,
                                                      out_value, out_length);
            return;
        // Answered here although neither IsSupportedField nor IsSupportedSDKField lists it, so a
        // caller that filters by those two has to let this identifier through itself.
        case 16385: DescriptorHelper::WriteField<talvo_int16>(metadata.GetDataSourceType(), out_value, out_length); return;
        case DESC_FIELD_BUFFER_ENCODING: DescriptorHelper::WriteField<talvo_int32>(metadata.GetEncoding(), out_value, out_length); return;
        case DESC_FIELD_DATA_TYPE_VERSION:
            DescriptorHelper::WriteField<talvo_int16>(metadata.GetDataTypeVersion(), out_value, out_length);
            return;
        default: TALVO_THROW(ODBCInternalException("InvalidDescFieldIdent"));
    }
}

// The raw value carries no type of its own, so the connection's type utilities name the type for
// this field and the value is wrapped accordingly before the other overload stores it.
void ImplParamDescriptorRecord::SetCustomField(short in_fieldId, void* in_value, int in_length)
{
    SetCustomField(in_fieldId, Attributes::MakeNewAttrData(
                                   in_value, m_connection.GetSqlDataTypeUtilities().GetCustomMetadataFieldType(in_fieldId),
                                   in_length));
}

// Takes over the value and hands it on to the metadata. OnChanged follows only when the metadata
// accepted the field without throwing.
void ImplParamDescriptorRecord::SetCustomField(short in_fieldId, AutoPtr<AttributeData> in_value)
{
    m_metadata->SetField(in_fieldId, std::move(in_value));
    OnChanged();
}

// Buffer and result lengths are in bytes here, hence the assertion. Ask only for a field the
// metadata holds, because the result is dereferenced.
void ImplParamDescriptorRecord::GetCustomField(IWarningListener* in_listener, short in_fieldId, void* out_value,
                                               int in_bufferLength, int* out_length, bool in_lengthsInChars) const
{
    TALVO_ASSERT_MSG(!in_lengthsInChars, "!in_lengthsInChars");
    Attributes::ExtractAttrData(in_listener, *m_metadata->GetField(in_fieldId), in_bufferLength, out_value, out_length);
}

const AttributeData* ImplParamDescriptorRecord::GetCustomField(short in_fieldId) const
{
    return m_metadata->GetField(in_fieldId);
}

void ImplParamDescriptorRecord::SetMetadata(AutoPtr<SqlTypeMetadata> in_metadata)
{
    TALVO_ASSERT_MSG(!in_metadata.IsNull(), "!in_metadata.IsNull()");
    // The type must be read before the move on the next line empties in_metadata. Direction,
    // nullability, case sensitivity and name are kept, but references obtained earlier from
    // GetMetadata end with the old object.
    SetTypeAndIntervalCode(in_metadata->GetSqlType());
    m_metadata = std::move(in_metadata);
    OnChanged();
}

// The assertion guards the invariant that the constructor and SetField keep: the direction is
// input, input/output or output.
talvo_int16 ImplParamDescriptorRecord::GetParameterType() const
{
    TALVO_ASSERT_MSG((SQL_PARAM_INPUT == m_parameterType) || (SQL_PARAM_INPUT_OUTPUT == m_parameterType) ||
                         (SQL_PARAM_OUTPUT == m_parameterType),
                     "Invalid parameter type %d", static_cast<int>(m_parameterType));
    return m_parameterType;
}
