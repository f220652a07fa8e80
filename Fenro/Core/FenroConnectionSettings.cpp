// Reading a connect's settings into FenroSettings: the order of the connect steps, the general
// keys, server type, host, port and service discovery, mechanism and transport, validation and
// the announcement of active test hooks.

#include "Fenro/Core/FenroConnection.h"

#include "DSI/Core/DSIEnvPropertyKey.h"
#include "DSI/Core/IEnvironment.h"
#include "DriverOAuthSupport/Core/OAuthConnection.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSCredentialProperties.h"
#include "DriverSupport/Core/DSODBCSemantics.h"
#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/GeneralUtils/DSStringUtils.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "DriverSupport/Network/Uri.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/Utils/FenroKeys.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "ThriftExtension/Utils/TEConnectionUtils.h"

#include <algorithm>
#include <cctype>
#include <limits>

using namespace Talvo::Support;
using Talvo::DriverSupport::DSConnectionSettingProperties;
using Talvo::DriverSupport::DSConnectionUtils;
using Talvo::DriverSupport::DSSettingsMap;

namespace Talvo
{
namespace Fenro
{
// Builds the driver's general error from a message key and its parameters, and always leaves by
// exception. Callers depend on that: they have no return after the call, and a rejected value
// would otherwise be stored by the next statement.
void FenroConnection::ThrowConnectError(const wchar_t* in_key, const std::vector<talvo_wstring>& in_parameters)
{
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(in_key), in_parameters));
}

namespace
{
    // Passed with each message this file logs. The function name beside them is often
    // "HandleConnect" even in the helpers, so their lines appear under the connect as a whole.
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVConnection";


    /// Switches that exist to test the driver's own failure paths; a connection that has one on
    /// says so in its log.
    const wchar_t* const TEST_HOOK_KEYS[] = {
        L"EnableConnectionWarningTest",
        L"EnableHttpApiRetryEmulationTest",
        L"EnableHttpApiIdleEmulationTest",
        L"EnableSslErrorEmulation",
        L"EnableErrorEmulation",
        L"ZKEnableEmulation",
        L"TestHeartbeatTransportError",
        L"EnableTestStopHeartbeat",
        L"EnableOAuthConfigValueTest",
        L"OAuth2EnableEmptyRefreshTokenTest",
        L"EnableDirectResultsTesting",
        L"FetchPerformanceBaselineTest",
        L"EnableStragglerDownloadEmulation",
        L"EnableCurlErrorEmulationForCloudFetch",
        L"EnableQueryCancellationTest",
        L"EnableTestServerReturnsEmptyCatalog",
        L"TestOpenSessionReqMaxClientProtocolVer",
    };

    /// Test hooks that a non-empty text switches on.
    const wchar_t* const TEST_HOOK_TEXT_KEYS[] = {
        L"ExpectedAuthCookiesForTesting",
        L"ExpectedSspForTesting",
    };
}

// Runs the connect steps in a fixed order, with m_settings as the state they share. Later steps
// use what earlier ones stored: temporary tables need the switch from step 8, and OAuth endpoints
// need the mechanism from steps 9 and 10. A throw from any step ends the connect and leaves
// m_settings partly filled, so check these dependencies before moving a step.
void FenroConnection::HandleConnect(const DSSettingsMap& in_settings)
{
    const char* const function = "HandleConnect";
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, function);
    AutoPtr<DSConnectionSettingProperties> properties(GetConnectionSettingProperties(&in_settings));
    ILogger& log = *GetLog();

    // Disconnect returns the settings to their defaults; the application's ODBC version is read
    // again so that a reconnect behaves like the first connect.
    m_settings.m_odbcVersion = GetParentEnvironment()->GetProperty(DSI::DSI_ENV_ODBC_VERSION)->GetInt32Value();

    // 1. Activity id.
    std::string activityId;
    // The id reaches the logger only if the key was read, and before the settings are logged in
    // step 2.
    if (DSConnectionUtils::ReadUTF8StringSetting(L"ActivityId", in_settings, activityId, false, log, *properties))
    {
        DriverSupport::DSLoggerFactory::SetActivityId(talvo_wstring(activityId.c_str()), *GetDSLogger());
    }

    // 2. Every setting, sensitive values masked.
    const std::vector<std::string> blurred = GetSettingsToBlur();
    // The masking works from the list that GetSettingsToBlur returns. A new key that carries a
    // secret must be on that list, because this call is given the complete settings map.
    DSConnectionUtils::LogConnectionSettings(log, in_settings, &blurred,
                                             DriverSupport::DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver(),
                                             true);
    // The hooks are looked up in the settings map itself, not in m_settings, so they can be
    // announced before any of the steps that read them.
    LogActiveTestHooks(in_settings, *properties);

    // 3. The connection warning test.
    bool isWarningTest = false;
    DSConnectionUtils::ReadBooleanSetting(L"EnableConnectionWarningTest", in_settings, isWarningTest, false, log,
                                          *properties);
    // Without a warning listener there is nowhere to post to, and the test does nothing. It is a
    // warning, not an error, so the connect carries on.
    if (isWarningTest && (nullptr != GetWarningListener()))
    {
        GetWarningListener()->PostWarning(DIAG_GENERAL_WARNING, FENRO_ERROR, talvo_wstring(L"FenroConnectionTestWarning"),
                                          -1, -1);
    }

    // 4. Kept for later re-reads.
    m_connectSettings = in_settings;

    // 5. The OCI edition talks to DFI servers.
    if (FenroUtils::IsOciDriver())
    {
        // This is only a starting value. ReadServerTypeAndHost begins from it and replaces it if
        // the settings hold a server type from 1 to 4, so the assignment has to stay ahead of that
        // call.
        m_settings.m_serverType = FENRO_DFI;
    }

    // 6. General keys.
    ReadGeneralSettings(in_settings, *properties);

    // 7. Server-side properties given as keys.
    m_settings.m_isApplySSPWithQueries = true;
    // Both flags are set before the call below, which receives m_settings and so finds them in
    // place. Setting them afterwards would overwrite whatever the call had stored there.
    m_settings.m_isConvertSspKeyToLCase = true;
    ThriftExtension::TEConnectionUtils::ReadSspSettings(in_settings, *properties, log, m_settings);

    // 8. Driver-simulated temporary tables.
    if (FenroUtils::IsAllowDriverSimulatedTempTable())
    {
        // Where simulated tables are not allowed the key is not even looked at, and
        // m_enableTempTable keeps the value it had. Step 12 then tests the field, not the edition.
        DSConnectionUtils::ReadBooleanSetting(L"EnableTempTable", in_settings, m_settings.m_enableTempTable, false,
                                              log, *properties);
    }

    // The connection test time-out, before the keys that may override it (WdSocketTimeout).
    m_settings.m_connectionTestTimeout = 0;
    // Whether the key was read is kept apart from its value. A given 0 and a missing key both
    // leave 0 in the field, and only isTimeoutGiven tells ConnectToServer which of the two it was.
    // The reset just above keeps a value from an earlier connect out of this one.
    const bool isTimeoutGiven = DSConnectionUtils::ReadInt32Setting(
        FENRO_CONNECTIONTEST_TIMEOUT_KEY, in_settings, m_settings.m_connectionTestTimeout, false, log, *properties);

    // 9 and 10. Server type, host, port, service discovery, mechanism and transport.
    ReadServerTypeAndHost(in_settings, *properties);

    // 11. The HTTP proxy.
    ReadProxySettings(in_settings, *properties);

    // 12. Driver-simulated temporary tables.
    if (m_settings.m_enableTempTable)
    {
        // Depends on the switch read in step 8, and comes after the host and proxy have been read.
        ReadTempTableSettings(in_settings, *properties);
    }

    // 13. The transport's own keys.
    ThriftExtension::TEConnectionUtils::ReadConnectionSetting(in_settings, m_settings, log, *properties);
    ThriftExtension::TEConnectionUtils::ReadHttpApiRetryEmulationTestSettings(
        in_settings, m_settings, *properties, VALID_HIVE_API_CALL_NAMES(), VALID_HIVE_API_CALL_NAMES(), log);
    m_settings.m_isDialogAllowed = IsDialogAllowed();

    // 14. Direct results.
    ReadDirectResultsSettings(in_settings, *properties);

    // 15. OAuth 2.0 endpoints.
    if ((11 == m_settings.m_authMech) && (0 <= m_settings.m_oauthFlow) && (m_settings.m_oauthFlow <= 3))
    {
        // Only mechanism 11 with a flow from 0 to 3 gets here; a flow of -1 or 4 skips the step.
        // The mechanism can come from the AuthMech key or from Auth_Type "OAuth_2.0", both handled
        // by ReadAuthMech, so this must follow the authentication step.
        ConfigureOAuthEndpoints(in_settings, *properties);
    }

    // 16. Staging, Arrow, result files, cancellation and reconnect.
    ReadStagingAndResultSettings(in_settings, *properties);

    // 17 and 18. Validation, the backend connection and the settings that depend on the server.
    ConnectToServer(in_settings, *properties, isTimeoutGiven);
}

void FenroConnection::ReadErrorEmulationSettings(const DSSettingsMap& in_keys,
                                                 const DSConnectionSettingProperties& in_properties)
{
    // The namespace has to be spelt out. Inside the class the plain name finds this member
    // function, which hides the free function with the additional log and settings arguments, and
    // the call would not compile.
    Fenro::ReadErrorEmulationSettings(in_keys, in_properties, *GetLog(), m_settings);
}

// Goes through both lists of test keys and writes one warning for each hook that is on. It changes
// no setting; the hooks themselves are read elsewhere. A new hook is announced only after its key
// has been added to one of the two lists.
void FenroConnection::LogActiveTestHooks(const DSSettingsMap& in_settings,
                                         const DSConnectionSettingProperties& in_properties)
{
    // Takes the key alone, so the warning names the switch without showing its value. The key is
    // converted because the message is built from narrow text.
    const auto announce = [&](const wchar_t* in_key) {
        TALVO_LOG_WARNING(GetLog(), LOG_NAMESPACE, LOG_CLASS, "HandleConnect",
                          "WARNING!!! The test switch %s is on. It is for testing the driver only.",
                          talvo_wstring(in_key).GetAsAnsiString(ENC_UTF8).c_str());
    };
    for (const wchar_t* key : TEST_HOOK_KEYS)
    {
        // Declared inside the loop so that each key starts from false. One shared variable could
        // carry the true of an earlier hook over to a key that is not in the settings.
        bool isOn = false;
        DSConnectionUtils::ReadBooleanSetting(key, in_settings, isOn, false, *GetLog(), in_properties);
        if (isOn)
        {
            announce(key);
        }
    }
    for (const wchar_t* key : TEST_HOOK_TEXT_KEYS)
    {
        std::string value;
        DSConnectionUtils::ReadUTF8StringSetting(key, in_settings, value, false, *GetLog(), in_properties);
        // For these hooks any text counts as on, even "0" or "false", because only emptiness is
        // tested.
        if (!value.empty())
        {
            announce(key);
        }
    }
}

// Reads the two limits for one INSERT, by rows and by bytes. Each key is first read into a local
// variable and copied only if it is usable, so a zero leaves the limit already in the settings:
// MaxRowsPerInsert=0 changes nothing, 500 sets 500.
void FenroConnection::ReadInsertBounds(const DSSettingsMap& in_settings,
                                       const DSConnectionSettingProperties& in_properties)
{
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;
    talvo_uint64 rows = 0;
    if (DSConnectionUtils::ReadUInt64Setting(L"MaxRowsPerInsert", in_settings, rows, false, log,
                                             in_properties) &&
        (0 != rows))
    {
        s.m_maxRowsPerInsert = rows;
    }
    std::string text;
    talvo_uint64 bytes = 0;
    // The byte limit is read as text because it may carry a multiplier, which the parser applies.
    // The order of the conditions matters: the text is parsed only if the key was read, and the
    // number is looked at only if parsing succeeded. If any of the three fails, the old limit
    // stays.
    if (DSConnectionUtils::ReadUTF8StringSetting(L"MaxBytesPerInsert", in_settings, text, false,
                                                 log, in_properties) &&
        DriverSupport::DSStringUtils::ParseNumericValueStrWithMiltiplier(text, 1, bytes, nullptr,
                                                                         &log) &&
        (0 != bytes))
    {
        s.m_maxBytesPerInsert = bytes;
    }
}

// Reads the keys that do not depend on the server type, host or mechanism, so it can run before
// those are known. The pattern is the same throughout: the field holds its default, the key is
// read over it, and a few values are then corrected. A default assigned after its read would wipe
// out the user's choice.
void FenroConnection::ReadGeneralSettings(const DSSettingsMap& in_settings,
                                          const DSConnectionSettingProperties& in_properties)
{
    const char* const function = "HandleConnect";
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;
    // Shortens the many boolean reads below. The field is passed by reference and acts as both
    // default and result, so it must hold its default before the call.
    const auto readBool = [&](const wchar_t* in_key, bool& io_value) {
        DSConnectionUtils::ReadBooleanSetting(in_key, in_settings, io_value, false, log, in_properties);
    };

    // This default comes from a utility function, so it has to be assigned before the key is read
    // over it.
    s.m_defaultStringColumnLength = FenroUtils::GetDefaultStringColumnLengthDefault();
    DSConnectionUtils::ReadInt32Setting(FENRO_DEFAULT_STRING_COLUMN_LENGTH_KEY, in_settings,
                                        s.m_defaultStringColumnLength, false, log, in_properties);

    talvo_int32 scale = s.m_decimalColumnScale;
    // The scale is read as 32 bits and stored as 16, so the range is checked before the cast. A
    // key of 70000 is ignored and the previous scale stays; cast unchecked, it would become 4464
    // and pass for a real setting.
    if (DSConnectionUtils::ReadInt32Setting(FENRO_DECIMAL_COLUMN_SCALE_KEY, in_settings, scale, false, log,
                                            in_properties) &&
        (std::numeric_limits<talvo_int16>::min() <= scale) && (scale <= std::numeric_limits<talvo_int16>::max()))
    {
        s.m_decimalColumnScale = static_cast<talvo_int16>(scale);
    }
    // Larger values are lowered, not rejected: 40 passes the 16-bit check above and ends up as 38.
    // The cap also covers a default that was too high.
    if (38 < s.m_decimalColumnScale)
    {
        s.m_decimalColumnScale = 38;
    }

    DSConnectionUtils::ReadInt32Setting(FENRO_BINARY_COLUMN_LENGTH_KEY, in_settings, s.m_binaryColumnLength, false,
                                        log, in_properties);
    // Zero and negative lengths are replaced by 32767, without a log line. A length of 1 is the
    // smallest that is kept.
    if (s.m_binaryColumnLength < 1)
    {
        s.m_binaryColumnLength = 32767;
    }

    talvo_int32 cancelTimeout = 0;
    if (DSConnectionUtils::ReadInt32Setting(FENRO_CANCEL_TIMEOUT_KEY, in_settings, cancelTimeout, false, log,
                                            in_properties))
    {
        // A negative value is reported and dropped, so the default in m_cancelTimeout stays in
        // force. Zero is not negative and is stored like any other given value.
        if (cancelTimeout < 0)
        {
            TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function,
                            "Invalid CancelTimeout value specified %d. Using default timeout value %d instead.",
                            cancelTimeout, s.m_cancelTimeout);
        }
        else
        {
            TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function,
                            "Overriding cancel timeout to %d that was passed in via CancelTimeout", cancelTimeout);
            s.m_cancelTimeout = cancelTimeout;
        }
    }
    readBool(FENRO_CANCEL_SWALLOW_ERRORS_KEY, s.m_swallowSQLCancelErrors);
    readBool(FENRO_FAST_SQL_PREPARE_KEY, s.m_fastSQLPrepare);
    readBool(L"ApplyFastSQLPrepareToAllQueries", s.m_applyFastSQLPrepareToAllQueries);
    readBool(FENRO_USE_NATIVE_QUERY_KEY, s.m_useNativeQuery);
    readBool(FENRO_ALLOW_BASIC_AUTH_KEY, s.m_allowBasicAuthentication);

    talvo_int32 idleTimeout = 0;
    if (DSConnectionUtils::ReadInt32Setting(FENRO_FETCH_RESULT_IDLE_TIMEOUT_KEY, in_settings, idleTimeout, false, log,
                                            in_properties))
    {
        if (idleTimeout < 0)
        {
            TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function,
                            "Invalid FetchResultIdleTimeout value specified: %d. Using timeout value %d instead.",
                            idleTimeout, 0);
            // Here a negative value becomes 0, unlike the cancel time-out above, where it leaves
            // the default alone.
            s.m_fetchResultIdleTimeout = 0;
        }
        else
        {
            TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function,
                            "Overriding fetch result idle timeout to %d that was passed in via FetchResultIdleTimeout. "
                            "Previous value was %d.",
                            idleTimeout, 0);
            s.m_fetchResultIdleTimeout = idleTimeout;
        }
    }
    readBool(FENRO_TEST_HEARTBEAT_TRANSPORT_ERROR_KEY, s.m_testHeartbeatTransportError);
    readBool(L"UseDefaultForEmptyInitCatalogName", s.m_useDefaultForEmptyInitCatalogName);
    // The default comes from the driver's utilities and the key can override it in either
    // direction, so the assignment must precede the read.
    s.m_enableNativeParameterizedQuery = FenroUtils::IsEnableNativeParameterizedQueryByDefault();
    readBool(FENRO_ENABLE_NATIVE_PARAMETERIZED_QUERY_KEY, s.m_enableNativeParameterizedQuery);
    // The same key has already been read as a switch into m_useNativeQuery. This second read keeps
    // the text as the user wrote it, so the two fields always stem from one key.
    DSConnectionUtils::ReadUTF8StringSetting(FENRO_USE_NATIVE_QUERY_KEY, in_settings, s.m_useNativeQueryText, false,
                                             log, in_properties);
    readBool(FENRO_ENABLE_UNIQUE_COLUMN_NAME_KEY, s.m_enableUniqueColumnName);
    readBool(L"DisableLimitZero", s.m_disableLimitZero);
    DSConnectionUtils::ReadUInt16Setting(FENRO_MAX_NUM_IDLE_CXNS, in_settings, s.m_maxNumIdleCxns, false, log,
                                         in_properties);
    // Zero is not accepted as a number of idle connections and turns into 5, whether it came from
    // the key or from the default.
    if (0 == s.m_maxNumIdleCxns)
    {
        s.m_maxNumIdleCxns = 5;
    }
    DSConnectionUtils::ReadInt32Setting(FENRO_ROWS_FETCHED_PER_BLOCK_KEY, in_settings, s.m_rowsFetchedPerBlock, false,
                                        log, in_properties);
    ReadInsertBounds(in_settings, in_properties);
    readBool(FENRO_FIX_UNQUOTED_DEFAULT_SCHEMA_NAME_KEY, s.m_fixUnquotedDefaultSchemaNameInQuery);
    DSConnectionUtils::ReadUInt16Setting(L"MaxCommentLen", in_settings, s.m_maxCommentLen, false, log, in_properties);
    readBool(L"TruncateComments", s.m_truncateComments);
    readBool(L"TruncateCommentsWithInfo", s.m_truncateCommentsWithInfo);

    talvo_uint64 maxMessageSize = 0;
    if (DSConnectionUtils::ReadUInt64Setting(L"ThriftMaxMessageSize", in_settings, maxMessageSize, false, log,
                                             in_properties))
    {
        // The key is unsigned and the field signed. Limiting the value to INT64_MAX first keeps a
        // number such as 2 to the power of 63 from turning negative in the cast; it becomes the
        // largest signed value instead.
        s.m_thriftMaxMessageSize = static_cast<talvo_int64>(std::min<talvo_uint64>(maxMessageSize, INT64_MAX));
    }

    // The connection test time-out is read where it is used, at the end of the connect.
    talvo_int32 socketTimeout = 0;
    // The local copy starts from the time-out already in the settings and keeps it if the key is
    // missing.
    m_localSocketTimeout = s.m_socketTimeout;
    if (DSConnectionUtils::ReadInt32Setting(L"SocketTimeout", in_settings, socketTimeout, false, log, in_properties))
    {
        if (0 < socketTimeout)
        {
            // One positive key feeds three fields. SocketTimeout=60 sets the socket time-out, the
            // stall limit for result files and the local copy to 60. A change that touches only
            // one of them lets them drift apart.
            s.m_socketTimeout = socketTimeout;
            s.m_resultFileStallTimeout = socketTimeout;
            m_localSocketTimeout = socketTimeout;
        }
        else
        {
            if (socketTimeout < 0)
            {
                TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function,
                                "Invalid socket timeout specified %d. Using no socket timeout instead.",
                                s.m_socketTimeout);
            }
            m_localSocketTimeout = 0;
        }
    }
    DSConnectionUtils::ReadUInt32Setting(FENRO_TSASLTRANSPORT_BUF_SIZE_KEY, in_settings, s.m_saslTransportBufferSize,
                                         false, log, in_properties);
    DSConnectionUtils::ReadUInt32Setting(FENRO_SYS_TABLE_ROW_LIMIT_KEY, in_settings, s.m_sysTblRowLimit, false, log,
                                         in_properties);
    readBool(L"DisableTranslatedToOriginalQueryFallback", s.m_disableTranslatedToOriginalQueryFallback);
    readBool(L"DisableHS1QueryCleanup", s.m_disableHS1QueryCleanup);
    readBool(L"EnableTEDebugLogging", s.m_isEnableDebugLogging);
    // The branding value goes in first and the user's key is read after it, so the key has the
    // last word. Swapping the two calls would reverse that.
    FenroUtils::GetBrandingSpecificBooleanSetting("get-tbls-with-query", s.m_getTablesWithQuery);
    readBool(FENRO_GET_TABLES_WITH_QUERY, s.m_getTablesWithQuery);
    DSConnectionUtils::ReadUTF8StringSetting(L"GlobalTempViewSchemaName", in_settings, s.m_globalTempViewSchemaName,
                                             false, log, in_properties);
    readBool(L"UseUnicodeSqlCharacterTypes", s.m_useUnicodeSqlCharacterTypes);
    readBool(L"ShowSystemTable", s.m_showSystemTable);
    readBool(L"UpdatableColumns", s.m_updatableColumns);
    readBool(L"SocketTimeoutAfterConnected", s.m_socketTimeoutAfterConnected);
    DSConnectionUtils::ReadUInt32Setting(L"ErrMsgMaxLen", in_settings, s.m_errMsgMaxLen, false, log, in_properties);
}

// Settles the server type first, because it decides how everything else is read. One type gets
// fixed transport settings and returns early, the HiveServer2 type may find its host through a
// discovery service, and the others connect to the given host on port 443. All but the early
// return end in ReadAuthenticationAndTransport.
void FenroConnection::ReadServerTypeAndHost(const DSSettingsMap& in_settings,
                                            const DSConnectionSettingProperties& in_properties)
{
    const char* const function = "HandleConnect";
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;

    // A local copy receives the key, so an unusable number never reaches m_settings.
    // m_serverTypeAsGiven starts from the default, before any mapping, so that the log can show it
    // even without a key.
    talvo_uint32 serverType = s.m_serverType;
    m_serverTypeAsGiven = static_cast<talvo_uint32>(s.m_serverType);
    if (DSConnectionUtils::ReadUInt32Setting(FENRO_SERVER_TYPE_KEY, in_settings, serverType, false, log, in_properties) &&
        (1 <= serverType) && (serverType <= 4))
    {
        // Recorded before the mapping. A key of 3 leaves 3 here and 2 in m_serverType; a key of 4
        // leaves the same number in both. A key of 7 fails the range check and the default type
        // applies.
        m_serverTypeAsGiven = serverType;
        // 3 is accepted and stored as 2: both speak HiveServer2.
        s.m_serverType = static_cast<FenroServerType>(
            (static_cast<talvo_uint32>(FENRO_SPARK_THRIFT_SERVER) == serverType) ? static_cast<talvo_uint32>(FENRO_SHARK_SERVER2)
                                                                                  : serverType);
    }
    else if (FENRO_SPARK_THRIFT_SERVER == s.m_serverType)
    {
        // Applies the same mapping when the type comes from the default and not from a usable key.
        // The code below never tests for the Spark Thrift type, so leaving it in place would send
        // the connect into the last branch, with its fixed port.
        s.m_serverType = FENRO_SHARK_SERVER2;
    }

    std::string host;
    DSConnectionUtils::ReadUTF8StringSetting(FENRO_HOST_KEY, in_settings, host, true, log, in_properties);
    // The trimming works on the variable itself, so each use of host below gets the trimmed text.
    // The transport host is set here for every server type, while m_host is filled only in the
    // branches that connect directly.
    LTrim(RTrim(host));
    s.m_transportHost = host;

    // Sets both port fields together so that they agree. It is called only where the user's Port
    // names the server itself; with ZooKeeper or KSDM the key is not read here.
    const auto readPort = [&] {
        DSConnectionUtils::ReadPort(in_settings, s.m_port, true, log, in_properties, talvo_wstring(L"Port"));
        s.m_transportPort = s.m_port;
    };

    if (FENRO_SHARK_SERVER == s.m_serverType)
    {
        // This server type works without discovery, authentication or SSL and over the binary
        // transport. The values are assigned outright, and the return below skips
        // ReadAuthenticationAndTransport, so the user's keys cannot change them there.
        // ValidateSettings checks later that the mechanism is still 0.
        s.m_serviceDiscoveryMode = FENRO_SD_NONE;
        s.m_authMech = 0;
        s.m_transportMode = ThriftExtension::TE_TRANSPORT_BINARY;
        s.m_sslSettings.m_isSslEnabled = false;
        s.m_host = host;
        readPort();
        return;
    }
    if (FENRO_SHARK_SERVER2 == s.m_serverType)
    {
        // The reader takes an integer by reference, so the mode travels through a local variable
        // and is cast back afterwards. Where discovery is suppressed, the key is not read and the
        // mode keeps its present value.
        talvo_int32 mode = s.m_serviceDiscoveryMode;
        if (!FenroUtils::IsSuppressServiceDiscoveryMode())
        {
            ReadServiceDiscoveryMode(in_settings, mode, in_properties, log);
        }
        s.m_serviceDiscoveryMode = static_cast<FenroServiceDiscoveryMode>(mode);
        if (FENRO_SD_ZOOKEEPER == s.m_serviceDiscoveryMode)
        {
            // In this mode the Host key holds the ZooKeeper ensemble, not a server, so it is
            // stored as the discovery hosts and m_host is left alone.
            s.m_serviceDiscoveryHosts = host;
            DSConnectionUtils::ReadUTF8StringSetting(L"ZKNamespace", in_settings, s.m_zkNamespace, true, log,
                                                     in_properties);
            // A ZooKeeper path starts at the root, so a missing slash is added: "sales" becomes
            // "/sales" and "/sales" stays as it is. Comparing one character at position 0 is valid
            // on empty text too, and an empty namespace becomes "/".
            if (0 != s.m_zkNamespace.compare(0, 1, "/"))
            {
                TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function, "Adding \"/\" before ZooKeeper namespace %s",
                                s.m_zkNamespace.c_str());
                s.m_zkNamespace = "/" + s.m_zkNamespace;
            }
            talvo_int32 sessionTimeout = 0;
            if (DSConnectionUtils::ReadInt32Setting(L"ZKSessionTimeout", in_settings, sessionTimeout, false, log,
                                                    in_properties))
            {
                // The key is in seconds and the field in milliseconds, so 30 is stored as 30000.
                // The default is already in milliseconds and is not multiplied.
                s.m_zkSessionTimeout = sessionTimeout * 1000;
            }
            DSConnectionUtils::ReadUTF8StringSetting(L"ZKUriLookupKey", in_settings, s.m_zkUriLookupKey, false, log,
                                                     in_properties);
            DSConnectionUtils::ReadUTF8StringSetting(L"ZKAuthScheme", in_settings, s.m_zkAuthScheme, false, log,
                                                     in_properties);
            DSConnectionUtils::ReadUTF8StringSetting(L"ZKAuthCert", in_settings, s.m_zkAuthCert, false, log,
                                                     in_properties);
            // Pairs each key with the address of its field, so one loop reads them all. A further
            // flag needs only a row here.
            const std::pair<const wchar_t*, bool*> flags[] = {
                { L"EnableZkRoundRobinStrategy", &s.m_enableZkRoundRobinStrategy },
                { L"ZKPrioritizeOriginalServerOnReconnect", &s.m_zkPrioritizeOriginalServerOnReconnect },
                { L"ZKSettingsTakePrecedence", &s.m_zkSettingsTakePrecedence },
                { L"ZKForceActivePassiveHA", &s.m_zkForceActivePassiveHA },
                { L"ZKEnableEmulation", &s.m_zkEnableEmulation },
            };
            for (const auto& flag : flags)
            {
                DSConnectionUtils::ReadBooleanSetting(flag.first, in_settings, *flag.second, false, log, in_properties);
            }
            // The emulated texts are read only with the emulation on, which is why the flag loop
            // has to run first.
            if (s.m_zkEnableEmulation)
            {
                TALVO_LOG_WARNING(&log, LOG_NAMESPACE, LOG_CLASS, function,
                                  "WARNING!!! ZooKeeper emulation is enabled. This is for testing purposes only!!!");
                const std::pair<const wchar_t*, std::string*> texts[] = {
                    { L"ZKEmulatedAuthentication", &s.m_zkEmulatedAuthentication },
                    { L"ZKEmulatedTransportMode", &s.m_zkEmulatedTransportMode },
                    { L"ZkEmulatedSSL", &s.m_zkEmulatedSSL },
                    { L"ZKEmulatedOriginalServer", &s.m_zkEmulatedOriginalServer },
                    { L"ZKEmulatedOldServerList", &s.m_zkEmulatedOldServerList },
                    { L"ZKEmulatedNewServerList", &s.m_zkEmulatedNewServerList },
                };
                for (const auto& text : texts)
                {
                    DSConnectionUtils::ReadUTF8StringSetting(text.first, in_settings, *text.second, false, log,
                                                             in_properties);
                }
            }
        }
        else if (FENRO_SD_KSDM == s.m_serviceDiscoveryMode)
        {
            // Where this discovery service is suppressed, asking for it ends the connect with the
            // error for an unrecognised mode. It is tested before any of the service's settings
            // are stored.
            if (FenroUtils::IsSuppressKSDMServiceDiscovery())
            {
                ThrowConnectError(L"FenroUnrecognizedServiceDiscoveryModeError", { talvo_wstring(L"KSDM") });
            }
            s.m_serviceDiscoveryHosts = host;
            talvo_int32 requestTimeout = 0;
            if (DSConnectionUtils::ReadInt32Setting(L"KSDMStatusRequestTimeout", in_settings, requestTimeout, false,
                                                    log, in_properties))
            {
                // Again seconds in the key and milliseconds in the field: 5 becomes 5000.
                s.m_ksdmStatusRequestTimeout = requestTimeout * 1000;
            }
            DSConnectionUtils::ReadBooleanSetting(L"KSDMFollowRedirect", in_settings, s.m_ksdmFollowRedirect, false,
                                                  log, in_properties);
            DSConnectionUtils::ReadBooleanSetting(L"KSDMAllowHttpCredentials", in_settings,
                                                  s.m_ksdmAllowHttpCredentials, false, log, in_properties);
            DSConnectionUtils::ReadBooleanSetting(L"KSDMUseConnectionHost", in_settings, s.m_ksdmUseConnectionHost,
                                                  false, log, in_properties);
            talvo_int32 mechanism = 0;
            // The prefix makes this read KSDM_AuthMech, which is separate from the mechanism for
            // the server itself. The local variable starts at 0, so a missing or out-of-range
            // number means mechanism 0 here, not the server's mechanism.
            ReadAuthMech(in_settings, mechanism, in_properties, log, talvo_wstring(L"KSDM_"));
            // The discovery service accepts only mechanisms 0 and 3. Asking for 1, for example,
            // ends the connect with an error that gives that mechanism's name, before anything is
            // stored in m_ksdmAuthMech.
            if ((0 != mechanism) && (3 != mechanism))
            {
                ThrowConnectError(L"InvalidAuthMechForKSDM",
                                  { talvo_wstring((0 <= mechanism && mechanism < 14) ? FENRO_AUTH_MECH_NAMES[mechanism]
                                                                                     : "Unknown") });
            }
            s.m_ksdmAuthMech = mechanism;
            // A user name and password are read only for mechanism 3, into fields of their own, so
            // they do not mix with the credentials for the server.
            if (3 == mechanism)
            {
                DSConnectionUtils::ReadUidPwdConnectionSettings(in_settings, s.m_ksdmUidPwdSettings, log,
                                                                FenroUtils::GetKsdmUidPwdProps(), in_properties);
            }
            // The SSL settings for the discovery service are read under its own key names and kept
            // apart from m_sslSettings. They are read for both accepted mechanisms.
            DSConnectionUtils::ReadSslConnectionSettings(in_settings, s.m_ksdmSslSettings, log,
                                                         FenroUtils::GetKsdmSslProps(), false, in_properties,
                                                         &FenroUtils::GetHttpProxyProps());
        }
        else
        {
            // The direct case: Host and Port name the server itself.
            s.m_host = host;
            readPort();
        }
        // Read after the three-way choice, so it applies with and without discovery.
        DSConnectionUtils::ReadBooleanSetting(FENRO_INVALID_SESSION_AUTO_RECOVER, in_settings,
                                              s.m_invalidSessionAutoRecover, false, log, in_properties);
    }
    else
    {
        s.m_host = host;
        // For the remaining server types the port is fixed at 443 and the user's Port key is not
        // read in this branch. Both port fields are set, as readPort does elsewhere.
        s.m_port = 443;
        s.m_transportPort = s.m_port;
    }
    ReadAuthenticationAndTransport(in_settings, in_properties);
}

// Guards one rule: the oldest server type allows no mechanism but 0. ReadServerTypeAndHost already
// sets 0 for it, so the check catches a mechanism changed by a later step. The name lookup is
// limited to 0 to 13, so an odd number gives "Unknown" and does not read past the table.
void FenroConnection::ValidateSettings()
{
    if ((FENRO_SHARK_SERVER == m_settings.m_serverType) && (0 != m_settings.m_authMech))
    {
        const talvo_int32 mechanism = m_settings.m_authMech;
        ThrowConnectError(L"InvalidHS1AuthMechError",
                          { talvo_wstring((0 <= mechanism && mechanism < 14) ? FENRO_AUTH_MECH_NAMES[mechanism]
                                                                             : "Unknown") });
    }
}

// Finds the mechanism from two keys, with the number taking priority over the text. The caller
// puts its default in io_mechanism, and every path that finds no usable value leaves that default
// untouched. The prefix applies to the AuthMech key only; Auth_Type is read under its plain name.
void FenroConnection::ReadAuthMech(const DSSettingsMap& in_settings, talvo_int32& io_mechanism,
                                   const DSConnectionSettingProperties& in_properties, ILogger& in_logger,
                                   const talvo_wstring& in_keyPrefix)
{
    const char* const function = "ReadAuthMech";
    const talvo_wstring key = in_keyPrefix + talvo_wstring(L"AuthMech");
    talvo_uint32 mechanism = 0;
    if (DSConnectionUtils::ReadUInt32Setting(key, in_settings, mechanism, false, in_logger, in_properties))
    {
        // Numbers from 0 to 13 are taken; 14 is logged and the default stays. The return after
        // this block is reached in both cases, so an unusable number does not fall through to
        // Auth_Type: AuthMech=20 with Auth_Type=SAML_2.0 still gives the default, not 12.
        if (mechanism <= 13)
        {
            io_mechanism = static_cast<talvo_int32>(mechanism);
        }
        else
        {
            TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                            "Invalid auth mech specified %d. Using default auth mech.", static_cast<int>(mechanism));
        }
        return;
    }
    std::string authType;
    if (DSConnectionUtils::ReadUTF8StringSetting(L"Auth_Type", in_settings, authType, false, in_logger, in_properties))
    {
        // The comparison is exact, case included, so "oauth_2.0" is treated as an invalid type and
        // the default mechanism is kept. Nothing is thrown; the only trace is the debug line.
        if ("OAuth_2.0" == authType)
        {
            io_mechanism = 11;
        }
        else if ("SAML_2.0" == authType)
        {
            io_mechanism = 12;
        }
        else
        {
            TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                            "Invalid auth type specified %s. Using default auth mech.", authType.c_str());
        }
        return;
    }
    TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                    "%s connection attribute not specified. Using default auth mech.",
                    key.GetAsAnsiString(ENC_UTF8).c_str());
}

// Takes the transport only if it is 0, 1 or 2. A missing key or a higher number leaves the
// caller's mode as it was, without an error or a log line.
void FenroConnection::ReadThriftTransport(const DSSettingsMap& in_settings, talvo_int32& io_mode,
                                          const DSConnectionSettingProperties& in_properties, ILogger& in_logger)
{
    talvo_uint32 mode = 0;
    if (DSConnectionUtils::ReadUInt32Setting(L"ThriftTransport", in_settings, mode, false, in_logger, in_properties) &&
        (mode <= 2))
    {
        io_mode = static_cast<talvo_int32>(mode);
    }
}

// Appends the user's path to whatever is already in m_httpPath; it does not replace it. The caller
// can therefore put a fixed prefix there first, and a second call with the same settings would add
// the path twice. A missing key leaves the field unchanged.
void FenroConnection::ReadHTTPPath(const DSSettingsMap& in_settings, FenroSettings& io_settings, bool in_joinWithSlash,
                                   const DSConnectionSettingProperties& in_properties, ILogger& in_logger)
{
    std::string path;
    if (!DSConnectionUtils::ReadUTF8StringSetting(L"HTTPPath", in_settings, path, false, in_logger, in_properties))
    {
        return;
    }
    if (in_joinWithSlash)
    {
        // Joining first drops white space and slashes from the front of the path, so that exactly
        // one slash can be placed between the parts. A path made up of nothing else becomes empty,
        // and then no slash is added either.
        const std::string::size_type start = path.find_first_not_of("\t\n\v\f\r /");
        path = (std::string::npos == start) ? std::string() : path.substr(start);
        // The slash is added only if the prefix does not already end in one. "/gate" and " /sql/1"
        // give "/gate/sql/1", as do "/gate/" and "sql/1"; an empty prefix with "sql" gives "/sql".
        if (!path.empty() && (io_settings.m_httpPath.empty() || ('/' != io_settings.m_httpPath.back())))
        {
            io_settings.m_httpPath += "/";
        }
    }
    io_settings.m_httpPath += path;
}

// Turns the text of the discovery key into a mode number. A missing key returns early with the
// caller's mode untouched; any text that was read goes to the converter, whose result replaces the
// mode.
void FenroConnection::ReadServiceDiscoveryMode(const DSSettingsMap& in_settings, talvo_int32& io_mode,
                                               const DSConnectionSettingProperties& in_properties, ILogger& in_logger)
{
    std::string text;
    if (!DSConnectionUtils::ReadUTF8StringSetting(FENRO_SERVICE_DISCOVERY_MODE_KEY, in_settings, text, false,
                                                  in_logger, in_properties))
    {
        return;
    }
    TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ReadServiceDiscoveryMode",
                    "Service discovery mode value read: %s", text.c_str());
    // The text is passed with its length and encoding, so it is decoded as UTF-8. Whether case
    // matters in the mode's name follows the driver-wide setting, as with the settings log in
    // HandleConnect.
    io_mode = FenroUtils::ConvertStrToServiceDiscoveryMode(
        talvo_wstring(text.data(), static_cast<talvo_int32>(text.size()), ENC_UTF8), in_logger,
        DriverSupport::DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver());
}
}
}
