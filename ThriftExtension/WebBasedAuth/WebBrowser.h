#pragma once
// Opens the sign-in address in the user's default browser through the desktop's URL opener.

#include <string>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace ThriftExtension
{
    class WebBrowser
    {
    public:
        /// Trims the address; throws "TEInvalidURL" unless it begins with "https://". Runs the
        /// opener with the address as its one argument and returns once it exits with status 0;
        /// otherwise throws "TEWebBrowserFailedToOpen". Does not wait for the browser itself.
        static void OpenBrowser(std::string in_url, Support::ILogger& in_log);

        WebBrowser() = delete;
    };
}
}
