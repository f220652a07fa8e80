#pragma once
// Keys of the environment's properties and the table of their defaults.

#include "Support/TypedDataWrapper/AttributeType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    /// Environment property keys.
    enum DSIEnvPropertyKey : talvo_int32
    {
        DSI_ENV_OUTPUT_NTS = 1,
        DSI_ENV_MAX_DRIVER_CONNECTIONS = 2,
        DSI_ENV_ODBC_VERSION = 3,
        /// Stored by the ODBC layer after it creates an environment; the base sets no default.
        DSI_ENV_DATA_ACCESS_API = 4,
        DSI_ENV_APPLICATION_KEY = 5,
        DSI_ENV_PRIVATE_DRIVER_LOCATION = 6
    };

    /// No ODBC code maps to the property.
    constexpr talvo_int32 DSI_ENV_NO_CODE = -1;

    /// One environment property: key, name, kind, whether the base stores a default (and which),
    /// the environment attribute and the SQLGetInfo code that map to it.
    struct DSIEnvPropertyInfo
    {
        DSIEnvPropertyKey m_key;
        const char* m_name;
        Support::AttributeType m_type;
        bool m_hasDefault;
        talvo_uint64 m_number;
        const char* m_text;
        talvo_int32 m_attrCode;
        talvo_int32 m_infoCode;
    };

    /// Every environment property, ordered by key (row i holds key i + 1).
    constexpr DSIEnvPropertyInfo DSI_ENV_PROPERTY_TABLE[] = {
        { DSI_ENV_OUTPUT_NTS, "DSI_ENV_OUTPUT_NTS", Support::ATTR_UINT32, true, 1, nullptr, 10001, DSI_ENV_NO_CODE },
        { DSI_ENV_MAX_DRIVER_CONNECTIONS, "DSI_ENV_MAX_DRIVER_CONNECTIONS", Support::ATTR_UINT16, true, 0, nullptr, DSI_ENV_NO_CODE, 0 },
        { DSI_ENV_ODBC_VERSION, "DSI_ENV_ODBC_VERSION", Support::ATTR_INT32, true, 3, nullptr, 200, DSI_ENV_NO_CODE },
        { DSI_ENV_DATA_ACCESS_API, "DSI_ENV_DATA_ACCESS_API", Support::ATTR_INT32, false, 0, nullptr, DSI_ENV_NO_CODE, DSI_ENV_NO_CODE },
        { DSI_ENV_APPLICATION_KEY, "DSI_ENV_APPLICATION_KEY", Support::ATTR_WSTRING, true, 0, "", 203, DSI_ENV_NO_CODE },
        { DSI_ENV_PRIVATE_DRIVER_LOCATION, "DSI_ENV_PRIVATE_DRIVER_LOCATION", Support::ATTR_WSTRING, true, 0, "", 204, DSI_ENV_NO_CODE },
    };

    /// Number of environment property keys (1 to DSI_ENV_PROPERTY_COUNT).
    constexpr talvo_int32 DSI_ENV_PROPERTY_COUNT =
        static_cast<talvo_int32>(sizeof(DSI_ENV_PROPERTY_TABLE) / sizeof(DSI_ENV_PROPERTY_TABLE[0]));
}
}
