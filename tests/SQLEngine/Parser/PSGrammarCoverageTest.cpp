// The corpus reaches every rule of the grammar: with the parser's trace on, every case is parsed
// and each reduction the trace names is recorded; a rule no case reduces is named.

#include "ParserCorpus.h"

#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include "common/FileText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The parser's process-wide trace switch.
extern int yydebug;

namespace
{
// The grammar's rules are numbered 1 to 719, 1 being the start rule, which is never reduced.
const int RULE_COUNT = 719;

// Parses and forgets; the trace is what counts.
std::string ParseOnly(TalvoTest::ParserTestConnection& io_connection,
                      const Talvo::Support::talvo_wstring& in_sql, bool in_ignoreLimits)
{
    try
    {
        Talvo::Support::AutoPtr<Talvo::SQLEngine::PSRootParseNode> root(
            Talvo::SQLEngine::PSParser::Parse(&io_connection, in_sql, in_ignoreLimits));
    }
    catch (...)
    {
    }
    return std::string();
}
}  // namespace

TEST(PSGrammarCoverageTest, TheCorpusReducesEveryRule)
{
    const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
    ASSERT_NE(nullptr, root);
    std::vector<TalvoTest::CorpusCase> cases;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(root) /
                                                                 "tests/SQLEngine/Parser/corpus"))
    {
        const std::vector<TalvoTest::CorpusCase> ofFile = TalvoTest::ReadCorpus(
            TalvoTest::ReadFileText(entry.path()), entry.path().filename().string());
        cases.insert(cases.end(), ofFile.begin(), ofFile.end());
    }
    ASSERT_FALSE(cases.empty());

    ::testing::internal::CaptureStderr();
    yydebug = 1;
    for (const TalvoTest::CorpusCase& c : cases)
    {
        TalvoTest::CheckCorpusCase(c, ParseOnly);
    }
    yydebug = 0;
    std::istringstream trace(::testing::internal::GetCapturedStderr());

    // The trace counts rules from 0 for the start rule.
    const std::string reducing = "Reducing stack by rule ";
    std::set<int> reduced;
    std::string line;
    while (std::getline(trace, line))
    {
        if (0 == line.compare(0, reducing.size(), reducing))
        {
            reduced.insert(std::atoi(line.c_str() + reducing.size()) + 1);
        }
    }
    std::string unreached;
    for (int rule = 2; rule <= RULE_COUNT; ++rule)
    {
        if (0 == reduced.count(rule))
        {
            unreached += " " + std::to_string(rule);
        }
    }
    EXPECT_EQ("", unreached) << "rules that no corpus case reduces";
    EXPECT_EQ(0u, reduced.count(RULE_COUNT + 1)) << "a rule past the grammar's last";
}
