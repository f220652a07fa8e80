// The parse-tree log: one line per node, four blanks per level of depth, through its file.

#include "ParseNodePool.h"
#include "ParserTestConnection.h"
#include "ParserTestText.h"

#include "SQLEngine/Parser/PSParseTreeLog.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace ParseTreeLogTest
{
using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;

class PSParseTreeLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/talvo-parsetreelog-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        m_dir = pattern;
        ::setenv("LogPath", m_dir.c_str(), 1);
    }

    void TearDown() override
    {
        ::unsetenv("LogPath");
        Talvo::Support::TalvoSettingReader::Finalize();
        std::filesystem::remove_all(m_dir);
    }

    // What the file holds after one dump of in_root, the log's level lowered to in_level first
    // when it is given.
    std::string Dump(PSParseNode* in_root, int in_level = -1)
    {
        {
            PSParseTreeLog log(talvo_wstring("ParseTree.log"));
            if (0 <= in_level)
            {
                log.SetLogLevel(static_cast<Talvo::Support::LogLevel>(in_level));
            }
            log.DumpParseTreeToLog(in_root);
        }
        std::ifstream in(m_dir + "/ParseTree.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string DumpOf(const std::string& in_sql)
    {
        TalvoTest::ParserTestConnection connection;
        std::unique_ptr<PSRootParseNode> root(PSParser::Parse(&connection, TalvoTest::ParserWide(in_sql), false));
        return Dump(root->GetRootNode());
    }

    std::string m_dir;
};

TEST_F(PSParseTreeLogTest, IndentsByDepth)
{
    TalvoTest::ParseNodePool pool;
    // The column name has no children: it is written like a leaf and closes its level.
    PSParseNode* root = pool.Parent(
        PS_NT_SELECT_STATEMENT,
        {pool.Parent(PS_NT_SELECT_LIST, {pool.Parent(PS_NT_COLUMN_NAME, {})}),
         pool.Parent(PS_NT_TABLE_REFERENCE_LIST, {pool.Parent(PS_NT_TABLE_NAME, {pool.Id("t")})})});
    EXPECT_EQ("PS_NT_SELECT_STATEMENT\n"
              "    PS_NT_SELECT_LIST\n"
              "        PS_NT_COLUMN_NAME\n"
              "    PS_NT_TABLE_REFERENCE_LIST\n"
              "        PS_NT_TABLE_NAME\n"
              "            PS_DT_IDENTIFIER: t\n",
              Dump(root));
}

TEST_F(PSParseTreeLogTest, OneLeafIsOneLine)
{
    TalvoTest::ParseNodePool pool;
    EXPECT_EQ("PS_DT_IDENTIFIER: t\n", Dump(pool.Id("t")));
}

// Flags without SQL text are logged by their names; the dump does not fail on them.
TEST_F(PSParseTreeLogTest, FlagsWithoutTextAreLoggedInFull)
{
    EXPECT_EQ("PS_NT_DROP_VIEW_STATEMENT\n"
              "    PS_NT_TABLE_NAME\n"
              "        PS_NT_SCHEMA_NAME\n"
              "            PS_DT_NULL\n"
              "            PS_DT_NULL\n"
              "        PS_DT_IDENTIFIER: v\n"
              "    PS_DT_FLAG: PS_FLAG_CASCADE\n",
              DumpOf("DROP VIEW v CASCADE"));
    const std::string grant = DumpOf("GRANT ALL PRIVILEGES ON t TO PUBLIC");
    EXPECT_NE(std::string::npos, grant.find("PS_NT_GRANT_STATEMENT\n")) << grant;
    EXPECT_NE(std::string::npos, grant.find("PS_DT_FLAG: PS_FLAG_PUBLIC\n")) << grant;
}

TEST_F(PSParseTreeLogTest, NothingBelowTheDebugLevelWithoutTrace)
{
    TalvoTest::ParseNodePool pool;
    EXPECT_EQ("", Dump(pool.Id("t"), Talvo::Support::LOG_INFO));
    EXPECT_EQ("PS_DT_IDENTIFIER: t\n", Dump(pool.Id("t"), Talvo::Support::LOG_DEBUG));
}
}
