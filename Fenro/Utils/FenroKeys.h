#pragma once
// Names of the driver's connection keys and the fixed tables the connect code consults.

#include "DriverSupport/Core/DSConnectionSettingProperties.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Tools/TalvoTypes.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace Talvo
{
namespace Fenro
{
    constexpr const wchar_t* FENRO_DESC_KEY = L"DESCRIPTION";
    constexpr const wchar_t* FENRO_HOST_KEY = L"Host";
    constexpr const wchar_t* FENRO_DATABASE_KEY = L"Schema";
    constexpr const wchar_t* FENRO_DEFAULT_STRING_COLUMN_LENGTH_KEY = L"DefaultStringColumnLength";
    constexpr const wchar_t* FENRO_BINARY_COLUMN_LENGTH_KEY = L"BinaryColumnLength";
    constexpr const wchar_t* FENRO_DECIMAL_COLUMN_SCALE_KEY = L"DecimalColumnScale";
    constexpr const wchar_t* FENRO_FAST_SQL_PREPARE_KEY = L"FastSQLPrepare";
    constexpr const wchar_t* FENRO_ROWS_FETCHED_PER_BLOCK_KEY = L"RowsFetchedPerBlock";
    constexpr const wchar_t* FENRO_USE_NATIVE_QUERY_KEY = L"UseNativeQuery";
    constexpr const wchar_t* FENRO_ENABLE_NATIVE_PARAMETERIZED_QUERY_KEY = L"EnableNativeParameterizedQuery";
    constexpr const wchar_t* FENRO_ENABLE_UNIQUE_COLUMN_NAME_KEY = L"EnableUniqueColumnName";
    constexpr const wchar_t* FENRO_ENABLE_PKFK_KEY = L"EnablePKFK";
    constexpr const wchar_t* FENRO_ENABLE_MAXROWS_RESULT_KEY = L"EnableMaxRowsInResult";
    constexpr const wchar_t* FENRO_ENABLE_ADDITIONAL_HTTP_HEADERS_KEY = L"EnableAdditionalHttpHeadersForCloudFetch";
    constexpr const wchar_t* FENRO_ENABLE_TEST_STOP_HEARTBEAT = L"EnableTestStopHeartbeat";
    constexpr const wchar_t* FENRO_FIX_UNQUOTED_DEFAULT_SCHEMA_NAME_KEY = L"FixUnquotedDefaultSchemaNameInQuery";
    constexpr const wchar_t* FENRO_SERVICE_DISCOVERY_MODE_KEY = L"ServiceDiscoveryMode";
    constexpr const wchar_t* FENRO_SET_DATABASE_WITH_QUERY_KEY = L"SetDatabaseWithQuery";
    constexpr const wchar_t* FENRO_USE_STDLIB_STRTOD = L"UseStdlibForStrtod";
    constexpr const wchar_t* FENRO_KRB_SERVICE_KEY = L"KrbServiceName";
    constexpr const wchar_t* FENRO_KRB_REALM_KEY = L"KrbRealm";
    constexpr const wchar_t* FENRO_KRB_HOST_FQDN_KEY = L"KrbHostFQDN";
    constexpr const wchar_t* FENRO_CONNECTIONTEST_TIMEOUT_KEY = L"ConnectionTestTimeout";
    constexpr const wchar_t* FENRO_TSASLTRANSPORT_BUF_SIZE_KEY = L"TSaslTransportBufSize";
    constexpr const wchar_t* FENRO_DELEGATION_UID_KEY = L"DelegationUID";
    constexpr const wchar_t* FENRO_SYS_TABLE_ROW_LIMIT_KEY = L"SysTblRowLimit";
    constexpr const wchar_t* FENRO_ASYNC_EXEC_POLL_INTERVAL_KEY = L"AsyncExecPollInterval";
    constexpr const wchar_t* FENRO_FORCE_SYNCHRONOUS_EXEC_KEY = L"ForceSynchronousExec";
    constexpr const wchar_t* FENRO_ENABLE_ASYNC_EXEC_KEY = L"EnableAsyncExec";
    constexpr const wchar_t* FENRO_ENABLE_ASYNC_METADATA_KEY = L"EnableAsyncMetadata";
    constexpr const wchar_t* FENRO_WEBHDFS_HOST_KEY = L"WebHDFSHost";
    constexpr const wchar_t* FENRO_WEBHDFS_PORT_KEY = L"WebHDFSPort";
    constexpr const wchar_t* FENRO_HDFS_TEMP_TABLE_DIR_KEY = L"HDFSTempTableDir";
    constexpr const wchar_t* FENRO_HDFS_USER_KEY = L"HDFSUser";
    constexpr const wchar_t* FENRO_TABLE_ROW_TERMINATOR_KEY = L"TableRowTerminator";
    constexpr const wchar_t* FENRO_TABLE_FIELD_DELIMITER_KEY = L"TableFieldDelimiter";
    constexpr const wchar_t* FENRO_TEMP_TABLE_TTL_KEY = L"TempTableTTL";
    constexpr const wchar_t* FENRO_DRIVER_CONFIG_TAKE_PRECEDENCE_KEY = L"DriverConfigTakePrecedence";
    constexpr const wchar_t* FENRO_AUTH_USE_JWT_ASSERTION_KEY = L"UseJWTAssertion";
    constexpr const wchar_t* FENRO_AUTH_ENABLE_MANDATORY_TOKEN_EXCHANGE_KEY = L"EnableMandatoryTokenExchange";
    constexpr const wchar_t* FENRO_CANCEL_TIMEOUT_KEY = L"CancelTimeout";
    constexpr const wchar_t* FENRO_CANCEL_SWALLOW_ERRORS_KEY = L"SwallowSQLCancelErrors";
    constexpr const wchar_t* FENRO_MAX_NUM_IDLE_CXNS = L"MaxNumIdleCxns";
    constexpr const wchar_t* FENRO_GET_COLUMNS_WITH_QUERY = L"GetColumnsWithQuery";
    constexpr const wchar_t* FENRO_GET_TABLES_WITH_QUERY = L"GetTablesWithQuery";
    constexpr const wchar_t* FENRO_INVALID_SESSION_AUTO_RECOVER = L"InvalidSessionAutoRecover";
    constexpr const wchar_t* FENRO_SERVER_TYPE_KEY = L"SparkServerType";
    constexpr const wchar_t* FENRO_ENABLE_OAUTH_CONFIG_VALUE_TEST_KEY = L"EnableOAuthConfigValueTest";
    constexpr const wchar_t* FENRO_ENABLE_OIDC_DISCOVERY_KEY = L"EnableOIDCDiscovery";
    constexpr const wchar_t* FENRO_OIDC_DISCOVERY_ENDPOINT = L"OIDCDiscoveryEndpoint";
    constexpr const wchar_t* FENRO_ALLOW_BASIC_AUTH_KEY = L"AllowBasicAuthentication";
    constexpr const wchar_t* FENRO_TEST_HEARTBEAT_TRANSPORT_ERROR_KEY = L"TestHeartbeatTransportError";
    constexpr const wchar_t* FENRO_FETCH_RESULT_IDLE_TIMEOUT_KEY = L"FetchResultIdleTimeout";
    constexpr const wchar_t* FENRO_TIMESTAMP_NTZ_AS_STRING_KEY = L"TimestampNTZAsString";

    /// OpenID Connect discovery response keys.
    constexpr const char* FENRO_OIDC_DISCOVERY_RESPONSE_AUTHORIZATION_ENDPOINT_KEY = "authorization_endpoint";
    constexpr const char* FENRO_OIDC_DISCOVERY_RESPONSE_TOKEN_ENDPOINT_KEY = "token_endpoint";
    constexpr const char* FENRO_OIDC_DISCOVERY_RESPONSE_RESPONSE_TYPES_SUPPORTED_KEY = "response_types_supported";
    constexpr const char* FENRO_OIDC_DISCOVERY_RESPONSE_TYPE_CODE = "code";
    constexpr const char* HTTPS_PREFIX = "https://";

    /// The custom connection property holding the driver version text.
    constexpr talvo_int32 FENRO_CUSTOM_CONN_PROP_DRIVER_VERSION = 30000;

    /// Key to its aliases, tried in order when the key itself has no value.
    const DriverSupport::DSKeyAliasMap& CONNECTION_KEY_ALIASES_MAP();

    /// Custom connection property to its attribute type code.
    const std::map<talvo_int32, talvo_int32>& CUSTOM_CONN_PROP_TYPE_MAP();

    /// Minor version of a Hive 0.x server to the Spark version it stands for.
    const std::map<talvo_uint16, std::string>& FENRO_HIVE_TO_SPARK_VERSION_MAP();

    /// The Spark version of Hive 0.<minor>; empty when the table has no such row.
    std::string GetSparkVersionForHiveMinorVersion(talvo_uint16 in_minor);

    /// The TCLIService calls accepted by name (exact letter case).
    const std::set<std::string>& VALID_HIVE_API_CALL_NAMES();

    /// Calls that must not be retried; none.
    const std::set<std::string>& HIVE_NON_IDEMPOTEN_API_CALL_NAMES();

    /// Column value type id to its name.
    const std::map<talvo_int32, std::string>& C_TYPENAME_MAP();

    /// Integer type id (1 to 7) to its smallest and largest values.
    const std::map<talvo_int32, std::pair<talvo_int64, talvo_int64>>& INT_TYPE_RANGE_MAP();
}
}
