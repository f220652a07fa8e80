#include "ODBC/Descriptor/DescriptorHeader.h"

#include "ODBC/Descriptor/DescriptorHelper.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/ODBCInternalException.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace Talvo
{
namespace ODBC
{
    const talvo_wstring OdbcErrDescFieldNotSupported("DescFieldNotSupported");
}
}

namespace
{
    struct DescFieldName
    {
        short m_fieldId;
        const char* m_name;
    };

    // Ordered by number; only the log lines of SQLGetDescField and SQLSetDescField read it.
    constexpr DescFieldName DESC_FIELD_STRINGS[] = {
        {2, "SQL_DESC_CONCISE_TYPE"},
        {3, "SQL_COLUMN_LENGTH"},
        {4, "SQL_COLUMN_PRECISION"},
        {5, "SQL_COLUMN_SCALE"},
        {6, "SQL_DESC_DISPLAY_SIZE"},
        {8, "SQL_DESC_UNSIGNED"},
        {9, "SQL_DESC_FIXED_PREC_SCALE"},
        {10, "SQL_DESC_UPDATABLE"},
        {11, "SQL_DESC_AUTO_UNIQUE_VALUE"},
        {12, "SQL_DESC_CASE_SENSITIVE"},
        {13, "SQL_DESC_SEARCHABLE"},
        {14, "SQL_DESC_TYPE_NAME"},
        {15, "SQL_DESC_TABLE_NAME"},
        {16, "SQL_DESC_SCHEMA_NAME"},
        {17, "SQL_DESC_CATALOG_NAME"},
        {18, "SQL_DESC_LABEL"},
        {20, "SQL_DESC_ARRAY_SIZE"},
        {21, "SQL_DESC_ARRAY_STATUS_PTR"},
        {22, "SQL_DESC_BASE_COLUMN_NAME"},
        {23, "SQL_DESC_BASE_TABLE_NAME"},
        {24, "SQL_DESC_BIND_OFFSET_PTR"},
        {25, "SQL_DESC_BIND_TYPE"},
        {26, "SQL_DESC_DATETIME_INTERVAL_PRECISION"},
        {27, "SQL_DESC_LITERAL_PREFIX"},
        {28, "SQL_DESC_LITERAL_SUFFIX"},
        {29, "SQL_DESC_LOCAL_TYPE_NAME"},
        {30, "SQL_DESC_MAXIMUM_SCALE"},
        {31, "SQL_DESC_MINIMUM_SCALE"},
        {32, "SQL_DESC_NUM_PREC_RADIX"},
        {33, "SQL_DESC_PARAMETER_TYPE"},
        {34, "SQL_DESC_ROWS_PROCESSED_PTR"},
        {35, "SQL_DESC_ROWVER"},
        {36, "SQL_DESC_MIME_TYPE"},
        {1001, "SQL_DESC_COUNT"},
        {1002, "SQL_DESC_TYPE"},
        {1003, "SQL_DESC_LENGTH"},
        {1004, "SQL_DESC_OCTET_LENGTH_PTR"},
        {1005, "SQL_DESC_PRECISION"},
        {1006, "SQL_DESC_SCALE"},
        {1007, "SQL_DESC_DATETIME_INTERVAL_CODE"},
        {1008, "SQL_DESC_NULLABLE"},
        {1009, "SQL_DESC_INDICATOR_PTR"},
        {1010, "SQL_DESC_DATA_PTR"},
        {1011, "SQL_DESC_NAME"},
        {1012, "SQL_DESC_UNNAMED"},
        {1013, "SQL_DESC_OCTET_LENGTH"},
        {1015, "SQL_DESC_COLLATION_CATALOG"},
        {1016, "SQL_DESC_COLLATION_SCHEMA"},
        {1017, "SQL_DESC_COLLATION_NAME"},
        {1018, "SQL_DESC_CHARACTER_SET_CATALOG"},
        {1019, "SQL_DESC_CHARACTER_SET_SCHEMA"},
        {1020, "SQL_DESC_CHARACTER_SET_NAME"},
        {1026, "SQL_DESC_USER_DEFINED_TYPE_CATALOG"},
        {1027, "SQL_DESC_USER_DEFINED_TYPE_SCHEMA"},
        {1028, "SQL_DESC_USER_DEFINED_TYPE_NAME"},
        {1099, "SQL_DESC_ALLOC_TYPE"},
        {16385, "SQL_DESC_DATA_SOURCE_TYPE"},
    };
    static_assert(57 == std::size(DESC_FIELD_STRINGS), "one name per named field");

    constexpr bool IsOrdered()
    {
        for (size_t i = 1; i < std::size(DESC_FIELD_STRINGS); ++i)
        {
            if (DESC_FIELD_STRINGS[i - 1].m_fieldId >= DESC_FIELD_STRINGS[i].m_fieldId)
            {
                return false;
            }
        }
        return true;
    }
    static_assert(IsOrdered(), "field names ordered by number");

}

const char* Talvo::ODBC::GetDescFieldName(short in_fieldId)
{
    const DescFieldName* end = std::end(DESC_FIELD_STRINGS);
    const DescFieldName* found = std::lower_bound(
        std::begin(DESC_FIELD_STRINGS), end, in_fieldId,
        [](const DescFieldName& in_row, short in_id) { return in_row.m_fieldId < in_id; });
    return ((end != found) && (found->m_fieldId == in_fieldId)) ? found->m_name : nullptr;
}

DescriptorHeader::DescriptorHeader()
    : m_allocType(SQL_DESC_ALLOC_AUTO),
      m_arrayStatusPtr(nullptr),
      m_count(0),
      m_arraySize(0),
      m_bindOffsetPtr(nullptr),
      m_bindType(SQL_BIND_BY_COLUMN),
      m_rowsProcessedPtr(nullptr)
{
}

void DescriptorHeader::SetField(short in_fieldId, void* in_value)
{
    switch (in_fieldId)
    {
        case SQL_DESC_ARRAY_SIZE:
            std::memcpy(&m_arraySize, in_value, sizeof(m_arraySize));
            return;
        case SQL_DESC_ARRAY_STATUS_PTR:
            m_arrayStatusPtr = static_cast<SQLUSMALLINT*>(in_value);
            return;
        case SQL_DESC_BIND_OFFSET_PTR:
            m_bindOffsetPtr = static_cast<SQLLEN*>(in_value);
            return;
        case SQL_DESC_ROWS_PROCESSED_PTR:
            m_rowsProcessedPtr = static_cast<SQLULEN*>(in_value);
            return;
        case SQL_DESC_BIND_TYPE:
            std::memcpy(&m_bindType, in_value, sizeof(m_bindType));
            return;
        case SQL_DESC_COUNT:
        {
            talvo_int16 count = 0;
            std::memcpy(&count, in_value, sizeof(count));
            if (0 > count)
            {
                TALVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, SUPPORT_ERROR, "IllegalArgument"));
            }
            m_count = count;
            return;
        }
        case SQL_DESC_ALLOC_TYPE:
            TALVO_THROW(ODBCInternalException(LocalizableDiagnostic(ODBC_ERROR, "CannotSetDescAllocType")));
        default:
            TALVO_THROW(ODBCInternalException("InvalidDescFieldIdent"));
    }
}

void DescriptorHeader::GetField(short in_fieldId, void* out_value, int* out_length) const
{
    switch (in_fieldId)
    {
        case SQL_DESC_ARRAY_SIZE: DescriptorHelper::WriteField(m_arraySize, out_value, out_length); return;
        case SQL_DESC_ARRAY_STATUS_PTR: DescriptorHelper::WriteField(m_arrayStatusPtr, out_value, out_length); return;
        case SQL_DESC_BIND_OFFSET_PTR: DescriptorHelper::WriteField(m_bindOffsetPtr, out_value, out_length); return;
        case SQL_DESC_BIND_TYPE: DescriptorHelper::WriteField(m_bindType, out_value, out_length); return;
        case SQL_DESC_ROWS_PROCESSED_PTR: DescriptorHelper::WriteField(m_rowsProcessedPtr, out_value, out_length); return;
        case SQL_DESC_COUNT: DescriptorHelper::WriteField(m_count, out_value, out_length); return;
        case SQL_DESC_ALLOC_TYPE: DescriptorHelper::WriteField(m_allocType, out_value, out_length); return;
        default: TALVO_THROW(ODBCInternalException("InvalidDescFieldIdent"));
    }
}
