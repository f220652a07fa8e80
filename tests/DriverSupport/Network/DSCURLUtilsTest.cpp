// The libcurl helpers: header masking and query cutting in the debug trace, and the standardized
// errors that libcurl failures become.

#include "DriverSupport/Network/DSCURLUtils.h"

#include "DriverSupport/Core/DSSSLSettings.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Talvo::DriverSupport;
using TalvoTest::ErrorOf;

namespace
{
TEST(DSCURLUtilsTest, HideSensitiveHeadersIgnoresLetterCase)
{
    const DSSensitiveHeaderNames names = { "Authorization", "X-Token" };
    std::string out;
    DSCURLInfoHelper::HideSensitiveHeaders(
        "POST /t HTTP/1.1\r\nauthorization: Bearer abc\r\nX-TOKEN:xyz\r\nAccept: */*\r\nNoColon\r\n", names, out);
    EXPECT_EQ("POST /t HTTP/1.1\r\nauthorization: **********\nX-TOKEN: **********\nAccept: */*\r\nNoColon\r\n", out);
    DSCURLInfoHelper::HideSensitiveHeaders("A: b", DSSensitiveHeaderNames(), out);
    EXPECT_EQ("A: b", out);
}

TEST(DSCURLUtilsTest, ShownUrl)
{
    const std::pair<const char*, const char*> cases[] = {
        { "https://user:pa55@idp.example/token?x=1", "https://*****@idp.example/token" },
        { "https://user@idp.example:8443", "https://*****@idp.example:8443" },
        { "http://a@b:pw@idp.example/t", "http://*****@idp.example/t" },
        { "https://idp.example/p@th?q=@", "https://idp.example/p@th" },
        { "https://idp.example#a@b", "https://idp.example" },
        { "https://idp.example/token#fr4gment", "https://idp.example/token" },
        { "https://u:pw@idp.example/token?x=1#f", "https://*****@idp.example/token" },
        { "u:pw@proxy:8080", "*****@proxy:8080" },
        { "https://idp.example/token", "https://idp.example/token" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, DSCURLInfoHelper::ShownUrl(c.first)) << c.first;
    }
}

TEST(DSCURLUtilsTest, StripQuery)
{
    const std::pair<const char*, const char*> cases[] = {
        { "GET /token?client_secret=s&x=y HTTP/1.1\r\nHost: h\r\n", "GET /token HTTP/1.1\r\nHost: h\r\n" },
        { "https://h/p?q=1", "https://h/p" },
        { "GET /token HTTP/1.1\r\nReferer: /a?b HTTP\r\n", "GET /token HTTP/1.1\r\nReferer: /a?b HTTP\r\n" },
        { "GET http://h/p?q HTTP/1.1", "GET http://h/p HTTP/1.1" },
        { "no query", "no query" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, DSCURLInfoHelper::StripQuery(c.first)) << c.first;
    }
}

TEST(DSCURLUtilsTest, TextRecordsLoseQueriesAndHttp2HeaderValues)
{
    const DSSensitiveHeaderNames names = { "Authorization", "X-Amz-Security-Token" };
    const std::pair<const char*, const char*> cases[] = {
        { "Issue another request to this URL: 'https://h/f?X-Amz-Signature=s1&b=2'\n",
          "Issue another request to this URL: 'https://h/f'\n" },
        { "[HTTP/2] [1] [:path: /files/doc?sig=s2]\n", "[HTTP/2] [1] [:path: /files/doc]\n" },
        { "[HTTP/2] [1] [authorization: Bearer s3]\n", "[HTTP/2] [1] [authorization: **********]\n" },
        { "[HTTP/2] [3] [x-amz-security-token: s4]\n[HTTP/2] [3] [accept: */*]\n",
          "[HTTP/2] [3] [x-amz-security-token: **********]\n[HTTP/2] [3] [accept: */*]\n" },
        { "[HTTP/3] [0] [Authorization: s5]", "[HTTP/3] [0] [Authorization: **********]" },
        { "Connected to h (127.0.0.1) port 443\n", "Connected to h (127.0.0.1) port 443\n" },
        { "what? yes", "what yes" },
        { "Issue another request to this URL: 'https://h/f#fr4gment'\n", "Issue another request to this URL: 'https://h/f'\n" },
        { "Connection #0 to host h left intact\n", "Connection #0 to host h left intact\n" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, DSCURLInfoHelper::MaskTextRecord(c.first, names)) << c.first;
    }

    // The callback applies it to libcurl's text records, with the credential names and the extra ones.
    TalvoTest::RecordingLogger log(Talvo::Support::LOG_DEBUG);
    const DSSensitiveHeaderNames extra = { "X-Volume-Key" };
    DSCURLDebugTraceContext context;
    context.m_logger = &log;
    context.m_sensitiveHeaderNames = &extra;
    std::string text = "[HTTP/2] [1] [cookie: s6]\n[HTTP/2] [1] [x-volume-key: s7]\nIssue another request to this "
                       "URL: 'https://h/g?token=s8'\n";
    DSCURLDebugCallback(nullptr, CURLINFO_TEXT, &text[0], text.size(), &context);
    for (const char* secret : { "s6", "s7", "s8" })
    {
        EXPECT_EQ(std::string::npos, log.GetText().find(secret)) << secret;
    }
    EXPECT_NE(std::string::npos, log.GetText().find("[HTTP/2] [1] [x-volume-key: **********]"));
}

TEST(DSCURLUtilsTest, DebugCallbackMasksAndCounts)
{
    TalvoTest::RecordingLogger log(Talvo::Support::LOG_DEBUG);
    const DSSensitiveHeaderNames extra = { "X-Api-Key" };
    DSCURLDebugTraceContext context;
    context.m_logger = &log;
    context.m_sensitiveHeaderNames = &extra;
    std::string out = "GET /a?code=c0de HTTP/1.1\r\nx-api-key: k3y\r\nCookie: c00kie\r\nProxy-Authorization: Basic pr0xy\r\n";
    std::string in = "HTTP/1.1 200 OK\r\nset-cookie: s3ssion\r\n";
    std::string body = "{\"access_token\":\"b0dy\"}";
    std::string tls = "\x16\x03\x01secr3t";
    DSCURLDebugCallback(nullptr, CURLINFO_HEADER_OUT, &out[0], out.size(), &context);
    DSCURLDebugCallback(nullptr, CURLINFO_HEADER_IN, &in[0], in.size(), &context);
    DSCURLDebugCallback(nullptr, CURLINFO_DATA_IN, &body[0], body.size(), &context);
    DSCURLDebugCallback(nullptr, CURLINFO_DATA_OUT, &body[0], body.size(), &context);
    DSCURLDebugCallback(nullptr, CURLINFO_SSL_DATA_OUT, &tls[0], tls.size(), &context);
    DSCURLDebugCallback(nullptr, CURLINFO_END, &tls[0], 0, &context);
    const std::string text = log.GetText();
    for (const char* secret : { "c0de", "k3y", "c00kie", "pr0xy", "s3ssion", "b0dy", "secr3t" })
    {
        EXPECT_EQ(std::string::npos, text.find(secret)) << secret;
    }
    EXPECT_NE(std::string::npos, text.find("Info data: \nGET /a HTTP/1.1\r\nx-api-key: **********\nCookie: **********\n"));
    EXPECT_NE(std::string::npos, text.find("set-cookie: **********"));
    EXPECT_NE(std::string::npos, text.find("Byte size: \n23"));
    EXPECT_NE(std::string::npos, text.find("Byte size: \n9"));
    EXPECT_NE(std::string::npos, text.find("Info type: CURLINFO_END"));

    // The connection's secrets wherever a peer echoed them, through the context's masking.
    context.m_maskSecrets = [](const std::string& in_text) {
        std::string text = in_text;
        for (size_t at = text.find("ech0"); std::string::npos != at; at = text.find("ech0"))
        {
            text.replace(at, 4, "*****");
        }
        return text;
    };
    std::string echoed = "HTTP/1.1 401 Unauthorized\r\nX-Echo: Basic ech0\r\n";
    std::string note = "Issue another request: ech0\n";
    DSCURLDebugCallback(nullptr, CURLINFO_HEADER_IN, &echoed[0], echoed.size(), &context);
    DSCURLDebugCallback(nullptr, CURLINFO_TEXT, &note[0], note.size(), &context);
    EXPECT_EQ(std::string::npos, log.GetText().find("ech0"));
    EXPECT_NE(std::string::npos, log.GetText().find("X-Echo: Basic *****"));

    // Below DEBUG nothing is written.
    TalvoTest::RecordingLogger quiet(Talvo::Support::LOG_INFO);
    context.m_logger = &quiet;
    DSCURLDebugCallback(nullptr, CURLINFO_HEADER_OUT, &out[0], out.size(), &context);
    EXPECT_TRUE(quiet.GetRecords().empty());
    EXPECT_EQ(0, DSCURLDebugCallback(nullptr, CURLINFO_TEXT, &out[0], out.size(), nullptr));
}

TEST(DSCURLUtilsTest, LogVersionInfo)
{
    TalvoTest::RecordingLogger log(Talvo::Support::LOG_DEBUG);
    DSCURLInfoHelper::LogCURLVersionInfo(log);
    const std::string text = log.GetText();
    EXPECT_NE(std::string::npos, text.find("version: " + std::string(curl_version_info(CURLVERSION_NOW)->version)));
    EXPECT_NE(std::string::npos, text.find("CURL_VERSION_SSL: ENABLED"));
    EXPECT_NE(std::string::npos, text.find("CURL_VERSION_HTTPS_PROXY: "));
}

struct ErrorCase
{
    const char* m_name;
    CURLcode m_code;
    bool m_ssl;
    bool m_standardize;
    bool m_caFileThere;
    Talvo::DriverSupport::DSMinTLSVersion m_minTls;
    const char* m_result;
};

TEST(DSCURLUtilsTest, StandardizedErrors)
{
    TalvoTest::TempDirectory folder;
    const std::string caFile = folder.File("ca.pem");
    std::ofstream(caFile) << "x";
    const ErrorCase cases[] = {
        { "handshake failure", CURLE_SSL_CONNECT_ERROR, true, true, true, DS_MIN_TLS_1_3,
          "HY000|110|DSSslConnectErrorLowerThanMinTls|TLS 1.3" },
        { "receive error without SSL", CURLE_RECV_ERROR, false, true, true, DS_MIN_TLS_1_2, "HY000|110|DSCurlRecvError" },
        { "nothing received without SSL", CURLE_GOT_NOTHING, false, true, true, DS_MIN_TLS_1_2, "HY000|110|DSCurlRecvError" },
        { "receive error with SSL passes", CURLE_RECV_ERROR, true, true, true, DS_MIN_TLS_1_2, "no error" },
        { "client certificate", CURLE_SSL_CERTPROBLEM, true, true, true, DS_MIN_TLS_1_2,
          "HY000|110|DSClientCertOrKeyFileLoadError" },
        { "verification with a missing CA file", CURLE_PEER_FAILED_VERIFICATION, true, true, false, DS_MIN_TLS_1_2,
          "HY000|110|DSSslNoCaError" },
        { "verification undetermined", CURLE_PEER_FAILED_VERIFICATION, true, true, true, DS_MIN_TLS_1_2,
          "HY000|110|DSSLError|undetermined error." },
        { "bad CA file", CURLE_SSL_CACERT_BADFILE, true, true, true, DS_MIN_TLS_1_2, "HY000|110|DSCaCertsFileLoadError" },
        { "other codes pass", CURLE_COULDNT_CONNECT, true, true, true, DS_MIN_TLS_1_2, "no error" },
        { "standardization off", CURLE_SSL_CACERT_BADFILE, true, false, true, DS_MIN_TLS_1_2, "no error" },
    };
    TalvoTest::RecordingLogger log;
    for (const ErrorCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        DSSSLSettings settings;
        settings.m_isSslEnabled = c.m_ssl;
        settings.m_enableErrorMessageStandardization = c.m_standardize;
        settings.m_useSystemTrustStore = false;
        settings.m_trustedCerts = c.m_caFileThere ? caFile : folder.File("missing.pem");
        settings.m_minTlsVersion = c.m_minTls;
        EXPECT_EQ(c.m_result, ErrorOf([&] { CheckAndThrowStandardizedError(c.m_code, settings, log, nullptr); }));
    }

    // With the new messages allowed, libcurl's own text; otherwise the recorded verification error.
    DSSSLSettings settings;
    settings.m_useSystemTrustStore = false;
    settings.m_trustedCerts = caFile;
    settings.m_allowSslNewErrorMessage = true;
    EXPECT_EQ("HY000|110|DSSLError|SSL certificate problem",
              ErrorOf([&] { CheckAndThrowStandardizedError(CURLE_PEER_FAILED_VERIFICATION, settings, log, "SSL certificate problem"); }));
    settings.m_allowSslNewErrorMessage = false;
    settings.m_certVerifyError = 18;
    EXPECT_EQ("HY000|110|DSSslErrorMessage|self-signed certificate",
              ErrorOf([&] { CheckAndThrowStandardizedError(CURLE_PEER_FAILED_VERIFICATION, settings, log, nullptr); }));
}

TEST(DSCURLUtilsTest, AutoCurlListAndTraceLogger)
{
    DSAutoCurlList list;
    list.AppendHeader("Content-Type", "text/plain");
    list.AppendLine("Metadata: true");
    ASSERT_NE(nullptr, list.Get());
    EXPECT_STREQ("Content-Type: text/plain", list.Get()->data);
    EXPECT_STREQ("Metadata: true", list.Get()->next->data);

    TalvoTest::RecordingLogger log;
    {
        DSAutoTraceLogger scope(&log, "done with the request");
    }
    ASSERT_EQ(3u, log.GetRecords().size());
    EXPECT_EQ("TRACE Talvo::DriverSupport::DSAutoTraceLogger::~DSAutoTraceLogger: done with the request",
              log.GetRecords()[2]);
}
}
