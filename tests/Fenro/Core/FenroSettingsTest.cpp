// The settings records of a connection: defaults, copies (deep, but sharing the proxy, the
// private key and the connection's locks), the session tag and the transport settings log.

#include "Fenro/Utils/FenroSettings.h"

#include "DriverSupport/Network/Uri.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "common/RecordingLogger.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <thread>

using namespace Talvo::ThriftExtension;
using Talvo::Fenro::FenroSettings;
using Talvo::Support::CriticalSection;

namespace
{
bool Logged(const TalvoTest::RecordingLogger& in_log, const std::string& in_text)
{
    const auto& records = in_log.GetRecords();
    return std::any_of(records.begin(), records.end(),
                       [&](const std::string& r) { return std::string::npos != r.find(in_text); });
}

TEST(FenroSettingsTest, DefaultsOfTheRecords)
{
    CriticalSection a, b, c;
    const FenroSettings settings(&a, &b, &c);
    EXPECT_EQ(10000, settings.m_port);
    EXPECT_EQ(Talvo::Fenro::FENRO_SPARK_THRIFT_SERVER, settings.m_serverType);
    EXPECT_EQ(2, settings.m_authMech);
    EXPECT_EQ("default", settings.m_database);
    EXPECT_EQ(10000, settings.m_rowsFetchedPerBlock);
    EXPECT_EQ(60, settings.m_socketTimeout);
    EXPECT_EQ(15, settings.m_cancelTimeout);
    EXPECT_EQ(255, settings.m_defaultStringColumnLength);
    EXPECT_EQ(TE_TRANSPORT_SASL, settings.m_transportMode);
    EXPECT_FALSE(settings.m_sslSettings.m_isSslEnabled);

    const TEHTTPSettings& http = settings.m_httpSettings;
    ASSERT_EQ(2u, http.m_retryAfterSettings.size());
    EXPECT_EQ(120u, http.m_retryAfterSettings.at(429).m_timeout);
    EXPECT_EQ(900u, http.m_retryAfterSettings.at(503).m_timeout);
    EXPECT_EQ("TemporarilyUnavailable", http.m_retryAfterSettings.at(503).GetRetryTypeName());
    TERetryAfterSettings other;
    other.m_responseType = 500;
    EXPECT_EQ("", other.GetRetryTypeName());
}

TEST(FenroSettingsTest, CopiesAreDeepButShareProxyKeyAndLocks)
{
    CriticalSection a, b, c;
    FenroSettings source(&a, &b, &c);
    source.m_proxy = std::make_shared<Talvo::DriverSupport::Proxy>("proxy.example", 3128,
                                                                  Talvo::DriverSupport::DSUidPwdSettings());
    source.m_customHttpHeaders["X-A"] = "1";
    source.m_ociSettings.m_privateKey.Reset(new TEAutoEVPPKey(EVP_PKEY_new()));
    source.m_ociSettings.m_signInQuery = "state=1";
    {
        Talvo::Support::CriticalSectionLock lock(source.m_ociSettings.m_tokenLock);
        source.m_ociSettings.m_token = "tok";
    }

    CriticalSection x, y, z;
    FenroSettings copy(&x, &y, &z);
    copy = source;
    copy.m_customHttpHeaders["X-A"] = "2";
    EXPECT_EQ("1", source.m_customHttpHeaders["X-A"]);
    EXPECT_EQ(source.m_proxy.get(), copy.m_proxy.get());
    EXPECT_EQ(source.m_ociSettings.m_privateKey.Get(), copy.m_ociSettings.m_privateKey.Get());
    EXPECT_EQ(&a, copy.m_capabilityLock);
    EXPECT_EQ(&b, copy.m_errorEmulationLock);
    EXPECT_EQ(&c, copy.m_cloudFetchTestSettings.m_lock);
    // Assignment keeps the target's sign-in query; a copy starts without one and with its own
    // token lock.
    EXPECT_EQ("", copy.m_ociSettings.m_signInQuery);
    TEOCISettings constructed(source.m_ociSettings);
    EXPECT_EQ("", constructed.m_signInQuery);
    EXPECT_EQ("tok", constructed.m_token);
    EXPECT_NE(&constructed.m_tokenLock, &source.m_ociSettings.m_tokenLock);
    constructed.m_token = "other";
    EXPECT_EQ("tok", source.m_ociSettings.m_token);

    // Self-assignment changes nothing.
    const auto* key = source.m_ociSettings.m_privateKey.Get();
    source.m_ociSettings = source.m_ociSettings;
    source = *&source;
    EXPECT_EQ(key, source.m_ociSettings.m_privateKey.Get());
    EXPECT_EQ("state=1", source.m_ociSettings.m_signInQuery);
    EXPECT_EQ("1", source.m_customHttpHeaders["X-A"]);
}

TEST(FenroSettingsTest, CapabilityFlagsChangeUnderTheLock)
{
    CriticalSection a, b, c;
    FenroSettings settings(&a, &b, &c);
    a.Enter();
    std::thread writer([&] { settings.SetServerNotSupportsFetchFirst(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(settings.m_supportsFetchFirst);
    a.Leave();
    writer.join();
    EXPECT_FALSE(settings.IsCapabilitySet(settings.m_supportsFetchFirst));
}

TEST(FenroSettingsTest, SessionTagIsAFreshVersion4UuidPerSession)
{
    TalvoTest::RecordingLogger log;
    TESettings settings;
    const std::regex v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    settings.AddSessionTagHeader(log);
    const std::string first = settings.m_customHttpHeaders[THRIFT_SESSION_TAG_HEADER];
    settings.AddSessionTagHeader(log);
    const std::string second = settings.m_customHttpHeaders[THRIFT_SESSION_TAG_HEADER];
    EXPECT_TRUE(std::regex_match(first, v4)) << first;
    EXPECT_TRUE(std::regex_match(second, v4)) << second;
    EXPECT_NE(first, second);
    EXPECT_EQ(1u, settings.m_customHttpHeaders.size());
    settings.RemoveSessionTagHeader(log);
    EXPECT_TRUE(settings.m_customHttpHeaders.empty());

    TalvoTest::RecordingLogger quiet;
    settings.m_httpSettings.m_enableSessionTag = false;
    settings.AddSessionTagHeader(quiet);
    EXPECT_TRUE(settings.m_customHttpHeaders.empty());
    EXPECT_TRUE(quiet.GetRecords().empty());
}

TEST(FenroSettingsTest, TransportSettingsLogHoldsNoSecret)
{
    TalvoTest::RecordingLogger log;
    TESettings settings;
    settings.m_password = "pw-secret";
    settings.m_basicAuthCredentials = "basic-secret";
    settings.m_accessToken = "token-secret";
    settings.m_customHttpHeaders["Authorization"] = "Bearer header-secret";
    settings.m_serverSideProperties["spark.key"] = "ssp-secret";
    settings.LogSettings(log);
    for (const char* secret : { "pw-secret", "basic-secret", "token-secret", "header-secret", "ssp-secret" })
    {
        EXPECT_FALSE(Logged(log, secret)) << secret;
    }
    EXPECT_TRUE(Logged(log, "   Authorization=*****"));
    EXPECT_TRUE(Logged(log, "   spark.key=*****"));
    EXPECT_TRUE(Logged(log, "m_krbHostFQDN: _HOST"));
    EXPECT_TRUE(Logged(log, "m_tcpKeepaliveTime: 10000"));
    EXPECT_TRUE(Logged(log, "m_transportMode: SASL"));
    EXPECT_TRUE(Logged(log, "m_maxNumMultiSocketFetchHandlers: 5"));

    TalvoTest::RecordingLogger unknown;
    settings.m_transportMode = static_cast<TETransportMode>(3);
    settings.LogSettings(unknown);
    EXPECT_TRUE(Logged(unknown, "m_transportMode: UNKNOWN"));
}
}
