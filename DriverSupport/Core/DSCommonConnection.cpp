#include "DriverSupport/Core/DSCommonConnection.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/IDriver.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/TypedDataWrapper/AttributeData.h"

namespace Talvo
{
namespace DriverSupport
{
using Support::ILogger;
using Support::NumberConverter;
using Support::talvo_wstring;

namespace
{
    const char* const LOG_CLASS = "DSCommonConnection";

    const talvo_wstring DS_FILEDSN_SECTION_NAME(L"ODBC");

    const std::vector<std::string>& SettingsToBlur()
    {
        static const std::vector<std::string> names = DSConnectionUtils::GetSettingsToBlur();
        return names;
    }

    ILogger* DriverLog()
    {
        DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
        return (nullptr == driver) ? nullptr : driver->GetDriverLog();
    }
}

DSCommonConnection::DSCommonConnection(DSI::IEnvironment* in_environment) :
    DSIConnection(in_environment, true),
    m_isTransactionIgnored(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(DriverLog(), DS_LOG_NAMESPACE, LOG_CLASS, "DSCommonConnection");
}

DSCommonConnection::~DSCommonConnection()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "~DSCommonConnection");
}

ILogger& DSCommonConnection::Log()
{
    ILogger* log = GetLog();
    TALVO_ASSERT(nullptr != log);
    return *log;
}

void DSCommonConnection::BeginTransaction()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "BeginTransaction");
    if (!m_isTransactionIgnored)
    {
        DSIConnection::BeginTransaction();
    }
}

void DSCommonConnection::Commit()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "Commit");
    if (!m_isTransactionIgnored)
    {
        DSIConnection::Commit();
    }
}

void DSCommonConnection::Rollback()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "Rollback");
    if (!m_isTransactionIgnored)
    {
        DSIConnection::Rollback();
    }
}

void DSCommonConnection::Connect(const DSI::ConnectionSettingsRequest& in_request)
{
    const DSSettingsMap& requestSettings = in_request.GetSettings();
    DSLogger* logger = GetDSLogger();
    if (nullptr != logger)
    {
        // The connection log takes its level, folder and limits before its first record.
        logger->UpdateLoggingConfigs(requestSettings);
    }
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "Connect");

    Support::AutoPtr<DSConnectionSettingProperties> properties(GetConnectionSettingProperties(&requestSettings));
    DSSettingsMap scratch;
    const DSSettingsMap& settings = ReadSettingsValuesFromFileDSN(requestSettings, *properties, scratch);
    TestConfigValue(settings, *properties);
    ReadMaxCatalogNameLen(settings, *properties);
    ReadMaxColumnNameLen(settings, *properties);
    ReadMaxSchemaNameLen(settings, *properties);
    ReadMaxTableNameLen(settings, *properties);
    ReadIgnoreTransactions(settings, *properties);
    HandleConnect(settings);
    SetIdentiferMaxNameLenProperies();
}

bool DSCommonConnection::IsSensitiveAttribute(const talvo_wstring& in_name)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "IsSensitiveAttribute");
    for (const std::string& name : SettingsToBlur())
    {
        if (in_name.IsEqual(DSFromUTF8(name), false))
        {
            return true;
        }
    }
    return DSIConnection::IsSensitiveAttribute(in_name);
}

void DSCommonConnection::UpdateConnectionSettings(const DSI::ConnectionSettingsRequest& in_request,
                                                  DSResponseMap& io_responses)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "UpdateConnectionSettings");
    const DSSettingsMap& settings = in_request.GetSettings();
    VerifyMaxCatalogNameLen(settings, io_responses);
    VerifyMaxColumnNameLen(settings, io_responses);
    VerifyMaxSchemaNameLen(settings, io_responses);
    VerifyMaxTableNameLen(settings, io_responses);
    VerifyIgnoreTransactions(settings, io_responses);
    HandleUpdateConnectionSettings(settings, io_responses);
}

bool DSCommonConnection::IsTransactionIgnored()
{
    return m_isTransactionIgnored;
}

DSConnectionSettingProperties* DSCommonConnection::GetConnectionSettingProperties(const DSSettingsMap* /*in_settings*/)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "GetConnectionSettingProperties");
    return new DSConnectionSettingProperties();
}

DSLogger* DSCommonConnection::GetDSLogger()
{
    return nullptr;
}

void DSCommonConnection::DoReset()
{
    TALVO_LOG_FUNCTION_ENTRANCE(DriverLog(), DS_LOG_NAMESPACE, LOG_CLASS, "DoReset");
    HandleDoReset();
    SetIdentiferMaxNameLenProperies();
}

void DSCommonConnection::ReadIgnoreTransactions(const DSSettingsMap& in_settings,
                                                const DSConnectionSettingProperties& in_properties)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "ReadIgnoreTransactions");
    DSConnectionUtils::ReadBooleanSetting(L"IgnoreTransactions", in_settings, m_isTransactionIgnored, false, Log(),
                                          in_properties);
}

void DSCommonConnection::ReadMaxNameLen(
    const wchar_t* in_key,
    const char* in_function,
    const char* in_warning,
    talvo_wstring& io_member,
    const DSSettingsMap& in_settings,
    const DSConnectionSettingProperties& in_properties)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, in_function);
    talvo_wstring text;
    if (!DSConnectionUtils::ReadSetting(in_key, in_settings, text, Log(), false, in_properties))
    {
        return;
    }
    try
    {
        NumberConverter::ConvertWStringToUInt16(text, true);
        io_member = text;
    }
    catch (const Support::ErrorException& e)
    {
        TALVO_LOG_WARNING(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, in_function, in_warning, DSToUTF8(text).c_str(),
                          DSToUTF8(DSLoggerFactory::GetErrorMessageEnUS(e)).c_str());
    }
}

void DSCommonConnection::ReadMaxCatalogNameLen(const DSSettingsMap& in_settings,
                                               const DSConnectionSettingProperties& in_properties)
{
    ReadMaxNameLen(L"MaxCatalogNameLen", "ReadMaxCatalogNameLen", "Invalid max catalog name length value %s. Error: %s",
                   m_maxCatalogNameLen, in_settings, in_properties);
}

void DSCommonConnection::ReadMaxColumnNameLen(const DSSettingsMap& in_settings,
                                              const DSConnectionSettingProperties& in_properties)
{
    ReadMaxNameLen(L"MaxColumnNameLen", "ReadMaxColumnNameLen", "Invalid max column name length value %s. Error: %s",
                   m_maxColumnNameLen, in_settings, in_properties);
}

void DSCommonConnection::ReadMaxSchemaNameLen(const DSSettingsMap& in_settings,
                                              const DSConnectionSettingProperties& in_properties)
{
    ReadMaxNameLen(L"MaxSchemaNameLen", "ReadMaxSchemaNameLen", "Invalid max schema name length value %s. Error: %s",
                   m_maxSchemaNameLen, in_settings, in_properties);
}

void DSCommonConnection::ReadMaxTableNameLen(const DSSettingsMap& in_settings,
                                             const DSConnectionSettingProperties& in_properties)
{
    ReadMaxNameLen(L"MaxTableNameLen", "ReadMaxTableNameLen", "Invalid max table name length value %s. Error: %s",
                   m_maxTableNameLen, in_settings, in_properties);
}

const DSSettingsMap& DSCommonConnection::ReadSettingsValuesFromFileDSN(
    const DSSettingsMap& in_settings,
    const DSConnectionSettingProperties& in_properties,
    DSSettingsMap& io_scratch)
{
    const char* fn = "ReadSettingsValuesFromFileDSN";
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, fn);
    talvo_wstring configs;
    if (!DSConnectionUtils::ReadSetting(L"ConfigsFromFileDSN", in_settings, configs, Log(), false, in_properties) ||
        (configs.Trim().GetLength() == 0))
    {
        TALVO_LOG_DEBUG(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, fn, "Unable to read a valid value for ConfigsFromFileDSN");
        return in_settings;
    }
    std::vector<std::string> names;
    Support::Split(DSToUTF8(configs), ',', names);

    talvo_wstring pathText;
    const bool hasPath =
        DSConnectionUtils::ReadSetting(L"FILEDSN", in_settings, pathText, Log(), false, in_properties) ||
        DSConnectionUtils::ReadSetting(L"FILEDSNPATH", in_settings, pathText, Log(), false, in_properties);
    if (!hasPath || (pathText.Trim().GetLength() == 0))
    {
        TALVO_LOG_DEBUG(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, fn, "Unable to read a valid value for FILEDSN");
        return in_settings;
    }
    const std::string path = DSToUTF8(pathText);
    const size_t slash = path.rfind('/');
    const std::string directory = (std::string::npos == slash) ? std::string() : path.substr(0, slash);
    const std::string fileName = (std::string::npos == slash) ? path : path.substr(slash + 1);

    Support::IniSettingsMap fileSettings;
    bool isLoaded = false;
    try
    {
        Support::IniFileConfigurationReader reader(false);
        isLoaded = !fileName.empty() &&
            reader.LoadConfiguration(fileSettings, DSFromUTF8(directory), DSFromUTF8(fileName),
                                     &DS_FILEDSN_SECTION_NAME, false);
    }
    catch (const std::exception&)
    {
        isLoaded = false;
    }
    if (!isLoaded)
    {
        TALVO_LOG_DEBUG(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, fn, "Unable to open the file DSN %s.", path.c_str());
        return in_settings;
    }
    TALVO_LOG_DEBUG(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, fn, "Successfully read the section %s from the file DSN %s.",
                    DSToUTF8(DS_FILEDSN_SECTION_NAME).c_str(), path.c_str());

    io_scratch = in_settings;
    bool isAnyFound = false;
    for (std::string name : names)
    {
        Support::LTrim(Support::RTrim(name));
        TALVO_LOG_DEBUG(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, fn,
                        "Attempting to read the value of the configuration, %s, from the file DSN.", name.c_str());
        const talvo_wstring key = DSFromUTF8(name);
        const auto found = fileSettings.find(key);
        if (fileSettings.end() != found)
        {
            TALVO_LOG_DEBUG(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, fn,
                            "The configuration, %s, can be found in the file DSN.", name.c_str());
            io_scratch[key] = Support::Variant(found->second.GetWStringValue());
            isAnyFound = true;
        }
        else
        {
            TALVO_LOG_DEBUG(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, fn,
                            "The configuration, %s, cannot be found in the file DSN.", name.c_str());
        }
    }
    return isAnyFound ? io_scratch : in_settings;
}

void DSCommonConnection::SetIdentiferMaxNameLenProperies()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "SetIdentiferMaxNameLenProperies");
    const struct
    {
        const talvo_wstring* m_value;
        DSI::DSIConnPropertyKey m_key;
    } limits[] = {
        {&m_maxCatalogNameLen, DSI::DSI_CONN_MAX_CATALOG_NAME_LEN},
        {&m_maxSchemaNameLen, DSI::DSI_CONN_MAX_SCHEMA_NAME_LEN},
        {&m_maxTableNameLen, DSI::DSI_CONN_MAX_TABLE_NAME_LEN},
        {&m_maxColumnNameLen, DSI::DSI_CONN_MAX_COLUMN_NAME_LEN},
    };
    for (const auto& limit : limits)
    {
        if (!limit.m_value->IsNull())
        {
            const talvo_uint16 length = NumberConverter::ConvertWStringToUInt16(*limit.m_value, true);
            SetProperty(limit.m_key, Support::AttributeData::MakeNewUInt16AttributeData(length).Detach());
        }
    }
}

void DSCommonConnection::VerifyIgnoreTransactions(const DSSettingsMap& in_settings, DSResponseMap& io_responses)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "VerifyIgnoreTransactions");
    VerifyOptionalSetting(L"IgnoreTransactions", in_settings, io_responses, true);
}

void DSCommonConnection::VerifyMaxCatalogNameLen(const DSSettingsMap& in_settings, DSResponseMap& io_responses)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "VerifyMaxCatalogNameLen");
    VerifyOptionalSetting(L"MaxCatalogNameLen", in_settings, io_responses, true);
}

void DSCommonConnection::VerifyMaxColumnNameLen(const DSSettingsMap& in_settings, DSResponseMap& io_responses)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "VerifyMaxColumnNameLen");
    VerifyOptionalSetting(L"MaxColumnNameLen", in_settings, io_responses, true);
}

void DSCommonConnection::VerifyMaxSchemaNameLen(const DSSettingsMap& in_settings, DSResponseMap& io_responses)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "VerifyMaxSchemaNameLen");
    VerifyOptionalSetting(L"MaxSchemaNameLen", in_settings, io_responses, true);
}

void DSCommonConnection::VerifyMaxTableNameLen(const DSSettingsMap& in_settings, DSResponseMap& io_responses)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, "VerifyMaxTableNameLen");
    VerifyOptionalSetting(L"MaxTableNameLen", in_settings, io_responses, true);
}

void DSCommonConnection::TestConfigValue(const DSSettingsMap& in_settings,
                                         const DSConnectionSettingProperties& in_properties)
{
    const char* fn = "TestConfigValue";
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, fn);
    talvo_wstring name;
    if (!DSConnectionUtils::ReadSetting(L"ConfigValToTest", in_settings, name, Log(), false, in_properties))
    {
        return;
    }
    name.Trim();
    if (name.GetLength() == 0)
    {
        TALVO_LOG_TRACE(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, fn,
                        "An empty string was passed in via the ConfigValToTest configuration. The test will not "
                        "proceed. Please check if this is intended. The ConfigValToTest should only be used for "
                        "testing purposes.");
        return;
    }
    TALVO_LOG_WARNING(GetLog(), DS_LOG_NAMESPACE, LOG_CLASS, fn,
                      "The configuration, %s, was passed in via the ConfigValToTest configuration. The ConfigValToTest "
                      "should only be used for testing purposes.",
                      DSToUTF8(name).c_str());
    if (IsSensitiveAttribute(name))
    {
        DSThrowError(L"DSSensitiveConfigUsedInTestError", {name});
    }
    talvo_wstring value;
    if (DSConnectionUtils::ReadSetting(name, in_settings, value, Log(), false, in_properties))
    {
        // The error travels to the application and its logs: it tells how long the value is,
        // never the value, since any setting may hold a secret under a name no rule knows.
        DSThrowError(L"DSConfigValTest",
                     {name, NumberConverter::ConvertInt32ToWString(value.GetLength())});
    }
    DSThrowError(L"DSTestConfigNotPassedInError", {name});
}
}
}
