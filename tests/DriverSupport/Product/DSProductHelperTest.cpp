// Product names, log file names, the user agent, the driver-wide configuration file and its
// environment variable, and path checks.

#include "DriverSupport/Product/DSProductHelper.h"

#include "DriverSupport/DSTestSupport.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Talvo::DriverSupport;
using Talvo::Support::talvo_wstring;
using DSTest::Narrow;

namespace
{
// Checks the product helper against one driver-wide environment, which GoogleTest sets up before
// the first test and tears down after the last. The tests share process-wide state: the variable
// TALVOGRAVLININI and the configuration file it leads to. A test that changes the variable copies
// its value first and puts it back as its last step, since later tests read it again. GoogleTest
// owns the registered environment and deletes it, so this pointer is only for looking things up.
DSTest::DriverWideEnvironment* const g_environment = static_cast<DSTest::DriverWideEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new DSTest::DriverWideEnvironment("[Driver]\nLogLevel=2\nKey=value\n")));

TEST(DSProductHelperTest, NamesAndBranding)
{
    EXPECT_EQ("Talvo", Narrow(DSProductHelper::GetVendorName()));
    EXPECT_EQ("3.1.4.15", Narrow(DSProductHelper::GetVersionNumber()));
    EXPECT_EQ("talvo.gravlin.ini", Narrow(DSProductHelper::GetConfigBranding(L".gravlin.ini")));
    // Both parts are upper-cased here, whereas the file name above has the vendor part in lower
    // case.
    EXPECT_EQ("TALVOGRAVLININI", Narrow(DSProductHelper::GetUnixEnvBranding(L"GravlinIni")));
    EXPECT_EQ("talvo.gravlin.ini", Narrow(Talvo::Support::TalvoSettingReader::GetConfigurationIniFile()));
}

TEST(DSProductHelperTest, LogFileNamesDropIllegalCharacters)
{
    // The driver name is "Talvo Gravlin/ODBC: Driver".
    EXPECT_EQ("talvogravlinodbcdriver_connection_0.log",
              Narrow(DSProductHelper::GetStandardizedConnectionLogFileName(0)));
    // This is the largest unsigned 64-bit number; formatted as a signed value it would come out as
    // -1.
    EXPECT_EQ("talvogravlinodbcdriver_connection_18446744073709551615.log",
              Narrow(DSProductHelper::GetStandardizedConnectionLogFileName(18446744073709551615ULL)));
    EXPECT_EQ("talvogravlinodbcdriver.log", Narrow(DSProductHelper::GetStandardizedDriverLogFileName()));
}

TEST(DSProductHelperTest, UserAgent)
{
    EXPECT_EQ("TalvoGravlin/ODBC:Driver/3.1 (GPN:Talvo;)", Narrow(DSProductHelper::GetUserAgentString(L"", L"")));
    // The first argument lands inside the parentheses after the semicolon, the second is appended
    // as it stands, so the caller supplies the separating space.
    EXPECT_EQ("TalvoGravlin/ODBC:Driver/3.1 (GPN:Talvo;c) s", Narrow(DSProductHelper::GetUserAgentString(L"c", L" s")));
}

TEST(DSProductHelperTest, DriverWideConfigurationIsReadOnce)
{
    const auto behaviour = Talvo::Support::CaseInsensitiveBehaviour::CI_DEFAULT;
    EXPECT_EQ("value", Narrow(DSProductHelper::GetDriverConfiguration(L"KEY", behaviour)));
    EXPECT_EQ("value", Narrow(DSProductHelper::GetDriverConfiguration(
                           L"key", Talvo::Support::CaseInsensitiveBehaviour::CI_TURKIC)));
    // An absent key gives a null string, so callers can tell it from a key that has a value.
    EXPECT_TRUE(DSProductHelper::GetDriverConfiguration(L"Absent", behaviour).IsNull());
    // The lookups above guarantee that the file has been loaded by now. Neither the changed value
    // nor the new key may show up afterwards.
    std::ofstream(g_environment->Dir().File("talvo.gravlin.ini")) << "[Driver]\nKey=changed\nNew=1\n";
    EXPECT_EQ("value", Narrow(DSProductHelper::GetDriverConfiguration(L"Key", behaviour)));
    EXPECT_TRUE(DSProductHelper::GetDriverConfiguration(L"New", behaviour).IsNull());
}

TEST(DSProductHelperTest, ConfigPathFromTheVariable)
{
    EXPECT_EQ(g_environment->Dir().Path(), Narrow(DSProductHelper::GetDriverConfigPath()));
    // The value is copied because setenv and unsetenv can invalidate the pointer that getenv
    // returned.
    const std::string saved = ::getenv("TALVOGRAVLININI");
    ::setenv("TALVOGRAVLININI", "bare.ini", 1);
    // A bare file name has no directory part, so there is no path to give. The path follows the
    // variable at each call, unlike the cached file contents.
    EXPECT_TRUE(DSProductHelper::GetDriverConfigPath().IsNull());
    ::unsetenv("TALVOGRAVLININI");
    EXPECT_TRUE(DSProductHelper::GetDriverConfigPath().IsNull());
    ::setenv("TALVOGRAVLININI", saved.c_str(), 1);
}

TEST(DSProductHelperTest, OverrideIniFileLocationUsesAFileBesideTheLibrary)
{
    const talvo_wstring& directory = DSDirectoryUtils::GetDirectoryPath();
    ASSERT_FALSE(directory.IsNull());
    // The directory already ends in a slash, so the file name is appended without one.
    ASSERT_EQ('/', Narrow(directory).back());
    const std::string file = Narrow(directory) + "talvo.dsoverride.ini";
    const std::string saved = ::getenv("TALVOGRAVLININI");

    // Set already: left alone.
    DSProductHelper::OverrideIniFileLocation(L"GRAVLININI", L".dsoverride.ini");
    EXPECT_EQ(saved, ::getenv("TALVOGRAVLININI"));

    // Empty counts as unset; no file beside the library: still untouched.
    ::setenv("TALVOGRAVLININI", "", 1);
    DSProductHelper::OverrideIniFileLocation(L"GRAVLININI", L".dsoverride.ini");
    EXPECT_STREQ("", ::getenv("TALVOGRAVLININI"));

    // The temporary stream closes at the end of this statement, so the file exists before the next
    // call looks for it.
    std::ofstream(file) << "[Driver]\n";
    DSProductHelper::OverrideIniFileLocation(L"GRAVLININI", L".dsoverride.ini");
    // The expected text has two slashes in a row, one from the directory and one from the join;
    // POSIX resolves it to the same file.
    EXPECT_EQ(Narrow(directory) + "/talvo.dsoverride.ini", ::getenv("TALVOGRAVLININI"));
    ::remove(file.c_str());
    ::setenv("TALVOGRAVLININI", saved.c_str(), 1);
}

TEST(DSProductHelperTest, IsValidPath)
{
    EXPECT_TRUE(DSDirectoryUtils::IsValidPath("/tmp/x"));
    EXPECT_FALSE(DSDirectoryUtils::IsValidPath("tmp/x"));
    // A parent step is refused wherever it stands, even when the path is absolute.
    EXPECT_FALSE(DSDirectoryUtils::IsValidPath("/tmp/../x"));
    EXPECT_FALSE(DSDirectoryUtils::IsValidPath("/a/../"));
}

TEST(DSProductHelperTest, ProductLinesAtDebug)
{
    TalvoTest::RecordingLogger log(Talvo::Support::LOG_DEBUG);
    DSProductHelper::LogProductInfo(log);
    ASSERT_EQ(5u, log.GetRecords().size());
    EXPECT_EQ("DEBUG Talvo::DriverSupport::DSProductHelper::LogProductInfo: Vendor name: Talvo", log.GetRecords()[0]);
    // The records are compared by position, so the order of the product lines matters as well as
    // their number.
    EXPECT_EQ("DEBUG Talvo::DriverSupport::DSProductHelper::LogProductInfo: Driver is read-only", log.GetRecords()[3]);
    TalvoTest::RecordingLogger quiet(Talvo::Support::LOG_INFO);
    DSProductHelper::LogProductInfo(quiet);
    EXPECT_TRUE(quiet.GetRecords().empty());
}
}
