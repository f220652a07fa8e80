// Reading the transport keys into TESettings: general transport keys, HTTP connection management,
// multi-socket fetch, custom HTTP headers, browse-connect requests and environment variables.

#include "ThriftExtension/Utils/TEConnectionUtils.h"

#include "DSI/Core/DSIConnection.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "Tools/TalvoCHelpers.h"

#include <cstring>
#include <strings.h>

using namespace Talvo::Support;
using Talvo::DriverSupport::DSConnectionSettingProperties;
using Talvo::DriverSupport::DSConnectionUtils;
using Talvo::DriverSupport::DSSettingsMap;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const LOG_CLASS = "TEConnectionUtils";
    const talvo_uint64 MAX_KEEPALIVE_SECONDS = 2147483647;
    const char* const HEADER_PREFIX = "http.header.";

    [[noreturn]] void ThrowKeyError(const wchar_t* in_messageKey, const std::string& in_settingKey)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(in_messageKey),
                                   std::vector<talvo_wstring>(1, talvo_wstring(in_settingKey.c_str()))));
    }

    /// Milliseconds into whole seconds, rounded up and capped, as the socket options take them.
    void ConvertKeepAlive(talvo_uint64& io_value, const char* in_name, ILogger& in_logger)
    {
        const char* const function = "ReadConnectionSetting";
        const talvo_uint64 milliseconds = io_value;
        if (0 == milliseconds)
        {
            TALVO_LOG_INFO(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "%s is 0, will use the system default",
                           in_name);
            return;
        }
        io_value = milliseconds / 1000;
        if (0 != milliseconds % 1000)
        {
            ++io_value;
            TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                              "OS does not support millisecond for %s, will round it up to %d second", in_name,
                              static_cast<int>(std::min(io_value, MAX_KEEPALIVE_SECONDS)));
        }
        if (MAX_KEEPALIVE_SECONDS <= io_value)
        {
            const bool isClamped = (MAX_KEEPALIVE_SECONDS < io_value);
            io_value = MAX_KEEPALIVE_SECONDS;
            if (isClamped || (std::string("m_tcpKeepaliveTime") == in_name))
            {
                TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                                  "The maximum value support for %s is %d, change it to %d second", in_name,
                                  static_cast<int>(MAX_KEEPALIVE_SECONDS), static_cast<int>(io_value));
            }
        }
    }

    /// RFC 7230 token characters.
    bool IsTokenCharacter(unsigned char in_c)
    {
        return (0 != std::isalnum(in_c)) || (nullptr != std::strchr("!#$%&'*+-.^_`|~", in_c));
    }

    bool IsHttpToken(const std::string& in_name)
    {
        if (in_name.empty())
        {
            return false;
        }
        for (const unsigned char c : in_name)
        {
            if ((c >= 0x80) || !IsTokenCharacter(c))
            {
                return false;
            }
        }
        return true;
    }


    bool HasLineBreakOrNul(const std::string& in_value)
    {
        return std::string::npos != in_value.find_first_of(std::string("\r\n\0", 3));
    }
}

void TEConnectionUtils::ReadConnectionSetting(const DSSettingsMap& in_settings, TESettings& io_settings,
                                              ILogger& in_logger, const DSConnectionSettingProperties& in_properties)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ReadConnectionSetting");
    TESettings& s = io_settings;
    const auto readBool = [&](const wchar_t* in_key, bool& io_value) {
        return DSConnectionUtils::ReadBooleanSetting(in_key, in_settings, io_value, false, in_logger, in_properties);
    };
    const auto readText = [&](const wchar_t* in_key, std::string& io_value) {
        return DSConnectionUtils::ReadUTF8StringSetting(in_key, in_settings, io_value, false, in_logger, in_properties);
    };

    readText(L"DSN", s.m_dsn);
    if (readText(L"Host", s.m_transportHost))
    {
        LTrim(RTrim(s.m_transportHost));
    }
    // The host reaches HTTP request lines as it is.
    for (const unsigned char c : s.m_transportHost)
    {
        if ((c <= 0x20) || (0x7F == c))
        {
            ThrowKeyError(L"TEInvalidHttpHostError", "Host");
        }
    }
    DSConnectionUtils::ReadUInt16Setting(L"Port", in_settings, s.m_transportPort, false, in_logger, in_properties);
    readBool(L"CheckHttpConnectionHeader", s.m_isCheckHttpConnectionHeader);
    readBool(L"EnableTLSSNI", s.m_isEnableTlsSni);
    readBool(L"EnableTcpKeepalive", s.m_isEnableTcpKeepAlive);
    DSConnectionUtils::ReadUInt64Setting(L"TcpKeepaliveTime", in_settings, s.m_tcpKeepaliveTime, false, in_logger,
                                         in_properties);
    ConvertKeepAlive(s.m_tcpKeepaliveTime, "m_tcpKeepaliveTime", in_logger);
    DSConnectionUtils::ReadUInt64Setting(L"TcpKeepaliveInterval", in_settings, s.m_tcpKeepaliveInterval, false,
                                         in_logger, in_properties);
    ConvertKeepAlive(s.m_tcpKeepaliveInterval, "m_tcpKeepaliveInterval", in_logger);
    readBool(L"EnableTStatusLogging", s.m_enableTStatusLogging);
    readBool(L"EnableTEDebugLogging", s.m_isEnableDebugLogging);
    ReadHTTPSettings(in_settings, s, in_properties, in_logger);

    readBool(L"PassMaxProtocolVerInOpenSessionReq", s.m_isPassMaxProtocolVerInOpenSessionReq);
    readBool(L"EnableFetchHeartbeat", s.m_enableFetchHeartbeat);
    DSConnectionUtils::ReadUInt32Setting(L"FetchHeartbeatInterval", in_settings, s.m_fetchHeartbeatInterval, false,
                                         in_logger, in_properties);
    const std::pair<const wchar_t*, bool*> catalogSwitches[] = {
        { L"EnableMultipleCatalogsSupport", &s.m_isEnableMultipleCatalogsSupport },
        { L"IsSyntheticCatalogAllowedInApiCalls", &s.m_isSyntheticCatalogAllowedInApiCalls },
        { L"IsSyntheticCatalogAllowedInQuery", &s.m_isSyntheticCatalogAllowedInQuery },
        { L"EnableSyntheticCatalogCheckOnMetadataQuery", &s.m_isEnableSyntheticCatalogCheckOnMetadataQuery },
        { L"EnableCurrentCatalogCheckOnMetadataQuery", &s.m_isEnableCurrentCatalogCheckOnMetadataQuery },
        { L"ExcludeEmptyStringCatalogInQuery", &s.m_isExcludeEmptyStringCatalogInQuery },
        { L"IsTempTableAndViewsNotInCatalog", &s.m_isTempTableAndViewsNotInCatalog },
        { L"IsEnableTempTableAndViewsEmptyStringCatalogCheck", &s.m_isEnableTempTableAndViewsEmptyStringCatalogCheck },
        { L"AllowEmptyStringCurrentCatalog", &s.m_isAllowEmptyStringCurrentCatalog },
        { L"ConvertSyntheticCatalogFilterToNullFilter", &s.m_isConvertSyntheticCatalogFilterToNullFilter },
        { L"ConvertSyntheticCatalogToCurrentCatalogForQuery", &s.m_isConvertSyntheticCatalogToCurrentCatalogForQuery },
        { L"IsSyntheticCatalogValidDriverSideCurrentCatalog", &s.m_isSyntheticCatalogValidDriverSideCurrentCatalog },
        { L"IsSyntheticCatalogValidServerSideCurrentCatalog", &s.m_isSyntheticCatalogValidServerSideCurrentCatalog },
    };
    for (const auto& entry : catalogSwitches)
    {
        readBool(entry.first, *entry.second);
    }
    s.m_isServerSupportsVelmoraCatalogSspSetByUser =
        readBool(L"ServerSupportsVelmoraCatalogSsp", s.m_isServerSupportsVelmoraCatalogSsp);
    s.m_isCatalogSetByUser = readText(L"Catalog", s.m_initialCatalog);
    const std::pair<const wchar_t*, bool*> moreCatalogSwitches[] = {
        { L"ForceVelmoraCatalogSspToConfOverlay", &s.m_isForceVelmoraCatalogSspToConfOverlay },
        { L"ValidateCatalogAgainstServer", &s.m_isValidateCatalogAgainstServer },
        { L"EnableUseCatalogFallback", &s.m_isEnableUseCatalogFallback },
        { L"ResolveSyntheticCatalogToCurrentCatalogWhenMetadataIdTrue",
          &s.m_isResolveSyntheticCatalogToCurrentCatalogWhenMetadataIdTrue },
        { L"GetMetadataWithQueryFromCurrentCatalogOnly", &s.m_isGetMetadataWithQueryFromCurrentCatalogOnly },
        { L"ShowLocalTempSchemasInSQLTablesSchemasOnly", &s.m_isShowLocalTempSchemasInSQLTablesSchemasOnly },
        { L"ShowGlobalTempSchemasInSQLTablesSchemasOnly", &s.m_isShowGlobalTempSchemasInSQLTablesSchemasOnly },
        { L"UseSqlStateFromServer", &s.m_useSqlStateFromServer },
        { L"UseLegacyCatalogAndTempSchemaRemovalLogic", &s.m_useLegacyCatalogAndTempSchemaRemovalLogic },
    };
    for (const auto& entry : moreCatalogSwitches)
    {
        readBool(entry.first, *entry.second);
    }
    DSConnectionUtils::ReadUInt32Setting(L"WebServerSocketBindRetryInterval", in_settings,
                                         s.m_webServerSocketBindRetryInterval, false, in_logger, in_properties);
    unsigned long queryTimeout = 0;
    if (DSConnectionUtils::ReadUnsignedNativeSetting(L"QueryTimeoutOverride", in_settings, queryTimeout, false,
                                                     in_logger, in_properties))
    {
        s.m_queryTimeoutOverride = queryTimeout;
        s.m_isQueryTimeoutOverrideSet = true;
    }
    readBool(L"EnableRecreateThriftClientBeforeRetry", s.m_httpSettings.m_isEnableRecreateThriftClientBeforeRetry);
    readBool(L"EnableSslErrorEmulation", s.m_testClientSettings.m_isEnableSslErrorEmulation);
    readText(L"ThriftApiForSslErrorEmulation", s.m_testClientSettings.m_thriftApiForSslErrorEmulation);
    DSConnectionUtils::ReadUInt32Setting(L"NumThriftApiCallsToSkipBeforeSslErrorEmulation", in_settings,
                                         s.m_testClientSettings.m_numThriftApiCallsToSkipBeforeSslErrorEmulation, false,
                                         in_logger, in_properties);
    readBool(L"DisableSslErrorEmulationAtDestruction", s.m_testClientSettings.m_isDisableSslErrorEmulationAtDestruction);
    readBool(L"EnableTranslationForCTAS", s.m_isEnableTranslationForCTAS);
    ReadMultiSocketFetchSettings(in_settings, s, in_logger, in_properties);

    if (s.m_multiSocketFetchSettings.m_EnableMultiSocketFetch)
    {
        s.m_isEnableRowSetMaterializationInFetchThread = true;
    }
    readBool(L"EnableRowSetMaterializationInFetchThread", s.m_isEnableRowSetMaterializationInFetchThread);
    if (s.m_isEnableRowSetMaterializationInFetchThread)
    {
        s.m_charEncConversionStrategy = 2;
    }
    talvo_uint16 strategy = static_cast<talvo_uint16>(s.m_charEncConversionStrategy);
    if (DSConnectionUtils::ReadUInt16Setting(L"CharacterEncodingConversionStrategy", in_settings, strategy, false,
                                             in_logger, in_properties) &&
        (strategy <= 2))
    {
        s.m_charEncConversionStrategy = strategy;
    }
}

void TEConnectionUtils::ReadHTTPSettings(const DSSettingsMap& in_settings, TESettings& io_settings,
                                         const DSConnectionSettingProperties& in_properties, ILogger& in_logger)
{
    const char* const function = "ReadHTTPSettings";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, function);
    TEHTTPSettings& http = io_settings.m_httpSettings;
    const auto readBool = [&](const wchar_t* in_key, bool& io_value) {
        return DSConnectionUtils::ReadBooleanSetting(in_key, in_settings, io_value, false, in_logger, in_properties);
    };
    const auto readNumber = [&](const wchar_t* in_key, talvo_uint64& io_value) {
        return DSConnectionUtils::ReadUInt64Setting(in_key, in_settings, io_value, false, in_logger, in_properties);
    };
    readBool(L"EnableResetHttpConnectionWithApiInterval", http.m_enableResetHttpConnectionWithApiInterval);
    readNumber(L"ResetHttpConnectionInterval", http.m_resetHttpConnectionInterval);
    readBool(L"EnableHttpConnectionResetWithHttpReqCount", http.m_enableHttpConnectionResetWithHttpReqCount);
    readNumber(L"NumHttpReqsToTriggerHttpCxnReset", http.m_numHttpReqsToTriggerHttpCxnReset);
    readBool(L"EnableHttpApiIdleEmulationTest", http.m_enableHttpApiIdleEmulationTest);
    readNumber(L"HttpEmulatedApiIdleTime", http.m_httpEmulatedApiIdleTime);
    if (http.m_enableHttpApiIdleEmulationTest && (0 != http.m_httpEmulatedApiIdleTime))
    {
        TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                          "Idle emulation is enabled!!!, there driver will enable a waiting time of %s seconds before "
                          "sending an API call.",
                          std::to_string(http.m_httpEmulatedApiIdleTime).c_str());
    }
    std::string cookies;
    if (DSConnectionUtils::ReadUTF8StringSetting(L"ExpectedAuthCookiesForTesting", in_settings, cookies, false,
                                                 in_logger, in_properties))
    {
        TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                          "WARNING !!! The %s configuration has been passed in. This configuration should only used for "
                          "testing purposes.",
                          "ExpectedAuthCookiesForTesting");
        std::vector<std::string> names;
        Split(cookies, ',', names);
        if (cookies.empty())
        {
            names.push_back(std::string());
        }
        http.m_expectedAuthCookiesForTesting.insert(http.m_expectedAuthCookiesForTesting.end(), names.begin(),
                                                    names.end());
    }
    if (DSConnectionUtils::ReadUTF8StringSetting(L"ExpectedSspForTesting", in_settings, http.m_expectedSspForTesting,
                                                 false, in_logger, in_properties))
    {
        TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                          "WARNING !!! The %s configuration has been passed in. This configuration should only used for "
                          "testing purposed.",
                          "ExpectedSspForTesting");
    }
    DSConnectionUtils::ReadUTF8StringSetting(L"AuthorizationHeaderReplacementCookie", in_settings,
                                             http.m_authorizationHeaderReplacementCookie, false, in_logger,
                                             in_properties);
}

void TEConnectionUtils::ReadMultiSocketFetchSettings(const DSSettingsMap& in_settings, TESettings& io_settings,
                                                     ILogger& in_logger,
                                                     const DSConnectionSettingProperties& in_properties)
{
    const char* const function = "ReadMultiSocketFetchSettings";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, function);
    TEMultiSocketFetchSettings& m = io_settings.m_multiSocketFetchSettings;
    DSConnectionUtils::ReadBooleanSetting(L"EnableMultiSocketFetch", in_settings, m.m_EnableMultiSocketFetch, false,
                                          in_logger, in_properties);
    if (!m.m_EnableMultiSocketFetch)
    {
        return;
    }
    const auto readCount = [&](const wchar_t* in_key, talvo_uint32& io_value, talvo_uint32 in_default) {
        DSConnectionUtils::ReadUInt32Setting(in_key, in_settings, io_value, false, in_logger, in_properties);
        if (0 == io_value)
        {
            TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                              "The passed in configuration %s = %u is out of valid range, changing to the default "
                              "value %u",
                              talvo_wstring(in_key).GetAsAnsiString(ENC_UTF8).c_str(), 0u, in_default);
            io_value = in_default;
        }
    };
    readCount(L"MaxNumMultiSocketFetchHandlers", m.m_maxNumMultiSocketFetchHandlers, 5);
    readCount(L"MaxNumMultiSocketFetchRowsetPerOperation", m.m_maxNumMultiSocketFetchRowsetPerOperation, 10);
    const std::pair<const wchar_t*, talvo_uint32*> numbers[] = {
        { L"MultiSocketFetchRowsetSemaphoreTimeout", &m.m_multiSocketFetchRowsetSempaphoreTimeout },
        { L"MultiSocketFetchHandlerIdleTimeout", &m.m_multiSocketFetchHandlerIdleTimeout },
        { L"CleanupSleepInterval", &m.m_cleanupSleepInterval },
        { L"CleanupTimeout", &m.m_cleanupTimeout },
    };
    for (const auto& number : numbers)
    {
        DSConnectionUtils::ReadUInt32Setting(number.first, in_settings, *number.second, false, in_logger, in_properties);
    }
}

void TEConnectionUtils::ExtractCustHTTPHeaders(const DSSettingsMap& in_settings, TESettings& io_settings,
                                               bool in_isDriverConfigTakePrecedence)
{
    std::map<std::string, std::string> headers;
    DSConnectionUtils::ExtractCustProps(in_settings, talvo_wstring(HEADER_PREFIX), headers,
                                        in_isDriverConfigTakePrecedence, false, false, true);
    // Names and values go into request lines unchanged: nothing may end a header or the request
    // early, and the framing headers belong to the HTTP client.
    for (const auto& header : headers)
    {
        const std::string key = HEADER_PREFIX + header.first;
        if (!IsHttpToken(header.first))
        {
            ThrowKeyError(L"TEInvalidHttpHeaderNameError", key);
        }
        if (HasLineBreakOrNul(header.second))
        {
            ThrowKeyError(L"TEInvalidHttpHeaderValueError", key);
        }
        for (const char* reserved : { "Host", "Content-Length", "Transfer-Encoding" })
        {
            if (0 == ::strcasecmp(header.first.c_str(), reserved))
            {
                ThrowKeyError(L"TEReservedHttpHeaderError", key);
            }
        }
    }
    for (auto& header : headers)
    {
        io_settings.m_customHttpHeaders[header.first] = std::move(header.second);
    }
}

void TEConnectionUtils::UpdateConnectionSettings(const DSSettingsMap& in_settings, DriverSupport::DSResponseMap& io_requests,
                                                 ILogger& in_logger, const DSConnectionSettingProperties&)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "UpdateConnectionSettings");
    for (const wchar_t* key : { L"ApplySSPWithQueries", L"LCaseSspKeyName", L"UCaseSspKeyName", L"EnableSamlCookieCaching" })
    {
        DSI::DSIConnection::VerifyOptionalSetting(talvo_wstring(key), in_settings, io_requests, true);
    }
}

talvo_wstring TEConnectionUtils::ReadEnvVar(const talvo_wstring& in_name, ILogger& in_logger)
{
    const char* const function = "ReadEnvVar";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, function);
    const std::string name = in_name.GetAsAnsiString(talvo_wstring::s_appCharEncoding);
    char* value = nullptr;
    unsigned long length = 0;
    talvo_getenv(&value, &length, name.c_str());
    if (nullptr == value)
    {
        TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "Unable to read the environment variable %s.",
                        name.c_str());
        return talvo_wstring();
    }
    const talvo_wstring result(value, static_cast<talvo_int32>(length));
    TALVO_LOG_DEBUG(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "Value read for the environment variable %s is: %s",
                    name.c_str(), std::string(value, length).c_str());
    return result;
}
}
}
