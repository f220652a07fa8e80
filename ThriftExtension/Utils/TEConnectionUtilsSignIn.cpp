// Reading the SAML sign-in keys, the server-side properties given as keys and the User-Agent text.

#include "ThriftExtension/Utils/TEConnectionUtils.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"

#include <algorithm>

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
    const char* const THRIFT_USER_AGENT = "Thrift/0.17.0 (C++/THttpClient)";

    /// Header values end at a line break; the executable's name may hold any byte.
    void DropControlCharacters(std::string& io_text)
    {
        io_text.erase(std::remove_if(io_text.begin(), io_text.end(),
                                     [](unsigned char c) { return (c < 0x20) || (0x7F == c); }),
                      io_text.end());
    }
}

void TEConnectionUtils::ReadSAMLSettings(const DSSettingsMap& in_settings, TESettings& io_settings,
                                         const DSConnectionSettingProperties& in_properties,
                                         bool in_retryNonIdempotentDefault,
                                         const std::set<std::string>& in_nonIdempotentNames, ILogger& in_logger,
                                         const std::string& in_extraSwitchKey)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ReadSAMLSettings");
    TESAMLSettings& saml = io_settings.m_samlSettings;
    const auto readBool = [&](const wchar_t* in_key, bool& io_value) {
        DSConnectionUtils::ReadBooleanSetting(in_key, in_settings, io_value, false, in_logger, in_properties);
    };
    DSConnectionUtils::ReadUTF8StringSetting(L"SSOClientIdentifierHeader", in_settings,
                                             saml.m_ssoClientIdentifierHeader, false, in_logger, in_properties);
    DSConnectionUtils::ReadUTF8StringSetting(L"SSOTokenResponsePortHeader", in_settings,
                                             saml.m_ssoTokenResponsePortHeader, false, in_logger, in_properties);
    // Empty reader properties: the port comes from the connection string and DSN only.
    DSConnectionUtils::ReadPort(in_settings, saml.m_ssoWebServerPort, false, in_logger,
                                DSConnectionSettingProperties(), talvo_wstring(L"SSOWebServerPort"));
    DSConnectionUtils::ReadInt32Setting(L"SSOWebServerTimeout", in_settings, saml.m_ssoWebServerTimeout, false,
                                        in_logger, in_properties);
    readBool(L"SSOWebServerTimeoutTakesPrecedence", saml.m_isSsoWebServerTimeoutTakesPrecedence);
    readBool(L"SSOTestingAllowNonSSL", saml.m_isSsoTestingAllowNonSSL);
    readBool(L"SSOIgnoreDriverNoPrompt", saml.m_isSsoIgnoreDriverNoPrompt);
    readBool(L"SSOResetHttpTransportAfterBrowserAuth", saml.m_isSsoResetHttpTransportAfterBrowserAuth);
    bool isRetryNonIdempotent = in_retryNonIdempotentDefault;
    readBool(L"SSOEnableNonIdempotentApiCallRetryOnTokenExpired", isRetryNonIdempotent);
    if (isRetryNonIdempotent)
    {
        saml.m_nonIdempotentApiCallNames = in_nonIdempotentNames;
    }
    readBool(L"EnableSamlCookieCaching", saml.m_isEnableSamlCookieCaching);
    saml.m_isSamlCookieCachingSwitch = false;
    if (!in_extraSwitchKey.empty())
    {
        DSConnectionUtils::ReadBooleanSetting(talvo_wstring(in_extraSwitchKey.c_str()), in_settings,
                                              saml.m_isSamlCookieCachingSwitch, false, in_logger, in_properties);
    }
}

void TEConnectionUtils::ReadSspSettings(const DSSettingsMap& in_settings,
                                        const DSConnectionSettingProperties& in_properties, ILogger& in_logger,
                                        TESettings& io_settings)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ReadSspSettings");
    const auto readBool = [&](const wchar_t* in_key, bool& io_value) {
        DSConnectionUtils::ReadBooleanSetting(in_key, in_settings, io_value, false, in_logger, in_properties);
    };
    readBool(L"ApplySSPWithQueries", io_settings.m_isApplySSPWithQueries);
    readBool(L"LCaseSspKeyName", io_settings.m_isConvertSspKeyToLCase);
    readBool(L"UCaseSspKeyName", io_settings.m_isConvertSspKeyToUCase);
    bool isBdsHandling = true;
    readBool(L"EnableBdsSspHandling", isBdsHandling);

    const bool driverWideWins = in_properties.m_driverConfigTakesPrecedence;
    const talvo_wstring sspPrefix(L"SSP_");
    if (!isBdsHandling)
    {
        DSConnectionUtils::ExtractCustProps(in_settings, sspPrefix, io_settings.m_serverSideProperties, driverWideWins,
                                            io_settings.m_isConvertSspKeyToLCase,
                                            io_settings.m_isConvertSspKeyToUCase, true);
        return;
    }
    // "SSP_BDS_x" (exact case) stands for "BDS_x"; a "BDS_x" key given directly wins.
    DSSettingsMap settings;
    for (const auto& setting : in_settings)
    {
        const talvo_wstring& key = setting.first;
        const bool isSspBds = (0 == key.GetAsAnsiString(ENC_UTF8).compare(0, 8, "SSP_BDS_"));
        if (!isSspBds)
        {
            settings.insert(setting);
            continue;
        }
        const talvo_wstring bdsKey = key.Substr(4);
        if (in_settings.end() == in_settings.find(bdsKey))
        {
            settings[bdsKey] = setting.second;
        }
    }
    DSConnectionUtils::ExtractCustProps(settings, sspPrefix, io_settings.m_serverSideProperties, driverWideWins,
                                        io_settings.m_isConvertSspKeyToLCase, io_settings.m_isConvertSspKeyToUCase,
                                        true);
    DSConnectionUtils::ExtractCustProps(settings, talvo_wstring(L"BDS_"), io_settings.m_serverSideProperties,
                                        driverWideWins, false, false, false);
}

void TEConnectionUtils::ReadUserAgentSettings(const DSSettingsMap& in_settings, TESettings& io_settings,
                                              ILogger& in_logger, const DSConnectionSettingProperties& in_properties)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ReadUserAgentSettings");
    bool isLegacy = false;
    DSConnectionUtils::ReadBooleanSetting(L"UseLegacyUserAgent", in_settings, isLegacy, false, in_logger,
                                          in_properties);
    DSConnectionUtils::ReadBooleanSetting(L"UseAppNameAsDefaultUserAgentEntry", in_settings,
                                          io_settings.m_isUseAppNameAsDefaultUserAgentEntry, false, in_logger,
                                          in_properties);
    std::string& agent = io_settings.m_httpUserAgent;
    if (isLegacy)
    {
        agent = agent.empty() ? std::string(THRIFT_USER_AGENT) : (std::string(THRIFT_USER_AGENT) + ";" + agent);
        DropControlCharacters(agent);
        return;
    }
    std::string entry;
    DSConnectionUtils::ReadUserAgentSettings(in_settings, entry, false, in_logger, in_properties);

    std::string product = DriverSupport::DSToUTF8(DriverSupport::DSProductHelper::GetDriverName());
    product.erase(std::remove(product.begin(), product.end(), ' '), product.end());
    if (!product.empty())
    {
        product += "/" + DriverSupport::DSToUTF8(DriverSupport::DSProductHelper::GetVersionNumber());
    }
    const std::string application =
        TEUtils::GetAppNameFromPath(DriverSupport::DSToUTF8(Platform::GetApplicationName()));

    std::string result = product.empty() ? std::string(THRIFT_USER_AGENT) : (product + " " + THRIFT_USER_AGENT);
    if (!agent.empty())
    {
        result += " " + agent;
    }
    else if (!entry.empty())
    {
        result += " " + entry;
    }
    else if (io_settings.m_isUseAppNameAsDefaultUserAgentEntry && !application.empty())
    {
        result += " " + application;
    }
    DropControlCharacters(result);
    agent = result;
}
}
}
