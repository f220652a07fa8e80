#include "ThriftExtension/WebBasedAuth/WebBrowser.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Tools/TalvoCHelpers.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const WEB_BROWSER_LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const WEB_BROWSER_LOG_CLASS = "WebBrowser";
    const char* const WEB_BROWSER_HTTPS_PREFIX = "https://";
    /// The desktop's URL opener on this platform.
    const char* const WEB_BROWSER_COMMANDS[] = { "xdg-open" };

    /// Runs the command with the address and waits for it; true when it exited with status 0.
    bool RunOpener(const char* in_command, const std::string& in_url, ILogger& in_log)
    {
        const char* const function = "OpenBrowser";
        // posix_spawnp, not fork: a child forked from a threaded process may block for ever on a
        // lock that another thread held at the fork, and nothing of the driver runs in this child.
        char* arguments[] = { const_cast<char*>(in_command), const_cast<char*>(in_url.c_str()), nullptr };
        pid_t child = 0;
        const int result = ::posix_spawnp(&child, in_command, nullptr, nullptr, arguments, environ);
        if (0 != result)
        {
            TALVO_LOG_ERROR(&in_log, WEB_BROWSER_LOG_NAMESPACE, WEB_BROWSER_LOG_CLASS, function,
                            "execvp command failed");
            TALVO_TRACE(1, "posix_spawnp(%s) failed: %s", in_command, talvo_strerror(result).c_str());
            return false;
        }
        int status = 0;
        pid_t waited = 0;
        do
        {
            waited = ::waitpid(child, &status, 0);
        } while ((waited < 0) && (EINTR == errno));
        return (waited == child) && WIFEXITED(status) && (0 == WEXITSTATUS(status));
    }
}

void WebBrowser::OpenBrowser(std::string in_url, ILogger& in_log)
{
    const char* const function = "OpenBrowser";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_log, WEB_BROWSER_LOG_NAMESPACE, WEB_BROWSER_LOG_CLASS, function);
    LTrim(RTrim(in_url));
    if (0 != in_url.compare(0, std::char_traits<char>::length(WEB_BROWSER_HTTPS_PREFIX), WEB_BROWSER_HTTPS_PREFIX))
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(L"TEInvalidURL"),
                                   { talvo_wstring(in_url.data(), static_cast<talvo_int32>(in_url.size()), ENC_UTF8) }));
    }
    for (const char* command : WEB_BROWSER_COMMANDS)
    {
        TALVO_LOG_DEBUG(&in_log, WEB_BROWSER_LOG_NAMESPACE, WEB_BROWSER_LOG_CLASS, function, "%s", command);
        if (RunOpener(command, in_url, in_log))
        {
            return;
        }
    }
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(L"TEWebBrowserFailedToOpen")));
}
}
}
