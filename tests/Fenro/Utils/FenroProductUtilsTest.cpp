// What the driver derives from its built-in product settings: the consistency of mechanism,
// transport and TLS, service-discovery modes, cloud hosts and the key of stored secrets.

#include "Fenro/Utils/FenroUtils.h"

#include "DSI/Core/DSICoreTestSupport.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/ErrorException.h"
#include "common/RecordingLogger.h"
#include "common/TempDirectory.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using Talvo::Fenro::FenroUtils;
using Talvo::Support::talvo_wstring;

namespace
{
// Checks pure decisions of FenroUtils against tables, and the handling of secrets against a real
// file. Functions that correct their input report it through a logger, so those tests pass a fresh
// recording logger for each row and search its records for part of the text. The secrets test
// enciphers a value and reads it back, then reads one key file under different permissions.
bool Logged(const TalvoTest::RecordingLogger& in_log, const std::string& in_text)
{
    const auto& records = in_log.GetRecords();
    return std::any_of(records.begin(), records.end(),
                       [&](const std::string& r) { return std::string::npos != r.find(in_text); });
}

// The three settings are corrected together, since the mechanism can force the transport and the
// transport bears on TLS. Each row gives the values asked for, the values expected afterwards and
// whether a warning is due.
TEST(FenroProductUtilsTest, MechanismTransportAndTls)
{
    enum { BIN = 0, SASL = 1, HTTP = 2 };
    struct Case
    {
        int m_serverType;
        int m_mech;
        int m_transport;
        bool m_ssl;
        int m_outMech;
        int m_outTransport;
        bool m_outSsl;
        bool m_isWarned;
    };
    // In every warned row the result is HTTP without TLS. Server type 4 ends on HTTP with TLS:
    // mechanism 3 over SASL becomes HTTP with TLS on. With type 3, mechanism 3 over HTTP without
    // TLS is left as it is and warned about.
    const Case cases[] = {
        { 3, 8, SASL, false, 3, HTTP, true, false },
        { 3, 0, SASL, false, 0, BIN, false, false },
        { 3, 0, HTTP, true, 0, HTTP, true, false },
        { 3, 1, BIN, false, 1, SASL, false, false },
        { 3, 2, SASL, true, 2, SASL, true, false },   // TLS asked for stays on
        { 3, 2, SASL, false, 2, SASL, false, false },
        { 3, 3, HTTP, false, 3, HTTP, false, true },
        { 3, 3, BIN, true, 3, BIN, true, false },
        { 3, 4, BIN, false, 3, SASL, true, false },
        { 3, 5, BIN, false, 5, HTTP, false, true },
        { 3, 6, SASL, false, 6, HTTP, true, false },
        { 3, 7, SASL, true, 3, HTTP, true, false },    // Basic credentials keep their TLS
        { 3, 7, HTTP, false, 3, HTTP, false, true },
        { 3, 9, BIN, true, 1, HTTP, true, false },
        { 3, 10, HTTP, false, 1, HTTP, true, false },
        { 3, 11, SASL, false, 11, HTTP, false, true },
        { 3, 12, HTTP, true, 12, HTTP, true, false },
        { 3, 13, HTTP, false, 13, SASL, false, false },
        { 4, 3, SASL, false, 3, HTTP, true, false },
        { 4, 7, BIN, false, 3, HTTP, true, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.m_serverType) + " mech " + std::to_string(c.m_mech) + " transport " +
                     std::to_string(c.m_transport) + " ssl " + std::to_string(c.m_ssl));
        TalvoTest::RecordingLogger log;
        // Copies, because the call changes its arguments in place while the row must keep the
        // values asked for.
        int mech = c.m_mech;
        int transport = c.m_transport;
        bool ssl = c.m_ssl;
        FenroUtils::RectifyConnectionSettings(c.m_serverType, mech, transport, ssl, &log);
        EXPECT_EQ(c.m_outMech, mech);
        EXPECT_EQ(c.m_outTransport, transport);
        EXPECT_EQ(c.m_outSsl, ssl);
        EXPECT_EQ(c.m_isWarned, Logged(log, "WARN")) ;
        if (c.m_isWarned)
        {
            // The warning names the mechanism asked for, not the one it was turned into: a row
            // with 7 ends as 3, yet the name at index 7 is expected.
            EXPECT_TRUE(Logged(log, std::string("\"") + Talvo::Fenro::FENRO_AUTH_MECH_NAMES[c.m_mech] + "\""));
        }
    }
}

TEST(FenroProductUtilsTest, ServiceDiscoveryModes)
{
    struct Case
    {
        const char* m_text;
        int m_mode;
        const char* m_warning;
    };
    // A refused text falls back to mode 0, the same as asking for no discovery, so the warning is
    // the one visible difference. A known name that is not supported and a text that names no mode
    // get different messages.
    const Case cases[] = {
        { "0", 0, nullptr },
        { "No Service Discovery", 0, nullptr },
        { "ksdm", 2, nullptr },
        { "KSDM", 2, nullptr },
        { "ZooKeeper", 0, "Service discovery mode \"ZooKeeper\" not supported." },
        { "1", 0, "Unable to derive Service Discovery Mode from value \"1\"." },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        TalvoTest::RecordingLogger log;
        EXPECT_EQ(c.m_mode, FenroUtils::ConvertStrToServiceDiscoveryMode(talvo_wstring(c.m_text), log,
                                                                        Talvo::Support::CaseInsensitiveBehaviour::CI_DEFAULT));
        EXPECT_EQ(nullptr != c.m_warning, Logged(log, "WARN"));
        if (nullptr != c.m_warning)
        {
            EXPECT_TRUE(Logged(log, c.m_warning));
        }
    }
    EXPECT_TRUE(FenroUtils::IsSupportServiceDiscoveryMode(0));
    EXPECT_FALSE(FenroUtils::IsSupportServiceDiscoveryMode(3));
}

TEST(FenroProductUtilsTest, DefaultsAndCloudHosts)
{
    // The edition, and with it the driver-wide ini file, follows " OCI " with both blanks.
    EXPECT_TRUE(FenroUtils::IsOciEditionName(talvo_wstring(L"Talvo Gravlin OCI ODBC Driver")));
    // The word stands at the end here, so the blank after it is missing. The next two names lack
    // the blank before it and the capital letters.
    EXPECT_FALSE(FenroUtils::IsOciEditionName(talvo_wstring(L"Talvo Gravlin ODBC Driver OCI")));
    EXPECT_FALSE(FenroUtils::IsOciEditionName(talvo_wstring(L"Talvo GravlinOCI ODBC")));
    EXPECT_FALSE(FenroUtils::IsOciEditionName(talvo_wstring(L"Talvo Gravlin oci ODBC")));
    EXPECT_EQ(2, FenroUtils::GetBrandingSpecificDefaultAuthMech());
    EXPECT_EQ(255, FenroUtils::GetDefaultStringColumnLengthDefault());
    EXPECT_FALSE(FenroUtils::IsOciDriver());
    EXPECT_FALSE(FenroUtils::IsSupportMaprSASL());
    EXPECT_TRUE(FenroUtils::IsSupportLocalFilesystem());
    EXPECT_TRUE(FenroUtils::IsVelmoraCloud("ws1.cloud.velmora.com"));
    EXPECT_TRUE(FenroUtils::IsAzureCloud("ws1.azure.velmora.net"));
    // The suffix alone is not a host; something must stand before it.
    EXPECT_FALSE(FenroUtils::IsVelmoraCloud(".cloud.velmora.com"));
    EXPECT_FALSE(FenroUtils::IsAzureCloud("ws1.cloud.velmora.com"));
    // The suffix is compared by letter case, so a host in capitals is not recognised.
    EXPECT_FALSE(FenroUtils::IsVelmoraCloud("ws1.CLOUD.velmora.com"));
}

// Adds nothing of its own; it gives TEST_F a name under which the set-up of DSICoreTest runs.
class FenroStoredSecretsTest : public TalvoTest::DSICoreTest
{
};

TEST_F(FenroStoredSecretsTest, StoredSecretsAndTheirKey)
{
    // A value enciphered with the built-in key reads back.
    std::string hex;
    Talvo::DriverSupport::DSEncryptionUtils::EncryptToHex("p@ss", hex, FenroUtils::GetEncryptionProps(), false);
    EXPECT_EQ(std::string::npos, hex.find("p@ss"));
    // A copy, since DecryptPassword replaces its argument with the plain text.
    std::string text = hex;
    EXPECT_TRUE(FenroUtils::DecryptPassword(text));
    EXPECT_EQ("p@ss", text);
    std::string empty;
    EXPECT_TRUE(FenroUtils::DecryptPassword(empty));
    EXPECT_EQ("", empty);

    TalvoTest::TempDirectory dir;
    const std::string path = dir.File("key");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement. The mode is then set outright, because the usual umask would leave the file
    // readable by others and the first read would be refused. Line one is the pass phrase, line
    // two the salt.
    std::ofstream(path) << "phrase\nsaltsalt\n";
    ::chmod(path.c_str(), 0600);
    std::string passPhrase;
    std::string salt;
    FenroUtils::ReadCredentialKeyFile(path, passPhrase, salt);
    EXPECT_EQ("phrase", passPhrase);
    EXPECT_EQ("saltsalt", salt);
    // Each mode adds one read bit to 0600, for the group and then for others. The content stays
    // the same, so the mode alone decides the refusal.
    for (const mode_t mode : { 0640, 0604 })
    {
        ::chmod(path.c_str(), mode);
        try
        {
            FenroUtils::ReadCredentialKeyFile(path, passPhrase, salt);
            // Reached when nothing was thrown; without it a missing refusal would pass unnoticed.
            ADD_FAILURE() << "a key file others can read was accepted";
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            EXPECT_EQ("FenroCredentialKeyFileError", e.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8));
            // The first message parameter is the path, which tells the user which file to correct.
            EXPECT_EQ(path, e.GetMessageParams().at(0).GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8));
        }
    }
}
}
