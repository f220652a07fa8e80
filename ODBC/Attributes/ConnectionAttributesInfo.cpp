#include "ODBC/Attributes/ConnectionAttributesInfo.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

#include <algorithm>

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    enum Flags
    {
        NONE = 0,
        NON_DSI = 1,
        READ_ONLY = 2,
        DSI_ONLY = 4,
        DESC_HEADER = 8,
        DESC_HANDLE = 16,
        MODIFIABLE = 32
    };

    struct AttributeRow
    {
        int m_attribute;
        AttributeType m_type;
        int m_flags;
    };

    // Ordered by attribute code.
    constexpr AttributeRow CONNECTION_ATTRIBUTES[] = {
        {SQL_ATTR_ASYNC_ENABLE, ATTR_UINT_NATIVE, NON_DSI},
        {SQL_ATTR_ACCESS_MODE, ATTR_UINT32, NONE},
        {SQL_ATTR_AUTOCOMMIT, ATTR_UINT32, NONE},
        {SQL_ATTR_LOGIN_TIMEOUT, ATTR_UINT32, NONE},
        {SQL_ATTR_TRANSLATE_LIB, ATTR_WSTRING, NONE},
        {SQL_ATTR_TRANSLATE_OPTION, ATTR_UINT32, NONE},
        {SQL_ATTR_TXN_ISOLATION, ATTR_UINT32, NONE},
        {SQL_ATTR_CURRENT_CATALOG, ATTR_WSTRING, NONE},
        {SQL_ATTR_QUIET_MODE, ATTR_UINT_NATIVE, NONE},
        {SQL_ATTR_PACKET_SIZE, ATTR_UINT32, NONE},
        {SQL_ATTR_CONNECTION_TIMEOUT, ATTR_UINT32, NONE},
        {SQL_ATTR_ANSI_APP, ATTR_INT32, NONE},
        {SQL_ATTR_RESET_CONNECTION, ATTR_UINT32, NON_DSI},
        {SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, ATTR_UINT32, NON_DSI},
        {SQL_ATTR_CONNECTION_DEAD, ATTR_UINT32, READ_ONLY},
        {SQL_ATTR_AUTO_IPD, ATTR_UINT32, READ_ONLY},
        {SQL_ATTR_METADATA_ID, ATTR_UINT32, NON_DSI},
    };

    constexpr AttributeRow STATEMENT_ATTRIBUTES[] = {
        {SQL_ATTR_CURSOR_SENSITIVITY, ATTR_UINT_NATIVE, NON_DSI},
        {SQL_ATTR_CURSOR_SCROLLABLE, ATTR_UINT_NATIVE, NON_DSI},
        {SQL_ATTR_QUERY_TIMEOUT, ATTR_UINT_NATIVE, DSI_ONLY | MODIFIABLE},
        {SQL_ATTR_MAX_ROWS, ATTR_UINT_NATIVE, DSI_ONLY | MODIFIABLE},
        {SQL_ATTR_NOSCAN, ATTR_UINT_NATIVE, DSI_ONLY | MODIFIABLE},
        {SQL_ATTR_MAX_LENGTH, ATTR_UINT_NATIVE, DSI_ONLY | MODIFIABLE},
        {SQL_ATTR_ASYNC_ENABLE, ATTR_UINT_NATIVE, NON_DSI},
        {SQL_ATTR_ROW_BIND_TYPE, ATTR_UINT_NATIVE, DESC_HEADER},
        {SQL_ATTR_CURSOR_TYPE, ATTR_UINT_NATIVE, NON_DSI | MODIFIABLE},
        {SQL_ATTR_CONCURRENCY, ATTR_UINT_NATIVE, NON_DSI | MODIFIABLE},
        {SQL_ROWSET_SIZE, ATTR_UINT_NATIVE, NON_DSI},
        {SQL_ATTR_RETRIEVE_DATA, ATTR_UINT_NATIVE, DSI_ONLY | MODIFIABLE},
        {SQL_ATTR_USE_BOOKMARKS, ATTR_UINT_NATIVE, NON_DSI},
        {SQL_ATTR_ROW_NUMBER, ATTR_UINT_NATIVE, NON_DSI | READ_ONLY},
        {SQL_ATTR_ENABLE_AUTO_IPD, ATTR_UINT_NATIVE, NON_DSI},
        {SQL_ATTR_PARAM_BIND_OFFSET_PTR, ATTR_POINTER, DESC_HEADER},
        {SQL_ATTR_PARAM_BIND_TYPE, ATTR_UINT_NATIVE, DESC_HEADER},
        {SQL_ATTR_PARAM_OPERATION_PTR, ATTR_POINTER, DESC_HEADER},
        {SQL_ATTR_PARAM_STATUS_PTR, ATTR_POINTER, DESC_HEADER},
        {SQL_ATTR_PARAMS_PROCESSED_PTR, ATTR_POINTER, DESC_HEADER},
        {SQL_ATTR_PARAMSET_SIZE, ATTR_UINT_NATIVE, DESC_HEADER},
        {SQL_ATTR_ROW_BIND_OFFSET_PTR, ATTR_POINTER, DESC_HEADER},
        {SQL_ATTR_ROW_OPERATION_PTR, ATTR_POINTER, DESC_HEADER},
        {SQL_ATTR_ROW_STATUS_PTR, ATTR_POINTER, DESC_HEADER},
        {SQL_ATTR_ROWS_FETCHED_PTR, ATTR_POINTER, DESC_HEADER},
        {SQL_ATTR_ROW_ARRAY_SIZE, ATTR_UINT_NATIVE, DESC_HEADER | MODIFIABLE},
        {SQL_ATTR_APP_ROW_DESC, ATTR_POINTER, DESC_HANDLE},
        {SQL_ATTR_APP_PARAM_DESC, ATTR_POINTER, DESC_HANDLE},
        {SQL_ATTR_IMP_ROW_DESC, ATTR_POINTER, DESC_HANDLE | READ_ONLY},
        {SQL_ATTR_IMP_PARAM_DESC, ATTR_POINTER, DESC_HANDLE | READ_ONLY},
        {SQL_ATTR_METADATA_ID, ATTR_UINT_NATIVE, NON_DSI},
    };

    template <size_t N>
    constexpr bool IsOrdered(const AttributeRow (&in_rows)[N])
    {
        for (size_t i = 1; i < N; ++i)
        {
            if (in_rows[i - 1].m_attribute >= in_rows[i].m_attribute)
            {
                return false;
            }
        }
        return true;
    }
    static_assert(IsOrdered(CONNECTION_ATTRIBUTES), "ordered, none repeated");
    static_assert(IsOrdered(STATEMENT_ATTRIBUTES), "ordered, none repeated");

    template <size_t N>
    const AttributeRow* Find(const AttributeRow (&in_rows)[N], int in_attribute)
    {
        const AttributeRow* found = std::lower_bound(
            in_rows, in_rows + N, in_attribute,
            [](const AttributeRow& in_row, int in_value) { return in_row.m_attribute < in_value; });
        return ((in_rows + N != found) && (found->m_attribute == in_attribute)) ? found : nullptr;
    }

    template <size_t N>
    bool HasFlag(const AttributeRow (&in_rows)[N], int in_attribute, int in_flag)
    {
        const AttributeRow* row = Find(in_rows, in_attribute);
        return (nullptr != row) && (0 != (row->m_flags & in_flag));
    }

    template <size_t N>
    AttributeType TypeOf(const AttributeRow (&in_rows)[N], int in_attribute)
    {
        const AttributeRow* row = Find(in_rows, in_attribute);
        if (nullptr == row)
        {
            TALVO_THROW(Talvo::ODBC::ODBCInternalException("UnknownAttribute"));
        }
        return row->m_type;
    }
}

const ConnectionAttributesInfo ConnectionAttributesInfo::s_instance;
const StatementAttributesInfo StatementAttributesInfo::s_instance;

bool ConnectionAttributesInfo::IsConnectionAttribute(int in_attribute) const
{
    return nullptr != Find(CONNECTION_ATTRIBUTES, in_attribute);
}

bool ConnectionAttributesInfo::IsReadOnlyAttribute(int in_attribute) const
{
    return HasFlag(CONNECTION_ATTRIBUTES, in_attribute, READ_ONLY);
}

bool ConnectionAttributesInfo::IsNonDSIAttribute(int in_attribute) const
{
    return HasFlag(CONNECTION_ATTRIBUTES, in_attribute, NON_DSI);
}

AttributeType ConnectionAttributesInfo::GetAttributeType(int in_attribute) const
{
    return TypeOf(CONNECTION_ATTRIBUTES, in_attribute);
}

bool StatementAttributesInfo::IsStatementAttribute(int in_attribute) const
{
    return nullptr != Find(STATEMENT_ATTRIBUTES, in_attribute);
}

AttributeType StatementAttributesInfo::GetAttributeType(int in_attribute) const
{
    return TypeOf(STATEMENT_ATTRIBUTES, in_attribute);
}

bool StatementAttributesInfo::IsNonDSIAttribute(int in_attribute) const
{
    return HasFlag(STATEMENT_ATTRIBUTES, in_attribute, NON_DSI);
}

bool StatementAttributesInfo::IsDSIOnlyAttribute(int in_attribute) const
{
    return HasFlag(STATEMENT_ATTRIBUTES, in_attribute, DSI_ONLY);
}

bool StatementAttributesInfo::IsReadOnlyAttribute(int in_attribute) const
{
    return HasFlag(STATEMENT_ATTRIBUTES, in_attribute, READ_ONLY);
}

bool StatementAttributesInfo::IsDescHeaderAttribute(int in_attribute) const
{
    return HasFlag(STATEMENT_ATTRIBUTES, in_attribute, DESC_HEADER);
}

bool StatementAttributesInfo::IsDescHandleAttribute(int in_attribute) const
{
    return HasFlag(STATEMENT_ATTRIBUTES, in_attribute, DESC_HANDLE);
}

bool StatementAttributesInfo::IsModifiableAttribute(int in_attribute) const
{
    return HasFlag(STATEMENT_ATTRIBUTES, in_attribute, MODIFIABLE);
}

bool StatementAttributesInfo::IsValueSupported(int in_attribute, const AttributeData& in_value)
{
    const talvo_uintnative value = in_value.GetUIntNativeValue();
    switch (in_attribute)
    {
        case SQL_ATTR_NOSCAN:
        case SQL_ATTR_ASYNC_ENABLE:
        case SQL_ATTR_RETRIEVE_DATA:
        case SQL_ATTR_ENABLE_AUTO_IPD:
        case SQL_ATTR_METADATA_ID:
            return value <= 1;
        case SQL_ATTR_CURSOR_TYPE:
            return SQL_CURSOR_FORWARD_ONLY == value;
        case SQL_ATTR_CONCURRENCY:
            return SQL_CONCUR_READ_ONLY == value;
        case SQL_ATTR_CURSOR_SENSITIVITY:
            // SQL_UNSPECIFIED is the attribute's own default, so it is accepted too.
            return (SQL_INSENSITIVE == value) || (SQL_UNSPECIFIED == value);
        case SQL_ATTR_USE_BOOKMARKS:
            return SQL_UB_OFF == value;
        case SQL_ATTR_CURSOR_SCROLLABLE:
            return SQL_NONSCROLLABLE == value;
        default:
            return true;
    }
}
