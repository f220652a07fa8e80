/*
 * Checks how driver settings are looked up and turned into usable values. A lookup tries the
 * environment first, under the exact name and then the upper-cased one, and after that the ini
 * file, which is loaded on the first read and kept until the reader is finalized or pointed
 * elsewhere. The getters built on top add defaults, trailing slashes and yes-or-no rules, and some
 * fall back to what is known about the driver manager. Reader, environment and driver manager
 * record are all process-wide, so the fixture builds them up and clears them for each test.
 */
#include "Support/PlatformAbstraction/TalvoSettingReader.h"

#include "Support/Exceptions/StartupInitException.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// Helper names repeat those of other files of this folder's batch.
namespace TalvoSettingReaderTestScope
{

using namespace Talvo::Support;

namespace
{
    // The first variable names the fixture's own ini file; the second lets a test switch the
    // reader to another file.
    const char* const INI_VARIABLE = "TALVO_TEST_SETTINGS_INI";
    const char* const OTHER_INI_VARIABLE = "TALVO_TEST_SETTINGS_INI_OTHER";

    talvo_wstring W(const std::string& in_text)
    {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), ENC_UTF8);
    }

    // The reader is process-wide: every test starts it on a scratch ini file named through an
    // environment variable and finalizes it afterwards. Variables a test sets are removed again.
    class TalvoSettingReaderTest : public ::testing::Test
    {
    protected:
        // The file is written and its variable set before the reader starts. Nothing is loaded yet
        // at this point: a test may still rewrite the file, and its first read sees the new
        // content.
        void SetUp() override
        {
            // mkdtemp replaces the X characters in place, so the pattern has to be a writable
            // array rather than a pointer to a literal.
            char pattern[] = "/tmp/talvo-settings-XXXXXX";
            ASSERT_NE(nullptr, ::mkdtemp(pattern));
            m_dir = pattern;
            m_ini = m_dir + "/driver.ini";
            Write(m_ini, "[Driver]\nLogLevel=4\nErrorMessagesPath=/from/ini\ntitle=lower\n");
            SetEnv(INI_VARIABLE, m_ini);
            // The path in the variable takes the place of the name "unused.ini", and "Driver" is
            // the section whose keys are read.
            TalvoSettingReader::InitializeInstance("unused.ini", INI_VARIABLE, "Driver");
        }

        void TearDown() override
        {
            // The comparator is put back explicitly, so that a test that changed it does not
            // decide how later tests match their keys.
            TalvoSettingReader::OverrideKeyComparator(TalvoSettingReader::KEY_COMPARE_CASE_INSENSITIVE);
            TalvoSettingReader::Finalize();
            // A name may be listed more than once or be unset already; removing an absent variable
            // does no harm.
            for (const std::string& name : m_setVariables)
            {
                ::unsetenv(name.c_str());
            }
            // Drops the driver manager a test may have put in place, since encoding and installer
            // libraries are derived from it.
            DMCharacteristicsSingleton::DestroyInstance();
            std::filesystem::remove_all(m_dir);
        }

        // Replaces the whole content. The stream closes when the function returns, so the text is
        // on file before the reader opens it. Binary mode keeps the bytes exactly as given.
        void Write(const std::string& in_path, const std::string& in_content)
        {
            std::ofstream out(in_path, std::ios::binary | std::ios::trunc);
            out << in_content;
        }

        void SetEnv(const std::string& in_name, const std::string& in_value)
        {
            ::setenv(in_name.c_str(), in_value.c_str(), 1);
            // Remembered so that TearDown removes it even when the test stops early.
            m_setVariables.push_back(in_name);
        }

        // The name stays in the list of set variables, which only means that TearDown removes it a
        // second time.
        void UnsetEnv(const std::string& in_name)
        {
            ::unsetenv(in_name.c_str());
        }

        std::string m_dir;
        std::string m_ini;
        std::vector<std::string> m_setVariables;
    };
}

TEST_F(TalvoSettingReaderTest, IniValuesMatchKeysWithoutRegardToCase)
{
    EXPECT_EQ("4", TalvoSettingReader::ReadSetting("LogLevel"));
    EXPECT_EQ("4", TalvoSettingReader::ReadSetting("loglevel"));
    EXPECT_EQ("/from/ini", TalvoSettingReader::ReadSetting("ERRORMESSAGESPATH"));
    // An unknown key and an empty key both give empty text rather than an error.
    EXPECT_EQ("", TalvoSettingReader::ReadSetting("NoSuchSetting"));
    EXPECT_EQ("", TalvoSettingReader::ReadSetting(""));
}

TEST_F(TalvoSettingReaderTest, EnvironmentWinsOverIni)
{
    // The file says 4 and the variable 6. The environment is asked on every read, so setting or
    // removing a variable shows at once, without finalizing.
    SetEnv("LogLevel", "6");
    EXPECT_EQ("6", TalvoSettingReader::ReadSetting("LogLevel"));
    UnsetEnv("LogLevel");
    // The upper-cased name is tried after the exact one.
    SetEnv("LOGLEVEL", "2");
    EXPECT_EQ("2", TalvoSettingReader::ReadSetting("LogLevel"));
    UnsetEnv("LOGLEVEL");
    EXPECT_EQ("4", TalvoSettingReader::ReadSetting("LogLevel"));
    // A variable set to the empty text still counts as set.
    SetEnv("ERRORMESSAGESPATH", "");
    // The file still has /from/ini for this key, so the empty answer can only come from the
    // variable.
    EXPECT_EQ("", TalvoSettingReader::ReadSetting("ErrorMessagesPath"));
}

TEST_F(TalvoSettingReaderTest, FileIsReadOnceUntilFinalizedOrRenamed)
{
    EXPECT_EQ("4", TalvoSettingReader::ReadSetting("LogLevel"));
    Write(m_ini, "[Driver]\nLogLevel=5\n");
    // The file now says 5, but the values loaded by the first read are still used.
    EXPECT_EQ("4", TalvoSettingReader::ReadSetting("LogLevel"));

    TalvoSettingReader::Finalize();
    // Finalizing drops the loaded values but not the variable's name, so this read opens the same
    // path again.
    EXPECT_EQ("5", TalvoSettingReader::ReadSetting("LogLevel"));

    // Pointing the reader at another variable loads the file that one names.
    const std::string other = m_dir + "/other.ini";
    Write(other, "[Driver]\nLogLevel=1\n");
    SetEnv(OTHER_INI_VARIABLE, other);
    // No finalizing is needed here: naming another variable makes the next read load again, giving
    // 1 instead of 5.
    TalvoSettingReader::SetUnixConfigEnvVariable(W(OTHER_INI_VARIABLE));
    EXPECT_EQ("1", TalvoSettingReader::ReadSetting("LogLevel"));

    TalvoSettingReader::SetConfigurationIniFile(W("renamed.ini"));
    EXPECT_EQ("renamed.ini", TalvoSettingReader::GetConfigurationIniFile().GetAsAnsiString(ENC_UTF8));
}

TEST_F(TalvoSettingReaderTest, UnreadableLinesCostOnlyThemselves)
{
    // Saved with a byte-order mark, a quote in another section, a line that cannot be read, and
    // ';' and '#' inside values: every readable setting is still found.
    Write(m_ini,
          "\xEF\xBB\xBF[Other]\nDescription=\"Bob's\" driver\n"
          "[Driver]\nthis line has no equals sign\nLogLevel=4\n"
          "ErrorMessagesPath=\"/opt/x;y\"\nLogPath=/var/log/app#2\n");
    // The byte-order mark and the odd quote sit in the section before, and the line without an
    // equals sign comes just ahead of this key; none of them hides it.
    EXPECT_EQ("4", TalvoSettingReader::ReadSetting("LogLevel"));
    // The surrounding quotes are removed, while the semicolon inside them stays part of the value
    // instead of starting a comment.
    EXPECT_EQ("/opt/x;y", TalvoSettingReader::ReadSetting("ErrorMessagesPath"));
    EXPECT_EQ("/var/log/app#2", TalvoSettingReader::ReadSetting("LogPath"));
}

TEST_F(TalvoSettingReaderTest, MissingFileCountsAsEmpty)
{
    // The variable names a path that was not created, which must act like a file without settings
    // and not raise an error.
    SetEnv(INI_VARIABLE, m_dir + "/absent.ini");
    TalvoSettingReader::Finalize();
    EXPECT_EQ("", TalvoSettingReader::ReadSetting("LogLevel"));
}

TEST_F(TalvoSettingReaderTest, KeyComparatorCanBeOverridden)
{
    // With exact matching, "LogLevel" is found as the file spells it and "loglevel" is not.
    TalvoSettingReader::OverrideKeyComparator(TalvoSettingReader::KEY_COMPARE_EXACT);
    EXPECT_EQ("4", TalvoSettingReader::ReadSetting("LogLevel"));
    EXPECT_EQ("", TalvoSettingReader::ReadSetting("loglevel"));

    // The file has been read by now, so this also shows that a new comparator applies to values
    // already loaded.
    TalvoSettingReader::OverrideKeyComparator(TalvoSettingReader::KEY_COMPARE_CASE_INSENSITIVE);
    EXPECT_EQ("4", TalvoSettingReader::ReadSetting("loglevel"));
    EXPECT_EQ("lower", TalvoSettingReader::ReadSetting("TITLE"));

    // Turkic folding keeps dotless and dotted i apart: "TITLE" no longer finds "title".
    TalvoSettingReader::OverrideKeyComparator(TalvoSettingReader::KEY_COMPARE_CASE_INSENSITIVE_TURKIC);
    EXPECT_EQ("", TalvoSettingReader::ReadSetting("TITLE"));
    EXPECT_EQ("4", TalvoSettingReader::ReadSetting("LOGLEVEL"));

    // Numbers that name no comparator are refused with an exception.
    EXPECT_THROW(TalvoSettingReader::OverrideKeyComparator(3), std::runtime_error);
    EXPECT_THROW(TalvoSettingReader::OverrideKeyComparator(-1), std::runtime_error);
}

TEST_F(TalvoSettingReaderTest, DerivedGetters)
{
    struct Case
    {
        const char* m_key;
        const char* m_value;  // null: unset
        // Getters with text and with bool results are brought to one type, so that a single table
        // can hold them.
        std::function<std::string()> m_getter;
        const char* m_expected;
    };
    auto flag = [](bool in_value) { return std::string(in_value ? "true" : "false"); };
    const std::function<std::string()> swapPath = [] { return TalvoSettingReader::GetSwapFilePath(); };
    const std::function<std::string()> logPath = [] { return TalvoSettingReader::GetLogPath(); };
    const std::function<std::string()> prefix = [&] { return flag(TalvoSettingReader::GetUseLogPrefix()); };
    const std::function<std::string()> stdErr = [&] { return flag(TalvoSettingReader::GetTraceToStdErr()); };
    const std::function<std::string()> validation =
        [&] { return flag(TalvoSettingReader::GetEnableODBCHandleValidation()); };
    const std::function<std::string()> fips = [&] { return flag(TalvoSettingReader::GetEnableFIPS()); };
    const std::function<std::string()> logNamespace = [] { return TalvoSettingReader::GetLogNamespace(); };
    const std::function<std::string()> locale = [] { return TalvoSettingReader::GetDriverLocale(); };
    const std::function<std::string()> memoryLimit = [] { return TalvoSettingReader::GetMemoryLimit(); };

    // Paths get a trailing slash when they lack one and keep the one they have; unset, the swap
    // path is /tmp/ and the log path ./. The yes-or-no settings do not share one rule:
    // UseLogPrefix takes "TRUE" and "1" but not "yes", TRACETOSTDERR takes "1" but not "true", and
    // EnableODBCHandleValidation takes "Y". The other rows pass the value through as it is.
    const Case cases[] = {
        { "SWAPFILEPATH", nullptr, swapPath, "/tmp/" },
        { "SWAPFILEPATH", "/var/swap", swapPath, "/var/swap/" },
        { "SWAPFILEPATH", "/var/swap/", swapPath, "/var/swap/" },
        { "LogPath", nullptr, logPath, "./" },
        { "LogPath", "logs", logPath, "logs/" },
        { "LogPath", "/var/log/odbc/", logPath, "/var/log/odbc/" },
        { "UseLogPrefix", "TRUE", prefix, "true" },
        { "UseLogPrefix", "1", prefix, "true" },
        { "UseLogPrefix", "yes", prefix, "false" },
        { "UseLogPrefix", nullptr, prefix, "false" },
        { "TRACETOSTDERR", "1", stdErr, "true" },
        { "TRACETOSTDERR", "true", stdErr, "false" },
        { "EnableODBCHandleValidation", nullptr, validation, "false" },
        { "EnableODBCHandleValidation", "no", validation, "false" },
        { "EnableODBCHandleValidation", "Y", validation, "true" },
        { "EnableFIPS", "1", fips, "true" },
        { "EnableFIPS", "0", fips, "false" },
        { "LogNamespace", nullptr, logNamespace, "" },
        { "LogNamespace", "Talvo::ODBC", logNamespace, "Talvo::ODBC" },
        { "DriverLocale", "de-DE", locale, "de-DE" },
        { "MemoryManagerMemoryLimit", "2G", memoryLimit, "2G" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_key) + "=" + (c.m_value ? c.m_value : "<unset>"));
        // A null value leaves the variable unset, so the row expects the default. That works
        // because the fixture's ini file has none of these keys and each round removes its
        // variable again.
        if (nullptr != c.m_value)
        {
            SetEnv(c.m_key, c.m_value);
        }
        EXPECT_EQ(c.m_expected, c.m_getter());
        UnsetEnv(c.m_key);
    }
}

TEST_F(TalvoSettingReaderTest, InstallerLibraries)
{
    SetEnv("ODBCInstLib", "libone.so:/opt/libtwo.so.2");
    // The list is split at the colon, and order and paths are kept.
    EXPECT_EQ((std::vector<std::string>{ "libone.so", "/opt/libtwo.so.2" }), TalvoSettingReader::GetODBCInstLibs());
    UnsetEnv("ODBCInstLib");

    // With the variable gone, the libraries come from the driver manager in use.
    DMCharacteristicsSingleton::SetInstance(new DMCharacteristics(IODBC_DM_NAME, "3.52"));
    EXPECT_EQ(DMCharacteristicsSingleton::GetInstance()->GetODBCInstLibs(), TalvoSettingReader::GetODBCInstLibs());
    // Keeps the comparison above from passing merely because both lists are empty.
    EXPECT_FALSE(TalvoSettingReader::GetODBCInstLibs().empty());

    // A manager without a name has no known libraries, so the result is an empty list, not an
    // error.
    DMCharacteristicsSingleton::SetInstance(new DMCharacteristics("", ""));
    EXPECT_TRUE(TalvoSettingReader::GetODBCInstLibs().empty());
}

TEST_F(TalvoSettingReaderTest, DriverManagerEncoding)
{
    struct Case
    {
        const char* m_value;
        EncodingType m_expected;
    };
    // The names carry no byte order; the reader takes UTF-16 and UTF-32 as little-endian.
    const Case cases[] = { { "UTF-8", ENC_UTF8 }, { "UTF-16", ENC_UTF16_LE }, { "UTF-32", ENC_UTF32_LE } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_value);
        SetEnv("DRIVERMANAGERENCODING", c.m_value);
        EXPECT_EQ(c.m_expected, TalvoSettingReader::GetDriverManagerEncoding());
    }
    // The names are exact: another spelling fails start-up.
    for (const char* bad : { "utf-16", "UTF16", "latin1" })
    {
        SCOPED_TRACE(bad);
        SetEnv("DRIVERMANAGERENCODING", bad);
        EXPECT_THROW(TalvoSettingReader::GetDriverManagerEncoding(), StartupInitException);
    }
    // Without the variable, the driver manager's name decides in the loop below.
    UnsetEnv("DRIVERMANAGERENCODING");

    struct Manager
    {
        const char* m_name;
        EncodingType m_expected;
    };
    // The version is the same in each round, so only the name makes the difference. An unknown,
    // empty name is treated like iODBC and gives UTF-32.
    const Manager managers[] = {
        { IODBC_DM_NAME, ENC_UTF32_LE }, { UNIXODBC_DM_NAME, ENC_UTF16_LE }, { DDDM_NAME, ENC_UTF8 }, { "", ENC_UTF32_LE } };
    for (const Manager& m : managers)
    {
        SCOPED_TRACE(m.m_name);
        DMCharacteristicsSingleton::SetInstance(new DMCharacteristics(m.m_name, "1.0"));
        EXPECT_EQ(m.m_expected, TalvoSettingReader::GetDriverManagerEncoding());
    }
}

TEST_F(TalvoSettingReaderTest, ApplicationEncoding)
{
    // Both variables are cleared first, so that the environment the tests were started in cannot
    // change the result.
    UnsetEnv("TALVO_APP_ANSI_ENCODING");
    UnsetEnv("ANSIENCODING");
    // ENC_INVALID here means that no encoding was configured.
    EXPECT_EQ(ENC_INVALID, TalvoSettingReader::GetAppCharEncoding());

    SetEnv("ANSIENCODING", "cp1252");
    EXPECT_EQ(ENC_CP1252, TalvoSettingReader::GetAppCharEncoding());
    SetEnv("ANSIENCODING", "UTF-8");
    EXPECT_EQ(ENC_UTF8, TalvoSettingReader::GetAppCharEncoding());

    // The dedicated variable comes first.
    SetEnv("TALVO_APP_ANSI_ENCODING", "cp1252");
    // ANSIENCODING still says UTF-8 at this point, so cp1252 shows which variable wins.
    EXPECT_EQ(ENC_CP1252, TalvoSettingReader::GetAppCharEncoding());

    // Narrow text must end in one zero byte, so the wide encodings are refused, naming the setting.
    for (const char* wide : {"UTF-16", "UTF-32", "UTF-16BE", "UTF-32BE"})
    {
        SetEnv("TALVO_APP_ANSI_ENCODING", wide);
        try
        {
            TalvoSettingReader::GetAppCharEncoding();
            // Reached only if the call returned. A try block is used instead of EXPECT_THROW
            // because the message has to be looked at.
            ADD_FAILURE() << wide << " accepted";
        }
        catch (const StartupInitException& e)
        {
            EXPECT_NE(std::string::npos, std::string(e.what()).find("TALVO_APP_ANSI_ENCODING")) << e.what();
        }
    }

    SetEnv("TALVO_APP_ANSI_ENCODING", "no-such-encoding");
    try
    {
        TalvoSettingReader::GetAppCharEncoding();
        ADD_FAILURE() << "no error";
    }
    catch (const StartupInitException& e)
    {
        const std::string text = e.what();
        const std::string ending = "is not a legal encoding.";
        // The message must quote the rejected name, so that a user can find the wrong setting.
        EXPECT_NE(std::string::npos, text.find("no-such-encoding")) << text;
        EXPECT_NE(std::string::npos, text.find(ending)) << text;
    }
}
}
