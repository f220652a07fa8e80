/*
 * Sets the defaults of a Thrift connection's settings, writes them to the log and keeps a session
 * tag among the custom HTTP headers. LogSettings prints this object's own fields, then lets the
 * nested HTTP, test-client and multi-socket groups print theirs. Enum values are turned into names
 * through tables indexed by the value, and headers and server-side properties appear by name
 * alone. AddSessionTagHeader and RemoveSessionTagHeader work as a pair on m_customHttpHeaders and
 * depend on the same switch in m_httpSettings.
 */
#include "ThriftExtension/thrift/TESettings.h"

#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/Uuid.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <cstdio>

namespace Talvo
{
namespace ThriftExtension
{
// LogSettings does not use these names: it prints the SASL mechanism from SASL_MECH_NAMES, whose
// first entry is KERBEROS where this table has GSSAPI.
const char* const AUTH_MECH_NAMES[3] = { "GSSAPI", "PLAIN", "MAPR-SECURITY" };
const char* const TE_TRANSPORT_MODE_NAMES[3] = { "Binary", "SASL", "HTTP" };

namespace
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const LOG_CLASS = "TESettings";

    const char* BoolText(bool in_value)
    {
        return in_value ? "true" : "false";
    }

    // N is deduced from the array, so the bound follows the table when names are added. The
    // comparison with 0 and the indexing need an unscoped enum; an enum class would not compile
    // here.
    template <typename E, size_t N>
    const char* NameOf(E in_value, const char* const (&in_names)[N])
    {
        // Both ends are checked before the table is read. With three names, 2 gives the third,
        // while 3 and -1 give UNKNOWN, so an odd value is logged as such instead of reading past
        // the array.
        return ((0 <= in_value) && (static_cast<size_t>(in_value) < N)) ? in_names[in_value] : "UNKNOWN";
    }

    // NameOf takes entry n for the value n, so reordering the enum without this table would still
    // compile and log wrong names. The trailing UNKNOWN is an ordinary entry at index 3, apart
    // from NameOf's own fallback.
    const char* const SASL_MECH_NAMES[] = { "KERBEROS", "PLAIN", "MAPR-SECURITY", "UNKNOWN" };
    const char* const HTTP_AUTH_NAMES[] = { "NO_AUTHORIZATION", "BASIC", "NEGOTIATE", "BEARER_TOKEN", "OCI_SIGNATURE" };
    const char* const USER_NAME_CASE_NAMES[] = { "LOWER_CASE", "UPPER_CASE", "UNCHANGED" };

    // Header and property values can carry credentials (an Authorization header, a token in a
    // property), so only their names are logged.
    void LogNamesOnly(Support::ILogger* in_log, const char* in_title, const std::map<std::string, std::string>& in_map)
    {
        TALVO_LOG_INFO(in_log, LOG_NAMESPACE, LOG_CLASS, "LogSettings", "%s", in_title);
        for (const auto& entry : in_map)
        {
            // The mask has a fixed length, so the log does not show how long a value is or whether
            // it is empty.
            TALVO_LOG_INFO(in_log, LOG_NAMESPACE, LOG_CLASS, "LogSettings", "   %s=%s", entry.first.c_str(), "*****");
        }
    }
}

// Members without an initialiser here, such as most strings and the nested settings groups, start
// from their own defaults. Initialisers run in the order of declaration in the class, which makes
// no difference as none of them reads another member. m_wCharEncoding copies
// s_driverManagerEncoding as it stands at construction, so a later change of that static does not
// reach this object. The login and query timeouts start at 0 with flags beside them,
// m_isLoginTimeoutSet and m_isQueryTimeoutOverrideSet, so that a zero set on purpose can be told
// from one never touched.
TESettings::TESettings() :
    m_krbHostFQDN("_HOST"),
    m_tcpKeepaliveTime(10000),
    m_tcpKeepaliveInterval(3000),
    m_loginTimeout(0),
    m_saslTransportBufferSize(2048),
    m_fetchHeartbeatInterval(30),
    m_webServerSocketBindRetryInterval(100),
    m_oauth2RedirectUrlPort(8020),
    m_transportPort(0),
    m_queryTimeoutOverride(0),
    m_appCharEncoding(0),
    m_wCharEncoding(static_cast<talvo_int32>(Support::talvo_wstring::s_driverManagerEncoding)),
    m_charEncConversionStrategy(0),
    m_transportMode(TE_TRANSPORT_SASL),
    m_saslAuthMech(TE_SASL_UNKNOWN),
    m_httpAuthType(TE_HTTP_NO_AUTHORIZATION),
    m_tokenAuthType(TE_TOKEN_OAUTH2),
    m_bearerTokenFlow(TE_FLOW_CLIENT_CREDENTIALS),
    m_krbADUserNameCase(TE_UNCHANGED),
    m_isCheckHttpConnectionHeader(true),
    m_isDialogAllowed(true),
    m_isEnableTcpKeepAlive(false),
    m_isTwoWaySslShutdown(true),
    m_isEnableDebugLogging(false),
    m_isUseOnlySSPI(false),
    m_isHostInProxyIgnoreList(false),
    m_isDelegateKrbCreds(false),
    m_canonicalizePrincipalFqdn(true),
    m_krbSpnRdns(true),
    m_isEnableTlsSni(true),
    m_removeAuthHeader(false),
    m_isUseDirectResults(false),
    m_isApplySSPWithQueries(false),
    m_isConnectionEstablished(false),
    m_isConvertSspKeyToLCase(false),
    m_isConvertSspKeyToUCase(false),
    m_isLoginTimeoutSet(false),
    m_useLegacyBinaryDataRetrievalBehaivor(false),
    m_useLegacyCharacterDataRetrievalBehaivor(false),
    m_isUseAppNameAsDefaultUserAgentEntry(false),
    m_enableTStatusLogging(true),
    m_isPassMaxProtocolVerInOpenSessionReq(true),
    m_enableFetchHeartbeat(true),
    m_isServerSupportsCatalogs(false),
    m_isSyntheticCatalogAllowedInApiCalls(false),
    m_isSyntheticCatalogAllowedInQuery(false),
    m_isEnableSyntheticCatalogCheckOnMetadataQuery(true),
    m_isEnableCurrentCatalogCheckOnMetadataQuery(true),
    m_isExcludeEmptyStringCatalogInQuery(true),
    m_isTempTableAndViewsNotInCatalog(true),
    m_isEnableTempTableAndViewsEmptyStringCatalogCheck(true),
    m_isAllowEmptyStringCurrentCatalog(false),
    m_isConvertSyntheticCatalogFilterToNullFilter(true),
    m_isConvertSyntheticCatalogToCurrentCatalogForQuery(true),
    m_isSyntheticCatalogValidDriverSideCurrentCatalog(true),
    m_isSyntheticCatalogValidServerSideCurrentCatalog(false),
    m_isServerSupportsVelmoraCatalogSsp(false),
    m_isServerSupportsVelmoraCatalogSspSetByUser(false),
    m_isCatalogSetByUser(false),
    m_isForceVelmoraCatalogSspToConfOverlay(true),
    m_isValidateCatalogAgainstServer(false),
    m_isEnableUseCatalogFallback(false),
    m_isResolveSyntheticCatalogToCurrentCatalogWhenMetadataIdTrue(true),
    m_isGetMetadataWithQueryFromCurrentCatalogOnly(true),
    m_isEnableMultipleCatalogsSupport(true),
    m_isShowLocalTempSchemasInSQLTablesSchemasOnly(true),
    m_isShowGlobalTempSchemasInSQLTablesSchemasOnly(true),
    m_useSqlStateFromServer(true),
    m_useLegacyCatalogAndTempSchemaRemovalLogic(false),
    m_isEnableWebServerSocketBindRetry(false),
    m_isQueryTimeoutOverrideSet(false),
    m_isEnableTranslationForCTAS(true),
    m_isEnableRowSetMaterializationInFetchThread(false),
    m_enableMandatoryTokenExchange(false)
{
}
}
}

namespace Talvo
{
namespace ThriftExtension
{
// Not all fields have a line: m_transportPort, m_loginTimeout and m_saslTransportBufferSize are
// among those left out, so a name missing from the log says nothing about its value.
void TESettings::LogSettings(Support::ILogger& in_logger) const
{
    Support::ILogger* log = &in_logger;
    TALVO_LOG_FUNCTION_ENTRANCE(log, LOG_NAMESPACE, LOG_CLASS, "LogSettings");
// Relies on the local pointer log, so it works only inside this function, and it is undefined
// again after the last use. The arguments start with the format string; the method name is fixed.
#define TE_LOG_LINE(...) TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "LogSettings", __VA_ARGS__)
    TE_LOG_LINE("m_appCharEncoding: %d", m_appCharEncoding);
    TE_LOG_LINE("m_wCharEncoding: %d", m_wCharEncoding);
    TE_LOG_LINE("m_charEncConversionStrategy: %d", m_charEncConversionStrategy);
    TE_LOG_LINE("m_isCheckHttpConnectionHeader: %s", BoolText(m_isCheckHttpConnectionHeader));
    TE_LOG_LINE("m_krbServiceName: %s", m_krbServiceName.c_str());
    TE_LOG_LINE("m_krbHostFQDN: %s", m_krbHostFQDN.c_str());
    TE_LOG_LINE("m_httpPath: %s", m_httpPath.c_str());
    TE_LOG_LINE("m_httpUserAgent: %s", m_httpUserAgent.c_str());
    // Labels are literal text and can differ from the field: this one says m_enableSSL and prints
    // m_isSslEnabled. To find the code behind a logged line, search for the label, not the member.
    TE_LOG_LINE("m_sslSettings.m_enableSSL: %s", BoolText(m_sslSettings.m_isSslEnabled));
    TE_LOG_LINE("m_sslSettings.m_trustedCaCertsPemFile: %s", m_sslSettings.m_trustedCerts.c_str());
    TE_LOG_LINE("m_sslSettings.m_useSystemTrustStore: %s", BoolText(m_sslSettings.m_useSystemTrustStore));
    TE_LOG_LINE("m_sslSettingg.m_checkCertRevocatio: %s", BoolText(m_sslSettings.m_checkCertRevocation));
    TE_LOG_LINE("m_saslAuthMech: %s", NameOf(m_saslAuthMech, SASL_MECH_NAMES));
    TE_LOG_LINE("m_httpAuthType: %s", NameOf(m_httpAuthType, HTTP_AUTH_NAMES));
    TE_LOG_LINE("m_krbADUserNameCase: %s", NameOf(m_krbADUserNameCase, USER_NAME_CASE_NAMES));
    TE_LOG_LINE("m_transportMode: %s", NameOf(m_transportMode, TE_TRANSPORT_MODE_NAMES));
    TE_LOG_LINE("m_sslSettings.m_allowSelfSigned: %s", BoolText(m_sslSettings.m_allowSelfSignedServerCert));
    TE_LOG_LINE("m_sslSettings.m_allowInvalidCaCert: %s", BoolText(m_sslSettings.m_allowInvalidCaCert));
    TE_LOG_LINE("m_sslSettings.m_allowHostNameCnMismatch: %s", BoolText(m_sslSettings.m_allowHostNameCnMismatch));
    TE_LOG_LINE("m_isEnableDebugLogging: %s", BoolText(m_isEnableDebugLogging));
    TE_LOG_LINE("m_isUseOnlySSPI: %s", BoolText(m_isUseOnlySSPI));
    TE_LOG_LINE("m_isDelegateKrbCreds: %s", BoolText(m_isDelegateKrbCreds));
    TE_LOG_LINE("m_canonicalizePrincipalFqdn: %s", BoolText(m_canonicalizePrincipalFqdn));
    TE_LOG_LINE("m_krbSpnRdns: %s", BoolText(m_krbSpnRdns));
    // The three SSPI sizes are kept as strings, so an empty one prints as nothing and not as 0.
    TE_LOG_LINE("m_sspiMaxOutputTokenBufferSize: %s", m_sspiMaxOutputTokenBufferSize.c_str());
    TE_LOG_LINE("m_sspiInitOutputTokenBufferSize: %s", m_sspiInitOutputTokenBufferSize.c_str());
    TE_LOG_LINE("m_sspiOutputTokenBufferSizeIncrement: %s", m_sspiOutputTokenBufferSizeIncrement.c_str());
    TE_LOG_LINE("m_initialCatalog: %s", m_initialCatalog.c_str());
    TE_LOG_LINE("m_isEnableTlsSni: %s", BoolText(m_isEnableTlsSni));
    TE_LOG_LINE("m_isEnableTcpKeepAlive: %s", BoolText(m_isEnableTcpKeepAlive));
    // The cast makes the argument a long, as %ld demands, whatever integer type the field has.
    TE_LOG_LINE("m_tcpKeepaliveTime: %ld", static_cast<long>(m_tcpKeepaliveTime));
    TE_LOG_LINE("m_tcpKeepaliveInterval: %ld", static_cast<long>(m_tcpKeepaliveInterval));
    // Each pair holds a copy of the flag taken here, and the order of the rows is the order in the
    // log. A label does not follow when its field is renamed, so both halves of a row must be
    // edited together.
    const std::pair<const char*, bool> switches[] = {
        { "m_removeAuthHeader", m_removeAuthHeader },
        { "m_isApplySSPWithQueries", m_isApplySSPWithQueries },
        { "m_isConvertSspKeyToLCase", m_isConvertSspKeyToLCase },
        { "m_isConvertSspKeyToUCase", m_isConvertSspKeyToUCase },
        { "m_useLegacyBinaryDataRetrievalBehaivor", m_useLegacyBinaryDataRetrievalBehaivor },
        { "m_useLegacyCharacterDataRetrievalBehaivor", m_useLegacyCharacterDataRetrievalBehaivor },
        { "m_enableTStatusLogging", m_enableTStatusLogging },
        { "m_isPassMaxProtocolVerInOpenSessionReq", m_isPassMaxProtocolVerInOpenSessionReq },
        { "m_enableFetchHeartbeat", m_enableFetchHeartbeat },
        { "m_isServerSupportsCatalogs", m_isServerSupportsCatalogs },
        { "m_isEnableWebServerSocketBindRetry", m_isEnableWebServerSocketBindRetry },
        { "m_isEnableTranslationForCTAS", m_isEnableTranslationForCTAS },
        { "m_isSyntheticCatalogAllowedInApiCalls", m_isSyntheticCatalogAllowedInApiCalls },
    };
    for (const auto& entry : switches)
    {
        TE_LOG_LINE("%s: %s", entry.first, BoolText(entry.second));
    }
    TE_LOG_LINE("m_fetchHeartbeatInterval: %u", m_fetchHeartbeatInterval);
    const std::pair<const char*, bool> catalogSwitches[] = {
        { "m_isSyntheticCatalogAllowedInQuery", m_isSyntheticCatalogAllowedInQuery },
        { "m_isEnableSyntheticCatalogCheckOnMetadataQuery", m_isEnableSyntheticCatalogCheckOnMetadataQuery },
        { "m_isEnableCurrentCatalogCheckOnMetadataQuery", m_isEnableCurrentCatalogCheckOnMetadataQuery },
        { "m_isExcludeEmptyStringCatalogInQuery", m_isExcludeEmptyStringCatalogInQuery },
        { "m_isTempTableAndViewsNotInCatalog", m_isTempTableAndViewsNotInCatalog },
        { "m_isEnableTempTableAndViewsEmptyStringCatalogCheck", m_isEnableTempTableAndViewsEmptyStringCatalogCheck },
        { "m_isAllowEmptyStringCurrentCatalog", m_isAllowEmptyStringCurrentCatalog },
        { "m_isConvertSyntheticCatalogFilterToNullFilter", m_isConvertSyntheticCatalogFilterToNullFilter },
        { "m_isConvertSyntheticCatalogToCurrentCatalogForQuery", m_isConvertSyntheticCatalogToCurrentCatalogForQuery },
        { "m_isSyntheticCatalogValidDriverSideCurrentCatalog", m_isSyntheticCatalogValidDriverSideCurrentCatalog },
        { "m_isSyntheticCatalogValidServerSideCurrentCatalog", m_isSyntheticCatalogValidServerSideCurrentCatalog },
        { "m_isServerSupportsVelmoraCatalogSsp", m_isServerSupportsVelmoraCatalogSsp },
        { "m_isServerSupportsVelmoraCatalogSspSetByUser", m_isServerSupportsVelmoraCatalogSspSetByUser },
        { "m_isCatalogSetByUser", m_isCatalogSetByUser },
        { "m_isForceVelmoraCatalogSspToConfOverlay", m_isForceVelmoraCatalogSspToConfOverlay },
        { "m_isValidateCatalogAgainstServer", m_isValidateCatalogAgainstServer },
        { "m_isEnableUseCatalogFallback", m_isEnableUseCatalogFallback },
        { "m_isResolveSyntheticCatalogToCurrentCatalogWhenMetadataIdTrue",
          m_isResolveSyntheticCatalogToCurrentCatalogWhenMetadataIdTrue },
        { "m_isGetMetadataWithQueryFromCurrentCatalogOnly", m_isGetMetadataWithQueryFromCurrentCatalogOnly },
        { "m_isEnableMultipleCatalogsSupport", m_isEnableMultipleCatalogsSupport },
        { "m_isShowLocalTempSchemasInSQLTablesSchemasOnly", m_isShowLocalTempSchemasInSQLTablesSchemasOnly },
        { "m_isShowGlobalTempSchemasInSQLTablesSchemasOnly", m_isShowGlobalTempSchemasInSQLTablesSchemasOnly },
        { "m_useSqlStateFromServer", m_useSqlStateFromServer },
        { "m_useLegacyCatalogAndTempSchemaRemovalLogic", m_useLegacyCatalogAndTempSchemaRemovalLogic },
    };
    for (const auto& entry : catalogSwitches)
    {
        TE_LOG_LINE("%s: %s", entry.first, BoolText(entry.second));
    }
    TE_LOG_LINE("m_webServerSocketBindRetryInterval: %u", m_webServerSocketBindRetryInterval);
    TE_LOG_LINE("m_queryTimeoutOverride: %u", static_cast<unsigned>(m_queryTimeoutOverride));
    TE_LOG_LINE("m_isQueryTimeoutOverrideSet: %s", BoolText(m_isQueryTimeoutOverrideSet));
    TE_LOG_LINE("m_isHostInProxyIgnoreList: %s", BoolText(m_isHostInProxyIgnoreList));
    TE_LOG_LINE("m_isEnableRowSetMaterializationInFetchThread: %s", BoolText(m_isEnableRowSetMaterializationInFetchThread));
    TE_LOG_LINE("m_enableMandatoryTokenExchange: %s", BoolText(m_enableMandatoryTokenExchange));
#undef TE_LOG_LINE
    // m_httpSettings logs under the class name TEHTTPSettings and m_multiSocketFetchSettings under
    // TEMultiSocketFetchSettings, so a search of the log by class name finds those lines apart
    // from these.
    m_httpSettings.LogSettings(in_logger);
    m_testClientSettings.LogSettings(in_logger);
    // Both maps are logged at info level, unlike the debug lines before them, so they can appear
    // in a log that lacks the rest.
    LogNamesOnly(log, "Custom HTTP headers:", m_customHttpHeaders);
    LogNamesOnly(log, "Server side properties:", m_serverSideProperties);
    m_multiSocketFetchSettings.LogSettings(in_logger);
}

// Puts a newly generated UUID under THRIFT_SESSION_TAG_HEADER, so each call that gets past the
// switch gives a new tag. The map is changed without a lock here, so no other thread may read or
// write the headers meanwhile.
void TESettings::AddSessionTagHeader(Support::ILogger& in_logger)
{
    if (!m_httpSettings.m_enableSessionTag)
    {
        return;
    }
    UUID uuid;
    uuid_gen(&uuid);
    const std::string text = uuid_to_text(uuid);
    TALVO_LOG_TRACE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "AddSessionTagHeader", "Setting thrift session tag as: %s",
                    text.c_str());
    // Assignment through the key replaces a tag left from an earlier call, or a custom header of
    // the same name, so there is only one such entry.
    m_customHttpHeaders[THRIFT_SESSION_TAG_HEADER] = text;
}

// Undoes AddSessionTagHeader, but only while the session tag is enabled: the switch must not
// change between the two calls, or the tag stays among the headers.
void TESettings::RemoveSessionTagHeader(Support::ILogger& in_logger)
{
    if (!m_httpSettings.m_enableSessionTag)
    {
        return;
    }
    TALVO_LOG_TRACE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "RemoveSessionTagHeader", "Removing thrift session tag");
    // Erasing an absent key does nothing, so a call with no tag set changes nothing. A custom
    // header that the tag replaced is not brought back.
    m_customHttpHeaders.erase(THRIFT_SESSION_TAG_HEADER);
}
}
}
