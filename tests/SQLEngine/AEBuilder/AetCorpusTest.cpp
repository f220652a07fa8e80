// The builders end to end: every case of corpus/*.txt (the parser corpus's format: SQL, optional
// properties, then the printed tree or the refusal) built over the fixture engine, serially and on
// eight threads at once; and the parser corpus's statements swept over tables made from the
// names they use. AET_CORPUS_WRITE=1 writes each corpus file's actual results beside it
// (<file>.actual), to review and copy over the expected ones. A case's driver block is the
// result over the driver's data engine (tests/Fenro/DataEngine/FenroAetCorpusTestServerTest.cpp).

#include "AetCorpusEngines.h"
#include "BuilderFixtureEngine.h"

#include "common/FileText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace AetCorpusTestScope
{
using namespace RelationalTest;
using namespace TalvoTest;
namespace fs = std::filesystem;

namespace
{
    fs::path SourceRoot()
    {
        const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
        return (nullptr == root) ? fs::path() : fs::path(root);
    }

    /// The cases with their results over the fixture engine.
    std::vector<CorpusCase> BuilderCases()
    {
        return CasesForEngine(ReadCorpusFolder(SourceRoot() / "tests/SQLEngine/AEBuilder/corpus"), false);
    }

    /// The case's result over a fresh fixture world, or the unknown property it names.
    std::string RunCase(const CorpusCase& in_case)
    {
        FixtureWorld world;
        for (const auto& property : in_case.properties)
        {
            if (!world.Set(property.first, property.second))
            {
                return "unknown property " + property.first + "\n";
            }
        }
        return world.Build(in_case.sql, in_case.ignoreLimits);
    }

    /// The corpus file again with each case's actual result, and its driver engine's block.
    void WriteActual(const std::vector<std::string>& in_actual)
    {
        const std::vector<CorpusCase> cases = ReadCorpusFolder(SourceRoot() / "tests/SQLEngine/AEBuilder/corpus");
        std::map<std::string, std::string> files;
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const CorpusCase& c = cases[i];
            const std::string driver = SplitEngineResults(c.expected).driver;
            std::string& text = files[c.file];
            text += "### " + c.title + "\n";
            for (const auto& property : c.properties)
            {
                text += "@" + property.first + "=" + property.second + "\n";
            }
            text += c.ignoreLimits ? "@ignore-limits\n" : "";
            text += c.sql + "\n---\n" + in_actual[i] + "\n";
            text += driver.empty() ? "" : std::string("--- ") + DRIVER_ENGINE + "\n" + driver + "\n";
        }
        for (const auto& file : files)
        {
            std::ofstream(SourceRoot() / "tests/SQLEngine/AEBuilder/corpus" / (file.first + ".actual")) << file.second;
        }
    }

    /// A parse tree's names: the tables it opens, in order, and the columns each is asked for.
    struct StatementNames
    {
        std::vector<std::string> tables;
        std::map<std::string, std::set<std::string>> columns; // by upper-cased table name
    };

    std::string LastIdentifier(PSParseNode* in_node)
    {
        if ((nullptr == in_node) || (0 == in_node->GetChildCount()))
        {
            return std::string();
        }
        PSParseNode* last = in_node->GetChild(in_node->GetChildCount() - 1);
        return (PS_DT_IDENTIFIER == last->GetDataType()) ? TextOf(last->ToString()) : std::string();
    }

    /// The names of in_root's statement, iteratively: a qualified column goes to the table
    /// or correlation name qualifying it, an unqualified one to the first table.
    StatementNames NamesOf(PSParseNode* in_root)
    {
        StatementNames names;
        std::map<std::string, std::string> correlations; // upper-cased alias -> table
        std::vector<std::pair<std::string, std::string>> references; // qualifier, column
        std::vector<PSParseNode*> work{in_root};
        while (!work.empty())
        {
            PSParseNode* node = work.back();
            work.pop_back();
            if ((nullptr == node) || (PS_DT_PARENT != node->GetDataType()))
            {
                continue;
            }
            const PSNonTerminalType type = node->GetNonTerminalType();
            if ((PS_NT_TABLE_NAME == type) && !LastIdentifier(node).empty())
            {
                names.tables.push_back(LastIdentifier(node));
            }
            else if ((PS_NT_TABLE_REFERENCE == type) && (node->GetChildCount() > 1) &&
                     (nullptr != node->GetChild(0)) && (PS_DT_PARENT == node->GetChild(0)->GetDataType()) &&
                     (PS_NT_TABLE_NAME == node->GetChild(0)->GetNonTerminalType()) &&
                     (PS_DT_IDENTIFIER == node->GetChild(1)->GetDataType()))
            {
                correlations[FixtureEngine::Upper(TextOf(node->GetChild(1)->ToString()))] = LastIdentifier(node->GetChild(0));
            }
            else if ((PS_NT_COLUMN_REFERENCE == type) && !LastIdentifier(node).empty())
            {
                PSParseNode* qualifier = (node->GetChildCount() > 1) ? node->GetChild(node->GetChildCount() - 2) : nullptr;
                references.emplace_back(
                    ((nullptr != qualifier) && (PS_DT_IDENTIFIER == qualifier->GetDataType())) ? TextOf(qualifier->ToString()) : "",
                    LastIdentifier(node));
            }
            for (size_t i = node->GetChildCount(); i > 0; --i)
            {
                work.push_back(node->GetChild(i - 1));
            }
        }
        for (const auto& reference : references)
        {
            std::string table = reference.first;
            const auto alias = correlations.find(FixtureEngine::Upper(table));
            if (correlations.end() != alias)
            {
                table = alias->second;
            }
            if (table.empty())
            {
                if (names.tables.empty())
                {
                    continue;
                }
                table = names.tables.front();
            }
            names.columns[FixtureEngine::Upper(table)].insert(reference.second);
        }
        return names;
    }

    /// The fixture tables, with t and u given the columns the statement asks of them, and
    /// every other table it names made of INTEGER columns.
    std::vector<FixtureTable> SweepTables(const StatementNames& in_names)
    {
        std::vector<FixtureTable> tables = FixtureTables();
        for (const std::string& name : in_names.tables)
        {
            const std::string upper = FixtureEngine::Upper(name);
            FixtureTable* table = nullptr;
            for (FixtureTable& existing : tables)
            {
                if (FixtureEngine::Upper(existing.description.table) == upper)
                {
                    table = &existing;
                }
            }
            if (nullptr == table)
            {
                tables.push_back({{"main", "s", name, {}}, {}});
                table = &tables.back();
            }
            const auto asked = in_names.columns.find(upper);
            for (const std::string& column : (in_names.columns.end() == asked) ? std::set<std::string>() : asked->second)
            {
                bool present = false;
                for (const auto& existing : table->description.columns)
                {
                    present = present || (FixtureEngine::Upper(existing.name) == FixtureEngine::Upper(column));
                }
                if (!present)
                {
                    table->description.columns.push_back({column, SQL_INTEGER});
                }
            }
            if (table->description.columns.empty())
            {
                table->description.columns.push_back({"a", SQL_INTEGER});
            }
        }
        return tables;
    }
}

/// Statements of the parser corpus that still end in an error no builder states, reported to the
/// builders' owners: each must still fail so, and drops from here once built or refused by name.
const std::set<std::string> kOpenFindings = {};

class AetCorpusTest : public RelationalNodeTest
{
};

TEST_F(AetCorpusTest, EveryCaseGivesItsTreeOrRefusal)
{
    const std::vector<CorpusCase> cases = BuilderCases();
    ASSERT_FALSE(cases.empty());
    std::vector<std::string> actual;
    for (const CorpusCase& c : cases)
    {
        actual.push_back(RunCase(c));
        EXPECT_EQ(c.expected, actual.back()) << c.file << ":" << c.line << ": " << c.title << "\n" << c.sql;
    }
    if (nullptr != std::getenv("AET_CORPUS_WRITE"))
    {
        WriteActual(actual);
    }
}

TEST_F(AetCorpusTest, EightThreadsBuildTheSameTrees)
{
    const std::vector<CorpusCase> cases = BuilderCases();
    ASSERT_FALSE(cases.empty());
    std::vector<std::string> serial;
    for (const CorpusCase& c : cases)
    {
        serial.push_back(RunCase(c));
    }
    std::vector<std::vector<std::string>> results(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
    {
        results[t].resize(cases.size());
        threads.emplace_back([&cases, &results, t] {
            // Each thread starts at another case, so different statements overlap.
            for (size_t i = 0; i < cases.size(); ++i)
            {
                const size_t index = (i + t * cases.size() / 8) % cases.size();
                results[t][index] = RunCase(cases[index]);
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (size_t t = 0; t < results.size(); ++t)
    {
        for (size_t i = 0; i < cases.size(); ++i)
        {
            EXPECT_EQ(serial[i], results[t][i]) << "thread " << t << ": " << cases[i].file << ":" << cases[i].line;
        }
    }
}

TEST_F(AetCorpusTest, ParserCorpusStatementsBuildOrGiveAStatedRefusal)
{
    const std::vector<CorpusCase> cases = ReadCorpusFolder(SourceRoot() / "tests/SQLEngine/Parser/corpus");
    ASSERT_FALSE(cases.empty());
    size_t parsed = 0;
    size_t trees = 0;
    size_t findings = 0;
    std::map<std::string, size_t> refusals;
    for (const CorpusCase& c : cases)
    {
        if (0 == c.expected.compare(0, 6, "error "))
        {
            continue;
        }
        FixtureWorld world;
        bool known = true;
        for (const auto& property : c.properties)
        {
            known = known && world.Set(property.first, property.second);
        }
        if (!known)
        {
            continue;
        }
        std::unique_ptr<PSRootParseNode> root;
        try
        {
            root.reset(PSParser::Parse(&world.m_parserConnection, ParserWide(c.sql), c.ignoreLimits));
        }
        catch (const Support::ErrorException&)
        {
            continue;
        }
        if (!root)
        {
            continue;
        }
        ++parsed;
        world.m_engine.m_fixtureTables = SweepTables(NamesOf(root->GetRootNode()));
        std::string result;
        try
        {
            result = world.Build(c.sql, c.ignoreLimits);
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << c.file << ":" << c.line << ": " << c.title << "\n" << c.sql << "\nraised " << e.what();
            continue;
        }
        if (0 != result.compare(0, 6, "error "))
        {
            ++trees;
            continue;
        }
        ++refusals[world.m_errorClass + " " + world.m_errorKey];
        const bool stated = IsStatedRefusal(world.m_errorClass, world.m_errorKey) ||
                            (("SEInvalidParseTreeException" == world.m_errorClass) &&
                             IsStatedParseTreeRefusal(root->GetRootNode()));
        EXPECT_NE(stated, 0 != kOpenFindings.count(c.sql))
            << c.file << ":" << c.line << ": " << c.title << "\n" << c.sql << "\n" << result;
        findings += stated ? 0 : 1;
    }
    std::string summary;
    for (const auto& refusal : refusals)
    {
        summary += "  " + std::to_string(refusal.second) + " " + refusal.first + "\n";
    }
    std::printf("parser corpus: %zu statements parsed, %zu built a tree, %zu open findings; refusals:\n%s", parsed, trees,
                findings, summary.c_str());
    EXPECT_GT(trees, 0u);
}
}
