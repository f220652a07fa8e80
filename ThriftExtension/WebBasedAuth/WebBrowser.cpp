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
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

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

    const std::chrono::milliseconds WEB_BROWSER_POLL_INTERVAL(20);

    /// Openers that still ran when their launch returned. Each is waited for, without blocking, by
    /// the next launch and when the driver is unloaded, so an ended one does not stay a zombie.
    class LingeringOpeners
    {
    public:
        ~LingeringOpeners() { Reap(); }

        void Add(pid_t in_child)
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_children.push_back(in_child);
        }

        /// Waits for those that have ended, without blocking.
        void Reap()
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                            [](pid_t in_child) {
                                                pid_t waited = 0;
                                                do
                                                {
                                                    waited = ::waitpid(in_child, nullptr, WNOHANG);
                                                } while ((waited < 0) && (EINTR == errno));
                                                // Ended, or already waited for by someone else.
                                                return 0 != waited;
                                            }),
                             m_children.end());
        }

    private:
        std::mutex m_lock;
        std::vector<pid_t> m_children;
    };

    LingeringOpeners& GetLingeringOpeners()
    {
        static LingeringOpeners s_openers;
        return s_openers;
    }

    /// Runs the command with the address; true when it exited with status 0, or still runs after
    /// the wait limit: without a desktop, xdg-open runs a browser in the foreground until the user
    /// closes it, and the sign-in must not wait for that.
    bool RunOpener(const char* in_command, const std::string& in_url, ILogger& in_log)
    {
        const char* const function = "OpenBrowser";
        GetLingeringOpeners().Reap();
        // posix_spawnp, not fork: a child forked from a threaded process may block for ever on a
        // lock that another thread held at the fork, and nothing of the driver runs in this child.
        char* arguments[] = { const_cast<char*>(in_command), const_cast<char*>(in_url.c_str()), nullptr };
        // The opener gets the standard descriptors alone: the browser it starts may outlive the
        // sign-in and would hold the driver's connections open (and the application's files).
        posix_spawn_file_actions_t actions;
        int result = ::posix_spawn_file_actions_init(&actions);
        pid_t child = 0;
        if (0 == result)
        {
            result = ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
            if (0 == result)
            {
                result = ::posix_spawnp(&child, in_command, &actions, nullptr, arguments, environ);
            }
            ::posix_spawn_file_actions_destroy(&actions);
        }
        if (0 != result)
        {
            TALVO_LOG_ERROR(&in_log, WEB_BROWSER_LOG_NAMESPACE, WEB_BROWSER_LOG_CLASS, function,
                            "execvp command failed");
            TALVO_TRACE(1, "posix_spawnp(%s) failed: %s", in_command, talvo_strerror(result).c_str());
            return false;
        }
        const std::chrono::steady_clock::time_point limit =
            std::chrono::steady_clock::now() + std::chrono::seconds(WebBrowser::OPENER_WAIT_LIMIT_SECONDS);
        while (true)
        {
            int status = 0;
            const pid_t waited = ::waitpid(child, &status, WNOHANG);
            if (waited == child)
            {
                return WIFEXITED(status) && (0 == WEXITSTATUS(status));
            }
            if ((waited < 0) && (EINTR != errno))
            {
                return false;
            }
            if (limit <= std::chrono::steady_clock::now())
            {
                TALVO_LOG_DEBUG(&in_log, WEB_BROWSER_LOG_NAMESPACE, WEB_BROWSER_LOG_CLASS, function,
                                "%s still runs after %d seconds; the address counts as opened.", in_command,
                                WebBrowser::OPENER_WAIT_LIMIT_SECONDS);
                GetLingeringOpeners().Add(child);
                return true;
            }
            std::this_thread::sleep_for(WEB_BROWSER_POLL_INTERVAL);
        }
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
