#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"

#include "Support/Exceptions/ProductException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Talvo::Support;

namespace
{
    talvo_wstring W(const std::string& in_text)
    {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), ENC_UTF8);
    }

    std::string N(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    std::vector<std::pair<std::string, std::string>> Entries(const IniSettingsMap& in_map)
    {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& entry : in_map)
        {
            entries.emplace_back(N(entry.first), entry.second.GetStringValue());
        }
        return entries;
    }

    // A scratch folder used as the ini folder and as HOME; HOME is restored afterwards.
    class IniFileConfigurationReaderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/talvo-ini-XXXXXX";
            ASSERT_NE(nullptr, ::mkdtemp(pattern));
            m_dir = pattern;
            m_home = m_dir + "/home";
            std::filesystem::create_directory(m_home);
            const char* home = std::getenv("HOME");
            m_hadHome = (nullptr != home);
            m_savedHome = m_hadHome ? home : "";
            ::setenv("HOME", m_home.c_str(), 1);
        }

        void TearDown() override
        {
            if (m_hadHome)
            {
                ::setenv("HOME", m_savedHome.c_str(), 1);
            }
            else
            {
                ::unsetenv("HOME");
            }
            std::filesystem::remove_all(m_dir);
        }

        void Write(const std::string& in_path, const std::string& in_content)
        {
            std::ofstream out(in_path, std::ios::binary);
            out << in_content;
        }

        std::string m_dir;
        std::string m_home;
        bool m_hadHome = false;
        std::string m_savedHome;
    };
}

TEST_F(IniFileConfigurationReaderTest, ParsesSectionsCommentsQuotesAndDuplicates)
{
    Write(m_dir + "/test.ini",
          "; leading comment\n"
          "Outside=before any header\n"
          "[Other]\n"
          "Key=other value\n"
          "  [ driver ]  \n"
          "  Plain = value with spaces   \n"
          "Double=\"  kept blanks  \"\n"
          "Single='quoted'\n"
          "Lone=\"\n"
          "Empty=\n"
          "Hash=abc # trailing comment\n"
          "Semi=abc;def\n"
          "\r\n"
          "dup=first\n"
          "DUP=second\n"
          "Inner=\"a\"b\"\n");

    IniFileConfigurationReader reader(true);
    IniSettingsMap settings;
    const talvo_wstring section = W("Driver");
    ASSERT_TRUE(reader.LoadConfiguration(settings, W(m_dir), W("test.ini"), &section, false));

    const std::vector<std::pair<std::string, std::string>> expected = {
        { "Double", "  kept blanks  " },
        { "dup", "second" },  // later duplicate wins, first spelling of the key is kept
        { "Empty", "" },
        { "Hash", "abc" },
        { "Inner", "a\"b" },
        { "Lone", "\"" },
        { "Plain", "value with spaces" },
        { "Semi", "abc" },
        { "Single", "quoted" } };
    EXPECT_EQ(expected, Entries(settings));
}

TEST_F(IniFileConfigurationReaderTest, NullSectionReadsLinesBeforeFirstHeader)
{
    Write(m_dir + "/test.ini", "Top=1\n[S]\nInside=2\n");
    IniFileConfigurationReader reader(true);
    IniSettingsMap settings;
    ASSERT_TRUE(reader.LoadConfiguration(settings, W(m_dir), W("test.ini"), nullptr, false));
    const std::vector<std::pair<std::string, std::string>> expected = { { "Top", "1" } };
    EXPECT_EQ(expected, Entries(settings));
}

TEST_F(IniFileConfigurationReaderTest, KeysAreUpperCasedUnlessCaseIsKept)
{
    Write(m_dir + "/test.ini", "[ODBC]\nLogLevel=4\n");
    const talvo_wstring section = W("odbc");

    IniSettingsMap upper;
    ASSERT_TRUE(IniFileConfigurationReader(false).LoadConfiguration(upper, W(m_dir), W("test.ini"), &section, false));
    ASSERT_EQ(1u, upper.size());
    EXPECT_EQ("LOGLEVEL", N(upper.begin()->first));

    IniSettingsMap kept;
    ASSERT_TRUE(IniFileConfigurationReader(true).LoadConfiguration(kept, W(m_dir), W("test.ini"), &section, false));
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ("LogLevel", N(kept.begin()->first));
    // The map matches keys without regard to case either way.
    EXPECT_EQ(1u, kept.count(W("LOGLEVEL")));
}

TEST_F(IniFileConfigurationReaderTest, MissingSectionGivesEmptyMapAndTrue)
{
    Write(m_dir + "/test.ini", "[Other]\nKey=1\n");
    IniSettingsMap settings;
    settings[W("Stale")] = Variant(W("x"));
    const talvo_wstring section = W("Driver");
    EXPECT_TRUE(IniFileConfigurationReader(true).LoadConfiguration(settings, W(m_dir), W("test.ini"), &section, false));
    EXPECT_TRUE(settings.empty());
}

TEST_F(IniFileConfigurationReaderTest, MalformedLinesThrowWithFileAndLine)
{
    struct Case
    {
        const char* m_content;
        int m_badLine;
    };
    const Case cases[] = {
        { "[Driver]\nno equals sign\n", 2 },
        { "[Driver]\nA=1\n=value\n", 3 },
        { "[Driver]\nA=\"unterminated\n", 2 },
        { "[Driver]\nA='mixed\"\n", 2 },
        // Every line is checked, not only those of the requested section.
        { "[Other]\nbroken\n[Driver]\nA=1\n", 2 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_content);
        Write(m_dir + "/bad.ini", c.m_content);
        IniSettingsMap settings;
        settings[W("Kept")] = Variant(W("yes"));
        const talvo_wstring section = W("Driver");
        try
        {
            IniFileConfigurationReader(true).LoadConfiguration(settings, W(m_dir), W("bad.ini"), &section, false);
            ADD_FAILURE() << "no error";
        }
        catch (const ProductException& e)
        {
            EXPECT_EQ("IniParseError", N(e.GetMessageKeyOrText()));
            const std::vector<LocalizableString>& parameters = e.GetDiagnostic().GetParameters();
            ASSERT_EQ(2u, parameters.size());
            EXPECT_EQ(m_dir + "/bad.ini", N(parameters[0].GetText()));
            EXPECT_EQ(std::to_string(c.m_badLine), N(parameters[1].GetText()));
        }
        // A failed read leaves the caller's map alone.
        EXPECT_EQ(1u, settings.count(W("Kept")));
    }
}

TEST_F(IniFileConfigurationReaderTest, SearchesDirectoryThenHomeDotFile)
{
    const talvo_wstring section = W("S");
    IniFileConfigurationReader reader(true);

    // Only the home dot file exists: it is found.
    Write(m_home + "/.search.ini", "[S]\nFrom=home\n");
    IniSettingsMap settings;
    ASSERT_TRUE(reader.LoadConfiguration(settings, W(m_dir), W("search.ini"), &section, false));
    EXPECT_EQ("home", settings[W("From")].GetStringValue());

    // The directory comes first once it holds the file.
    Write(m_dir + "/search.ini", "[S]\nFrom=dir\n");
    ASSERT_TRUE(reader.LoadConfiguration(settings, W(m_dir), W("search.ini"), &section, false));
    EXPECT_EQ("dir", settings[W("From")].GetStringValue());

    // "$HOME" as the directory skips straight to the home dot file.
    ASSERT_TRUE(reader.LoadConfiguration(settings, W("$HOME"), W("search.ini"), &section, false));
    EXPECT_EQ("home", settings[W("From")].GetStringValue());

    // A directory with the file's name is passed over like a missing file.
    std::filesystem::create_directory(m_dir + "/sub");
    std::filesystem::create_directory(m_dir + "/sub/search.ini");
    ASSERT_TRUE(reader.LoadConfiguration(settings, W(m_dir + "/sub"), W("search.ini"), &section, false));
    EXPECT_EQ("home", settings[W("From")].GetStringValue());
}

TEST_F(IniFileConfigurationReaderTest, NoFileAnywhereReturnsFalseAndKeepsMap)
{
    IniSettingsMap settings;
    settings[W("Kept")] = Variant(W("yes"));
    const talvo_wstring section = W("S");
    EXPECT_FALSE(IniFileConfigurationReader(true).LoadConfiguration(
        settings, W(m_dir), W("talvo-no-such-file.ini"), &section, false));
    EXPECT_EQ(1u, settings.size());
}

TEST_F(IniFileConfigurationReaderTest, UnsetHomeAfterFirstMissThrows)
{
    ::unsetenv("HOME");
    const talvo_wstring section = W("S");
    IniSettingsMap settings;
    try
    {
        IniFileConfigurationReader(true).LoadConfiguration(settings, W(m_dir), W("absent.ini"), &section, false);
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ("IniFileConfigurationReader::OpenIniFile(): Could not retrieve 'HOME' environment variable!",
                     e.what());
    }

    // A file found at the first place needs no HOME.
    Write(m_dir + "/present.ini", "[S]\nA=1\n");
    EXPECT_TRUE(IniFileConfigurationReader(true).LoadConfiguration(settings, W(m_dir), W("present.ini"), &section, false));
}
