#pragma once
// The error component and log namespace of the driver-support layer, and its one way of raising
// a keyed error.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace DriverSupport
{
    /// Component number of the driver-support message texts.
    constexpr talvo_int32 DRIVER_SUPPORT_ERROR = 110;

    /// Namespace of every log record of this layer.
    constexpr const char* DS_LOG_NAMESPACE = "Talvo::DriverSupport";

    /// Text logged in place of a secret.
    constexpr const char* DS_REDACTED_STR = "*****";

    /// Throws an ErrorException of state DIAG_GENERAL_ERROR (HY000), component 110, the key and
    /// the parameters, with no row or column.
    [[noreturn]] void DSThrowError(const wchar_t* in_key, const std::vector<Support::talvo_wstring>& in_params = {});

    /// The UTF-8 bytes of a wide string ("" for NULL).
    std::string DSToUTF8(const Support::talvo_wstring& in_text);

    /// A boolean setting's text: true only for "1" or "true" (any case).
    bool DSIsTrue(const Support::talvo_wstring& in_text);

    /// A wide string from UTF-8 bytes.
    Support::talvo_wstring DSFromUTF8(const std::string& in_text);
}
}
