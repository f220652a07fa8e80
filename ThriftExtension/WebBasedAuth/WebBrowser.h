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
        /// How long a launch waits for the opener to end; one still running then counts as opened.
        static constexpr int OPENER_WAIT_LIMIT_SECONDS = 3;

        /// Trims the address; throws "TEInvalidURL" unless it begins with "https://". Runs the
        /// opener with the address as its one argument and returns once it exits with status 0,
        /// or once it has run for OPENER_WAIT_LIMIT_SECONDS; otherwise throws
        /// "TEWebBrowserFailedToOpen". Does not wait for the browser itself.
        static void OpenBrowser(std::string in_url, Support::ILogger& in_log);

        WebBrowser() = delete;
    };
}
}
