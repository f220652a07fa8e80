/*
 * Answers ODBC queries about a result's columns, reading each value from the attached columns at
 * the moment it is asked for. PopulateRecords attaches the columns and sets the record count,
 * Reset drops them, and without a population SQL_DESC_COUNT and the record fields are refused as
 * not prepared. GetField sorts a field id into header, record or custom column field, while
 * GetRecord collects several record fields in one call. Both find the column through GetColumn and
 * let GetRecordField convert and write the answer while they hold the lock. Copying a descriptor
 * in or setting a record is refused.
 */
#include "ODBC/Descriptor/ImplRowDescriptor.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/IConnection.h"
#include "ODBC/Attributes/Attributes.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <sqlext.h>

#include <cstring>
#include <limits>
#include <string>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    // Shared by CopyDesc, SetRecord and RejectReadOnlyField, so the three refusals carry the same
    // diagnostic. As it never returns, callers need no code after it.
    [[noreturn]] void ThrowCannotModify()
    {
        TALVO_THROW(ErrorException(DIAG_CANT_MODIFY_ROW_DSCPTR, ODBC_ERROR, "CannotModImpRowDesc"));
    }

    // Raised while m_isPopulated is false. A populated descriptor without columns is a different
    // case and answers SQL_DESC_COUNT with a NoDataException.
    [[noreturn]] void ThrowNotPrepared()
    {
        TALVO_THROW(ErrorException(DIAG_STMT_NOT_PREPARED, ODBC_ERROR, "StmtNotPrep"));
    }


    // Decides whether GetField hands a field to GetRecordField, so the list has to agree with the
    // cases there. An id listed here without a case ends in that function's default; a case whose
    // id is missing here is not reached through GetField, which goes on to look for a custom
    // field.
    bool IsRecordField(short in_fieldId)
    {
        switch (in_fieldId)
        {
            case 2: case 3: case 4: case 5: case 6: case 8: case 9: case 10: case 11: case 12: case 13: case 14:
            case 15: case 16: case 17: case 18: case 22: case 23: case 26: case 27: case 28: case 29: case 32:
            case 1002: case 1003: case 1005: case 1006: case 1007: case 1008: case 1011: case 1012: case 1013:
            case 16385: case 16386: case 16387:
                return true;
            default:
                return false;
        }
    }

    // A column answer outside what ODBC defines for the field.
    talvo_int16 CheckedAnswer(const char* in_fieldName, talvo_int32 in_value, talvo_int32 in_max)
    {
        // Both ends are allowed: with a maximum of 2 the answers 0, 1 and 2 pass, while -1 and 3
        // throw with the field name and the value as message parameters. The test precedes the
        // narrowing cast, so a large value cannot wrap into the range.
        if ((0 > in_value) || (in_max < in_value))
        {
            std::vector<LocalizableString> parameters;
            parameters.emplace_back(talvo_wstring(in_fieldName));
            parameters.emplace_back(talvo_wstring(std::to_string(in_value)));
            TALVO_THROW(ODBCInternalException(LocalizableDiagnostic(ODBC_ERROR, "DescFieldValueNotSupported", parameters)));
        }
        return static_cast<talvo_int16>(in_value);
    }

    // Computes the octet length of a column. Character types multiply their length by the widest
    // code point of the encoding that belongs to their default C type; other types take the octet
    // length from the metadata as it is.
    talvo_int64 OctetLength(const SqlTypeMetadata& in_metadata, Connection& in_connection)
    {
        if (!in_metadata.HasDefinedLength())
        {
            // An undefined length is reported as SQL_NO_TOTAL before any length is read from the
            // metadata.
            return SQL_NO_TOTAL;
        }
        if (!in_metadata.IsAnyCharacterType())
        {
            return static_cast<talvo_int64>(in_metadata.GetOctetLength());
        }
        // The default C type picks the encoding: SQL_C_CHAR uses the connection's application
        // character encoding, the other character types keep the driver manager's.
        const TDWType cType = TypeConversionInfo::GetCDefaultType(in_metadata.GetTDWType());
        TALVO_ASSERT_MSG(!TypeConversionInfo::IsSqlType(cType), "!typeInfoInstance.IsSqlType(tdwType)");
        EncodingType encoding = talvo_wstring::s_driverManagerEncoding;
        if (SQL_C_CHAR == TypeConversionInfo::GetSqlTypeForTDWType(cType))
        {
            const AttributeData* appEncoding = in_connection.GetDSIConnection()->GetProperty(DSI::DSI_CONN_APP_CHAR_ENCODING);
            // A connection without this property is treated as UTF-8.
            encoding = (nullptr != appEncoding) ? static_cast<EncodingType>(appEncoding->GetInt16Value()) : ENC_UTF8;
        }
        const talvo_uint64 length = in_metadata.GetLength();
        const talvo_uint64 perCodePoint = EncodingInfo::GetMaxBytesInCodePoint(encoding);
        const talvo_uint64 limit = static_cast<talvo_uint64>(std::numeric_limits<talvo_int64>::max());
        // Dividing the limit tests for overflow without causing one. At 4 bytes per code point a
        // length of 10 gives 40, while a length of 2^61 would give 2^63, one more than a signed
        // 64-bit value holds, and becomes SQL_NO_TOTAL. The zero test keeps the division valid.
        if ((0 != perCodePoint) && (length > limit / perCodePoint))
        {
            return SQL_NO_TOTAL;
        }
        return static_cast<talvo_int64>(length * perCodePoint);
    }

    // Writes one field of one column. Numeric fields are written in the case itself, with the
    // integer width that belongs to the field, and return; string fields only fill text and break,
    // so that the single call after the switch copies them out. in_bufferLength and
    // in_lengthsInChars therefore matter only for strings.
    void GetRecordField(IWarningListener* in_listener, const DSI::IColumn* in_column, Statement& in_statement,
                        short in_fieldId, void* out_value, int in_bufferLength, int* out_length, bool in_lengthsInChars)
    {
        TALVO_ASSERT_MSG(nullptr != in_column, "in_record");
        const SqlTypeMetadata& metadata = *in_column->GetMetadata();
        const bool defined = metadata.HasDefinedLength();
        talvo_wstring text;
        switch (in_fieldId)
        {
            case SQL_DESC_CONCISE_TYPE:
                // The concise type depends on the ODBC version the application declared, so the
                // same column can report different type codes to different applications.
                DescriptorHelper::WriteField<talvo_int16>(DescriptorHelper::AdaptConciseTypeWithOdbcVersion(
                                       metadata.GetSqlType(), in_statement.GetDiagManager()->GetODBCVersion()),
                                   out_value, out_length);
                return;
            case SQL_COLUMN_LENGTH:
            case SQL_DESC_OCTET_LENGTH:
                DescriptorHelper::WriteField<SQLLEN>(OctetLength(metadata, in_statement.GetParentConnection()), out_value, out_length);
                return;
            case SQL_COLUMN_PRECISION:
            {
                const talvo_uint64 size = metadata.GetColumnSize();
                // The value must fit a signed 32-bit integer: 2147483647 is still reported as it
                // is, 2147483648 becomes SQL_NO_TOTAL, as does a type without a defined length.
                const bool fits = defined && (size < (talvo_uint64(1) << 31));
                DescriptorHelper::WriteField<talvo_int32>(fits ? static_cast<talvo_int32>(size) : SQL_NO_TOTAL, out_value, out_length);
                return;
            }
            case SQL_COLUMN_SCALE:
            case SQL_DESC_SCALE:
                // The types with fractional seconds report their fraction digits as scale.
                DescriptorHelper::WriteField<talvo_int16>((metadata.IsIntervalType() || metadata.IsTimeType()) ? metadata.GetPrecision()
                                                                                          : metadata.GetScale(),
                                   out_value, out_length);
                return;
            case SQL_DESC_DISPLAY_SIZE:
            {
                // The size is tested after the cast to signed, so one that comes out negative is
                // reported as SQL_NO_TOTAL and not as a negative width.
                const talvo_int64 size = static_cast<talvo_int64>(metadata.GetDisplaySize());
                DescriptorHelper::WriteField<SQLLEN>((defined && (0 <= size)) ? size : SQL_NO_TOTAL, out_value, out_length);
                return;
            }
            case SQL_DESC_UNSIGNED: DescriptorHelper::WriteField<talvo_int16>(metadata.IsUnsigned() ? 1 : 0, out_value, out_length); return;
            case SQL_DESC_FIXED_PREC_SCALE:
                DescriptorHelper::WriteField<talvo_int16>(metadata.IsFixedPrecisionScale() ? 1 : 0, out_value, out_length);
                return;
            case SQL_DESC_UPDATABLE:
                // ODBC defines 0 to 2 here, from SQL_ATTR_READONLY to SQL_ATTR_READWRITE_UNKNOWN.
                DescriptorHelper::WriteField(CheckedAnswer("SQL_DESC_UPDATABLE", in_column->GetUpdatable(), 2), out_value, out_length);
                return;
            case SQL_DESC_AUTO_UNIQUE_VALUE: DescriptorHelper::WriteField<talvo_int32>(in_column->IsAutoUnique() ? 1 : 0, out_value, out_length); return;
            case SQL_DESC_CASE_SENSITIVE: DescriptorHelper::WriteField<talvo_int32>(in_column->IsCaseSensitive() ? 1 : 0, out_value, out_length); return;
            case SQL_DESC_SEARCHABLE:
                // The predicates run from SQL_PRED_NONE, 0, to SQL_SEARCHABLE, 3, hence a higher
                // maximum than for the updatable and nullable answers.
                DescriptorHelper::WriteField(CheckedAnswer("SQL_DESC_SEARCHABLE", in_column->GetSearchable(), 3), out_value, out_length);
                return;
            case SQL_DESC_TYPE_NAME: text = metadata.GetTypeName(); break;
            case SQL_DESC_TABLE_NAME: in_column->GetTableName(text); break;
            case SQL_DESC_SCHEMA_NAME: in_column->GetSchemaName(text); break;
            case SQL_DESC_CATALOG_NAME: in_column->GetCatalogName(text); break;
            case SQL_DESC_LABEL: in_column->GetLabel(text); break;
            case SQL_DESC_BASE_COLUMN_NAME: text = in_column->GetBaseName(); break;
            case SQL_DESC_BASE_TABLE_NAME: text = in_column->GetBaseTableName(); break;
            case SQL_DESC_DATETIME_INTERVAL_PRECISION: DescriptorHelper::WriteField<talvo_int32>(metadata.GetIntervalPrecision(), out_value, out_length); return;
            case SQL_DESC_LITERAL_PREFIX: text = metadata.GetLiteralPrefix(); break;
            case SQL_DESC_LITERAL_SUFFIX: text = metadata.GetLiteralSuffix(); break;
            case SQL_DESC_LOCAL_TYPE_NAME: text = metadata.GetLocalTypeName(); break;
            case SQL_DESC_NUM_PREC_RADIX: DescriptorHelper::WriteField<talvo_int32>(metadata.GetNumPrecRadix(), out_value, out_length); return;
            case SQL_DESC_TYPE:
                // The verbose type is derived from the unadapted concise type; the date, time or
                // interval subcode that completes it comes from SQL_DESC_DATETIME_INTERVAL_CODE.
                DescriptorHelper::WriteField<talvo_int16>(DescriptorHelper::GetDescTypeFromConciseType(metadata.GetSqlType()), out_value, out_length);
                return;
            case SQL_DESC_LENGTH:
            {
                // SQLULEN is unsigned and cannot carry the negative SQL_NO_TOTAL, so an undefined
                // length is reported as 0.
                talvo_uint64 length = 0;
                if (defined)
                {
                    // Character and binary types report their length, the others their column
                    // size.
                    length = metadata.IsCharacterOrBinaryType() ? metadata.GetLength() : metadata.GetColumnSize();
                }
                DescriptorHelper::WriteField<SQLULEN>(length, out_value, out_length);
                return;
            }
            case SQL_DESC_PRECISION: DescriptorHelper::WriteField<talvo_int16>(metadata.GetPrecision(), out_value, out_length); return;
            case SQL_DESC_DATETIME_INTERVAL_CODE:
                DescriptorHelper::WriteField<talvo_int16>(DescriptorHelper::GetIntervalCodeFromConciseType(metadata.GetSqlType()), out_value, out_length);
                return;
            case SQL_DESC_NULLABLE:
                DescriptorHelper::WriteField(CheckedAnswer("SQL_DESC_NULLABLE", static_cast<talvo_int32>(in_column->IsNullable()), 2), out_value,
                      out_length);
                return;
            case SQL_DESC_NAME:
                // An unnamed column leaves text empty, and the empty string is still written out,
                // so the caller gets a result and no error.
                if (!in_column->IsUnnamed())
                {
                    in_column->GetName(text);
                }
                break;
            case SQL_DESC_UNNAMED:
                DescriptorHelper::WriteField<talvo_int16>(in_column->IsUnnamed() ? SQL_UNNAMED : SQL_NAMED, out_value, out_length);
                return;
            case 16385: DescriptorHelper::WriteField<talvo_int16>(metadata.GetDataSourceType(), out_value, out_length); return;
            case DESC_FIELD_BUFFER_ENCODING: DescriptorHelper::WriteField<talvo_int32>(metadata.GetEncoding(), out_value, out_length); return;
            case DESC_FIELD_DATA_TYPE_VERSION: DescriptorHelper::WriteField<talvo_int16>(metadata.GetDataTypeVersion(), out_value, out_length); return;
            // Reached when IsRecordField accepts an id that has no case above.
            default: TALVO_THROW(ODBCInternalException("InvalidDescFieldIdent"));
        }
        // Only the string cases arrive here. in_lengthsInChars tells whether the buffer length and
        // the returned length count characters or bytes.
        DescriptorHelper::ExtractStringData(in_listener, text, in_bufferLength, out_value, out_length, in_lengthsInChars);
    }
}

// The base class receives the statement's critical section, so descriptor and statement calls
// exclude each other. The statement is kept as a plain pointer and must outlive the descriptor.
ImplRowDescriptor::ImplRowDescriptor(IMessageSource* in_messageSource, ILogger* in_log, Statement* in_statement)
    : Descriptor(in_messageSource, in_log, in_statement->GetCriticalSection(), &in_statement->GetParentConnection()),
      m_columns(nullptr),
      m_isPopulated(false),
      m_statement(in_statement)
{
    // Marks the descriptor as allocated by the driver and not by the application.
    m_header.SetAllocType(SQL_DESC_ALLOC_AUTO);
}

void ImplRowDescriptor::PopulateRecords(const DSI::IColumns* in_columns)
{
    m_columns = in_columns;
    // A null in_columns gives a count of 0 but still counts as populated. The statement is then
    // prepared without result columns, which GetField tells apart from not prepared.
    m_header.SetCount((nullptr != in_columns) ? static_cast<talvo_int16>(in_columns->GetColumnCount()) : 0);
    m_isPopulated = true;
}

// Clears pointer, flag and count together. The columns are not owned, so this has to happen before
// their owner releases them, or GetColumn would follow a stale pointer.
void ImplRowDescriptor::Reset()
{
    m_columns = nullptr;
    m_isPopulated = false;
    m_header.SetCount(0);
}

bool ImplRowDescriptor::HasRecord(unsigned short in_recNumber) const
{
    // Record 0, the bookmark record, does not exist here. With a count of 3, records 1, 2 and 3
    // exist and 4 does not.
    return (0 != in_recNumber) && (static_cast<talvo_int32>(in_recNumber) <= m_header.GetCount());
}

bool ImplRowDescriptor::DynamicHasRecord(unsigned short in_recNumber) const
{
    return HasRecord(in_recNumber);
}

DSI::IColumn* ImplRowDescriptor::GetColumn(unsigned short in_recNumber) const
{
    // The null test covers a count that is above zero while no columns are attached.
    if (!HasRecord(in_recNumber) || (nullptr == m_columns))
    {
        TALVO_THROW(NoDataException("DescRecNotFound"));
    }
    // Records count from 1 and columns from 0, so record 1 is column 0. HasRecord has ruled out
    // record 0, which would wrap to 65535.
    return m_columns->GetColumn(static_cast<talvo_uint16>(in_recNumber - 1));
}

// These fields live in m_header and need no column. GetField tests them first, so the status array
// and rows-processed pointers can be read before a result is attached.
bool ImplRowDescriptor::IsSupportedHeaderField(short in_fieldId) const
{
    return (SQL_DESC_COUNT == in_fieldId) || (SQL_DESC_ALLOC_TYPE == in_fieldId) ||
           (SQL_DESC_ARRAY_STATUS_PTR == in_fieldId) || (SQL_DESC_ROWS_PROCESSED_PTR == in_fieldId);
}

// Passes the two pointers an application may set and throws for any other field. SQL_DESC_COUNT is
// refused here although IsSupportedHeaderField accepts it.
void ImplRowDescriptor::RejectReadOnlyField(short in_fieldId) const
{
    if ((SQL_DESC_ARRAY_STATUS_PTR != in_fieldId) && (SQL_DESC_ROWS_PROCESSED_PTR != in_fieldId))
    {
        ThrowCannotModify();
    }
}

void ImplRowDescriptor::SetField(unsigned short /*in_recNumber*/, short in_fieldId, void* in_value, int /*in_length*/)
{
    // The record number and the length play no part, since only header fields are accepted.
    if (!IsSupportedHeaderField(in_fieldId))
    {
        TALVO_THROW(ODBCInternalException(OdbcErrDescFieldNotSupported));
    }
    CriticalSectionLock lock(m_criticalSection);
    m_header.SetField(in_fieldId, in_value);
}

void ImplRowDescriptor::CopyDesc(const Descriptor* /*in_source*/)
{
    ThrowCannotModify();
}

void ImplRowDescriptor::SetRecord(unsigned short, short, short, SQLLEN, short, short, void*, SQLLEN*, SQLLEN*)
{
    ThrowCannotModify();
}

void ImplRowDescriptor::GetField(IWarningListener* in_listener, unsigned short in_recNumber, short in_fieldId,
                                 void* out_value, int in_bufferLength, int* out_length, bool in_lengthsInChars) const
{
    CriticalSectionLock lock(m_criticalSection);
    if (IsSupportedHeaderField(in_fieldId))
    {
        if (SQL_DESC_COUNT == in_fieldId)
        {
            // The order matters: an unpopulated descriptor also has a count of 0 after Reset and
            // must report not prepared, while a populated one without columns reports no data.
            if (!m_isPopulated)
            {
                ThrowNotPrepared();
            }
            if (0 == m_header.GetCount())
            {
                TALVO_THROW(NoDataException("InvalidDescCount"));
            }
        }
        m_header.GetField(in_fieldId, out_value, out_length);
        return;
    }
    if (IsRecordField(in_fieldId))
    {
        if (!m_isPopulated)
        {
            ThrowNotPrepared();
        }
        // Record 0 fails either way; the bookmark attribute only selects the error. With bookmarks
        // switched on it is an internal exception, with them off an invalid descriptor index.
        if (0 == in_recNumber)
        {
            const AttributeData* bookmarks = m_statement->GetAttribute(SQL_ATTR_USE_BOOKMARKS);
            if ((nullptr != bookmarks) && (0 != bookmarks->GetUIntNativeValue()))
            {
                TALVO_THROW(ODBCInternalException("BookmarkColumnNotSupported"));
            }
            TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, "BookmarkColumnNotSupported"));
        }
        GetRecordField(in_listener, GetColumn(in_recNumber), *m_statement, in_fieldId, out_value, in_bufferLength,
                       out_length, in_lengthsInChars);
        return;
    }
    // These three header fields are not kept by this descriptor. Leaving them out of the custom
    // lookup makes them end in the invalid field error below, where GetColumn could have thrown
    // NoDataException first.
    if ((SQL_DESC_ARRAY_SIZE != in_fieldId) && (SQL_DESC_BIND_OFFSET_PTR != in_fieldId) &&
        (SQL_DESC_BIND_TYPE != in_fieldId))
    {
        // There is no populated test on this path: without attached columns GetColumn throws
        // NoDataException.
        const SqlTypeMetadata& metadata = *GetColumn(in_recNumber)->GetMetadata();
        if (metadata.GetCustomFields().count(in_fieldId))
        {
            // Custom fields are extracted with lengths in bytes, so a caller counting in
            // characters must not ask for one.
            TALVO_ASSERT_MSG(!in_lengthsInChars, "!in_lengthsInChars");
            Attributes::ExtractAttrData(in_listener, *metadata.GetField(in_fieldId), in_bufferLength, out_value, out_length);
            return;
        }
    }
    TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, "InvalidDescFieldIdent"));
}

void ImplRowDescriptor::GetRecord(IWarningListener* in_listener, unsigned short in_recNumber, wchar_t* out_name,
                                  short in_bufferLength, short* out_stringLength, short* out_type, short* out_subType,
                                  SQLLEN* out_length, short* out_precision, short* out_scale, short* out_nullable) const
{
    CriticalSectionLock lock(m_criticalSection);
    // Record 0 is refused before the populated test and without a look at the bookmark attribute,
    // unlike in GetField.
    if (0 == in_recNumber)
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, "BookmarkColumnNotSupported"));
    }
    if (!m_isPopulated)
    {
        ThrowNotPrepared();
    }
    const DSI::IColumn* column = GetColumn(in_recNumber);
    // The name is read when either the buffer or its length is wanted, so a caller can ask for the
    // length alone.
    if ((nullptr != out_name) || (nullptr != out_stringLength))
    {
        int length = 0;
        // The buffer holds wchar_t and its size is given in characters, hence the final true.
        GetRecordField(in_listener, column, *m_statement, SQL_DESC_NAME, out_name, in_bufferLength, &length, true);
        if (nullptr != out_stringLength)
        {
            *out_stringLength = static_cast<short>(length);
        }
    }
    // Each pointer must have the width GetRecordField writes for its field: SQLLEN for the octet
    // length, 16 bits for the rest. Adding a field that writes 32 bits with a short as its target
    // would overwrite neighbouring memory.
    const struct
    {
        short m_field;
        void* m_out;
    } outputs[] = {{SQL_DESC_TYPE, out_type},           {SQL_DESC_DATETIME_INTERVAL_CODE, out_subType},
                   {SQL_DESC_OCTET_LENGTH, out_length}, {SQL_DESC_PRECISION, out_precision},
                   {SQL_DESC_SCALE, out_scale},         {SQL_DESC_NULLABLE, out_nullable}};
    for (const auto& output : outputs)
    {
        // A null output means the caller does not want that field, and its value is not computed.
        if (nullptr != output.m_out)
        {
            // All six fields are numeric, so no buffer length is needed and the written size is
            // not asked for.
            GetRecordField(in_listener, column, *m_statement, output.m_field, output.m_out, 0, nullptr, false);
        }
    }
}
