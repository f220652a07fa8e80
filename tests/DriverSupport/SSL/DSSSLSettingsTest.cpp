// SSL settings with their defaults and key prefixes, the minimum TLS version as an OpenSSL floor,
// and the standardized and detailed SSL errors.

#include "DriverSupport/Core/DSSSLSettings.h"

#include "DSI/Client/ConnectionSetting.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSCredentialProperties.h"
#include "DriverSupport/DSTestSupport.h"
#include "DriverSupport/Network/Uri.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

using namespace Talvo::DriverSupport;
using Talvo::Support::talvo_wstring;
using DSTest::ErrorOf;
using DSTest::Settings;

namespace
{
// Reads SSL settings from connection keys and checks what each key changes and under which
// condition, then exercises the SSL helper functions directly, partly on real OpenSSL contexts.
// Fixture tests go through Read, which starts from default settings at each call. The logger is
// shared by all reads of one test, so its records add up. The property objects are built from one
// another and therefore depend on their declaration order. Expected failures are compared as text
// made by ErrorOf, with the SQLSTATE, native code, message key and parameters separated by bars.
class DSSSLSettingsTest : public ::testing::Test
{
protected:
    // in_forced turns SSL on without an SSL key. The returned settings point to m_log, so they
    // must not outlive the fixture.
    DSSSLSettings Read(DSTest::Pairs in_settings, const DSSSLProperties& in_ssl, bool in_forced = false)
    {
        DSSSLSettings settings;
        DSConnectionUtils::ReadSslConnectionSettings(Settings(in_settings), settings, m_log, in_ssl, in_forced,
                                                     m_properties, nullptr);
        return settings;
    }

    TalvoTest::RecordingLogger m_log;
    DSConnectionSettingProperties m_properties;
    DSEncryptionProperties m_encryption;
    // Built from m_encryption and pointed to by m_plain, so it has to stay declared between the
    // two.
    DSUidPwdProperties m_clientKey{m_encryption, L"ClientPrivateKey", L"ClientPrivateKeyPWD", L"EncClientKeyPWD", false};
    DSSSLProperties m_plain{&m_clientKey, L"", nullptr, true, true, false};
};

TEST_F(DSSSLSettingsTest, SslOffKeepsTheDefaults)
{
    // Both extra keys differ from the defaults, so the checks below would notice if they were read
    // while SSL is off.
    const DSSSLSettings settings = Read({{"AllowSelfSignedServerCert", "1"}, {"TrustedCerts", "/x"}}, m_plain);
    EXPECT_EQ(&m_log, settings.m_logger);
    EXPECT_TRUE(settings.m_allowDetailedSslErrorMessages);
    EXPECT_FALSE(settings.m_isSslEnabled);
    EXPECT_FALSE(settings.m_allowSelfSignedServerCert);
    EXPECT_EQ("", settings.m_trustedCerts);
    // The revocation list cache and its lock are attached only once SSL is on, although the cache
    // switch itself defaults to true.
    EXPECT_EQ(nullptr, settings.m_crlLock);
    EXPECT_EQ(nullptr, settings.m_crlCache);
    EXPECT_TRUE(settings.m_enableCrlCache);
    EXPECT_TRUE(settings.m_enableErrorMessageStandardization);
    EXPECT_EQ(DS_MIN_TLS_1_2, settings.m_minTlsVersion);
}

TEST_F(DSSSLSettingsTest, ForcedSslWithNothingElse)
{
    const DSSSLSettings settings = Read({}, m_plain, true);
    EXPECT_TRUE(settings.m_isSslEnabled);
    // With no TrustedCerts given, the trust file falls back to cacerts.pem in the library's
    // directory, whose path already ends in a slash.
    EXPECT_EQ(DSTest::Narrow(DSProductHelper::GetDirectoryPath()) + "cacerts.pem", settings.m_trustedCerts);
    EXPECT_FALSE(settings.m_checkCertRevocation);
    EXPECT_EQ(DS_MIN_TLS_1_2, settings.m_minTlsVersion);
    EXPECT_NE(nullptr, settings.m_crlLock);
    EXPECT_NE(nullptr, settings.m_crlCache);
    // Two separate reads give the same cache pointer, so the cache is shared between settings
    // objects and access to it needs the lock.
    EXPECT_EQ(settings.m_crlCache, Read({}, m_plain, true).m_crlCache);
}

TEST_F(DSSSLSettingsTest, SwitchesAndTheirConditions)
{
    DSSSLSettings settings = Read({{"SSL", "1"}, {"UseSystemTrustStore", "1"}, {"IsSystemTrustStoreAlwaysAllowSelfSigned", "1"},
                                   {"AllowSelfSignedServerCert", "0"}, {"TrustedCerts", "/x"}, {"UseWincrypt", "0"},
                                   {"EnableCRLCache", "0"}, {"Min_TLS", " 1.3 "}},
                                  m_plain);
    // Windows-only switches: accepted, reported once, no effect on verification.
    EXPECT_FALSE(settings.m_allowSelfSignedServerCert);
    // Counts matching records instead of stopping at the first, so a notice split per switch or
    // written twice would fail.
    int reported = 0;
    for (const std::string& record : m_log.GetRecords())
    {
        reported += (std::string::npos !=
                     record.find("Not supported on this platform, accepted without effect: UseWincrypt, EnableCRLCache, "
                                 "IsSystemTrustStoreAlwaysAllowSelfSigned"))
                        ? 1
                        : 0;
    }
    EXPECT_EQ(1, reported);
    // The system trust store wins over the TrustedCerts path that was given with it.
    EXPECT_EQ("", settings.m_trustedCerts);
    EXPECT_FALSE(settings.m_useWincrypt);
    // EnableCRLCache=0 is honoured while UseWincrypt is 0; the next read shows that with
    // UseWincrypt=1 the cache stays on.
    EXPECT_FALSE(settings.m_enableCrlCache);
    // The blanks around 1.3 are trimmed before the version is parsed.
    EXPECT_EQ(DS_MIN_TLS_1_3, settings.m_minTlsVersion);

    settings = Read({{"SSL", "1"}, {"UseSystemTrustStore", "1"}, {"UseWincrypt", "1"}, {"EnableCRLCache", "0"}}, m_plain);
    EXPECT_TRUE(settings.m_enableCrlCache);

    settings = Read({{"SSL", "1"}, {"AcceptUndeterminedRevocation", "1"}, {"CheckCertRevocation", "0"}}, m_plain);
    // Accepting an undetermined revocation status counts only when revocation is checked at all,
    // so the flag stays false here.
    EXPECT_FALSE(settings.m_acceptUndeterminedRevocation);
    settings = Read({{"SSL", "1"}, {"AcceptUndeterminedRevocation", "1"}, {"CheckCertRevocation", "1"}}, m_plain);
    EXPECT_TRUE(settings.m_acceptUndeterminedRevocation);
}

TEST_F(DSSSLSettingsTest, AlternatePrefixAndTwoWay)
{
    // Passed by address below, so it must stay alive as long as the properties that point to it.
    const talvo_wstring alternate(L"");
    const DSSSLProperties prefixed(&m_clientKey, L"Svc_", &alternate, false, false, false);
    const DSSSLSettings settings =
        Read({{"Svc_SSL", "1"}, {"AllowHostNameCNMismatch", "1"}, {"TwoWaySSL", "1"}}, prefixed);
    // This key was given without the Svc_ prefix and is still found, through the alternate prefix.
    EXPECT_TRUE(settings.m_allowHostNameCnMismatch);
    // TwoWaySSL was given in the same unprefixed way, yet these properties do not take it up, and
    // no client certificate is demanded.
    EXPECT_FALSE(settings.m_twoWaySsl);
    // The SSL switch itself needs its prefix: the plain key leaves SSL off.
    EXPECT_FALSE(Read({{"SSL", "1"}}, prefixed).m_isSslEnabled);

    // Two-way SSL makes the client certificate mandatory, and the error names the missing key.
    EXPECT_EQ("28000|2|DSIReqSettingNotFound|ClientCert",
              ErrorOf([&] { Read({{"SSL", "1"}, {"TwoWaySSL", "1"}}, m_plain); }));
    const DSSSLSettings twoWay = Read({{"SSL", "1"}, {"TwoWaySSL", "1"}, {"ClientCert", "/c.pem"},
                                       {"ClientPrivateKey", "/k.pem"}, {"ClientPrivateKeyPWD", "kp"}},
                                      m_plain);
    EXPECT_EQ("/c.pem", twoWay.m_clientCert);
    EXPECT_EQ("/k.pem", twoWay.m_clientPrivateKey);
    EXPECT_EQ("kp", twoWay.m_clientPrivateKeyPwd);
    const DSSSLProperties noKeys(nullptr, L"", nullptr, true, false, false);
    // ClientCert is missing here too, but the error is about the key properties, so their absence
    // is noticed first.
    EXPECT_EQ("HY000|110|DSClientPrivateKeyPropsNeededError",
              ErrorOf([&] { Read({{"SSL", "1"}, {"TwoWaySSL", "1"}}, noKeys); }));
}

TEST_F(DSSSLSettingsTest, MarkingForPrompts)
{
    DSResponseMap responses;
    DSConnectionUtils::UpdateSslConnectionSettings(Settings({{"TwoWaySSL", "1"}}), responses, m_log, m_plain,
                                                   m_properties);
    EXPECT_EQ(9u, responses.size());
    EXPECT_TRUE(responses.find(talvo_wstring(L"ClientCert"))->second->IsRequired());
    // The key's password is offered without being demanded, since a private key file need not be
    // encrypted.
    EXPECT_FALSE(responses.find(talvo_wstring(L"ClientPrivateKeyPWD"))->second->IsRequired());
}

TEST(DSCommonSSLUtilsTest, ParseMinTls)
{
    // A single digit is the position in the version list, so 0 means 1.0 and 3 means 1.3. Unknown
    // and empty texts are expected to leave the version alone.
    const std::pair<const char*, DSMinTLSVersion> cases[] = {
        {" 1.2 ", DS_MIN_TLS_1_2}, {"UNRESTRICTED", DS_MIN_TLS_UNRESTRICTED}, {"0", DS_MIN_TLS_1_0},
        {"1", DS_MIN_TLS_1_1}, {"3", DS_MIN_TLS_1_3}, {"1.4", DS_MIN_TLS_1_1}, {"TLSv1.2", DS_MIN_TLS_1_1},
        {"", DS_MIN_TLS_1_1},
    };
    for (const auto& c : cases)
    {
        // Starting from 1.1 makes an untouched result visible: "1.4" still shows 1.1, while " 1.2
        // " changes it to 1.2.
        DSMinTLSVersion version = DS_MIN_TLS_1_1;
        DSCommonSSLUtils::ParseMinTlsVersion(talvo_wstring(c.first), version);
        EXPECT_EQ(c.second, version) << c.first;
    }
}

TEST(DSCommonSSLUtilsTest, TheMinimumIsTheFloor)
{
    // Each higher floor keeps the bits of the lower one and adds one more: 0x04000000 for 1.1,
    // 0x10000000 for 1.2 and 0x08000000 for 1.3, which sums to 0x1E000000.
    EXPECT_EQ(0x02000000ul, DSCommonSSLUtils::GetSSslProtocolVersionRestrictionFlag(DS_MIN_TLS_1_0));
    EXPECT_EQ(0x06000000ul, DSCommonSSLUtils::GetSSslProtocolVersionRestrictionFlag(DS_MIN_TLS_1_1));
    EXPECT_EQ(0x16000000ul, DSCommonSSLUtils::GetSSslProtocolVersionRestrictionFlag(DS_MIN_TLS_1_2));
    EXPECT_EQ(0x1E000000ul, DSCommonSSLUtils::GetSSslProtocolVersionRestrictionFlag(DS_MIN_TLS_1_3));
    // As flags, unrestricted equals the 1.0 floor; as a minimum version below it becomes 0, which
    // OpenSSL takes as the lowest version it supports.
    EXPECT_EQ(0x02000000ul, DSCommonSSLUtils::GetSSslProtocolVersionRestrictionFlag(DS_MIN_TLS_UNRESTRICTED));

    const std::pair<DSMinTLSVersion, int> floors[] = {
        {DS_MIN_TLS_1_0, TLS1_VERSION}, {DS_MIN_TLS_1_1, TLS1_1_VERSION}, {DS_MIN_TLS_1_2, TLS1_2_VERSION},
        {DS_MIN_TLS_1_3, TLS1_3_VERSION}, {DS_MIN_TLS_UNRESTRICTED, 0},
    };
    for (const auto& floor : floors)
    {
        // A fresh context for each floor keeps an earlier setting from satisfying a later check.
        SSL_CTX* context = SSL_CTX_new(TLS_client_method());
        ASSERT_NE(nullptr, context);
        EXPECT_TRUE(DSCommonSSLUtils::SetMinProtocolVersion(context, floor.first));
        EXPECT_EQ(floor.second, SSL_CTX_get_min_proto_version(context)) << floor.first;
        SSL_CTX_free(context);
    }
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    // The value 7 matches no enumerator and must be refused, not passed on as some default.
    EXPECT_FALSE(DSCommonSSLUtils::SetMinProtocolVersion(context, static_cast<DSMinTLSVersion>(7)));
    SSL_CTX_free(context);
}

TEST(DSCommonSSLUtilsTest, Errors)
{
    EXPECT_EQ("HY000|110|DSSslConnectErrorLowerThanMinTls|TLS 1.2",
              ErrorOf([] { DSCommonSSLUtils::ThrowStandardizedSslConnectError(DS_MIN_TLS_1_2, 110); }));
    // A version without a name is reported by its number, so the message can still be built.
    EXPECT_EQ("HY000|200|DSSslConnectErrorLowerThanMinTls|Internal TLS version 7",
              ErrorOf([] { DSCommonSSLUtils::ThrowStandardizedSslConnectError(static_cast<DSMinTLSVersion>(7), 200); }));
    // Without a floor there is no version to name, so a different message without a parameter is
    // used.
    EXPECT_EQ("HY000|110|DSSslConnectErrorSsl2AndSsl3NotAllowed",
              ErrorOf([] { DSCommonSSLUtils::ThrowStandardizedSslConnectError(DS_MIN_TLS_UNRESTRICTED, 110); }));
    DSSSLSettings settings;
    settings.m_minTlsVersion = DS_MIN_TLS_1_3;
    // The overload for settings takes the floor from them and uses native code 110.
    EXPECT_EQ("HY000|110|DSSslConnectErrorLowerThanMinTls|TLS 1.3",
              ErrorOf([&] { DSCommonSSLUtils::ThrowStandardizedSslConnectError(settings); }));
    // The recorded verification error is still zero, so the call returns normally.
    EXPECT_EQ("no error", ErrorOf([&] { DSCommonSSLUtils::CheckAndThrowDetailedSSLErrorException(settings); }));
    settings.m_certVerifyError = X509_V_ERR_CERT_HAS_EXPIRED;
    // The parameter is OpenSSL's own text for the recorded error code.
    EXPECT_EQ("HY000|110|DSSslErrorMessage|certificate has expired",
              ErrorOf([&] { DSCommonSSLUtils::CheckAndThrowDetailedSSLErrorException(settings); }));
    // OpenSSL returns -1 when it cannot reserve an index. The settings are attached to a TLS
    // session under this one, so a negative value would leave the verification callback without
    // them.
    EXPECT_GE(DSCommonSSLUtils::GetSslSettingsUserDataIdx(), 0);
}
}
