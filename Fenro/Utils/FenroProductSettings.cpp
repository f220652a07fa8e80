#include "Fenro/Utils/FenroProductSettings.h"

#include "Fenro/Utils/FenroUtils.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <utility>

using Talvo::Support::talvo_wstring;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const wchar_t* const DRIVER_NAME = L"Talvo Gravlin ODBC Driver";

    /// This edition's built-in settings, by name; a name that is not here is undefined.
    const std::pair<const char*, const char*> BUILT_IN_SETTINGS[] = {
        { "UseStdlibForStrtod", "1" },
        { "azure-application-id", "7f3c2a9e-5b14-4d6a-9c0e-2e8b4f61d5a3" },
        { "azure-token-endpoint", "http://169.254.169.254/metadata/identity/oauth2/token" },
        { "azure-management-endpoint", "https://management.azure.com/" },
    };

    std::string SettingOrEmpty(const char* in_name)
    {
        std::string value;
        FenroProductSettings::GetSetting(in_name, value);
        return value;
    }
}

talvo_wstring FenroProductSettings::GetDriverName()
{
    return talvo_wstring(DRIVER_NAME);
}

talvo_wstring FenroProductSettings::GetVersionText()
{
    return talvo_wstring(L"00.01.0000");
}

std::string FenroProductSettings::GetProductName()
{
    return "Talvo Gravlin ODBC";
}

talvo_wstring FenroProductSettings::GetVendorName()
{
    return talvo_wstring(L"Talvo");
}

bool FenroProductSettings::GetSetting(const std::string& in_name, std::string& out_value)
{
    for (const auto& setting : BUILT_IN_SETTINGS)
    {
        if (in_name == setting.first)
        {
            out_value = setting.second;
            return true;
        }
    }
    return false;
}

bool FenroProductSettings::GetBooleanSetting(const std::string& in_name)
{
    std::string value;
    return GetSetting(in_name, value) && (("1" == value) || Support::IsEqualCI(value, "true"));
}

std::string FenroProductSettings::GetAzureApplicationId()
{
    return SettingOrEmpty("azure-application-id");
}

std::string FenroProductSettings::GetAzureTokenEndpoint()
{
    return SettingOrEmpty("azure-token-endpoint");
}

std::string FenroProductSettings::GetAzureManagementEndpoint()
{
    return SettingOrEmpty("azure-management-endpoint");
}

bool FenroProductSettings::IsUseStdlibForStrtod()
{
    return GetBooleanSetting("UseStdlibForStrtod");
}

bool FenroProductSettings::IsOciDriver()
{
    return FenroUtils::IsOciEditionName(GetDriverName());
}

talvo_int32 FenroProductSettings::GetDefaultAuthMech()
{
    std::string value;
    if (GetSetting("dsn-auth-mech", value) && !value.empty())
    {
        try
        {
            const talvo_uint16 mechanism = Support::NumberConverter::ConvertStringToUInt16(value, true);
            return (mechanism < 14) ? mechanism : 2;
        }
        catch (const Support::ErrorException&)
        {
            return 2;
        }
    }
    return IsOciDriver() ? 0 : 2;
}

talvo_int32 FenroProductSettings::GetDefaultStringColumnLength()
{
    static Support::CriticalSection s_lock;
    static bool s_isRead = false;
    static talvo_int32 s_length = 255;
    Support::CriticalSectionLock lock(s_lock);
    if (!s_isRead)
    {
        std::string value;
        if (GetSetting("default-string-column-length", value) && !value.empty())
        {
            try
            {
                s_length = Support::NumberConverter::ConvertStringToInt32(value, true);
            }
            catch (const Support::ErrorException&)
            {
            }
        }
        s_isRead = true;
    }
    return s_length;
}

bool FenroProductSettings::IsEnableNativeParameterizedQuery()
{
    std::string value;
    return !(GetSetting("enable-native-parameterized-query-by-default", value) && ("0" == value));
}
}
}
