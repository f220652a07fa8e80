// Logins with plain or encrypted passwords, ports, and the HTTP proxy settings.

#include "DriverSupport/Core/DSConnectionUtils.h"

#include "DSI/Client/ConnectionSetting.h"
#include "DriverSupport/Core/DSCredentialProperties.h"
#include "DriverSupport/DSTestSupport.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "DriverSupport/Network/Uri.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

using namespace Talvo::DriverSupport;
using Talvo::Support::talvo_wstring;
using DSTest::ErrorOf;
using DSTest::Settings;

namespace
{
// As a string literal the array ends in a null byte that is not part of the pass phrase. It has
// static storage, so it outlives every properties object built from it.
const unsigned char PASS_PHRASE[] = "a pass phrase from a setting";

DSEncryptionProperties Encryption()
{
    DSEncryptionProperties properties;
    properties.m_passPhrase = PASS_PHRASE;
    // Subtracts the closing null byte; counting it in would make a different pass phrase.
    properties.m_passPhraseLength = sizeof(PASS_PHRASE) - 1;
    return properties;
}

// Produces the hex text a user would put in an encrypted setting. It uses the same Encryption()
// values that the readers get, since otherwise they couldn't decrypt it.
std::string Encrypted(const std::string& in_plain)
{
    std::string hex;
    DSEncryptionUtils::EncryptToHex(in_plain, hex, Encryption(), false);
    return hex;
}

// The framework builds a new fixture for each test, so log records and properties don't carry over
// from one test to the next.
class DSCredentialSettingsTest : public ::testing::Test
{
protected:
    TalvoTest::RecordingLogger m_log;
    DSConnectionSettingProperties m_properties;
};

// Covers the order in which a password is sought: the plain key, then the encrypted one, then an
// error if the setting is required.
TEST_F(DSCredentialSettingsTest, PlainPasswordWinsOverEncrypted)
{
    const std::string cipher = Encrypted("decrypted");
    // The object carries the key names and the pass phrase in and the password out, in m_value.
    // Each case builds its own, so that an earlier result can't pass for a new one.
    DSEncryptedConfigProperties both(Encryption(), L"PWD", L"EncryptedPWD", false);
    EXPECT_TRUE(DSConnectionUtils::ReadEncryptedConfigSetting(
        Settings({{"PWD", "plain"}, {"EncryptedPWD", cipher.c_str()}}), both, m_log, m_properties));
    EXPECT_EQ("plain", both.m_value);
    DSEncryptedConfigProperties encryptedOnly(Encryption(), L"PWD", L"EncryptedPWD", false);
    EXPECT_TRUE(DSConnectionUtils::ReadEncryptedConfigSetting(Settings({{"EncryptedPWD", cipher.c_str()}}),
                                                              encryptedOnly, m_log, m_properties));
    EXPECT_EQ("decrypted", encryptedOnly.m_value);
    // With neither key supplied, the error names the plain key PWD and not EncryptedPWD.
    DSEncryptedConfigProperties required(Encryption(), L"PWD", L"EncryptedPWD", true);
    EXPECT_EQ("28000|2|DSIReqSettingNotFound|PWD", ErrorOf([&] {
                  DSConnectionUtils::ReadEncryptedConfigSetting(Settings({}), required, m_log, m_properties);
              }));
    // An encrypted value without a pass phrase is an error even though the setting is optional, so
    // a login can't silently go on without its password.
    DSEncryptedConfigProperties noKey(DSEncryptionProperties(), L"PWD", L"EncryptedPWD", false);
    EXPECT_EQ("HY000|110|DSOpenSSLDecryptKeyMissingErr", ErrorOf([&] {
                  DSConnectionUtils::ReadEncryptedConfigSetting(Settings({{"EncryptedPWD", cipher.c_str()}}), noKey,
                                                                m_log, m_properties);
              }));
}

// A login can have prefixed keys, such as Svc_UID, with a second set of properties to fall back
// on.
TEST_F(DSCredentialSettingsTest, PrefixedLoginFallsBackToTheUnprefixedKeys)
{
    const DSUidPwdProperties plain(Encryption(), L"UID", L"PWD", L"EncPWD", true);
    // The fallback is handed over by address, so plain has to live as long as prefixed is used.
    const DSUidPwdProperties prefixed(Encryption(), L"UID", L"PWD", L"EncPWD", true, L"Svc_", &plain);
    DSUidPwdSettings login;
    // No Svc_ key is supplied here, so both values come from the fallback.
    DSConnectionUtils::ReadUidPwdConnectionSettings(Settings({{"UID", "u"}, {"PWD", "p"}}), login, m_log, prefixed,
                                                    m_properties);
    EXPECT_EQ("u", login.m_uid);
    EXPECT_EQ("p", login.m_pwd);

    DSUidPwdSettings own;
    // A prefixed value beats an unprefixed one even when it is the encrypted form: sp comes from
    // Svc_EncPWD although a plain PWD is present. The temporary behind c_str() lives until the end
    // of the whole statement, long enough for Settings to convert it.
    DSConnectionUtils::ReadUidPwdConnectionSettings(
        Settings({{"Svc_UID", "su"}, {"Svc_EncPWD", Encrypted("sp").c_str()}, {"UID", "u"}, {"PWD", "p"}}), own, m_log,
        prefixed, m_properties);
    EXPECT_EQ("su", own.m_uid);
    EXPECT_EQ("sp", own.m_pwd);

    DSUidPwdSettings none;
    // The user id is found through the fallback but no password is found at all. The error then
    // names the prefixed key, not PWD.
    EXPECT_EQ("28000|2|DSIReqSettingNotFound|Svc_PWD", ErrorOf([&] {
                  DSConnectionUtils::ReadUidPwdConnectionSettings(Settings({{"UID", "u"}}), none, m_log, prefixed,
                                                                  m_properties);
              }));
}

// Marking a login for prompting looks only at which keys are present.
TEST_F(DSCredentialSettingsTest, MarkingTheLogin)
{
    const DSUidPwdProperties required(Encryption(), L"UID", L"PWD", L"EncPWD", true);
    DSResponseMap responses;
    DSConnectionUtils::UpdateUidPwdConnectionSettings(Settings({}), responses, required, m_log, m_properties);
    // The responses are for the user id and the password; the encrypted key gets none of its own.
    ASSERT_EQ(2u, responses.size());
    EXPECT_TRUE(responses.begin()->second->IsRequired());
    DSResponseMap withEncrypted;
    // AB was not produced by Encrypted, yet it is enough to make PWD optional. UID is still
    // missing and stays required.
    DSConnectionUtils::UpdateUidPwdConnectionSettings(Settings({{"EncPWD", "AB"}}), withEncrypted, required, m_log,
                                                      m_properties);
    EXPECT_FALSE(withEncrypted.find(talvo_wstring(L"PWD"))->second->IsRequired());
    EXPECT_TRUE(withEncrypted.find(talvo_wstring(L"UID"))->second->IsRequired());
}

// A port must be a whole number from 0 to 65535. Bad text raises an error by default, even for an
// optional port.
TEST_F(DSCredentialSettingsTest, Ports)
{
    struct Case
    {
        const char* m_text;
        bool m_valid;
        talvo_uint16 m_port;
    };
    // 65535 and 65536 sit on either side of the limit. A leading plus sign is accepted, while
    // trailing letters are not. The last row is too large even for 64 bits, so the conversion has
    // to notice overflow and not wrap round to a valid port.
    const Case cases[] = {
        {"0", true, 0}, {"65535", true, 65535}, {"+443", true, 443}, {"65536", false, 0}, {"-1", false, 0},
        {"12x", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        // A marker value: after both failing calls below the port must still be 7.
        talvo_uint16 port = 7;
        if (c.m_valid)
        {
            EXPECT_TRUE(DSConnectionUtils::ReadPort(Settings({{"Port", c.m_text}}), port, false, m_log, m_properties, L"Port"));
            EXPECT_EQ(c.m_port, port);
            continue;
        }
        EXPECT_EQ("HY000|110|DSInvalidPortError|Port", ErrorOf([&] {
                      DSConnectionUtils::ReadPort(Settings({{"Port", c.m_text}}), port, false, m_log, m_properties, L"Port");
                  }));
        // With ThrowIfInvalidPort set to 0, the same bad text gives a false return instead of an
        // exception.
        EXPECT_FALSE(DSConnectionUtils::ReadPort(Settings({{"Port", c.m_text}, {"ThrowIfInvalidPort", "0"}}), port,
                                                 false, m_log, m_properties, L"Port"));
        EXPECT_EQ(7, port);
    }
    talvo_uint16 port = 7;
    // A port that is absent and optional is simply not found, which is no error.
    EXPECT_FALSE(DSConnectionUtils::ReadPort(Settings({}), port, false, m_log, m_properties, L"Port"));
}

// Whether a proxy is used depends on UseProxy or, when that is absent, on a default held in the
// properties.
TEST_F(DSCredentialSettingsTest, Proxy)
{
    const DSHttpProxyProperties off(Encryption(), L"UseProxy", L"ProxyHost", L"ProxyPort", L"ProxyUID", L"ProxyPWD",
                                    L"EncProxyPWD", false, false, false, L"NonProxyHosts");
    // A host alone doesn't switch the proxy on: UseProxy is absent and the default here is off, so
    // the result is empty.
    EXPECT_FALSE(DSConnectionUtils::ReadHttpProxySettings(Settings({{"ProxyHost", "h"}}), m_log, off, m_properties));

    const auto proxy = DSConnectionUtils::ReadHttpProxySettings(
        Settings({{"UseProxy", "1"}, {"ProxyHost", "proxy.example"}, {"ProxyPort", "3128"}, {"ProxyUID", "pu"},
                  {"ProxyPWD", "pp"}}),
        m_log, off, m_properties);
    // Stops the test on an empty result, because the next lines dereference it.
    ASSERT_TRUE(proxy);
    // One string checks the host, port and login together.
    EXPECT_EQ("http://pu:pp@proxy.example:3128", proxy->PrettyPrint(true));
    EXPECT_EQ("", proxy->GetIgnoreList());

    // Differs from the earlier properties only in the middle one of the three flags, which makes
    // the proxy the default. A missing host then becomes an error even without UseProxy.
    const DSHttpProxyProperties onByDefault(Encryption(), L"UseProxy", L"ProxyHost", L"ProxyPort", L"ProxyUID",
                                            L"ProxyPWD", L"EncProxyPWD", false, true, false, L"NonProxyHosts");
    EXPECT_EQ("28000|2|DSIReqSettingNotFound|ProxyHost",
              ErrorOf([&] { DSConnectionUtils::ReadHttpProxySettings(Settings({}), m_log, onByDefault, m_properties); }));
    DSResponseMap responses;
    DSConnectionUtils::UpdateHttpProxyConnectionSettings(Settings({}), responses, m_log, onByDefault, m_properties);
    // Until UseProxy is supplied only one response is made, although the default is on. Once it is
    // true, the host and port appear and are required.
    EXPECT_EQ(1u, responses.size());
    DSResponseMap on;
    DSConnectionUtils::UpdateHttpProxyConnectionSettings(Settings({{"UseProxy", "true"}}), on, m_log, onByDefault,
                                                         m_properties);
    EXPECT_TRUE(on.find(talvo_wstring(L"ProxyHost"))->second->IsRequired());
    EXPECT_TRUE(on.find(talvo_wstring(L"ProxyPort"))->second->IsRequired());

    // A control character in the host is refused by the key's name; the value is not echoed.
    for (const char* host : { "proxy\r\nX-Injected: 1", "proxy\n", "pro\txy", "proxy\x7F" })
    {
        // The inputs put control characters in the middle and at the end, so trimming the text
        // would not be enough to pass. 0x7F lies above the printable ASCII range and needs its own
        // check besides the one for low codes.
        SCOPED_TRACE(host);
        EXPECT_EQ("HY000|110|DSInvalidProxyHostError|ProxyHost",
                  ErrorOf([&] {
                      // UseProxy has to be 1 here, since with the proxy off the call returns
                      // before it needs a host.
                      DSConnectionUtils::ReadHttpProxySettings(Settings({{"UseProxy", "1"}, {"ProxyHost", host}}), m_log,
                                                               off, m_properties);
                  }));
    }
}
}
