#include "DriverSupport/Core/DSConnectionUtils.h"

#include "DSI/Core/DSIConnection.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Core/DSODBCSemantics.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "DriverSupport/Network/DSCURLUtils.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <openssl/crypto.h>

namespace Talvo
{
namespace DriverSupport
{
using Support::CaseInsensitiveBehaviour;
using Support::ErrorException;
using Support::ILogger;
using Support::NumberConverter;
using Support::talvo_wstring;

namespace
{
    const char* const LOG_CLASS = "DSConnectionUtils";

    // Built on first use: other files' start-up code copies it.
    const std::vector<std::string>& InitSettingsBlurInLog()
    {
        static const std::vector<std::string> names = {
            "PWD", "PASSWORD", "ProxyPWD", "ClientPrivateKeyPWD", "KerberosPassword"};
        return names;
    }

    bool IsUseDriverWideConfigurations(bool in_requested)
    {
        return in_requested || (DSProductHelper::GetBuiltInSetting(L"UseDriverWideConfigurations") == talvo_wstring(L"1"));
    }

    CaseInsensitiveBehaviour DriverBehaviour()
    {
        return DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver();
    }

    bool HasDriverWideValue(const talvo_wstring& in_key)
    {
        return !DSProductHelper::GetDriverConfiguration(in_key, DriverBehaviour()).IsNull();
    }

    // Reads the setting as text and converts it; policy A passes a conversion error on when the
    // properties ask for it, else logs it and reports nothing found.
    template <typename T, typename Convert>
    bool ReadConverted(
        const talvo_wstring& in_key,
        const DSSettingsMap& in_settings,
        T& out_value,
        bool in_isRequired,
        ILogger& in_logger,
        const DSConnectionSettingProperties& in_properties,
        const talvo_wstring& in_alternateKey,
        const char* in_function,
        Convert in_convert)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, in_function);
        talvo_wstring text;
        if (!DSConnectionUtils::ReadSetting(in_key, in_settings, text, in_logger, in_isRequired, in_properties,
                                            in_alternateKey))
        {
            return false;
        }
        try
        {
            out_value = in_convert(text);
            return true;
        }
        catch (const ErrorException& e)
        {
            if (in_properties.m_throwOnInvalidValue)
            {
                throw;
            }
            TALVO_LOG_WARNING(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, in_function,
                              "Error occurred while reading setting %s. Error: %s", DSToUTF8(in_key).c_str(),
                              DSToUTF8(DSLoggerFactory::GetErrorMessageEnUS(e)).c_str());
            return false;
        }
    }
}

bool DSConnectionUtils::ReadSetting(
    const talvo_wstring& in_key,
    const DSSettingsMap& in_settings,
    talvo_wstring& out_value,
    ILogger& in_logger,
    bool in_isRequired,
    const DSConnectionSettingProperties& in_properties,
    talvo_wstring in_alternateKey)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, "ReadSetting");
    if (in_isRequired && in_alternateKey.IsNull())
    {
        return ReadSettingInternal(in_key, in_settings, out_value, in_logger, true, in_properties);
    }
    if (ReadSettingInternal(in_key, in_settings, out_value, in_logger, false, in_properties))
    {
        return true;
    }
    if (!in_alternateKey.IsNull() &&
        ReadSettingInternal(in_alternateKey, in_settings, out_value, in_logger, false, in_properties))
    {
        return true;
    }
    // Read the key once more as required, so that the error names the key, not the alternate.
    return in_isRequired && ReadSettingInternal(in_key, in_settings, out_value, in_logger, true, in_properties);
}

bool DSConnectionUtils::ReadSettingInternal(
    const talvo_wstring& in_key,
    const DSSettingsMap& in_settings,
    talvo_wstring& out_value,
    ILogger& in_logger,
    bool in_isRequired,
    const DSConnectionSettingProperties& in_properties)
{
    const char* fn = "ReadSettingInternal";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn);
    const std::string key = DSToUTF8(in_key);
    bool isFound = false;
    if (in_properties.m_useProductDefaults)
    {
        const talvo_wstring productValue = DSProductHelper::GetBuiltInSetting(in_key);
        if (!productValue.IsNull())
        {
            out_value = productValue;
            isFound = true;
        }
    }

    const bool useDriverWide = IsUseDriverWideConfigurations(in_properties.m_useDriverWideConfigs);
    const DSKeyAliasMap& aliases = in_properties.m_keyAliases;
    if (useDriverWide && in_properties.m_driverConfigTakesPrecedence)
    {
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Reading %s from driver-wide configurations.",
                        key.c_str());
        if (ReadDriverWideSetting(in_key, out_value, aliases, in_logger))
        {
            return true;
        }
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                        "%s not available from driver-wide configurations. Reading it from connection string/DSN.",
                        key.c_str());
        if (ReadConnectionSetting(in_key, in_settings, out_value, aliases, in_logger))
        {
            return true;
        }
    }
    else
    {
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Reading %s from connection string/DSN.",
                        key.c_str());
        if (ReadConnectionSetting(in_key, in_settings, out_value, aliases, in_logger))
        {
            return true;
        }
        if (useDriverWide)
        {
            TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                            "%s not available from connection string/DSN. Reading it from driver wide configurations.",
                            key.c_str());
            if (ReadDriverWideSetting(in_key, out_value, aliases, in_logger))
            {
                return true;
            }
        }
    }
    if (isFound)
    {
        return true;
    }
    if (in_isRequired)
    {
        DSI::DSIExceptionUtilities::DSIThrowRequiredSettingNotFoundException(in_key);
    }
    return false;
}

bool DSConnectionUtils::ReadConnectionSetting(
    const talvo_wstring& in_key,
    const DSSettingsMap& in_settings,
    talvo_wstring& out_value,
    ILogger& in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, "ReadConnectionSetting");
    const auto found = in_settings.find(in_key);
    if (in_settings.end() == found)
    {
        return false;
    }
    out_value = found->second.GetWStringValue();
    return true;
}

bool DSConnectionUtils::ReadConnectionSetting(
    const talvo_wstring& in_key,
    const DSSettingsMap& in_settings,
    talvo_wstring& out_value,
    const DSKeyAliasMap& in_aliases,
    ILogger& in_logger)
{
    const char* fn = "ReadConnectionSetting";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn);
    const std::string key = DSToUTF8(in_key);
    auto found = in_settings.find(in_key);
    if (in_settings.end() != found)
    {
        out_value = found->second.GetWStringValue();
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Successfully read %s from connection string/DSN.",
                        key.c_str());
        return true;
    }
    TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                    "%s not available from connection string/DSN. Trying the aliases if any.", key.c_str());
    const auto aliases = in_aliases.find(in_key);
    if (in_aliases.end() == aliases)
    {
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "No alias available for %s.", key.c_str());
        return false;
    }
    for (const talvo_wstring& alias : aliases->second)
    {
        const std::string aliasText = DSToUTF8(alias);
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                        "Attempting to read alias %s of %s from connection string/DSN.", aliasText.c_str(), key.c_str());
        found = in_settings.find(alias);
        if (in_settings.end() != found)
        {
            out_value = found->second.GetWStringValue();
            TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                            "Successfully read alias %s of %s from connection string/DSN.", aliasText.c_str(),
                            key.c_str());
            return true;
        }
    }
    return false;
}

bool DSConnectionUtils::ReadDriverWideSetting(
    const talvo_wstring& in_key,
    talvo_wstring& out_value,
    const DSKeyAliasMap& in_aliases,
    ILogger& in_logger)
{
    const char* fn = "ReadDriverWideSetting";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn);
    const std::string key = DSToUTF8(in_key);
    const CaseInsensitiveBehaviour behaviour = DriverBehaviour();
    talvo_wstring value = DSProductHelper::GetDriverConfiguration(in_key, behaviour);
    if (!value.IsNull())
    {
        out_value = value;
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "Successfully read %s from driver-wide configurations.",
                        key.c_str());
        return true;
    }
    TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                    "%s not available from driver-wide configurations. Trying the aliases if any.", key.c_str());
    const auto aliases = in_aliases.find(in_key);
    if (in_aliases.end() == aliases)
    {
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "No alias available for %s.", key.c_str());
        return false;
    }
    for (const talvo_wstring& alias : aliases->second)
    {
        const std::string aliasText = DSToUTF8(alias);
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                        "Attempting to read alias %s of %s from driver-wide configurations.", aliasText.c_str(),
                        key.c_str());
        value = DSProductHelper::GetDriverConfiguration(alias, behaviour);
        if (!value.IsNull())
        {
            out_value = value;
            TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                            "Successfully read alias %s of %s from driver-wide configurations.", aliasText.c_str(),
                            key.c_str());
            return true;
        }
    }
    return false;
}

bool DSConnectionUtils::IsDriverConfigTakePrecedence(
    const DSSettingsMap& in_settings,
    ILogger& in_logger,
    const DSKeyAliasMap& in_aliases)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, "IsDriverConfigTakePrecedence");
    DSConnectionSettingProperties properties;
    properties.m_keyAliases = in_aliases;
    properties.m_useDriverWideConfigs = true;
    talvo_wstring value;
    return ReadSetting(L"DriverConfigTakePrecedence", in_settings, value, in_logger, false, properties) &&
        (value == talvo_wstring(L"1"));
}

bool DSConnectionUtils::ReadBooleanSetting(const talvo_wstring& in_key, const DSSettingsMap& in_settings, bool& out_value,
                                           bool in_isRequired, ILogger& in_logger,
                                           const DSConnectionSettingProperties& in_properties,
                                           talvo_wstring in_alternateKey)
{
    return ReadConverted(in_key, in_settings, out_value, in_isRequired, in_logger, in_properties, in_alternateKey,
                         "ReadBooleanSetting", [](const talvo_wstring& t) { return DSIsTrue(t); });
}

bool DSConnectionUtils::ReadInt32Setting(const talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                         talvo_int32& out_value, bool in_isRequired, ILogger& in_logger,
                                         const DSConnectionSettingProperties& in_properties,
                                         talvo_wstring in_alternateKey)
{
    return ReadConverted(in_key, in_settings, out_value, in_isRequired, in_logger, in_properties, in_alternateKey,
                         "ReadInt32Setting",
                         [](const talvo_wstring& t) { return NumberConverter::ConvertWStringToInt32(t, true); });
}

bool DSConnectionUtils::ReadUInt16Setting(const talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                          talvo_uint16& out_value, bool in_isRequired, ILogger& in_logger,
                                          const DSConnectionSettingProperties& in_properties,
                                          talvo_wstring in_alternateKey)
{
    return ReadConverted(in_key, in_settings, out_value, in_isRequired, in_logger, in_properties, in_alternateKey,
                         "ReadUInt16Setting",
                         [](const talvo_wstring& t) { return NumberConverter::ConvertWStringToUInt16(t, true); });
}

bool DSConnectionUtils::ReadUInt32Setting(const talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                          talvo_uint32& out_value, bool in_isRequired, ILogger& in_logger,
                                          const DSConnectionSettingProperties& in_properties,
                                          talvo_wstring in_alternateKey)
{
    return ReadConverted(in_key, in_settings, out_value, in_isRequired, in_logger, in_properties, in_alternateKey,
                         "ReadUInt32Setting",
                         [](const talvo_wstring& t) { return NumberConverter::ConvertWStringToUInt32(t, true); });
}

bool DSConnectionUtils::ReadUInt64Setting(const talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                          talvo_uint64& out_value, bool in_isRequired, ILogger& in_logger,
                                          const DSConnectionSettingProperties& in_properties,
                                          talvo_wstring in_alternateKey)
{
    return ReadConverted(in_key, in_settings, out_value, in_isRequired, in_logger, in_properties, in_alternateKey,
                         "ReadUInt64Setting",
                         [](const talvo_wstring& t) { return NumberConverter::ConvertWStringToUInt64(t, true); });
}

bool DSConnectionUtils::ReadDouble64Setting(const talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                            double& out_value, bool in_isRequired, ILogger& in_logger,
                                            const DSConnectionSettingProperties& in_properties,
                                            talvo_wstring in_alternateKey)
{
    return ReadConverted(in_key, in_settings, out_value, in_isRequired, in_logger, in_properties, in_alternateKey,
                         "ReadDouble64Setting",
                         [](const talvo_wstring& t) { return NumberConverter::ConvertWStringToDouble(t, true); });
}

bool DSConnectionUtils::ReadUnsignedNativeSetting(const talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                                  unsigned long& out_value, bool in_isRequired, ILogger& in_logger,
                                                  const DSConnectionSettingProperties& in_properties,
                                                  talvo_wstring in_alternateKey)
{
    const char* fn = "ReadUnsignedNativeSetting";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn);
    talvo_wstring text;
    if (!ReadSetting(in_key, in_settings, text, in_logger, in_isRequired, in_properties, in_alternateKey))
    {
        return false;
    }
    const std::string value = DSToUTF8(text);
    try
    {
        out_value = NumberConverter::ConvertWStringToUIntNative(text, true);
        return true;
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                        "Error occurred while trying to convert %s to unsigned native. Error detail: %s", value.c_str(),
                        DSToUTF8(DSLoggerFactory::GetErrorMessageEnUS(e)).c_str());
    }
    catch (...)
    {
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                        "Unknown error occurred while trying to convert %s to unsigned native.", value.c_str());
    }
    return false;
}

bool DSConnectionUtils::ReadUTF8StringSetting(const talvo_wstring& in_key, const DSSettingsMap& in_settings,
                                              std::string& out_value, bool in_isRequired, ILogger& in_logger,
                                              const DSConnectionSettingProperties& in_properties,
                                              talvo_wstring in_alternateKey)
{
    return ReadConverted(in_key, in_settings, out_value, in_isRequired, in_logger, in_properties, in_alternateKey,
                         "ReadUTF8StringSetting", [](const talvo_wstring& t) { return DSToUTF8(t); });
}

void DSConnectionUtils::VerifyRequiredSetting(
    const talvo_wstring& in_key,
    const DSSettingsMap& in_settings,
    DSResponseMap& io_responses,
    ILogger& in_logger,
    const DSConnectionSettingProperties& in_properties,
    talvo_wstring in_alternateKey)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, "VerifyRequiredSetting");
    const bool useDriverWide = IsUseDriverWideConfigurations(in_properties.m_useDriverWideConfigs);
    bool isOptional = useDriverWide && HasDriverWideValue(in_key);
    if (!isOptional)
    {
        const auto aliases = in_properties.m_keyAliases.find(in_key);
        if (in_properties.m_keyAliases.end() != aliases)
        {
            for (const talvo_wstring& alias : aliases->second)
            {
                if ((in_settings.end() != in_settings.find(alias)) || (useDriverWide && HasDriverWideValue(alias)))
                {
                    isOptional = true;
                    break;
                }
            }
        }
    }
    if (!isOptional && !in_alternateKey.IsNull())
    {
        talvo_wstring value;
        isOptional = ReadSettingInternal(in_alternateKey, in_settings, value, in_logger, false, in_properties);
    }
    if (isOptional)
    {
        DSI::DSIConnection::VerifyOptionalSetting(in_key, in_settings, io_responses, true);
    }
    else
    {
        DSI::DSIConnection::VerifyRequiredSetting(in_key, in_settings, io_responses, true);
    }
}

void DSConnectionUtils::LogConnectionSettings(
    ILogger& in_logger,
    const DSSettingsMap& in_settings,
    const std::vector<std::string>* in_furtherNames,
    CaseInsensitiveBehaviour in_behaviour,
    bool in_includeDefaultNames)
{
    const char* fn = "LogConnectionSettings";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn);
    std::vector<talvo_wstring> sensitiveNames;
    if (in_includeDefaultNames)
    {
        for (const std::string& name : InitSettingsBlurInLog())
        {
            sensitiveNames.emplace_back(DSFromUTF8(name));
        }
    }
    if (nullptr != in_furtherNames)
    {
        for (const std::string& name : *in_furtherNames)
        {
            sensitiveNames.emplace_back(DSFromUTF8(name));
        }
    }
    for (const auto& setting : in_settings)
    {
        // Every name that carries a secret is masked too, not only the listed ones: tokens,
        // client secrets, pass phrases and key passwords have many names across features.
        bool isSensitive = DSI::DSIConnection::IsSecretSettingName(setting.first);
        for (size_t i = 0; !isSensitive && (i < sensitiveNames.size()); ++i)
        {
            isSensitive = setting.first.IsEqual(sensitiveNames[i], in_behaviour);
        }
        std::string value = isSensitive ? std::string(DS_REDACTED_STR) : DSToUTF8(setting.second.GetWStringValue());
        if (std::string::npos != value.find("://"))
        {
            // An endpoint as logs show URLs: no user information, query or fragment.
            value = DSCURLInfoHelper::ShownUrl(value);
        }
        TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn, "%s: %s", DSToUTF8(setting.first).c_str(),
                        value.c_str());
    }
    TALVO_LOG_DEBUG(&in_logger, DS_LOG_NAMESPACE, "DSSSLHelperMethods", "LogSslVersion", "OpenSSL Version: %s",
                    OpenSSL_version(OPENSSL_VERSION));
}

std::vector<std::string> DSConnectionUtils::GetSettingsToBlur()
{
    return InitSettingsBlurInLog();
}

void DSConnectionUtils::ExtractCustProps(
    const DSSettingsMap& in_settings,
    const talvo_wstring& in_prefix,
    std::map<std::string, std::string>& io_properties,
    bool in_driverWideWins,
    bool in_toLower,
    bool in_toUpper,
    bool in_stripPrefix)
{
    const DSDriverWideSettings& driverWide = DSProductHelper::GetDriverConfigurations(DriverBehaviour());
    auto extractAll = [&](const DSSettingsMap& in_source) {
        for (const auto& setting : in_source)
        {
            ExtractCustProperty(in_prefix, setting.first, setting.second.GetWStringValue(), io_properties, in_toLower,
                                in_toUpper, in_stripPrefix);
        }
    };
    if (in_driverWideWins)
    {
        extractAll(in_settings);
        extractAll(driverWide);
    }
    else
    {
        extractAll(driverWide);
        extractAll(in_settings);
    }
}

void DSConnectionUtils::ExtractCustProperty(
    const talvo_wstring& in_prefix,
    const talvo_wstring& in_key,
    const talvo_wstring& in_value,
    std::map<std::string, std::string>& io_properties,
    bool in_toLower,
    bool in_toUpper,
    bool in_stripPrefix)
{
    talvo_wstring name(in_key);
    name.LTrim();
    talvo_wstring upperKey(in_key);
    upperKey.ToUpper();
    talvo_wstring upperPrefix(in_prefix);
    upperPrefix.ToUpper();
    if ((in_prefix.GetLength() >= name.GetLength()) || !upperKey.StartsWith(upperPrefix))
    {
        return;
    }
    if (in_toUpper)
    {
        name.ToUpper();
    }
    if (in_toLower)
    {
        name.ToLower();
    }
    if (in_stripPrefix)
    {
        name = name.Substr(in_prefix.GetLength());
    }
    io_properties[DSToUTF8(name)] = DSToUTF8(in_value);
}

talvo_wstring DSConnectionUtils::GetDelegationUID(
    ILogger& in_logger,
    const DSSettingsMap& in_settings,
    const DSConnectionSettingProperties& in_properties,
    CaseInsensitiveBehaviour in_behaviour)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, LOG_CLASS, "GetDelegationUID");
    talvo_wstring userId;
    if (!ReadSetting(L"DelegationUID", in_settings, userId, in_logger, false, in_properties))
    {
        return talvo_wstring();
    }
    talvo_wstring userCase;
    if (!ReadSetting(L"DelegationUserIDCase", in_settings, userCase, in_logger, false, in_properties))
    {
        return userId;
    }
    talvo_wstring locale(L"0");
    ReadSetting(L"DelegationUserIDLocale", in_settings, locale, in_logger, false, in_properties);
    userCase.Trim();
    const talvo_wstring::Locale conversionLocale =
        (locale == talvo_wstring(L"0")) ? talvo_wstring::LOCALE_US : talvo_wstring::LOCALE_DEFAULT;
    if (userCase.IsEqual(talvo_wstring(L"Upper"), in_behaviour))
    {
        userId.ToUpper(conversionLocale);
    }
    else if (userCase.IsEqual(talvo_wstring(L"Lower"), in_behaviour))
    {
        userId.ToLower(conversionLocale);
    }
    return userId;
}

void DSConnectionUtils::AddDelegationUIDAliasKey(DSKeyAliasMap& io_aliases)
{
    io_aliases[L"DelegationUserIDCase"] = {L"DelegationUIDCase"};
    io_aliases[L"DelegationUserIDLocale"] = {L"DelegationUIDLocale"};
}
}
}
