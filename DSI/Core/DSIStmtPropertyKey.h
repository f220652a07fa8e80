#pragma once
// Keys of the statement's properties and the table of their defaults and limits.

#include "Support/TypedDataWrapper/AttributeType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    /// Statement property keys. Keys 100 to 107 hold the maximum and minimum that a data store
    /// accepts for four of the others. DSI_STMT_ALL is a name only.
    enum DSIStmtPropertyKey : talvo_int32
    {
        DSI_STMT_ALL = 0,
        DSI_STMT_MAX_LENGTH = 1,
        DSI_STMT_MAX_ROWS = 2,
        DSI_STMT_QUERY_TIMEOUT = 3,
        DSI_STMT_ADVANCED_CURSOR_TYPES = 4,
        DSI_STMT_RETRIEVE_DATA = 5,
        DSI_STMT_ROWSET_SIZE = 6,
        DSI_STMT_MAX_LENGTH_MAX_LIMIT = 100,
        DSI_STMT_MAX_LENGTH_MIN_LIMIT = 101,
        DSI_STMT_MAX_ROWS_MAX_LIMIT = 102,
        DSI_STMT_MAX_ROWS_MIN_LIMIT = 103,
        DSI_STMT_QUERY_TIMEOUT_MAX_LIMIT = 104,
        DSI_STMT_QUERY_TIMEOUT_MIN_LIMIT = 105,
        DSI_STMT_ROWSET_SIZE_MAX_LIMIT = 106,
        DSI_STMT_ROWSET_SIZE_MIN_LIMIT = 107,
        DSI_STMT_NOSCAN = 108
    };

    /// No ODBC statement attribute maps to the property.
    constexpr talvo_int32 DSI_STMT_NO_ATTRIBUTE = -1;

    /// A property without limit keys names DSI_STMT_ALL in both limit columns.
    constexpr DSIStmtPropertyKey DSI_STMT_NO_LIMIT = DSI_STMT_ALL;

    /// One statement property: key, name, the ODBC statement attribute routed to it, kind,
    /// default, and the keys of its maximum and minimum.
    struct DSIStmtPropertyInfo
    {
        DSIStmtPropertyKey m_key;
        const char* m_name;
        talvo_int32 m_attribute;
        Support::AttributeType m_type;
        talvo_uint64 m_default;
        DSIStmtPropertyKey m_maxLimitKey;
        DSIStmtPropertyKey m_minLimitKey;
    };

    /// Every statement property with a value, in ascending key order (DSI_STMT_ALL has none).
    constexpr DSIStmtPropertyInfo DSI_STMT_PROPERTY_TABLE[] = {
        { DSI_STMT_MAX_LENGTH, "DSI_STMT_MAX_LENGTH", 3, Support::ATTR_UINT_NATIVE, 0, DSI_STMT_MAX_LENGTH_MAX_LIMIT, DSI_STMT_MAX_LENGTH_MIN_LIMIT },
        { DSI_STMT_MAX_ROWS, "DSI_STMT_MAX_ROWS", 1, Support::ATTR_UINT_NATIVE, 0, DSI_STMT_MAX_ROWS_MAX_LIMIT, DSI_STMT_MAX_ROWS_MIN_LIMIT },
        { DSI_STMT_QUERY_TIMEOUT, "DSI_STMT_QUERY_TIMEOUT", 0, Support::ATTR_UINT_NATIVE, 0, DSI_STMT_QUERY_TIMEOUT_MAX_LIMIT, DSI_STMT_QUERY_TIMEOUT_MIN_LIMIT },
        { DSI_STMT_ADVANCED_CURSOR_TYPES, "DSI_STMT_ADVANCED_CURSOR_TYPES", DSI_STMT_NO_ATTRIBUTE, Support::ATTR_UINT16, 0, DSI_STMT_NO_LIMIT, DSI_STMT_NO_LIMIT },
        { DSI_STMT_RETRIEVE_DATA, "DSI_STMT_RETRIEVE_DATA", 11, Support::ATTR_UINT_NATIVE, 1, DSI_STMT_NO_LIMIT, DSI_STMT_NO_LIMIT },
        { DSI_STMT_ROWSET_SIZE, "DSI_STMT_ROWSET_SIZE", DSI_STMT_NO_ATTRIBUTE, Support::ATTR_UINT_NATIVE, 1, DSI_STMT_ROWSET_SIZE_MAX_LIMIT, DSI_STMT_ROWSET_SIZE_MIN_LIMIT },
        { DSI_STMT_MAX_LENGTH_MAX_LIMIT, "DSI_STMT_MAX_LENGTH_MAX_LIMIT", DSI_STMT_NO_ATTRIBUTE, Support::ATTR_UINT_NATIVE, 4294967295u, DSI_STMT_NO_LIMIT, DSI_STMT_NO_LIMIT },
        { DSI_STMT_MAX_LENGTH_MIN_LIMIT, "DSI_STMT_MAX_LENGTH_MIN_LIMIT", DSI_STMT_NO_ATTRIBUTE, Support::ATTR_UINT_NATIVE, 0, DSI_STMT_NO_LIMIT, DSI_STMT_NO_LIMIT },
        { DSI_STMT_MAX_ROWS_MAX_LIMIT, "DSI_STMT_MAX_ROWS_MAX_LIMIT", DSI_STMT_NO_ATTRIBUTE, Support::ATTR_UINT_NATIVE, 0, DSI_STMT_NO_LIMIT, DSI_STMT_NO_LIMIT },
        { DSI_STMT_MAX_ROWS_MIN_LIMIT, "DSI_STMT_MAX_ROWS_MIN_LIMIT", DSI_STMT_NO_ATTRIBUTE, Support::ATTR_UINT_NATIVE, 0, DSI_STMT_NO_LIMIT, DSI_STMT_NO_LIMIT },
        { DSI_STMT_QUERY_TIMEOUT_MAX_LIMIT, "DSI_STMT_QUERY_TIMEOUT_MAX_LIMIT", DSI_STMT_NO_ATTRIBUTE, Support::ATTR_UINT_NATIVE, 0, DSI_STMT_NO_LIMIT, DSI_STMT_NO_LIMIT },
        { DSI_STMT_QUERY_TIMEOUT_MIN_LIMIT, "DSI_STMT_QUERY_TIMEOUT_MIN_LIMIT", DSI_STMT_NO_ATTRIBUTE, Support::ATTR_UINT_NATIVE, 0, DSI_STMT_NO_LIMIT, DSI_STMT_NO_LIMIT },
        { DSI_STMT_ROWSET_SIZE_MAX_LIMIT, "DSI_STMT_ROWSET_SIZE_MAX_LIMIT", DSI_STMT_NO_ATTRIBUTE, Support::ATTR_UINT_NATIVE, 0, DSI_STMT_NO_LIMIT, DSI_STMT_NO_LIMIT },
        { DSI_STMT_ROWSET_SIZE_MIN_LIMIT, "DSI_STMT_ROWSET_SIZE_MIN_LIMIT", DSI_STMT_NO_ATTRIBUTE, Support::ATTR_UINT_NATIVE, 0, DSI_STMT_NO_LIMIT, DSI_STMT_NO_LIMIT },
        { DSI_STMT_NOSCAN, "DSI_STMT_NOSCAN", 2, Support::ATTR_UINT_NATIVE, 0, DSI_STMT_NO_LIMIT, DSI_STMT_NO_LIMIT },
    };

    /// Number of rows of DSI_STMT_PROPERTY_TABLE.
    constexpr talvo_int32 DSI_STMT_PROPERTY_ROWS =
        static_cast<talvo_int32>(sizeof(DSI_STMT_PROPERTY_TABLE) / sizeof(DSI_STMT_PROPERTY_TABLE[0]));
}
}
