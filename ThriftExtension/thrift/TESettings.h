/*
 * Collects the choices of one connection in a single object whose fields are public and
 * independent of one another. Nothing here rejects a contradictory combination, so whoever fills
 * the object has to keep the fields consistent. The enums are the coded choices, and two of them
 * index the name tables declared after them. The session-tag methods work on m_customHttpHeaders,
 * a std::map with case-sensitive keys, so the same header name in another case would be a second
 * entry.
 */
#pragma once
// Everything the Thrift transports need for one connection. A value type: copies are deep, except
// the HTTP proxy, which copies share.

#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "DriverSupport/Core/DSSSLSettings.h"
#include "ThriftExtension/thrift/TEHTTPSettings.h"
#include "ThriftExtension/thrift/TEOCISettings.h"
#include "ThriftExtension/thrift/TESAMLSettings.h"
#include "ThriftExtension/thrift/TETestClientSettings.h"
#include "Tools/TalvoTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Talvo
{
namespace DriverSupport
{
    // A forward declaration is enough for the std::shared_ptr member, which takes its deleter when
    // it is given an object. Code that creates or calls a proxy needs the full type.
    class Proxy;
}

namespace Support
{
    class ILogger;
}

namespace ThriftExtension
{
    // Also the index into TE_TRANSPORT_MODE_NAMES, whose three entries cover values 0 to 2. A new
    // mode needs the next number and one more name, or the lookup reads past the table.
    enum TETransportMode : talvo_int32
    {
        TE_TRANSPORT_BINARY = 0,
        TE_TRANSPORT_SASL = 1,
        TE_TRANSPORT_HTTP = 2
    };

    enum TESaslAuthMech : talvo_int32
    {
        TE_SASL_KERBEROS = 0,
        TE_SASL_PLAIN = 1,
        TE_SASL_MAPR_SECURITY = 2,
        // Has no entry in AUTH_MECH_NAMES: the table ends at index 2 and this value is 3, so test
        // for it before looking up a name.
        TE_SASL_UNKNOWN = 3
    };

    // Held apart from the SASL mechanism: an object carries a value of both, whatever
    // m_transportMode says, so check the mode before acting on either.
    enum TEHttpAuthType : talvo_int32
    {
        TE_HTTP_NO_AUTHORIZATION = 0,
        TE_HTTP_BASIC = 1,
        TE_HTTP_NEGOTIATE = 2,
        TE_HTTP_BEARER_TOKEN = 3,
        TE_HTTP_OCI_SIGNATURE = 4
    };

    enum TETokenAuthType : talvo_int32
    {
        TE_TOKEN_OAUTH2 = 0,
        TE_TOKEN_SAML2 = 1,
        TE_TOKEN_OAUTH2_JWT_ASSERTION = 2
    };

    enum TEBearerTokenFlow : talvo_int32
    {
        TE_FLOW_NONE = 0,
        TE_FLOW_TOKEN_PASS_THROUGH = 1,
        TE_FLOW_CLIENT_CREDENTIALS = 2,
        TE_FLOW_BROWSER = 3,
        TE_FLOW_AZURE_MANAGED_IDENTITY = 4
    };

    // Zero is lower case, so a zeroed field is not neutral: keeping a name as it was given takes
    // an explicit TE_UNCHANGED.
    enum TEUserNameCase : talvo_int32
    {
        TE_LOWER_CASE = 0,
        TE_UPPER_CASE = 1,
        TE_UNCHANGED = 2
    };

    /// The session-tag header of HTTP sessions.
    constexpr const char* THRIFT_SESSION_TAG_HEADER = "X-Thriftserver-Session-Tag";
    constexpr const char* TE_DFI_PORT_STR = "443";
    constexpr const wchar_t* TE_VALIDATE_URL_KEY = L"URLPatternValidation";
    constexpr const wchar_t* TE_SASL_PLUGDIR_KEY = L"SaslPlugDir";

    /// SASL mechanism names on the wire, by TESaslAuthMech.
    extern const char* const AUTH_MECH_NAMES[3];

    /// Transport mode names, by TETransportMode.
    extern const char* const TE_TRANSPORT_MODE_NAMES[3];

    // Declares no copy members, so a copy goes field by field. m_testClientSettings locks its
    // source while it is copied, but the plain fields are read without a lock: do not change an
    // object on one thread while another copies it.
    class TESettings
    {
    public:
        // The numbers, enums and flags below have no initialisers of their own, so a new one has
        // to get its value in this constructor; left out, it would be indeterminate.
        TESettings();

        /// One DEBUG line per setting; secrets are never written, and custom headers and
        /// server-side properties appear by name only, with "*****" for their values.
        void LogSettings(Support::ILogger& in_logger) const;

        /// With session tagging on: a fresh version-4 UUID under "X-Thriftserver-Session-Tag",
        /// replacing the previous one.
        void AddSessionTagHeader(Support::ILogger& in_logger);

        /// With session tagging on: removes the session-tag header.
        void RemoveSessionTagHeader(Support::ILogger& in_logger);

        DriverSupport::DSSSLSettings m_sslSettings;
        std::shared_ptr<DriverSupport::Proxy> m_proxy;
        TEHTTPSettings m_httpSettings;
        TEOCISettings m_ociSettings;
        TESAMLSettings m_samlSettings;
        DriverOAuthSupport::OAuthSettings m_oauthSettings;
        /// Extra HTTP request headers by name ("http.header." keys and the session tag).
        std::map<std::string, std::string> m_customHttpHeaders;
        /// Server-side properties from the "SSP_" keys.
        std::map<std::string, std::string> m_serverSideProperties;
        TETCLIServiceIfTestClientSettings m_testClientSettings;
        std::vector<talvo_uint16> m_oauth2RedirectUrlPorts;

        std::string m_krbServiceName;
        std::string m_krbHostFQDN;
        std::string m_krbRealm;
        // Also the first part of m_basicAuthCredentials, which is a separate string and does not
        // follow a later change here or in m_password; rebuild it after either. User name "a" with
        // password "b" gives "a:b", in Base64 "YTpi".
        std::string m_userName;
        /// Secret: never logged.
        std::string m_password;
        /// Secret: Base64 of user name, colon and password; never logged.
        std::string m_basicAuthCredentials;
        /// Secret: the OAuth bearer token; never logged.
        std::string m_accessToken;
        std::string m_httpPath;
        std::string m_httpUserAgent;
        std::string m_httpAuthCookies;
        // This and the next two sizes are text, so convert them before comparing or adding: as
        // strings, "9" sorts after "10".
        std::string m_sspiMaxOutputTokenBufferSize;
        std::string m_sspiInitOutputTokenBufferSize;
        std::string m_sspiOutputTokenBufferSizeIncrement;
        std::string m_initialCatalog;
        std::string m_transportHost;
        std::string m_dsn;

        /// Milliseconds.
        talvo_uint64 m_tcpKeepaliveTime;
        talvo_uint64 m_tcpKeepaliveInterval;
        /// Seconds; set from the connection's login time-out attribute.
        talvo_uint32 m_loginTimeout;
        talvo_uint32 m_saslTransportBufferSize;
        talvo_uint32 m_fetchHeartbeatInterval;
        talvo_uint32 m_webServerSocketBindRetryInterval;
        // Sixteen bits: check the range before storing a wider number, because 70000 would become
        // 70000 - 65536 = 4464.
        talvo_uint16 m_oauth2RedirectUrlPort;
        talvo_uint16 m_transportPort;
        talvo_uint64 m_queryTimeoutOverride;
        talvo_int32 m_appCharEncoding;
        talvo_int32 m_wCharEncoding;
        talvo_int32 m_charEncConversionStrategy;

        TETransportMode m_transportMode;
        TESaslAuthMech m_saslAuthMech;
        TEHttpAuthType m_httpAuthType;
        TETokenAuthType m_tokenAuthType;
        TEBearerTokenFlow m_bearerTokenFlow;
        TEUserNameCase m_krbADUserNameCase;

        bool m_isCheckHttpConnectionHeader;
        bool m_isDialogAllowed;
        bool m_isEnableTcpKeepAlive;
        bool m_isTwoWaySslShutdown;
        bool m_isEnableDebugLogging;
        bool m_isUseOnlySSPI;
        bool m_isHostInProxyIgnoreList;
        bool m_isDelegateKrbCreds;
        bool m_canonicalizePrincipalFqdn;
        bool m_krbSpnRdns;
        bool m_isEnableTlsSni;
        bool m_removeAuthHeader;
        bool m_isUseDirectResults;
        bool m_isApplySSPWithQueries;
        bool m_isConnectionEstablished;
        // Independent of the upper-case flag that follows: the type allows both to be true, so
        // code that sets one has to consider the other.
        bool m_isConvertSspKeyToLCase;
        bool m_isConvertSspKeyToUCase;
        bool m_isLoginTimeoutSet;
        bool m_useLegacyBinaryDataRetrievalBehaivor;
        bool m_useLegacyCharacterDataRetrievalBehaivor;
        bool m_isUseAppNameAsDefaultUserAgentEntry;
        bool m_enableTStatusLogging;
        bool m_isPassMaxProtocolVerInOpenSessionReq;
        bool m_enableFetchHeartbeat;
        bool m_isServerSupportsCatalogs;
        bool m_isSyntheticCatalogAllowedInApiCalls;
        bool m_isSyntheticCatalogAllowedInQuery;
        bool m_isEnableSyntheticCatalogCheckOnMetadataQuery;
        bool m_isEnableCurrentCatalogCheckOnMetadataQuery;
        bool m_isExcludeEmptyStringCatalogInQuery;
        bool m_isTempTableAndViewsNotInCatalog;
        bool m_isEnableTempTableAndViewsEmptyStringCatalogCheck;
        bool m_isAllowEmptyStringCurrentCatalog;
        bool m_isConvertSyntheticCatalogFilterToNullFilter;
        bool m_isConvertSyntheticCatalogToCurrentCatalogForQuery;
        bool m_isSyntheticCatalogValidDriverSideCurrentCatalog;
        bool m_isSyntheticCatalogValidServerSideCurrentCatalog;
        bool m_isServerSupportsVelmoraCatalogSsp;
        bool m_isServerSupportsVelmoraCatalogSspSetByUser;
        bool m_isCatalogSetByUser;
        bool m_isForceVelmoraCatalogSspToConfOverlay;
        bool m_isValidateCatalogAgainstServer;
        bool m_isEnableUseCatalogFallback;
        bool m_isResolveSyntheticCatalogToCurrentCatalogWhenMetadataIdTrue;
        bool m_isGetMetadataWithQueryFromCurrentCatalogOnly;
        bool m_isEnableMultipleCatalogsSupport;
        bool m_isShowLocalTempSchemasInSQLTablesSchemasOnly;
        bool m_isShowGlobalTempSchemasInSQLTablesSchemasOnly;
        bool m_useSqlStateFromServer;
        bool m_useLegacyCatalogAndTempSchemaRemovalLogic;
        bool m_isEnableWebServerSocketBindRetry;
        bool m_isQueryTimeoutOverrideSet;
        bool m_isEnableTranslationForCTAS;
        bool m_isEnableRowSetMaterializationInFetchThread;
        bool m_enableMandatoryTokenExchange;

        // Declared last, so it is constructed after the other members and destroyed before them.
        TEMultiSocketFetchSettings m_multiSocketFetchSettings;
    };
}
}
