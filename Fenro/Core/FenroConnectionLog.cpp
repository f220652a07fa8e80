// The effective settings of a connect, written for support staff at its end. The labels are
// read by people and tools: keep them as they are.

#include "Fenro/Core/FenroConnection.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Logging/LogHelpers.h"

#include <cinttypes>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    // These two names are passed with each message below, whether it goes through GV_LOG or
    // straight to the warning macro. They are part of what a reader of the log can filter on, so
    // they count as fixed text just like the labels.
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVConnection";

    // Two wordings exist for a switch, this one and TrueFalse below. Which one a label uses is
    // part of its line: m_useAsyncExec is written as enabled or disabled, m_isHDInsight as true or
    // false. Swapping the helpers changes the text that tools match.
    const char* Enabled(bool in_value)
    {
        return in_value ? "enabled" : "disabled";
    }

    const char* TrueFalse(bool in_value)
    {
        return in_value ? "true" : "false";
    }

    // Looks up a zero-based value in a table of names without ever reading outside it. With a
    // count of 4, the values 0 to 3 give a name, while -1 and 4 give "Unknown". The table carries
    // no length of its own, so in_count must not exceed its real number of entries.
    template <typename T>
    const char* NameOf(T in_value, const char* const* in_names, size_t in_count)
    {
        return ((0 <= in_value) && (static_cast<size_t>(in_value) < in_count)) ? in_names[in_value] : "Unknown";
    }
}

// Settles the one value that does not come straight from the settings, the server version, and
// leaves the writing to WriteConnectionSettingsLog. The two arguments are passed through
// unchanged.
void FenroConnection::LogConnectionSettings(talvo_int32 in_connectionTestTimeout, talvo_uint32 in_serverTypeAsGiven)
{
    std::string serverVersion = m_settings.m_serverVersion;
    const AttributeData* version = GetProperty(DSI::DSI_CONN_DBMS_VER);
    // The version held as a connection property wins over the one in m_settings. A null property
    // is a normal case and leaves the settings' value in place.
    if (nullptr != version)
    {
        serverVersion = version->GetWStringValue().GetAsAnsiString(ENC_UTF8);
    }
    WriteConnectionSettingsLog(*GetLog(), m_settings, serverVersion, in_connectionTestTimeout, in_serverTypeAsGiven);
}

// Writes the whole block from its arguments, one line per setting, in a fixed order. Some groups
// depend on another setting (service discovery mode, mechanism, server type, Arrow), so a missing
// line can mean that its group did not apply. A line added for a new setting must not carry a
// password, token or secret.
void FenroConnection::WriteConnectionSettingsLog(ILogger& in_log, const FenroSettings& in_settings,
                                                 const std::string& in_serverVersion,
                                                 talvo_int32 in_connectionTestTimeout,
                                                 talvo_uint32 in_serverTypeAsGiven)
{
    ILogger* const log = &in_log;
    const FenroSettings& s = in_settings;
// The macro relies on the local variable called log, so it works only inside this function, and it
// is undefined again at the end. Its first argument is the function name reported with the line,
// which is a fixed text here and not the name of the running function.
#define GV_LOG(fn, ...) TALVO_LOG_INFO(log, LOG_NAMESPACE, LOG_CLASS, fn, __VA_ARGS__)
    const char* const first = "LogConnectionSettings";
    const char* const maps = "LogConnectionSettingMaps";

    GV_LOG(first, "ODBC VER: %d", s.m_odbcVersion);
    // The 4 is the number of entries in FENRO_SD_MODE_NAMES that may be read. A new mode needs a
    // new name and a higher count here, otherwise it is logged as "Unknown".
    GV_LOG(first, "Service Discovery Mode: %s", NameOf(s.m_serviceDiscoveryMode, FENRO_SD_MODE_NAMES, 4));

    if (FENRO_SD_KSDM == s.m_serviceDiscoveryMode)
    {
        GV_LOG(maps, "KSDM Status Endpoints: %s", s.m_serviceDiscoveryHosts.c_str());
        // The value is already in milliseconds: ReadServerTypeAndHost multiplies the key by 1000,
        // so a key of 5 shows up here as 5000(ms).
        GV_LOG(maps, "KSDMStatusRequestTimeout: %d(ms)", s.m_ksdmStatusRequestTimeout);
    }
    else if (FENRO_SD_ZOOKEEPER == s.m_serviceDiscoveryMode)
    {
        GV_LOG(maps, "ZooKeeper Ensemble: %s", s.m_serviceDiscoveryHosts.c_str());
        GV_LOG(maps, "ZooKeeper Namespace: %s", s.m_zkNamespace.c_str());
        GV_LOG(maps, "ZooKeeper timeout: %d(ms)", s.m_zkSessionTimeout);
    }

    // Written in every discovery mode. With ZooKeeper or KSDM the Host key is stored as the list
    // of discovery hosts logged above, not in m_host, so this line need not show what the user
    // typed.
    GV_LOG(maps, "Host: %s", s.m_host.c_str());
    GV_LOG(maps, "Port: %d", static_cast<int>(s.m_port));
    GV_LOG(maps, "Distro: %s", s.m_distributionVendor.c_str());
    GV_LOG(maps, "Server version: %s", in_serverVersion.c_str());
    GV_LOG(maps, "Initial Schema: %s", s.m_database.c_str());
    GV_LOG(maps, "Default string column length: %d", s.m_defaultStringColumnLength);
    GV_LOG(maps, "Decimal column scale: %d", static_cast<int>(s.m_decimalColumnScale));
    GV_LOG(maps, "Binary column length: %d", s.m_binaryColumnLength);
    GV_LOG(maps, "Number of rows per result set fetch block: %d", s.m_rowsFetchedPerBlock);

    // Each first member is used directly as a format string, so it must contain exactly one %s and
    // no other conversion. The order of the entries is the order of the lines in the log.
    const std::pair<const char*, bool> switches[] = {
        { "Native Query: %s", s.m_useNativeQuery },
        { "Unique column name: %s", s.m_enableUniqueColumnName },
        { "Support INSERT INTO ... VALUES Syntax: %s", s.m_supportsInsertValues },
        { "Enable primary key and foreign key: %s", s.m_enablePKFK },
        { "Enable maximum rows in the result key: %s", s.m_enableMaxRowsInResult },
        { "Enable additional HTTP header passthrough: %s", s.m_enableAdditionalHttpHeadersForCloudFetch },
        { "Use Unicode SQL character types: %s", s.m_useUnicodeSqlCharacterTypes },
        { "Return system table in catalog function calls: %s", s.m_showSystemTable },
        { "Fast SQLPrepare: %s", s.m_fastSQLPrepare },
        { "ApplyFastSQLPrepareToAllQueries: %s", s.m_applyFastSQLPrepareToAllQueries },
        { "Fix unquoted default schema name: %s", s.m_fixUnquotedDefaultSchemaNameInQuery },
        { "Disable translated to original query fall-back: %s", s.m_disableTranslatedToOriginalQueryFallback },
    };
    // The loop takes each entry by reference because the header line is recognised by its address,
    // that of switches[5]. With a copy the comparison would never match. An entry inserted or
    // removed ahead of the HTTP header one moves it away from index 5, and the index has to
    // follow.
    for (const auto& entry : switches)
    {
        // The header line has always been written under this function name.
        const bool isHeaderLine = (&entry.second == &switches[5].second);
        GV_LOG(isHeaderLine ? "LogConnectionSettingsMaps" : maps, entry.first, Enabled(entry.second));
    }

    // Server types count from 1 and the name table from 0, hence the subtraction. A given type of
    // 3 reads entry 2, and the next line then shows 2, because ReadServerTypeAndHost stores 3 as
    // 2. The two lines together show that mapping; 0 or 5 gives "Unknown".
    GV_LOG(maps, "Server Type: %s",
           (1 <= in_serverTypeAsGiven && in_serverTypeAsGiven <= 4) ? FENRO_SERVER_TYPE_NAMES[in_serverTypeAsGiven - 1]
                                                                    : "Unknown");
    GV_LOG(maps, "Server Type mapped to internally: %d", static_cast<int>(s.m_serverType));
    // Mechanisms run from 0 to 13, the range ReadAuthMech accepts, which is why 14 names may be
    // read.
    GV_LOG(maps, "Authentication Mechanism: %s", NameOf(s.m_authMech, FENRO_AUTH_MECH_NAMES, 14));
    // Never a password, token or secret.
    if ((2 == s.m_authMech) || (3 == s.m_authMech))
    {
        // Mechanisms 2 and 3 add the user name alone. Any mechanism other than 1, 2 and 3, for
        // example 11, adds no line in this chain.
        GV_LOG(maps, "User name: %s", s.m_userName.c_str());
    }
    else if (1 == s.m_authMech)
    {
        GV_LOG(maps, "Realm: %s", s.m_krbRealm.c_str());
        GV_LOG(maps, "Host FQDN: %s", s.m_krbHostFQDN.c_str());
        GV_LOG(maps, "Service name: %s", s.m_krbServiceName.c_str());
    }

    // The settings object writes its own part at this point, between the mechanism and the
    // time-outs. Moving the call changes the order of the log.
    s.LogSettings(in_log);

    // Zero stands for no limit and is spelt out in words, so that nobody reads "0 seconds" as an
    // immediate time-out. The socket time-out below follows the same rule.
    if (0 == in_connectionTestTimeout)
    {
        GV_LOG(maps, "Connection Establishment Timeout: No Timeout");
    }
    else
    {
        GV_LOG(maps, "Connection Establishment Timeout: %d seconds", in_connectionTestTimeout);
    }
    if (0 == s.m_socketTimeout)
    {
        GV_LOG(maps, "Socket Timeout: No Timeout");
    }
    else
    {
        GV_LOG(maps, "Socket Timeout: %d seconds", s.m_socketTimeout);
    }
    GV_LOG(maps, "System environment table row limit: %d", static_cast<int>(s.m_sysTblRowLimit));
    GV_LOG(maps, "Async exec poll interval: %d milliseconds", s.m_asyncExecPollInterval);
    GV_LOG(maps, "WebHDFS Host: %s", s.m_webHdfsHost.c_str());
    GV_LOG(maps, "WebHDFS Port: %d", static_cast<int>(s.m_webHdfsPort));
    GV_LOG(maps, "HDFS temp table dir: %s", s.m_hdfsTempTableDir.c_str());
    GV_LOG(maps, "HDFS user name: %s", s.m_hdfsUser.c_str());

    // Since 3 is stored as 2 when the settings are read, this group covers both of those server
    // types.
    if (FENRO_SHARK_SERVER2 == s.m_serverType)
    {
        GV_LOG(maps, "Delegation UID: %s", s.m_delegationUid.c_str());
        GV_LOG(maps, "Get Tables With Query: %s", Enabled(s.m_getTablesWithQuery));
    }

    const char* const connect = "Connect";
    GV_LOG(connect, "Use async exec: %s", Enabled(s.m_useAsyncExec));
    GV_LOG(connect, "m_disableHS1QueryCleanup: %s", TrueFalse(s.m_disableHS1QueryCleanup));
    GV_LOG(connect, "m_isHDInsight: %s", TrueFalse(s.m_isHDInsight));
    GV_LOG(connect, "m_enableLogParameters: %s", TrueFalse(s.m_enableLogParameters));
    GV_LOG(connect, "m_useSetCommandForSystemTable: %s", Enabled(s.m_useSetCommandForSystemTable));
    GV_LOG(connect, "m_systemTableRequresRowParsing: %s", TrueFalse(s.m_systemTableRequresRowParsing));
    GV_LOG(connect, "m_disableLimitZero: %s", TrueFalse(s.m_disableLimitZero));
    GV_LOG(connect, "m_invalidSessionAutoRecover: %s", Enabled(s.m_invalidSessionAutoRecover));
    GV_LOG(connect, "m_updatableColumns: %s", Enabled(s.m_updatableColumns));
    GV_LOG(connect, "m_socketTimeoutAfterConnected: %s", Enabled(s.m_socketTimeoutAfterConnected));
    // The number is turned into text first, so the format needs only %s and does not depend on the
    // width of the integer type. The temporary string lives until the logging call that uses it
    // has finished.
    GV_LOG(connect, "m_errMsgMaxLen: %s", std::to_string(s.m_errMsgMaxLen).c_str());
    GV_LOG(connect, "m_isGetColumnsWithQuery: %s", Enabled(s.m_isGetColumnsWithQuery));
    GV_LOG(connect, "m_getSchemasWithQuery: %s", Enabled(s.m_getSchemasWithQuery));

    // The same test decides in HandleConnect whether the EnableTempTable key is read at all, so
    // the line appears only where the key can have an effect.
    if (FenroUtils::IsAllowDriverSimulatedTempTable())
    {
        GV_LOG(maps, "Enable temporary table: %s", Enabled(s.m_enableTempTable));
    }

    GV_LOG(maps, "m_enableArrow: %s", Enabled(s.m_enableArrow));
    // These settings are listed only with Arrow on. The straggler and fall-back lines after the
    // block are written either way.
    if (s.m_enableArrow)
    {
        GV_LOG(maps, "m_maxBytesPerFetchReq: %s", std::to_string(s.m_maxBytesPerFetchReq).c_str());
        GV_LOG(maps, "m_isArrowTimestampAsString: %s", Enabled(s.m_isArrowTimestampAsString));
        GV_LOG(maps, "m_isEnableQueryResultDownload: %s", Enabled(s.m_isEnableQueryResultDownload));
        GV_LOG(maps, "m_isDownloadResultFileAsync: %s", Enabled(s.m_isDownloadResultFileAsync));
        GV_LOG(maps, "m_isEnableQueryResultLZ4Compression: %s", Enabled(s.m_isEnableQueryResultLZ4Compression));
        GV_LOG(maps, "m_isEnableCurlDebugLogging: %s", Enabled(s.m_isEnableCurlDebugLogging));
        GV_LOG(maps, "m_isSslRequiredForQueryResultDownload: %s", Enabled(s.m_isSslRequiredForQueryResultDownload));
        GV_LOG(maps, "m_allowHttpFileTransfer: %s", Enabled(s.m_allowHttpFileTransfer));
        GV_LOG(maps, "m_maxConsecutiveResultFileDownloadRetries: %d", s.m_maxConsecutiveResultFileDownloadRetries);
        GV_LOG(maps, "m_isConsiderAllResultFileDownloadErrorsRetriable: %s",
               Enabled(s.m_isConsiderAllResultFileDownloadErrorsRetriable));
        // Unlike its neighbours this setting is held as wide text, not as a bool, so it is
        // converted to UTF-8 and logged as it stands.
        GV_LOG(maps, "m_isEnableCloudFetchResultFileSizeCheck: %s",
               s.m_isEnableCloudFetchResultFileSizeCheck.GetAsAnsiString(ENC_UTF8).c_str());
    }

    GV_LOG(maps, "m_isEnableStragglerDownloadMitigation: %s", Enabled(s.m_isEnableStragglerDownloadMitigation));
    GV_LOG(maps, "m_stragglerDownloadMultiplier: %lf", s.m_stragglerDownloadMultiplier);
    GV_LOG(maps, "m_stragglerDownloadQuantile: %lf", s.m_stragglerDownloadQuantile);
    // PRIu64 supplies the right conversion for a 64-bit unsigned value on each platform; a plain
    // %lu would be too narrow where long has 32 bits.
    GV_LOG(maps, "m_stragglerDownloadPadding: %" PRIu64, s.m_stragglerDownloadPadding);
    GV_LOG(maps, "m_maximumStragglersPerQuery: %" PRIu64, s.m_maximumStragglersPerQuery);
    GV_LOG(maps, "m_isEnableSynchronousDownloadFallback: %s", Enabled(s.m_isEnableSynchronousDownloadFallback));

    // Worked out once for the two test warnings below. Each is sent only if its feature is on and
    // the log level admits warnings, and it follows the line that reports the switch itself.
    const bool isWarnLogged = LOG_WARNING <= in_log.GetLogLevel();
    GV_LOG(maps, "m_isEnableCurlErrorEmulationForCloudFetch: %s", Enabled(s.m_isEnableCurlErrorEmulationForCloudFetch));
    if (s.m_isEnableCurlErrorEmulationForCloudFetch && isWarnLogged)
    {
        // The runs of spaces inside these literals are part of the message as written, so
        // reformatting the source must not remove them.
        TALVO_LOG_WARNING(log, LOG_NAMESPACE, LOG_CLASS, maps,
                          "WARNING: Curl error emulation feature has been enabled according to the             "
                          "m_isEnableCurlErrorEmulationForCloudFetch configuration. This should only be used for "
                          "            testing purposes.");
    }
    GV_LOG(maps, "m_isEnableAsyncQueryCancellation: %s", Enabled(s.m_isEnableAsyncQueryCancellation));
    GV_LOG(maps, "m_isEnableQueryCancellationTest: %s", Enabled(s.m_isEnableQueryCancellationTest));
    if (s.m_isEnableQueryCancellationTest && isWarnLogged)
    {
        TALVO_LOG_WARNING(log, LOG_NAMESPACE, LOG_CLASS, maps,
                          "WARNING: Query cancellation test feature has been enabled according to the             "
                          "EnableQueryCancellationTest configuration. This should only be used for testing           "
                          "  purposes.");
    }

    GV_LOG(maps, "m_queryCancellationTestMaxDuration: %d", s.m_queryCancellationTestMaxDuration);
    GV_LOG(maps, "m_throwOnPKFKRestriction: %s", Enabled(s.m_throwOnPKFKRestriction));
    GV_LOG(maps, "m_isSupportsAtan2ScalarFuncNatively: %s", Enabled(s.m_isSupportsAtan2ScalarFuncNatively));
    GV_LOG(maps, "m_isSupportsLeftScalarFuncNatively: %s", Enabled(s.m_isSupportsLeftScalarFuncNatively));
    GV_LOG(maps, "m_isSupportsRightScalarFuncNatively: %s", Enabled(s.m_isSupportsRightScalarFuncNatively));
    GV_LOG(maps, "m_isSupportsCharScalarFuncNatively: %s", Enabled(s.m_isSupportsCharScalarFuncNatively));
    GV_LOG(maps, "m_isSetEqualsCommandReturnsResults: %s", Enabled(s.m_isSetEqualsCommandReturnsResults));
#undef GV_LOG
}
}
}
