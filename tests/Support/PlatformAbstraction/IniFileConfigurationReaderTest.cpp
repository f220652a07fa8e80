#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"

#include "common/RecordingLogger.h"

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
          "Description=\"Bob's\" driver\n"
          "  [ driver ]  ; header comment\n"
          "  Plain = value with spaces   \n"
          "Double=\"  kept blanks  \"\n"
          "Single='quoted'\n"
          "EmptyQuotes=\"\"\n"
          "Lone=\"\n"
          "Unclosed=\"unterminated\n"
          "Mixed='mixed\"\n"
          "Empty=\n"
          "   # indented comment line\n"
          "\t; tab-indented comment line\n"
          "LogPath=/var/log/app#2\n"
          "Hash=abc # not a comment\n"
          "Semi=abc;def\n"
          "ErrorMessagesPath=\"/opt/x;y\"\n"
          "\r\n"
          "dup=first\n"
          "DUP=second\n"
          "Inner=\"a\"b\"\n"
          "Last=1");  // no newline at the end

    IniFileConfigurationReader reader(true);
    IniSettingsMap settings;
    const talvo_wstring section = W("Driver");
    ASSERT_TRUE(reader.LoadConfiguration(settings, W(m_dir), W("test.ini"), &section, false));

    const std::vector<std::pair<std::string, std::string>> expected = {
        { "Double", "  kept blanks  " },
        { "dup", "second" },  // later duplicate wins, first spelling of the key is kept
        { "Empty", "" },
        { "EmptyQuotes", "" },
        { "ErrorMessagesPath", "/opt/x;y" },
        { "Hash", "abc # not a comment" },
        { "Inner", "a\"b" },
        { "Last", "1" },
        { "LogPath", "/var/log/app#2" },
        { "Lone", "\"" },
        { "Mixed", "'mixed\"" },
        { "Plain", "value with spaces" },
        { "Semi", "abc;def" },
        { "Single", "quoted" },
        { "Unclosed", "\"unterminated" } };
    EXPECT_EQ(expected, Entries(settings));

    // The quote in another section's value costs that section nothing either.
    const talvo_wstring other = W("Other");
    ASSERT_TRUE(reader.LoadConfiguration(settings, W(m_dir), W("test.ini"), &other, false));
    const std::vector<std::pair<std::string, std::string>> expectedOther = {
        { "Description", "\"Bob's\" driver" }, { "Key", "other value" } };
    EXPECT_EQ(expectedOther, Entries(settings));
}

TEST_F(IniFileConfigurationReaderTest, ByteOrderMarkIsSkipped)
{
    const std::string body = "[Driver]\nLogLevel=4\n";
    Write(m_dir + "/plain.ini", body);
    Write(m_dir + "/bom.ini", "\xEF\xBB\xBF" + body);
    // Without a header first, the key is the first line's text after the mark.
    Write(m_dir + "/bomtop.ini", "\xEF\xBB\xBFTop=1\n");

    IniFileConfigurationReader reader(true);
    const talvo_wstring section = W("Driver");
    IniSettingsMap plain;
    IniSettingsMap bom;
    ASSERT_TRUE(reader.LoadConfiguration(plain, W(m_dir), W("plain.ini"), &section, false));
    ASSERT_TRUE(reader.LoadConfiguration(bom, W(m_dir), W("bom.ini"), &section, false));
    EXPECT_EQ(Entries(plain), Entries(bom));
    EXPECT_EQ(1u, bom.size());

    IniSettingsMap top;
    ASSERT_TRUE(reader.LoadConfiguration(top, W(m_dir), W("bomtop.ini"), nullptr, false));
    const std::vector<std::pair<std::string, std::string>> expected = { { "Top", "1" } };
    EXPECT_EQ(expected, Entries(top));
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

TEST_F(IniFileConfigurationReaderTest, UnreadableLinesAreLoggedAndSkipped)
{
    struct Case
    {
        const char* m_content;
        std::vector<int> m_badLines;
        std::vector<std::pair<std::string, std::string>> m_expected;
    };
    const Case cases[] = {
        { "[Driver]\nA=1\npassword secret\nB=2\n", { 3 }, { { "A", "1" }, { "B", "2" } } },
        { "[Driver]\nA=1\n=secret\n  = secret\nB=2\n", { 3, 4 }, { { "A", "1" }, { "B", "2" } } },
        // Lines of other sections are checked and reported too, and cost the section nothing.
        { "[Other]\nbroken secret\n[Driver]\nA=1\n", { 2 }, { { "A", "1" } } },
        // Keys under a header that cannot be read belong to no section: they are not taken
        // for the section above it.
        { "[Driver]\nA=1\n[Other\nB=2\n[Driver]\nC=3\n", { 3 }, { { "A", "1" }, { "C", "3" } } },
        { "[Driver]\nA=1\n[Other] secret\nB=2\n", { 3 }, { { "A", "1" } } },
    };
    TalvoTest::RecordingLogger sink(LOG_WARNING);
    const TalvoTest::GlobalSinkScope scope(sink);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_content);
        sink.ClearRecords();
        Write(m_dir + "/bad.ini", c.m_content);
        IniSettingsMap settings;
        const talvo_wstring section = W("Driver");
        EXPECT_TRUE(IniFileConfigurationReader(true).LoadConfiguration(settings, W(m_dir), W("bad.ini"), &section, false));
        EXPECT_EQ(c.m_expected, Entries(settings));

        ASSERT_EQ(c.m_badLines.size(), sink.GetRecords().size());
        for (size_t i = 0; i < c.m_badLines.size(); ++i)
        {
            const std::string& record = sink.GetRecords()[i];
            EXPECT_NE(std::string::npos, record.find("WARN ")) << record;
            EXPECT_NE(std::string::npos, record.find("Line " + std::to_string(c.m_badLines[i]) + " ")) << record;
            EXPECT_NE(std::string::npos, record.find(m_dir + "/bad.ini")) << record;
            EXPECT_EQ(std::string::npos, record.find("secret")) << record;
        }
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
