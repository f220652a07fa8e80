// The cloud sign-in's token page under a real browser engine: a stand-in for the provider's login
// redirects headless Chromium to the loopback server with the tokens in the URL fragment, and
// the page's script must send them back. Skipped where Chromium is not installed.

#include "ThriftExtension/WebBasedAuth/WebServerOCI.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "ThriftExtension/WebBasedAuth/WebAuthTestHelpers.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace Talvo::ThriftExtension;
using namespace WebAuthTest;

namespace
{
    std::string ChromiumBase64Url(const std::string& in_text)
    {
        std::string text;
        Talvo::DriverSupport::DSEncryptionUtils::Base64UrlEncode(
            reinterpret_cast<const unsigned char*>(in_text.data()), static_cast<talvo_uint32>(in_text.size()), text);
        return text;
    }

    /// Answers one request with a redirect to in_location, as the provider's login ends.
    void ServeLoginRedirect(int in_listener, const std::string& in_location)
    {
        const int socket = ::accept(in_listener, nullptr, nullptr);
        if (socket < 0)
        {
            return;
        }
        ReceiveAll(socket, 300);
        SendBytes(socket, "HTTP/1.1 302 Found\r\nLocation: " + in_location +
                              "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        ::close(socket);
    }

    std::string RunCommand(const std::string& in_command)
    {
        std::string output;
        FILE* pipe = ::popen(in_command.c_str(), "r");
        if (nullptr == pipe)
        {
            return output;
        }
        char buffer[4096];
        for (size_t count = 0; 0 < (count = std::fread(buffer, 1, sizeof(buffer), pipe));)
        {
            output.append(buffer, count);
        }
        ::pclose(pipe);
        return output;
    }
}

TEST(WebConnectionOCIChromiumTest, TokenPageSendsTheFragmentBack)
{
    if (0 != std::system("command -v chromium >/dev/null 2>&1"))
    {
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
    }
    const std::string nonce = "0b8f0d5e-8d53-4a43-b1a4-8f1d1c2e3a4b";
    const std::string securityToken =
        ChromiumBase64Url("{\"alg\":\"RS256\"}") + "." + ChromiumBase64Url("{\"exp\":1900000000}") + ".c2ln";
    const std::string idToken = ChromiumBase64Url("{\"alg\":\"RS256\"}") + "." +
        ChromiumBase64Url("{\"nonce\":\"" + nonce + "\"}") + ".c2ln";

    int loginPort = 0;
    int listener = -1;
    for (loginPort = 28400; (listener < 0) && (loginPort < 28500); ++loginPort)
    {
        listener = ListenOnLoopbackAt(loginPort);
    }
    ASSERT_LE(0, listener);
    --loginPort;

    TalvoTest::RecordingLogger log;
    TESettings settings;
    std::string dom;
    std::thread browser;
    std::thread login;
    {
        WebServerOCI server(settings, log, 30, 0);
        server.SetNonce(nonce);
        server.Start();
        login = std::thread(ServeLoginRedirect, listener,
                            "http://localhost:" + std::to_string(server.GetPort()) + "/#security_token=" +
                                securityToken + "&id_token=" + idToken + "&expires_in=3600");
        // --virtual-time-budget lets the page's request finish before the DOM is dumped.
        browser = std::thread([&dom, loginPort]() {
            dom = RunCommand("timeout 30 chromium --headless --no-sandbox --disable-gpu --virtual-time-budget=10000 "
                             "--dump-dom 'http://127.0.0.1:" + std::to_string(loginPort) + "/login' 2>/dev/null");
        });
        server.Join();
        EXPECT_EQ(securityToken, server.GetToken()) << log.GetText();
        EXPECT_EQ(1900000000, server.GetTokenExpiry());
        // As the sign-in does: the server goes once the token is in, so the browser's later
        // requests (its icon) are refused instead of waiting in the listen queue.
    }
    browser.join();
    // A browser that never came (too slow to start within its time-out) leaves the login stand-in
    // waiting to accept: the test fails instead of waiting for ever.
    ::shutdown(listener, SHUT_RDWR);
    login.join();
    ::close(listener);
    EXPECT_NE(std::string::npos, dom.find("Authorization completed! Please close this window.")) << dom;
}
