#pragma once
// The product's built-in settings: fixed when the driver is built, changed by no connection key.
// Editions of the product differ only here.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>

namespace Talvo
{
namespace Fenro
{
    class FenroProductSettings
    {
    public:
        static Support::talvo_wstring GetDriverName();

        /// SQL_DRIVER_VER form: two-digit major and minor, four-digit build.
        static Support::talvo_wstring GetVersionText();

        static std::string GetProductName();

        static Support::talvo_wstring GetVendorName();

        /// The named built-in setting; false when the build does not define it.
        static bool GetSetting(const std::string& in_name, std::string& out_value);

        /// The named built-in setting read as a boolean ("1" or "true" in any case); false when
        /// it is not defined.
        static bool GetBooleanSetting(const std::string& in_name);

        /// Whether the number parser of the C library is used when no driver-wide setting says.
        static bool IsUseStdlibForStrtod();

        /// The OCI edition: the driver name contains " OCI ".
        static bool IsOciDriver();

        /// "dsn-auth-mech" when it is a mechanism number (0 to 13), 2 when it is anything else;
        /// without it 0 for the OCI edition, else 2.
        static talvo_int32 GetDefaultAuthMech();

        /// "default-string-column-length" when it is a number, else 255; read once.
        static talvo_int32 GetDefaultStringColumnLength();

        /// True unless "enable-native-parameterized-query-by-default" is exactly "0".
        static bool IsEnableNativeParameterizedQuery();

        /// The application id of the product's service in Azure, the start of its Azure scopes.
        static std::string GetAzureApplicationId();

        /// The Azure instance metadata service's token endpoint, for managed identities.
        static std::string GetAzureTokenEndpoint();

        /// The Azure resource-manager endpoint.
        static std::string GetAzureManagementEndpoint();

        FenroProductSettings() = delete;
    };
}
}
