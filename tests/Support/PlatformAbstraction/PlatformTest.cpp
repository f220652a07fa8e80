#include "Support/PlatformAbstraction/Platform.h"

#include "Support/PlatformAbstraction/IWStreamConverterFactory.h"
#include "Support/PlatformAbstraction/IWStringConverter.h"
#include "Support/PlatformAbstraction/ODBCStringConverter.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

// Helper names repeat those of other files of this folder's batch.
namespace PlatformTestScope
{

using namespace Talvo::Support;

namespace
{
    std::string Narrow(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    // The runtime error text of a failed assertion in in_action, or "".
    template <typename Action>
    std::string AssertionText(Action in_action)
    {
        try
        {
            in_action();
        }
        catch (const std::runtime_error& e)
        {
            return e.what();
        }
        return std::string();
    }
}

TEST(PlatformTest, UseCountedLifetime)
{
    ASSERT_EQ(nullptr, Platform::GetPlatform());
    testing::internal::CaptureStderr();
    Platform* first = Platform::InitializePlatform(true, Platform::ODBC_DRIVER);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Initializing platform"));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, Platform::s_platform);

    testing::internal::CaptureStderr();
    EXPECT_EQ(first, Platform::InitializePlatform(false, Platform::ODBC_DRIVER));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());

    Platform::UninitializePlatform();
    EXPECT_EQ(first, Platform::GetPlatform());
    Platform::UninitializePlatform();
    EXPECT_EQ(nullptr, Platform::GetPlatform());
}

TEST(PlatformDeathTest, UnpairedUninitializeEndsProcess)
{
    EXPECT_DEATH(Platform::UninitializePlatform(), "Assertion Failed: 0 != s_useCount");
}

TEST(PlatformTest, DriverTypes)
{
    struct Case
    {
        const char* m_name;
        int m_initial;
        int m_added;
        const char* m_failure;
        int m_resulting;
    };
    const Case cases[] = {
        { "driver twice", Platform::ODBC_DRIVER, Platform::ODBC_DRIVER, nullptr, Platform::ODBC_DRIVER },
        { "server twice", Platform::SERVER, Platform::SERVER, nullptr, Platform::SERVER },
        { "driver onto server", Platform::SERVER, Platform::ODBC_DRIVER,
          "Platform DriverType is already set to SERVER", Platform::SERVER },
        { "server onto driver", Platform::ODBC_DRIVER, Platform::SERVER,
          "Platform DriverType::SERVER can't be combined with other driver types.", Platform::ODBC_DRIVER },
        { "server with driver", Platform::ODBC_DRIVER, Platform::SERVER | Platform::ODBC_DRIVER,
          "Platform DriverType::SERVER can't be combined with other driver types.", Platform::ODBC_DRIVER },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Platform* platform = Platform::InitializePlatform(false, static_cast<Platform::DriverType>(c.m_initial));
        const std::string failure =
            AssertionText([&] { platform->AddDriverType(static_cast<Platform::DriverType>(c.m_added)); });
        if (nullptr == c.m_failure)
        {
            EXPECT_EQ("", failure);
        }
        else
        {
            EXPECT_EQ(0u, failure.find("Assertion Failed at ")) << failure;
            EXPECT_NE(std::string::npos, failure.find(c.m_failure)) << failure;
        }
        EXPECT_TRUE(platform->IsDriverType(static_cast<Platform::DriverType>(c.m_resulting)));
        const int other = (Platform::SERVER == c.m_resulting) ? Platform::ODBC_DRIVER : Platform::SERVER;
        EXPECT_FALSE(platform->IsDriverType(static_cast<Platform::DriverType>(other)));
        EXPECT_FALSE(platform->IsDriverType(static_cast<Platform::DriverType>(Platform::SERVER | Platform::ODBC_DRIVER)));
        Platform::UninitializePlatform();
    }

    // A combined type cannot found a platform either, and nothing is left behind.
    EXPECT_NE("", AssertionText([] {
        Platform::InitializePlatform(false, static_cast<Platform::DriverType>(Platform::SERVER | Platform::ODBC_DRIVER));
    }));
    EXPECT_EQ(nullptr, Platform::GetPlatform());
}

TEST(PlatformTest, LogToStdErrFollowsSwitch)
{
    const bool switches[] = { false, true };
    for (bool isOn : switches)
    {
        SCOPED_TRACE(isOn);
        Platform::SetLogToStdErr(isOn);
        EXPECT_EQ(isOn, Platform::IsLogToStdErr());
        testing::internal::CaptureStderr();
        Platform::LogToStdErr("a log line");
        EXPECT_EQ(isOn ? "a log line\n" : "", testing::internal::GetCapturedStderr());
    }
    Platform::SetLogToStdErr(false);
}

TEST(PlatformTest, ProcessFacts)
{
    struct passwd* entry = getpwuid(geteuid());
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(entry->pw_name, Narrow(Platform::GetCurrentUserName()));
    EXPECT_EQ(std::to_string(getpid()), Narrow(Platform::GetDriverProcessId()));
    // The name the test runner started this executable under (glibc keeps it from argv[0]).
    EXPECT_EQ(program_invocation_short_name, Narrow(Platform::GetApplicationName()));
}

TEST(PlatformTest, LocaleIsReadWhenCreated)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale saved = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    Platform* platform = Platform::InitializePlatform(false, Platform::ODBC_DRIVER);
    EXPECT_EQ("tr_TR", Narrow(platform->GetLocaleName()));
    EXPECT_EQ("tr", platform->GetLocaleLanguage());
    Platform::UninitializePlatform();
    icu::Locale::setDefault(saved, status);
}

TEST(PlatformTest, ConvertersAreHeldAndOdbcConverterFollowsDriverManagerEncoding)
{
    EXPECT_NE("", AssertionText([] { Platform::GetODBCStringConverter(); }));

    const EncodingType savedEncoding = talvo_wstring::s_driverManagerEncoding;
    const EncodingType encodings[] = { ENC_UTF32_LE, ENC_UTF16_LE };
    for (EncodingType encoding : encodings)
    {
        SCOPED_TRACE(encoding);
        Platform* platform = Platform::InitializePlatform(false, Platform::ODBC_DRIVER);
        EXPECT_NE(nullptr, platform->GetWStringConverter());
        EXPECT_NE(nullptr, platform->GetWStreamConverterFactory());

        // Start-up sets the driver manager's encoding after the platform exists.
        talvo_wstring::SetDriverManagerEncoding(encoding);
        IODBCStringConverter* converter = Platform::GetODBCStringConverter();
        ASSERT_NE(nullptr, converter);
        EXPECT_EQ(converter, Platform::GetODBCStringConverter());
        ODBCStringConverter* concrete = dynamic_cast<ODBCStringConverter*>(converter);
        ASSERT_NE(nullptr, concrete);
        EXPECT_EQ(encoding, concrete->GetSQLWCHAREncoding());
        Platform::UninitializePlatform();
    }
    talvo_wstring::s_driverManagerEncoding = savedEncoding;
}
}
