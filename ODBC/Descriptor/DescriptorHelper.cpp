#include "ODBC/Descriptor/DescriptorHelper.h"

#include "ODBC/Attributes/TalvoWStringHelper.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <sqlext.h>

#include <iterator>
#include <limits>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    struct StandardField
    {
        short m_fieldId;
        DescFieldType m_type;
    };

    // Every standard field with its kind, ordered by number.
    constexpr StandardField STANDARD_FIELDS[] = {
        {2, DESC_FIELD_SMALLINT},    {3, DESC_FIELD_LEN},         {4, DESC_FIELD_INTEGER},
        {5, DESC_FIELD_SMALLINT},    {6, DESC_FIELD_LEN},         {8, DESC_FIELD_SMALLINT},
        {9, DESC_FIELD_SMALLINT},    {10, DESC_FIELD_SMALLINT},   {11, DESC_FIELD_INTEGER},
        {12, DESC_FIELD_INTEGER},    {13, DESC_FIELD_SMALLINT},   {14, DESC_FIELD_STRING},
        {15, DESC_FIELD_STRING},     {16, DESC_FIELD_STRING},     {17, DESC_FIELD_STRING},
        {18, DESC_FIELD_STRING},     {20, DESC_FIELD_ULEN},       {21, DESC_FIELD_POINTER},
        {22, DESC_FIELD_STRING},     {23, DESC_FIELD_STRING},     {24, DESC_FIELD_POINTER},
        {25, DESC_FIELD_ULEN},       {26, DESC_FIELD_INTEGER},    {27, DESC_FIELD_STRING},
        {28, DESC_FIELD_STRING},     {29, DESC_FIELD_STRING},     {32, DESC_FIELD_INTEGER},
        {33, DESC_FIELD_SMALLINT},   {34, DESC_FIELD_POINTER},    {35, DESC_FIELD_SMALLINT},
        {1001, DESC_FIELD_SMALLINT}, {1002, DESC_FIELD_SMALLINT}, {1003, DESC_FIELD_ULEN},
        {1004, DESC_FIELD_POINTER},  {1005, DESC_FIELD_SMALLINT}, {1006, DESC_FIELD_SMALLINT},
        {1007, DESC_FIELD_SMALLINT}, {1008, DESC_FIELD_SMALLINT}, {1009, DESC_FIELD_POINTER},
        {1010, DESC_FIELD_POINTER},  {1011, DESC_FIELD_STRING},   {1012, DESC_FIELD_SMALLINT},
        {1013, DESC_FIELD_LEN},      {1099, DESC_FIELD_SMALLINT}, {16385, DESC_FIELD_SMALLINT},
        {16386, DESC_FIELD_INTEGER}, {16387, DESC_FIELD_SMALLINT},
    };

    constexpr bool IsOrdered()
    {
        for (size_t i = 1; i < std::size(STANDARD_FIELDS); ++i)
        {
            if (STANDARD_FIELDS[i - 1].m_fieldId >= STANDARD_FIELDS[i].m_fieldId)
            {
                return false;
            }
        }
        return true;
    }
    static_assert(IsOrdered(), "standard fields ordered by number");
}

DescFieldType DescriptorHelper::GetStandardFieldType(short in_fieldId)
{
    for (const StandardField& row : STANDARD_FIELDS)
    {
        if (row.m_fieldId == in_fieldId)
        {
            return row.m_type;
        }
        if (row.m_fieldId > in_fieldId)
        {
            break;
        }
    }
    return DESC_FIELD_CUSTOM;
}

DescFieldType DescriptorHelper::GetFieldType(short in_fieldId, SqlDataTypeUtilities& in_utilities)
{
    const DescFieldType type = GetStandardFieldType(in_fieldId);
    if (DESC_FIELD_CUSTOM != type)
    {
        return type;
    }
    return MapToDescFieldType(in_utilities.GetCustomMetadataFieldType(in_fieldId));
}

DescFieldType DescriptorHelper::MapToDescFieldType(AttributeType in_type)
{
    switch (static_cast<int>(in_type))
    {
        case 0: return DESC_FIELD_POINTER;
        case 2: return DESC_FIELD_STRING;
        case 3: return DESC_FIELD_INTEGER;
        case 4: return DESC_FIELD_UINTEGER;
        case 5: return DESC_FIELD_SMALLINT;
        case 6: return DESC_FIELD_USMALLINT;
        case 7: return DESC_FIELD_LEN;
        case 8: return DESC_FIELD_ULEN;
        default: TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, "InvalidDescFieldIdent"));
    }
}

void DescriptorHelper::CheckRecordNumber(unsigned short in_recNumber)
{
    if (in_recNumber > static_cast<unsigned short>(std::numeric_limits<talvo_int16>::max()))
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, "InvalidDescIndex"));
    }
}

void DescriptorHelper::ThrowParameterNotBound(unsigned short in_number)
{
    const std::vector<talvo_wstring> number{NumberConverter::ConvertUInt16ToWString(in_number)};
    TALVO_THROW(ErrorException(DIAG_WRONG_COUNT_FIELD, ODBC_ERROR, "DescRecNotSeq", number));
}

bool DescriptorHelper::IsStringField(short in_fieldId)
{
    return DESC_FIELD_STRING == GetStandardFieldType(in_fieldId);
}

talvo_int16 DescriptorHelper::GetDescTypeFromConciseType(talvo_int16 in_type)
{
    if ((101 <= in_type) && (in_type <= 113))
    {
        return SQL_INTERVAL;
    }
    if (((9 <= in_type) && (in_type <= 11)) || ((91 <= in_type) && (in_type <= 93)))
    {
        return SQL_DATETIME;
    }
    return in_type;
}

talvo_int16 DescriptorHelper::GetIntervalCodeFromConciseType(talvo_int16 in_type)
{
    if ((9 <= in_type) && (in_type <= 11))
    {
        return static_cast<talvo_int16>(in_type - 8);
    }
    if ((91 <= in_type) && (in_type <= 93))
    {
        return static_cast<talvo_int16>(in_type - 90);
    }
    if ((101 <= in_type) && (in_type <= 113))
    {
        return static_cast<talvo_int16>(in_type - 100);
    }
    return 0;
}

talvo_int16 DescriptorHelper::GetConciseTypeForDatetimeSubcode(talvo_int16 in_code)
{
    if (!IsDatetimeCode(in_code))
    {
        TALVO_THROW(ErrorException(DIAG_INCONSISTENT_DSCPTR_INFO, ODBC_ERROR, "InvalidDatetimeSubcodeIdent"));
    }
    return static_cast<talvo_int16>(90 + in_code);
}

talvo_int16 DescriptorHelper::GetConciseTypeForIntervalSubcode(talvo_int16 in_code)
{
    if (!IsIntervalCode(in_code))
    {
        TALVO_THROW(ErrorException(DIAG_INCONSISTENT_DSCPTR_INFO, ODBC_ERROR, "InvalidIntevalSubcodeIdent"));
    }
    return static_cast<talvo_int16>(100 + in_code);
}

void DescriptorHelper::ExtractStringData(IWarningListener* in_listener, const talvo_wstring& in_text, int in_bufferLength,
                                         void* out_value, int* out_length, bool in_lengthsInChars)
{
    TalvoWStringHelper::ExtractWStringForODBCReturnValue(in_text, in_lengthsInChars, static_cast<wchar_t*>(out_value),
                                                         static_cast<talvo_int32>(in_bufferLength), out_length,
                                                         in_listener, nullptr);
}

talvo_int16 DescriptorHelper::AdaptConciseTypeWithOdbcVersion(talvo_int16 in_type, talvo_uint32 in_odbcVersion)
{
    if (SQL_OV_ODBC2 == in_odbcVersion)
    {
        return ((91 <= in_type) && (in_type <= 93)) ? static_cast<talvo_int16>(in_type - 82) : in_type;
    }
    if ((SQL_OV_ODBC3 == in_odbcVersion) || (SQL_OV_ODBC3_80 == in_odbcVersion))
    {
        return ((9 <= in_type) && (in_type <= 11)) ? static_cast<talvo_int16>(in_type + 82) : in_type;
    }
    TALVO_THROW(ODBCInternalException(
        LocalizableDiagnostic(ODBC_ERROR, "GenErr1", std::vector<LocalizableString>{LocalizableString(talvo_wstring("Invalid ODBC version value."))})));
}
