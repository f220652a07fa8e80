// Data-source sections read through the driver manager's installer library, from an odbc.ini
// written into a scratch folder (ODBCINI, ODBCSYSINI).

#include "ODBC/Connection/ODBCIniReader.h"

#include "ODBC/ODBCTestSupport.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "common/TempDirectory.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace ODBCIniReaderTestScope
{

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    // The installer library keeps allocations it never frees; holding it open keeps its frames
    // readable, so the leak checker's suppression for it applies.
    void* const s_heldInstaller = ::dlopen("libodbcinst.so.2", RTLD_NOW);

    class ODBCIniReaderTest : public ODBCPlatformTest
    {
    protected:
        void SetUp() override
        {
            ODBCPlatformTest::SetUp();
            ASSERT_FALSE(m_dir.Path().empty());
            std::ofstream(m_dir.File("talvo.ini")) << "[Driver]\n" << m_settings;
            ::setenv("TALVO_ODBCINI_TEST_INI", m_dir.File("talvo.ini").c_str(), 1);
            TalvoSettingReader::InitializeInstance("unused.ini", "TALVO_ODBCINI_TEST_INI", "Driver");
            ::setenv("ODBCINI", m_dir.File("odbc.ini").c_str(), 1);
            ::setenv("ODBCSYSINI", m_dir.Path().c_str(), 1);
            std::ofstream(m_dir.File("odbcinst.ini")) << "";
        }

        void TearDown() override
        {
            ODBCIniReader::UnloadODBCInstLib();
            TalvoSettingReader::Finalize();
            ::unsetenv("TALVO_ODBCINI_TEST_INI");
            ::unsetenv("ODBCINI");
            ::unsetenv("ODBCSYSINI");
            ODBCPlatformTest::TearDown();
        }

        void WriteOdbcIni(const std::string& in_text) { std::ofstream(m_dir.File("odbc.ini")) << in_text; }

        std::string m_settings;
        TempDirectory m_dir;
    };

    std::string Value(const ODBCIniReader::SettingsMap& in_map, const char* in_key)
    {
        const auto found = in_map.find(talvo_wstring(in_key));
        return (in_map.end() == found) ? std::string("<absent>") : Utf8(found->second.GetWStringValue());
    }
}

TEST_F(ODBCIniReaderTest, ReadsOneSectionWithTrimmedKeys)
{
    WriteOdbcIni("[Other]\nHost=elsewhere\n\n[Spark]\nDriver=/x/libgravlinodbc.so\nHost = example.org\n"
                 "Port=10000\n");
    ODBCIniReader::SettingsMap settings;
    settings[talvo_wstring("Port")] = Variant(talvo_wstring("1"));
    ODBCIniReader::GetKeyValuePairs(ODBCIniReader::ODBC_INI, "Spark", settings, nullptr);
    EXPECT_EQ("example.org", Value(settings, "HOST"));
    EXPECT_EQ("10000", Value(settings, "Port"));
    EXPECT_EQ("/x/libgravlinodbc.so", Value(settings, "Driver"));
    EXPECT_EQ(3u, settings.size());

    ODBCIniReader::SettingsMap none;
    ODBCIniReader::GetKeyValuePairs(ODBCIniReader::ODBC_INI, "Missing", none, nullptr);
    EXPECT_TRUE(none.empty());
}

TEST_F(ODBCIniReaderTest, ReloadsAfterUnloading)
{
    WriteOdbcIni("[A]\nKey=1\n[B]\nOther=2\n");
    ODBCIniReader::SettingsMap settings;
    ODBCIniReader::GetKeyValuePairs(ODBCIniReader::ODBC_INI, "A", settings, nullptr);
    ODBCIniReader::UnloadODBCInstLib();
    ODBCIniReader::UnloadODBCInstLib();
    ODBCIniReader::GetKeyValuePairs(ODBCIniReader::ODBC_INI, "B", settings, nullptr);
    EXPECT_EQ("1", Value(settings, "Key"));
    EXPECT_EQ("2", Value(settings, "Other"));
}

TEST_F(ODBCIniReaderTest, UnknownManagerStillFindsAnInstallerLibrary)
{
    // As under a host that loaded the manager without global symbols and so was not detected.
    UseDriverManager("");
    WriteOdbcIni("[A]\nKey=3\n");
    ODBCIniReader::SettingsMap settings;
    ODBCIniReader::GetKeyValuePairs(ODBCIniReader::ODBC_INI, "A", settings, nullptr);
    EXPECT_EQ("3", Value(settings, "Key"));
}

TEST_F(ODBCIniReaderTest, NoInstallerLibraryIsAnError)
{
    ::setenv("ODBCInstLib", "libnosuch1.so:libnosuch2.so", 1);
    try
    {
        ODBCIniReader::SettingsMap settings;
        ODBCIniReader::GetKeyValuePairs(ODBCIniReader::ODBC_INI, "A", settings, nullptr);
        ADD_FAILURE() << "no error";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("NoSQLGetPrivateProfileString", Utf8(e.GetMessageKeyOrText()));
    }
    ::unsetenv("ODBCInstLib");
}

// The installer library writes statics of its own while it reads, and keeps a cache entry for
// every key list it is asked for (never served again): connects on many threads must reach it
// one at a time, and the driver clears that cache after each read where the library lets it.
TEST_F(ODBCIniReaderTest, ReadsReachTheInstallerOneAtATimeAndClearItsCache)
{
    ::setenv("ODBCInstLib", TALVO_INSTALLER_STUB, 1);
    void* const stub = ::dlopen(TALVO_INSTALLER_STUB, RTLD_NOW);
    ASSERT_NE(nullptr, stub);
    auto overlaps = reinterpret_cast<int (*)()>(::dlsym(stub, "InstallerStubOverlaps"));
    auto clears = reinterpret_cast<int (*)()>(::dlsym(stub, "InstallerStubClears"));
    ASSERT_TRUE((nullptr != overlaps) && (nullptr != clears));
    const int clearsBefore = clears();

    ODBCIniReader::SettingsMap first;
    ODBCIniReader::GetKeyValuePairs(ODBCIniReader::ODBC_INI, "A", first, nullptr);
    EXPECT_EQ("stub.example", Value(first, "Host"));
    EXPECT_EQ(clearsBefore + 1, clears());

    constexpr int THREADS = 8;
    constexpr int READS = 10;
    std::vector<std::string> wrong(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
    {
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < READS; ++i)
            {
                ODBCIniReader::SettingsMap settings;
                ODBCIniReader::GetKeyValuePairs(ODBCIniReader::ODBC_INI, "A", settings, nullptr);
                if ((Value(settings, "Host") != "stub.example") || (Value(settings, "Port") != "10001"))
                {
                    wrong[t] = Value(settings, "Host") + "/" + Value(settings, "Port");
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (const std::string& text : wrong)
    {
        EXPECT_EQ("", text);
    }
    EXPECT_EQ(0, overlaps());
    EXPECT_EQ(clearsBefore + 1 + THREADS * READS, clears());
    ODBCIniReader::UnloadODBCInstLib();
    ::unsetenv("ODBCInstLib");
    ::dlclose(stub);
}
}  // namespace ODBCIniReaderTestScope
