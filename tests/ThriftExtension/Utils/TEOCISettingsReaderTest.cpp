// Reading the OCI sign-in settings: the configuration file and where it is looked for, the
// region, the security token and private key files, and the choice of the browser sign-in.

#include "ThriftExtension/Utils/TEConnectionUtils.h"

#include "DriverSupport/DSTestSupport.h"
#include "DriverSupport/GeneralUtils/DSEncryptionProperties.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "common/RecordingLogger.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <cstring>

using namespace Talvo::ThriftExtension;
using Talvo::DriverSupport::DSConnectionSettingProperties;

namespace
{
// The region part of this name, us-phoenix-1, is what the tests expect whenever neither the
// OCIRegion key nor the profile gives a region.
const char* const CLUSTER_HOST = "c1.dataflowcluster.us-phoenix-1.oci.oraclecloud.com";

/// HOME and the working folder point into a fresh folder for the test.
class OciFiles
{
public:
    // HOME is saved before it is replaced, so that the destructor can put it back.
    // OCI_CLI_CONFIG_FILE is cleared because a value from the developer's shell would supply a
    // profile to tests that expect none. The .oci folder has to exist before Write(".oci/config",
    // ...), since an ofstream creates files but no folders.
    OciFiles()
    {
        // getenv gives null for an unset variable, and a std::string must not be assigned from
        // null.
        const char* home = std::getenv("HOME");
        m_oldHome = (nullptr != home) ? home : "";
        ::setenv("HOME", m_dir.Path().c_str(), 1);
        ::unsetenv("OCI_CLI_CONFIG_FILE");
        ::mkdir(m_dir.File(".oci").c_str(), 0700);
    }

    // The body runs before the members are destroyed, so HOME stops pointing into the folder while
    // m_dir still exists.
    ~OciFiles() { ::setenv("HOME", m_oldHome.c_str(), 1); }

    // in_name is relative to the test's folder. An existing file of that name is overwritten,
    // which lets one test rewrite .oci/config between two reads.
    std::string Write(const std::string& in_name, const std::string& in_text) const
    {
        const std::string path = m_dir.File(in_name);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << in_text;
        return path;
    }

    /// An RSA (or, with in_isRsa false, an EC) key in PEM, enciphered when a pass phrase is given.
    std::string WriteKey(const std::string& in_name, const char* in_passPhrase, bool in_isRsa = true) const
    {
        // The EC key is a well-formed private key too, so a reader that refuses it does so because
        // of its type and not because the PEM is damaged.
        EVP_PKEY* key = in_isRsa ? EVP_RSA_gen(1024) : EVP_EC_gen("P-256");
        const std::string path = m_dir.File(in_name);
        BIO* bio = BIO_new_file(path.c_str(), "w");
        // Cipher, pass phrase and length belong together: "secret" gives AES-256-CBC with length
        // 6, while a null pass phrase gives a null cipher and a plain PEM file. The last two nulls
        // mean that no callback is asked for a pass phrase.
        PEM_write_bio_PrivateKey(bio, key, (nullptr != in_passPhrase) ? EVP_aes_256_cbc() : nullptr,
                                 reinterpret_cast<const unsigned char*>(in_passPhrase),
                                 (nullptr != in_passPhrase) ? static_cast<int>(std::strlen(in_passPhrase)) : 0,
                                 nullptr, nullptr);
        // Freeing the BIO also closes the file, so the whole key is on disk before a test reads
        // it.
        BIO_free(bio);
        EVP_PKEY_free(key);
        return path;
    }

    const TalvoTest::TempDirectory& Dir() const { return m_dir; }

private:
    TalvoTest::TempDirectory m_dir;
    std::string m_oldHome;
};

/// A token whose payload carries "exp" 4102444800 (2100-01-01).
const char* const TOKEN = "eyJhbGciOiJSUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln";

// Logger, settings and encryption are new for each call, so one read can't influence the next. An
// exception from the reader passes through to the caller, which the host cases in RegionAndUrls
// rely on.
TESettings Read(const DSTest::Pairs& in_keys, const char* in_host = CLUSTER_HOST)
{
    TalvoTest::RecordingLogger log;
    TESettings settings;
    Talvo::DriverSupport::DSEncryptionProperties encryption;
    TEConnectionUtils::ReadOCISettings(in_host, DSTest::Settings(in_keys), settings, DSConnectionSettingProperties(),
                                       encryption, log);
    return settings;
}

TEST(TEOCISettingsReaderTest, RegionAndUrls)
{
    OciFiles files;
    // The fixture's .oci folder is still empty here, so the host is the one source left for the
    // region, and both expected URLs are built around it.
    const TESettings fromHost = Read({});
    EXPECT_EQ("us-phoenix-1", fromHost.m_ociSettings.m_region);
    EXPECT_EQ("https://identity.us-phoenix-1.oraclecloud.com/v1/oauth2/authorize",
              fromHost.m_ociSettings.m_authorizeUrl);
    EXPECT_EQ("https://auth.us-phoenix-1.oraclecloud.com/v1/authentication/refresh",
              fromHost.m_ociSettings.m_tokenRefreshUrl);
    // There is neither a key file nor a token file, which leaves the browser as the way to sign
    // in.
    EXPECT_TRUE(fromHost.m_ociSettings.m_isBrowserSignInRequired);
    EXPECT_TRUE(fromHost.m_isEnableWebServerSocketBindRetry);

    // This host has no region in it, so the read succeeds because OCIRegion is given. OCIAuthURL
    // replaces the built address as a whole.
    const TESettings given = Read({ { "OCIRegion", "eu-x" }, { "OCIAuthURL", "https://a/b" },
                                    { "EnableWebServerSocketBindRetry", "0" } },
                                  "plain.example.com");
    EXPECT_EQ("eu-x", given.m_ociSettings.m_region);
    EXPECT_EQ("https://a/b", given.m_ociSettings.m_authorizeUrl);
    EXPECT_FALSE(given.m_isEnableWebServerSocketBindRetry);

    // The last two hosts hold both words the region is looked for between, but once in reverse
    // order and once with nothing between them. Both must fail rather than give an empty or wrong
    // region.
    for (const char* host : { "plain.example.com", "x.oci.dataflowcluster.y", "dataflowcluster.oci.z" })
    {
        SCOPED_TRACE(host);
        EXPECT_EQ(std::string("HY000|200|TECouldNotExtractOCIRegion|") + host + "|OCIRegion",
                  DSTest::ErrorOf([&] { Read({}, host); }));
    }
}

// Each case writes one file and compares three fields. A user or key file missing from the profile
// is expected as empty, while a missing region falls back to the one in the host.
TEST(TEOCISettingsReaderTest, ConfigurationFile)
{
    struct Case
    {
        const char* m_name;
        const char* m_file;     // written to ~/.oci/config unless m_configKey says otherwise
        DSTest::Pairs m_keys;
        // When this is set, m_keys is not used: the path is known only at run time, so the loop
        // builds the keys itself.
        bool m_useConfigKey;    // "OCIConfigFile" names the file by its absolute path
        const char* m_user;
        const char* m_region;
        const char* m_keyFile;  // "~" stands for the test's HOME
    };
    // Profile and key names match in any letter case: "other" selects [Other] and gives u2, and
    // "USER=b" overwrites "user=a". A "#" begins a comment just at the start of a line, so "u3 #
    // note" stays whole.
    const Case cases[] = {
        { "default profile written in small letters", "[default]\nuser=u1\nregion=r1\n", {}, false, "u1", "r1", "" },
        { "a named profile", "[DEFAULT]\nuser=u1\n[Other]\nuser=u2\n", { { "OCIProfile", "other" } }, false, "u2",
          "us-phoenix-1", "" },
        { "the key's region wins", "[DEFAULT]\nregion=r1\n", { { "OCIRegion", "r0" } }, false, "", "r0", "" },
        { "a quoted key file", "[DEFAULT]\nkey_file=\"/k/a b.pem\"\n", {}, false, "", "us-phoenix-1", "/k/a b.pem" },
        { "a key file below HOME", "[DEFAULT]\nkey_file=~/.oci/k.pem\n", {}, false, "", "us-phoenix-1",
          "~/.oci/k.pem" },
        { "whole-line comments only", "[DEFAULT]\n# user=x\n; user=y\nuser = u3 # note\n", {}, false, "u3 # note",
          "us-phoenix-1", "" },
        { "the later line wins", "[DEFAULT]\nuser=a\nUSER=b\n", {}, false, "b", "us-phoenix-1", "" },
        { "an empty value overwrites", "[DEFAULT]\nuser=\n", {}, false, "", "us-phoenix-1", "" },
        { "an absolute path is opened where it is", "[DEFAULT]\nuser=abs\n", {}, true, "abs", "us-phoenix-1", "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A new folder for each case keeps the file of one case from being found by the next.
        OciFiles files;
        TESettings settings;
        if (c.m_useConfigKey)
        {
            // path stays in scope until Read returns, since keys is built from its c_str().
            const std::string path = files.Write("elsewhere.ini", c.m_file);
            DSTest::Pairs keys = { { "OCIConfigFile", path.c_str() } };
            settings = Read(keys);
        }
        else
        {
            files.Write(".oci/config", c.m_file);
            settings = Read(c.m_keys);
        }
        std::string keyFile = c.m_keyFile;
        // Comparing at position 0 is valid for an empty string too and finds no "~" there, so an
        // empty expectation stays empty. "~/.oci/k.pem" becomes the folder's path followed by
        // "/.oci/k.pem".
        if (0 == keyFile.compare(0, 1, "~"))
        {
            keyFile = files.Dir().Path() + keyFile.substr(1);
        }
        EXPECT_EQ(c.m_user, settings.m_ociSettings.m_user);
        EXPECT_EQ(c.m_region, settings.m_ociSettings.m_region);
        EXPECT_EQ(keyFile, settings.m_ociSettings.m_keyFile);
    }
}

// The steps share one folder and build on each other, so their order matters: each one relies on
// the files and the variable left by the steps before it.
TEST(TEOCISettingsReaderTest, ConfigurationFileFallbacks)
{
    OciFiles files;
    // A named file that does not open: nothing else is tried.
    files.Write(".oci/config", "[DEFAULT]\nuser=home\n");
    // The default file holds user=home at this point, so the empty user shows that it was not read
    // in place of the missing one.
    EXPECT_EQ("", Read({ { "OCIConfigFile", "/no/such/file" } }).m_ociSettings.m_user);
    // A relative name is looked for below ./, $HOME/. and /etc/.
    files.Write(".named", "[DEFAULT]\nuser=named\n");
    // The file is called ".named" while the key says "named": it is found as "$HOME/." followed by
    // the key's value. The default file is still present and would have given "home".
    EXPECT_EQ("named", Read({ { "OCIConfigFile", "named" } }).m_ociSettings.m_user);
    // No default file: the environment variable's file.
    ::remove(files.Dir().File(".oci/config").c_str());
    const std::string cli = files.Write("cli.ini", "[DEFAULT]\nuser=cli\n");
    ::setenv("OCI_CLI_CONFIG_FILE", cli.c_str(), 1);
    // The default file had to be removed first, as it would have supplied "home" instead.
    EXPECT_EQ("cli", Read({}).m_ociSettings.m_user);
    // A default file without the profile also falls back.
    files.Write(".oci/config", "[OTHER]\nuser=other\n");
    // The default file exists again but has no [DEFAULT] section, so the variable, still set,
    // supplies the user.
    EXPECT_EQ("cli", Read({}).m_ociSettings.m_user);
    ::unsetenv("OCI_CLI_CONFIG_FILE");
}

// The browser is expected unless there is a usable key together with either a token or the full
// set of user, fingerprint and tenancy.
TEST(TEOCISettingsReaderTest, CredentialsAndBrowserSignIn)
{
    struct Case
    {
        const char* m_name;
        bool m_isKeyEnciphered;
        // Value of keyFilePassword; null leaves the key out, so that a pass_phrase line in the
        // profile can be what opens the file.
        const char* m_passPhraseKey;
        bool m_isRsa;
        const char* m_profileExtra;
        const char* m_maxTokenSize;
        bool m_hasKey;
        bool m_hasToken;
        bool m_isBrowser;
    };
    // The limit of "10" is shorter than TOKEN, so the token is dropped: with a complete identity
    // the key still suffices, without one the browser is needed. A key that can't be used leads to
    // the browser even though the token was read.
    const Case cases[] = {
        { "key and token", false, nullptr, true, "", nullptr, true, true, false },
        { "key and user, fingerprint and tenancy", false, nullptr, true, "user=u\nfingerprint=f\ntenancy=t\n",
          nullptr, true, true, false },
        { "token over the size limit, identity complete", false, nullptr, true,
          "user=u\nfingerprint=f\ntenancy=t\n", "10", true, false, false },
        { "token over the size limit alone", false, nullptr, true, "", "10", true, false, true },
        { "enciphered key with the right pass phrase", true, "secret", true, "", nullptr, true, true, false },
        { "enciphered key with the pass phrase from the profile", true, nullptr, true, "pass_phrase=secret\n",
          nullptr, true, true, false },
        { "enciphered key with a wrong pass phrase", true, "wrong", true, "", nullptr, false, true, true },
        { "not an RSA key", false, nullptr, false, "", nullptr, false, true, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        OciFiles files;
        // The key is enciphered with "secret" in the cases that ask for it, whatever pass phrase
        // the connection then offers, which is how the wrong one is tested.
        files.WriteKey(".oci/key.pem", c.m_isKeyEnciphered ? "secret" : nullptr, c.m_isRsa);
        files.Write(".oci/token", TOKEN);
        files.Write(".oci/config", std::string("[DEFAULT]\nkey_file=~/.oci/key.pem\nsecurity_token_file=~/.oci/token\n") +
                                       c.m_profileExtra);
        std::vector<std::pair<const char*, const char*>> pairs;
        if (nullptr != c.m_passPhraseKey)
        {
            pairs.emplace_back("keyFilePassword", c.m_passPhraseKey);
        }
        if (nullptr != c.m_maxTokenSize)
        {
            pairs.emplace_back("OCIMaxTokenSize", c.m_maxTokenSize);
        }
        Talvo::DSI::DSIConnSettingRequestMap map;
        for (const auto& pair : pairs)
        {
            map[Talvo::Support::talvo_wstring(pair.first)] =
                Talvo::Support::Variant(Talvo::Support::talvo_wstring(pair.second));
        }
        TalvoTest::RecordingLogger log;
        TESettings settings;
        Talvo::DriverSupport::DSEncryptionProperties encryption;
        TEConnectionUtils::ReadOCISettings(CLUSTER_HOST, map, settings, DSConnectionSettingProperties(), encryption,
                                           log);
        const TEOCISettings& oci = settings.m_ociSettings;
        EXPECT_EQ(c.m_hasKey, !oci.m_privateKey.IsNull());
        EXPECT_EQ(c.m_hasToken ? std::string(TOKEN) : std::string(), oci.m_token);
        // Without a token the expiry is 0. The comparison is made in long long because 4102444800
        // exceeds a signed 32-bit integer.
        EXPECT_EQ(c.m_hasToken ? 4102444800 : 0, static_cast<long long>(oci.m_tokenExpiry));
        EXPECT_EQ(c.m_isBrowser, oci.m_isBrowserSignInRequired);
    }
}
}
