// The REST action against the loopback file server: the retry loop on scripted statuses through a
// clock of the test's own, the shape of each request, TLS verification with and without the
// settings' relaxations, and a DEBUG trace that holds no secret.

#include "Fenro/HiveClient/RESTAction.h"

#include "DriverSupport/Network/DSUidPwdSettings.h"
#include "Fenro/Utils/FenroSettings.h"

#include "common/ErrorText.h"
#include "common/FileText.h"
#include "common/RecordingLogger.h"
#include "common/ResultFileServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

namespace RESTActionTestScope
{
using Talvo::DriverSupport::DSSSLSettings;
using Talvo::Fenro::RESTAction;
using Talvo::Fenro::RESTActionRetrySettings;
using TalvoTest::ErrorPrefix;

/// A clock that moves only when the action sleeps.
struct TestClock
{
    talvo_int64 m_nowMs = 0;
    std::vector<talvo_int64> m_sleeps;

    void Attach(RESTAction& io_action)
    {
        io_action.SetClock([this]() { return m_nowMs; },
                           [this](talvo_int64 in_seconds) {
                               m_sleeps.push_back(in_seconds);
                               m_nowMs += in_seconds * 1000;
                           });
    }
};

class RESTActionTest : public ::testing::Test
{
protected:
    RESTActionTest()
    {
        m_ssl.m_useSystemTrustStore = false;
        m_ssl.m_trustedCerts = m_server.CaFile();
        m_retry.m_retriableHttpCodes = { "408", "429", "502", "503", "504" };
        m_retry.m_defaultRetryIntervalSec = 30;
        m_retry.m_retryTimeoutMs = 900000;
    }

    std::unique_ptr<RESTAction> NewAction(const std::string& in_url, const RESTActionRetrySettings& in_retry,
                                          const std::vector<std::string>& in_headers = {})
    {
        m_headers = in_headers;
        std::unique_ptr<RESTAction> action(new RESTAction(in_url, "Staging", m_log, 10000, false, in_retry, m_headers));
        action->ApplySslSettings(m_ssl);
        m_clock.Attach(*action);
        return action;
    }

    size_t CountRequests(const std::string& in_path) const
    {
        size_t count = 0;
        for (const TalvoTest::ResultFileRequest& request : m_server.Requests())
        {
            count += (request.m_path == in_path) ? 1 : 0;
        }
        return count;
    }

    TalvoTest::ResultFileServer m_server;
    TalvoTest::RecordingLogger m_log{ Talvo::Support::LOG_WARNING };
    DSSSLSettings m_ssl;
    RESTActionRetrySettings m_retry;
    std::vector<std::string> m_headers;
    TestClock m_clock;
};

TEST_F(RESTActionTest, RetryWaitsAttemptsAndError)
{
    m_server.Put("f", "content");
    const RESTActionRetrySettings none;
    RESTActionRetrySettings shortLimit = m_retry;
    shortLimit.m_retryTimeoutMs = 200000;
    struct Case
    {
        const char* m_name;
        std::string m_query;
        const RESTActionRetrySettings* m_retry;
        std::vector<talvo_int64> m_sleeps;
        size_t m_attempts;
        std::string m_error;
    };
    const Case cases[] = {
        { "503 thrice, no Retry-After: the delay doubles", "fail=3", &m_retry, { 30, 60, 120 }, 4, "no error" },
        { "429 asking for 5 s: the delay stays", "fail=2&fail_status=429&retry_after=5", &m_retry, { 5, 5 }, 3,
          "no error" },
        { "500 is not listed", "fail=1&fail_status=500", &m_retry, {}, 1, "HY000|100|FenroRESTErr|Staging|500" },
        { "empty list: one request", "fail=1", &none, {}, 1, "HY000|100|FenroRESTErr|Staging|503" },
        // Fifteen minutes, not 900000 seconds: the fifth wait ends at the limit.
        { "default limit of 900000 ms", "fail=20", &m_retry, { 30, 60, 120, 240, 450 }, 5,
          "HY000|100|FenroRESTErr|Staging|503" },
        { "the last wait is cut to the limit", "fail=20", &shortLimit, { 30, 60, 110 }, 3,
          "HY000|100|FenroRESTErr|Staging|503" },
        { "a Retry-After past the limit", "fail=5&retry_after=3600", &m_retry, { 900 }, 1,
          "HY000|100|FenroRESTErr|Staging|503" },
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Each case its own path, so the server counts its failures apart.
        const std::string name = "f" + std::to_string(index++);
        m_server.Put(name, "content");
        m_clock = TestClock();
        std::unique_ptr<RESTAction> action = NewAction(m_server.Url(name, c.m_query), *c.m_retry);
        std::string body;
        EXPECT_EQ(c.m_error, ErrorPrefix([&]() { action->Get(body); }, 5));
        EXPECT_EQ(c.m_sleeps, m_clock.m_sleeps);
        EXPECT_EQ(c.m_attempts, CountRequests("/files/" + name));
        if (c.m_error == "no error")
        {
            EXPECT_EQ("content", body);
        }
    }
}

TEST_F(RESTActionTest, RequestsOfEachType)
{
    m_server.Put("doc", "document");
    const RESTActionRetrySettings none;
    const std::string base = "https://localhost:" + std::to_string(m_server.Port("https"));

    // A GET's parameter is its query; the endpoint follows the base URL.
    std::unique_ptr<RESTAction> action = NewAction(base, none);
    action->SetEndpoint("/files/doc");
    action->SetParameter("a=1&b=2");
    std::string body;
    action->Get(body);
    EXPECT_EQ("document", body);
    EXPECT_EQ(200, action->GetLastStatus());

    // A PUT of the parameter sends it as the body and adds no query.
    action->SetEndpoint("/files/put-text");
    action->SetParameter("a=1&b=2");
    action->Put(RESTAction::TEXT_PLAIN, RESTAction::ALL);
    EXPECT_EQ("a=1&b=2", TalvoTest::ReadFileText(m_server.FilesFolder() + "/put-text"));

    // So does a POST.
    action->SetEndpoint("/files/post-text");
    action->SetParameter("c=3");
    action->Post("application/x-www-form-urlencoded", RESTAction::ALL);
    EXPECT_EQ("c=3", TalvoTest::ReadFileText(m_server.FilesFolder() + "/post-text"));

    // A PUT of a local file uploads its bytes.
    const std::string local = m_server.FilesFolder() + "/../upload-source";
    std::string bytes(200000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        bytes[i] = static_cast<char>(i * 7);
    }
    std::ofstream(local, std::ios::binary) << bytes;
    action->SetEndpoint("/files/put-file");
    action->PutFile("", "", local);
    EXPECT_EQ(201, action->GetLastStatus());
    EXPECT_EQ(bytes, TalvoTest::ReadFileText(m_server.FilesFolder() + "/put-file"));

    // A path that leads through a symbolic link, at its end or above, uploads nothing: the link
    // may have been swapped in after the path was checked.
    std::filesystem::create_symlink(local, local + "-link");
    std::filesystem::create_directory(m_server.FilesFolder() + "/../real-dir");
    std::filesystem::create_directory_symlink(m_server.FilesFolder() + "/../real-dir", m_server.FilesFolder() + "/../dir-link");
    std::ofstream(m_server.FilesFolder() + "/../real-dir/inner", std::ios::binary) << "inner bytes";
    for (const std::string& linked : { local + "-link", m_server.FilesFolder() + "/../dir-link/inner" })
    {
        SCOPED_TRACE(linked);
        action->SetEndpoint("/files/put-linked");
        EXPECT_EQ("HY000|100|FenroRESTErr", ErrorPrefix([&]() { action->PutFile("", "", linked); }, 3));
        EXPECT_FALSE(std::filesystem::exists(m_server.FilesFolder() + "/put-linked"));
    }

    // A retried upload sends the whole file again, and a retried PUT the whole parameter.
    std::unique_ptr<RESTAction> retrying = NewAction(m_server.Url("put-retry", "fail=2"), m_retry);
    retrying->PutFile("", "", local);
    EXPECT_EQ(bytes, TalvoTest::ReadFileText(m_server.FilesFolder() + "/put-retry"));
    retrying = NewAction(m_server.Url("put-retry-text", "fail=1"), m_retry);
    retrying->SetParameter("whole body");
    retrying->Put(RESTAction::TEXT_PLAIN, RESTAction::ALL);
    EXPECT_EQ("whole body", TalvoTest::ReadFileText(m_server.FilesFolder() + "/put-retry-text"));
    EXPECT_EQ((std::vector<talvo_int64>{ 30, 60, 30 }), m_clock.m_sleeps);

    // DELETE removes it; a second DELETE is a 404, an error here.
    action->SetEndpoint("/files/put-file");
    action->Delete();
    EXPECT_EQ(204, action->GetLastStatus());
    EXPECT_EQ("HY000|100|FenroRESTErr|Staging|404", ErrorPrefix([&]() { action->Delete(); }, 5));

    // A 307 is success and leaves its Location.
    action->SetEndpoint("/files/doc");
    action->SetParameter("redirect=elsewhere");
    action->Get(body);
    EXPECT_EQ(307, action->GetLastStatus());
    EXPECT_EQ(base + "/files/elsewhere", action->GetLocation());

    std::vector<TalvoTest::ResultFileRequest> requests;
    for (const TalvoTest::ResultFileRequest& request : m_server.Requests())
    {
        if (std::string::npos == request.m_path.find("retry"))
        {
            requests.push_back(request);
        }
    }
    ASSERT_EQ(7u, requests.size());
    const char* const methods[] = { "GET", "PUT", "POST", "PUT", "DELETE", "DELETE", "GET" };
    for (size_t i = 0; i < requests.size(); ++i)
    {
        EXPECT_EQ(methods[i], requests[i].m_method) << i;
    }
    EXPECT_EQ("a=1&b=2", requests[0].m_query);
    EXPECT_EQ("", requests[1].m_query);
    EXPECT_EQ("", requests[2].m_query);
}

TEST_F(RESTActionTest, EncodeEscapesAllButUnreservedBytes)
{
    const RESTActionRetrySettings none;
    std::unique_ptr<RESTAction> action = NewAction(m_server.Url("x"), none);
    std::string out;
    action->Encode("a=b c/d~e-f_g.h", out);
    EXPECT_EQ("a%3Db%20c%2Fd~e-f_g.h", out);
}

TEST_F(RESTActionTest, PeersAreVerifiedUnlessTheSettingsRelaxACheck)
{
    m_server.Put("f", "content");
    const RESTActionRetrySettings none;
    struct Case
    {
        const char* m_name;
        const char* m_listener;
        std::function<void(DSSSLSettings&)> m_settings;
        std::string m_error;
    };
    const auto noChange = [](DSSSLSettings&) {};
    const Case cases[] = {
        { "CA-signed, SSL switch off", "https", noChange, "no error" },
        { "self-signed", "selfsigned", noChange, "HY000|110|DSSslErrorMessage" },
        { "self-signed allowed", "selfsigned", [](DSSSLSettings& s) { s.m_allowSelfSignedServerCert = true; },
          "no error" },
        { "name mismatch", "wrongname", noChange, "HY000|110|DSSLError" },
        { "name mismatch allowed", "wrongname", [](DSSSLSettings& s) { s.m_allowHostNameCnMismatch = true; },
          "no error" },
        { "missing CA file", "https", [](DSSSLSettings& s) { s.m_trustedCerts = "/nonexistent/ca.pem"; },
          "HY000|110|DSCaCertsFileLoadError" },
        { "system trust store lacks the test CA", "https", [](DSSSLSettings& s) { s.m_useSystemTrustStore = true; },
          "HY000|110|DSSslErrorMessage" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        DSSSLSettings saved = m_ssl;
        c.m_settings(m_ssl);
        std::unique_ptr<RESTAction> action = NewAction(m_server.Url("f", "", c.m_listener), none);
        m_ssl = saved;
        std::string body;
        EXPECT_EQ(c.m_error, ErrorPrefix([&]() { action->Get(body); }, 3));
        // A new endpoint keeps the rules.
        action->SetEndpoint("");
        EXPECT_EQ(c.m_error, ErrorPrefix([&]() { action->Get(body); }, 3));
    }

    // No settings applied at all: the system's trust store, which lacks the test CA.
    RESTAction bare(m_server.Url("f"), "", m_log, 10000, false, none, m_headers);
    std::string body;
    EXPECT_EQ("HY000|110|DSSslErrorMessage", ErrorPrefix([&]() { bare.Get(body); }, 3));
}

TEST_F(RESTActionTest, DebugTraceHoldsNoSecret)
{
    m_server.Put("secret-file", "BODY-SECRET-4");
    TalvoTest::RecordingLogger log(Talvo::Support::LOG_DEBUG);
    const RESTActionRetrySettings none;
    const std::vector<std::string> headers = { "x-amz-security-token: HEADER-SECRET-2" };
    RESTAction action(m_server.Url("secret-file", "X-Sig=QUERY-SECRET-1&set_cookie=COOKIE-SECRET-5"), "", log, 10000,
                      false, none, headers);
    action.ApplySslSettings(m_ssl);
    Talvo::DriverSupport::DSUidPwdSettings login;
    login.m_uid = "user";
    login.m_pwd = "PASSWORD-SECRET-3";
    action.ApplyUidPwdSettings(login);
    std::string body;
    action.Get(body);
    ASSERT_EQ("BODY-SECRET-4", body);

    // A redirect that libcurl follows: its text record names the target, query and all.
    RESTAction following(m_server.Url("secret-file", "redirect_to=" + m_server.Url("secret-file", "X-Sig=QUERY-SECRET-6")),
                         "", log, 10000, true, none, headers);
    following.ApplySslSettings(m_ssl);
    following.Get(body);
    ASSERT_EQ("BODY-SECRET-4", body);

    const std::string text = log.GetText();
    EXPECT_NE(std::string::npos, text.find("Issue another request to this URL"));
    EXPECT_NE(std::string::npos, text.find("Info type: CURLINFO_HEADER_OUT"));
    EXPECT_NE(std::string::npos, text.find("Authorization: **********"));
    // The Basic credential is user:PASSWORD-SECRET-3 in Base64.
    for (const char* secret : { "QUERY-SECRET-1", "HEADER-SECRET-2", "PASSWORD-SECRET-3", "dXNlcjpQQVNTV09SRC1TRUNSRVQtMw",
                                "BODY-SECRET-4", "COOKIE-SECRET-5", "QUERY-SECRET-6" })
    {
        EXPECT_EQ(std::string::npos, text.find(secret)) << secret;
    }
}
}

namespace RESTActionTestScope
{
TEST_F(RESTActionTest, StalledReplyEndsAfterTheStallTimeoutWhateverTheEndpoint)
{
    m_server.Put("slow", std::string(100000, 's'));
    const RESTActionRetrySettings none;
    struct Case
    {
        const char* m_name;
        const char* m_query;
        talvo_int32 m_stallSec;
        const char* m_error;
    };
    const Case cases[] = {
        { "no byte before the headers", "delay=4000", 1, "HY000|100|FenroRESTErr" },
        { "the body stops half-way", "stall=50000&stall_ms=4000", 1, "HY000|100|FenroRESTErr" },
        { "no stall time-out: the reply comes", "delay=1500", 0, "no error" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        std::unique_ptr<RESTAction> action =
            NewAction("https://localhost:" + std::to_string(m_server.Port("https")), none);
        action->ApplyStallTimeout(c.m_stallSec);
        // The option survives the reset of each new endpoint.
        action->SetEndpoint("/files/slow");
        action->SetParameter(c.m_query);
        std::string body;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(c.m_error, ErrorPrefix([&]() { action->Get(body); }, 3));
        const auto seconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count() /
            1000.0;
        if (0 < c.m_stallSec)
        {
            EXPECT_LT(seconds, 3.5);
        }
    }
}
}

namespace RESTActionTestScope
{
TEST_F(RESTActionTest, ResponseLimitRefusesALongerBody)
{
    m_server.Put("sized", std::string(3000000, 'b'));
    const RESTActionRetrySettings none;
    const struct
    {
        size_t m_limit;
        const char* m_error;
    } cases[] = { { 0, "no error" }, { 3000000, "no error" }, { 2999999, "HY000|100|FenroRESTErr" }, { 1, "HY000|100|FenroRESTErr" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_limit);
        std::unique_ptr<RESTAction> action = NewAction(m_server.Url("sized"), none);
        action->ApplyResponseLimit(c.m_limit);
        std::string body;
        EXPECT_EQ(c.m_error, ErrorPrefix([&]() { action->Get(body); }, 3));
    }
}
}
