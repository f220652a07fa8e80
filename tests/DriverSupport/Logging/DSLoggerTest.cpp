// Connection logs: applying a connection's logging settings, owner-only files, and the level and
// namespace filters of the swapped writer.

#include "DriverSupport/Logging/DSLogger.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/DSTestSupport.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/Platform.h"

#include "common/FileText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace Talvo::DriverSupport;
using DSTest::Settings;

namespace
{
DSTest::DriverWideEnvironment* const g_environment = static_cast<DSTest::DriverWideEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new DSTest::DriverWideEnvironment("[Driver]\n")));


void LogLine(DSLogger& io_logger, Talvo::Support::LogLevel in_level, const char* in_namespace, const char* in_format, ...)
{
    va_list arguments;
    va_start(arguments, in_format);
    io_logger.LogLine(in_level, in_namespace, "C", "F", in_format, arguments);
    va_end(arguments);
}

class DSLoggerTest : public ::testing::Test
{
protected:
    std::string Dir() const { return m_dir.Path(); }
    TalvoTest::TempDirectory m_dir;
};

TEST_F(DSLoggerTest, WithoutLogLevelNothingChanges)
{
    DSLogger logger(L"conn_1.log");
    const std::string before = logger.GetFilePath();
    const Talvo::Support::LogLevel level = logger.GetLogLevel();
    logger.UpdateLoggingConfigs(Settings({{"LogPath", Dir().c_str()}, {"LogFileSize", "1K"}}));
    EXPECT_EQ(before, logger.GetFilePath());
    EXPECT_EQ(level, logger.GetLogLevel());
}

TEST_F(DSLoggerTest, PathPrefixAndDefaults)
{
    DSLogger logger(L"conn_2.log");
    logger.UpdateLoggingConfigs(Settings({{"LogLevel", "DEBUG"}}));
    EXPECT_EQ("./conn_2.log", logger.GetFilePath());
    EXPECT_EQ(Talvo::Support::LOG_DEBUG, logger.GetLogLevel());

    logger.UpdateLoggingConfigs(Settings({{"LogLevel", "4"}, {"LogPath", ""}}));
    EXPECT_EQ("./conn_2.log", logger.GetFilePath());

    logger.UpdateLoggingConfigs(Settings({{"LogLevel", "4"}, {"LogPath", (Dir() + "/").c_str()}}));
    EXPECT_EQ(Dir() + "/conn_2.log", logger.GetFilePath());

    logger.UpdateLoggingConfigs(Settings({{"LogLevel", "4"}, {"LogPath", Dir().c_str()}, {"UseLogPrefix", "true"}}));
    const std::string prefix = DSTest::Narrow(Talvo::Support::Platform::GetCurrentUserName()) + "_" +
        DSTest::Narrow(Talvo::Support::Platform::GetDriverProcessId()) + "_";
    EXPECT_EQ(Dir() + "/" + prefix + "conn_2.log", logger.GetFilePath());
    logger.UpdateLoggingConfigs(Settings({{"LogLevel", "4"}, {"LogPath", Dir().c_str()}, {"UseLogPrefix", "1"}}));
    EXPECT_EQ(Dir() + "/" + prefix + "conn_2.log", logger.GetFilePath());
    logger.UpdateLoggingConfigs(Settings({{"LogLevel", "4"}, {"LogPath", Dir().c_str()}, {"UseLogPrefix", "yes"}}));
    EXPECT_EQ(Dir() + "/conn_2.log", logger.GetFilePath());
}

TEST_F(DSLoggerTest, FilesAreOwnerOnlyAndOpenWithTheProductLines)
{
    DSLogger logger(L"conn_3.log");
    logger.UpdateLoggingConfigs(Settings({{"LogLevel", "TRACE"}, {"LogPath", Dir().c_str()}, {"LogFileCount", "abc"}}));
    TALVO_LOG_INFO(&logger, "Talvo::DriverSupport", "Test", "Fn", "hello %d", 42);
    const std::string path = Dir() + "/conn_3.log";
    struct stat info;
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    const std::string text = TalvoTest::ReadFileText(path);
    EXPECT_NE(std::string::npos, text.find("Vendor name: Talvo"));
    EXPECT_NE(std::string::npos, text.find("Talvo::DriverSupport::Test::Fn: hello 42"));
}

TEST_F(DSLoggerTest, RotationLimitsFromTheSettings)
{
    DSLogger logger(L"conn_4.log");
    logger.UpdateLoggingConfigs(Settings({{"LogLevel", "INFO"}, {"LogPath", Dir().c_str()}, {"LogFileCount", "2"},
                                          {"LogFileSize", "1K"}}));
    const std::string line(200, 'x');
    for (int i = 0; i < 40; ++i)
    {
        TALVO_LOG_INFO(&logger, "Talvo", "Test", "Fn", "%s", line.c_str());
    }
    struct stat info;
    ASSERT_EQ(0, ::stat((Dir() + "/conn_4.log").c_str(), &info));
    EXPECT_LE(info.st_size, 1024);
    EXPECT_EQ(0, ::stat((Dir() + "/conn_4.log.1").c_str(), &info));
    EXPECT_NE(0, ::stat((Dir() + "/conn_4.log.2").c_str(), &info));
}

TEST_F(DSLoggerTest, LevelZeroAndForeignNamespacesReachNoFile)
{
    ::setenv("LogNamespace", "Talvo::Fenro", 1);
    DSLogger logger(L"conn_5.log");
    ::unsetenv("LogNamespace");
    logger.UpdateLoggingConfigs(Settings({{"LogLevel", "TRACE"}, {"LogPath", Dir().c_str()}}));
    LogLine(logger, Talvo::Support::LOG_OFF, "Talvo::Fenro", "level zero");
    LogLine(logger, Talvo::Support::LOG_INFO, "Talvo::DriverSupport", "other namespace");
    LogLine(logger, Talvo::Support::LOG_INFO, "Talvo::Fenro::Core", "own namespace");
    const std::string text = TalvoTest::ReadFileText(Dir() + "/conn_5.log");
    EXPECT_EQ(std::string::npos, text.find("level zero"));
    EXPECT_EQ(std::string::npos, text.find("other namespace"));
    EXPECT_NE(std::string::npos, text.find("own namespace"));
}

TEST(DSLoggerFactoryTest, NoDriverNoText)
{
    const Talvo::Support::ErrorException error(Talvo::Support::DIAG_GENERAL_ERROR, DRIVER_SUPPORT_ERROR, L"DSSslErrorMessage");
    EXPECT_TRUE(DSLoggerFactory::GetErrorMessageEnUS(error).IsNull());
}
}
