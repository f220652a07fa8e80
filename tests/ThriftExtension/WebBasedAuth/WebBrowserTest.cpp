// The browser launcher against the xdg-open stand-in of tests/fixtures/browser, put first on
// PATH; and the OAuth 2.0 and SAML servers reached through it from the identity provider.

#include "ThriftExtension/WebBasedAuth/WebBrowser.h"

#include "ThriftExtension/WebBasedAuth/WebAuthTestHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebServerOAuth2.h"
#include "ThriftExtension/WebBasedAuth/WebServerSAMLSSO.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "common/BrowserStandIn.h"
#include "common/ErrorText.h"
#include "common/FileText.h"
#include "common/OAuthEndpoint.h"
#include "common/RecordingLogger.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

using namespace Talvo::ThriftExtension;
using TalvoTest::BrowserStandIn;

namespace
{
    struct LaunchCase
    {
        const char* m_address;
        const char* m_mode;
        bool m_isMissing;
        std::string m_result;
        std::string m_opened;
    };

    const std::string INVALID = "HY000|200|TEInvalidURL|";
    const std::string FAILED = "HY000|200|TEWebBrowserFailedToOpen";

    const LaunchCase LAUNCH_CASES[] = {
        { "  https://idp.example/authorize?a=1&b=2\t ", "nothing", false, "no error",
          "https://idp.example/authorize?a=1&b=2\n" },
        { "  https://idp.example/authorize?a=1&b=2\t ", "fail", false, FAILED, "https://idp.example/authorize?a=1&b=2\n" },
        { "  https://idp.example/authorize?a=1&b=2\t ", "missing", true, FAILED, "" },
        { "  https://idp.example/authorize?a=1&b=2\t ", "signal", false, FAILED,
          "https://idp.example/authorize?a=1&b=2\n" },
        { "HTTPS://idp.example/", "nothing", false, INVALID + "HTTPS://idp.example/", "" },
        { " http://idp.example/", "nothing", false, INVALID + "http://idp.example/", "" },
        { "https:/", "nothing", false, INVALID + "https:/", "" },
    };
}

TEST(WebBrowserTest, Launch)
{
    for (const LaunchCase& row : LAUNCH_CASES)
    {
        SCOPED_TRACE(std::string(row.m_address) + " / " + row.m_mode);
        TalvoTest::RecordingLogger log;
        BrowserStandIn standIn(row.m_mode, row.m_isMissing);
        const std::string result = TalvoTest::ErrorPrefix([&]() { WebBrowser::OpenBrowser(row.m_address, log); }, 4);
        EXPECT_EQ(row.m_result, result);
        EXPECT_EQ(row.m_opened, standIn.Opened());
        EXPECT_EQ(row.m_isMissing, std::string::npos != log.GetText().find("execvp command failed")) << log.GetText();
    }
}

namespace
{
    /// The child processes of this process: zombies (ended, not yet waited for) or running.
    size_t ChildProcesses(bool in_isZombie)
    {
        size_t count = 0;
        DIR* folder = ::opendir("/proc");
        while (const dirent* entry = (nullptr == folder) ? nullptr : ::readdir(folder))
        {
            const std::string stat = TalvoTest::ReadFileText(std::string("/proc/") + entry->d_name + "/stat");
            // "pid (command) state ppid ...": the command may hold blanks and parentheses.
            const std::string::size_type end = stat.rfind(')');
            char state = 0;
            int parent = 0;
            if ((std::string::npos != end) && (2 == std::sscanf(stat.c_str() + end + 1, " %c %d", &state, &parent)) &&
                (::getpid() == parent) && (in_isZombie == ('Z' == state)))
            {
                ++count;
            }
        }
        if (nullptr != folder)
        {
            ::closedir(folder);
        }
        return count;
    }
}

// Without a desktop xdg-open runs the browser in the foreground until the user closes it: the
// launch gives up waiting after its limit and counts the address as opened, and the opener is
// reaped by a later launch rather than left a zombie.
TEST(WebBrowserTest, OpenerThatKeepsRunning)
{
    TalvoTest::RecordingLogger log;
    BrowserStandIn standIn("linger");
    const int linger = WebBrowser::OPENER_WAIT_LIMIT_SECONDS + 1;
    ::setenv("TALVO_BROWSER_LINGER", std::to_string(linger).c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ("no error", TalvoTest::ErrorOf([&]() { WebBrowser::OpenBrowser("https://idp.example/", log); }));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::seconds(WebBrowser::OPENER_WAIT_LIMIT_SECONDS));
    EXPECT_LT(elapsed, std::chrono::seconds(linger));
    EXPECT_EQ(1u, ChildProcesses(false));
    while ((0 == ChildProcesses(true)) && (std::chrono::steady_clock::now() - start < std::chrono::seconds(linger + 5)))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(1u, ChildProcesses(true));
    ::setenv("TALVO_BROWSER_MODE", "nothing", 1);
    WebBrowser::OpenBrowser("https://idp.example/", log);
    EXPECT_EQ(0u, ChildProcesses(true));
    EXPECT_EQ(0u, ChildProcesses(false));
}

namespace
{
    /// A logger whose error lines take one lock, as a file logger's lines do.
    class LockingLogger : public TalvoTest::RecordingLogger
    {
    public:
        void LogError(const char* ns, const char* cls, const char* fn, const char* fmt, ...) override
        {
            std::lock_guard<std::mutex> lock(m_lock);
            (void)ns, (void)cls, (void)fn;
            char line[256];
            va_list args;
            va_start(args, fmt);
            std::vsnprintf(line, sizeof(line), fmt, args);
            va_end(args);
            m_errors += std::string(line) + "\n";
        }

        std::mutex m_lock;
        std::string m_errors;
    };
}

// A child forked while another thread holds the log lock would wait for it for ever, since that
// thread does not exist in the child; the launcher runs nothing of the driver in the child.
TEST(WebBrowserTest, LaunchWhileTheLogIsLocked)
{
    LockingLogger log;
    BrowserStandIn standIn("nothing", true);
    std::unique_lock<std::mutex> held(log.m_lock);
    std::thread holder([&held]() {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        held.unlock();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FAILED, TalvoTest::ErrorPrefix([&]() { WebBrowser::OpenBrowser("https://idp.example/", log); }, 3));
    holder.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ("execvp command failed\n", log.m_errors);
}

// The browser an opener starts may outlive the sign-in: it must hold none of the process's
// descriptors, such as a connection to the server opened without close-on-exec.
TEST(WebBrowserTest, OpenerGetsOnlyTheStandardDescriptors)
{
    TalvoTest::RecordingLogger log;
    BrowserStandIn standIn("nothing");
    TalvoTest::TempDirectory folder;
    const std::string fds = folder.File("fds.txt");
    ::setenv("TALVO_BROWSER_FDS", fds.c_str(), 1);
    int sockets[2] = { -1, -1 };
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets));
    EXPECT_EQ("no error", TalvoTest::ErrorPrefix([&]() { WebBrowser::OpenBrowser("https://idp.example/", log); }, 3));
    ::unsetenv("TALVO_BROWSER_FDS");
    ::close(sockets[0]);
    ::close(sockets[1]);
    // The stand-in's own script is all it holds besides 0, 1 and 2.
    const std::string held = TalvoTest::ReadFileText(fds);
    EXPECT_EQ(std::string::npos, held.find("socket:")) << held;
    EXPECT_EQ(1, std::count(held.begin(), held.end(), '\n')) << held;
}

TEST(WebBrowserTest, RedirectReachesTheOAuthServer)
{
    for (const char* mode : { "follow", "background", "favicon" })
    {
        SCOPED_TRACE(mode);
        TalvoTest::OAuthEndpoint endpoint;
        BrowserStandIn standIn(mode);
        ::setenv("TALVO_BROWSER_CA", endpoint.CaFile().c_str(), 1);
        TESettings settings;
        TalvoTest::RecordingLogger log;
        WebServerOAuth2 server(settings, log, 10, 0, "st4te");
        server.Start();
        const std::string address = endpoint.Url("https") +
            "/authorize?response_type=code&client_id=browser&code_challenge=abc&code_challenge_method=S256"
            "&state=st4te&redirect_uri=http%3A%2F%2Flocalhost%3A" + std::to_string(server.GetPort()) + "%2F";
        const auto start = std::chrono::steady_clock::now();
        WebBrowser::OpenBrowser(address, log);
        server.Join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
        EXPECT_EQ("none", WebAuthTest::KeyOf(server.GetErrorException()));
        EXPECT_FALSE(server.GetToken().empty());
        EXPECT_EQ(std::string::npos, log.GetText().find(server.GetToken())) << log.GetText();
    }
}

// The identity provider's last page holds the form that the browser's script posts to the
// loopback server; the stand-in submits it as a browser would.
TEST(WebBrowserTest, PostedFormReachesTheSamlServer)
{
    TalvoTest::OAuthEndpoint endpoint;
    BrowserStandIn standIn("follow");
    ::setenv("TALVO_BROWSER_CA", endpoint.CaFile().c_str(), 1);
    TESettings settings;
    TalvoTest::RecordingLogger log;
    WebServerSAMLSSO server(settings, log, 10, 0);
    server.Start();
    const std::string page = "<html><body onload='document.forms[0].submit()'><form method='POST' "
                             "action='http://localhost:" + std::to_string(server.GetPort()) + "/'>"
                             "<input type='hidden' name='token' value='s4ml+t&amp;ok='/>"
                             "<input name='status' value='true'><input name='message' value=''></form></body></html>";
    endpoint.Script("\"repeat\": {\"status\": 200, \"body\": \"" + page + "\"}");
    WebBrowser::OpenBrowser(endpoint.Url("https") + "/sso/start", log);
    server.Join();
    EXPECT_EQ("none", WebAuthTest::KeyOf(server.GetErrorException()));
    EXPECT_EQ("s4ml+t&ok=", server.GetToken());
    EXPECT_EQ("true", server.GetStatus());
    EXPECT_EQ(std::string::npos, log.GetText().find("s4ml")) << log.GetText();
}
