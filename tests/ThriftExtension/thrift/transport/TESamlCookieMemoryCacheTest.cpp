// The SAML cookie cache in process memory: "UseSamlCookieMemoryCache" is "1" for this process.

#include "ThriftExtension/thrift/transport/TESamlSsoCookieCache.h"

#include "DriverSupport/DSTestSupport.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <dirent.h>

namespace
{
    // The setting is driver-wide and has to be in place before the first cookie cache is made, so
    // it is registered during static initialization. GoogleTest owns the environment.
    DSTest::DriverWideEnvironment* const g_memoryCacheEnvironment = static_cast<DSTest::DriverWideEnvironment*>(
        ::testing::AddGlobalTestEnvironment(new DSTest::DriverWideEnvironment("[Driver]\nUseSamlCookieMemoryCache=1\n")));

    Talvo::ThriftExtension::TESettings CookieSettings()
    {
        Talvo::ThriftExtension::TESettings settings;
        settings.m_userName = "alice";
        settings.m_password = "pw";
        settings.m_dsn = "memory";
        return settings;
    }
}

// Writer and reader are separate objects with equal settings, so the value has to pass through
// storage that the process shares. The folder is searched afterwards because a file store would
// also pass the read.
TEST(TESamlCookieMemoryCacheTest, SharedWithinTheProcessOnly)
{
    ::setenv("SWAPFILEPATH", g_memoryCacheEnvironment->Dir().Path().c_str(), 1);
    TalvoTest::RecordingLogger log;
    const Talvo::ThriftExtension::TESettings settings = CookieSettings();
    Talvo::ThriftExtension::TESamlSsoCookieCache writer(log, settings);
    ASSERT_TRUE(writer.SetValue("hive.server2.auth=in-memory", 4102444800ull));
    Talvo::ThriftExtension::TESamlSsoCookieCache reader(log, settings);
    std::string value;
    talvo_uint64 expiry = 0;
    ASSERT_TRUE(reader.GetValue(value, expiry));
    EXPECT_EQ("hive.server2.auth=in-memory", value);
    // No cookie file anywhere the file store would put one.
    DIR* folder = ::opendir(g_memoryCacheEnvironment->Dir().Path().c_str());
    ASSERT_NE(nullptr, folder);
    // Looks for the name fragment and not one exact file, so a salt or lock file with a longer
    // name would be noticed too.
    while (const dirent* entry = ::readdir(folder))
    {
        EXPECT_EQ(std::string::npos, std::string(entry->d_name).find("SamlCookieCache")) << entry->d_name;
    }
    ::closedir(folder);
}
