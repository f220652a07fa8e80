// Every case of the translation corpus run through the driver's generator: parsed, built over the
// fixture catalog, written with the case's settings and parameter sets, and compared byte for
// byte. Cases whose translation is not built yet stand in PENDING with their reason; a pending
// case that passes fails the list, so that it shrinks. A second and a third process, each with
// another allocation pattern, must write the same texts.

#include "TranslationCorpusWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

using namespace SQLizerTest;
using TalvoTest::CorpusParameter;
using TalvoTest::TranslationCase;

namespace TranslationCorpusRunTestScope
{
using Parameter = CorpusValue;

/// The cases that do not pass yet, each with its reason: the disagreements settled against the
/// code or the fixture, until they are mended.
const std::map<std::string, std::string>& Pending()
{
    static const std::map<std::string, std::string> PENDING = {
    };
    return PENDING;
}

std::string CorpusFolder()
{
    const char* source = std::getenv("TALVO_TEST_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/SQLizer/corpus";
}

/// "error KEY" of a refusal, from the build's or the generator's error text.
std::string ErrorKey(const std::string& in_outcome)
{
    std::istringstream words(in_outcome);
    std::string error;
    std::string first;
    std::string second;
    words >> error >> first >> second;
    const bool isBuild = (0 == first.compare(0, 2, "SE")) && !second.empty();
    return "error " + (isBuild ? second : first);
}

/// The texts a case gives, each set's, or its error; every text written twice must agree.
std::vector<std::string> RunCase(const TranslationCase& in_case, std::string& out_unstable, std::string& out_refusal)
{
    FenroWorld world;
    ApplyCaseSettings(in_case, world);
    const std::string refusal = world.PrepareFenro(in_case.m_sql);
    if (!refusal.empty())
    {
        out_refusal = refusal;
        return {ErrorKey(refusal)};
    }
    const auto outcome = [&world]() {
        const std::string text = world.GenerateFenro();
        return (0 == text.compare(0, 6, "error ")) ? ErrorKey(text) : text;
    };
    std::vector<std::vector<Parameter>> sets;
    for (const auto& set : in_case.m_parameterSets)
    {
        sets.emplace_back();
        for (const CorpusParameter& value : set)
        {
            sets.back().push_back(ToFixtureParameter(value));
        }
    }
    if (world.m_fenro->IsInsertValues())
    {
        // The rows of every set in one statement.
        const auto insert = [&world, &sets]() {
            TalvoTest::ParameterSetsStandIn iterator(sets);
            const std::string text = FenroWorld::Outcome([&] {
                std::string out;
                world.m_fenro->GenerateInsertValues(sets.empty() ? nullptr : &iterator, out, nullptr);
                return out;
            });
            return (0 == text.compare(0, 6, "error ")) ? ErrorKey(text) : text;
        };
        const std::string text = insert();
        if (insert() != text)
        {
            out_unstable = "a second INSERT ... VALUES writes another text";
        }
        return {text};
    }
    std::vector<std::string> texts;
    if (sets.empty())
    {
        texts.push_back(outcome());
        if (outcome() != texts.back())
        {
            out_unstable = "a second Generate writes another text";
        }
        return texts;
    }
    for (const std::vector<Parameter>& values : sets)
    {
        world.SetValues(values);
        texts.push_back(outcome());
        if (outcome() != texts.back())
        {
            out_unstable = "a set written twice gives two texts";
        }
    }
    return texts;
}

std::string Joined(const std::vector<std::string>& in_texts)
{
    std::string all;
    for (const std::string& text : in_texts)
    {
        all += "\n  |" + text + "|";
    }
    return all;
}

TEST(TranslationCorpusRunTest, EveryCaseGivesItsText)
{
    std::vector<std::string> errors;
    const std::vector<TranslationCase> cases = TalvoTest::ReadTranslationCorpus(CorpusFolder(), errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_FALSE(cases.empty());
    std::set<std::string> names;
    size_t passed = 0;
    for (const TranslationCase& c : cases)
    {
        names.insert(c.m_name);
        std::string unstable;
        std::string refusal;
        const std::vector<std::string> got = RunCase(c, unstable, refusal);
        const std::vector<std::string> expected =
            c.m_expectedError.empty() ? c.m_expectedTexts : std::vector<std::string>{"error " + c.m_expectedError};
        const bool isPass = (expected == got) && unstable.empty();
        const auto pending = Pending().find(c.m_name);
        const std::string where = c.m_file + ":" + std::to_string(c.m_line) + " " + c.m_name;
        if (Pending().end() != pending)
        {
            EXPECT_FALSE(isPass) << where << ": passes now; take it off the pending list (" << pending->second << ")";
            continue;
        }
        passed += isPass ? 1 : 0;
        EXPECT_TRUE(unstable.empty()) << where << ": " << unstable;
        EXPECT_EQ(expected, got) << where << "\nexpected:" << Joined(expected) << "\ngot:" << Joined(got) << "\n" << refusal;
    }
    for (const auto& pending : Pending())
    {
        EXPECT_EQ(1u, names.count(pending.first)) << "no case named " << pending.first;
    }
    RecordProperty("passed", static_cast<int>(passed));
    std::cout << passed << " of " << cases.size() << " cases pass, " << Pending().size() << " pending\n";
}

/// One line per case: its name, a tab and its texts (or its error) between bars, with
/// backslashes and line feeds written as \\ and \n.
std::vector<std::string> TextLines(const std::vector<TranslationCase>& in_cases)
{
    std::vector<std::string> lines;
    for (const TranslationCase& c : in_cases)
    {
        std::string unstable;
        std::string refusal;
        std::string line = c.m_name + "\t";
        for (const std::string& text : RunCase(c, unstable, refusal))
        {
            line += "|";
            for (const char ch : text)
            {
                line += ('\\' == ch) ? "\\\\" : ('\n' == ch) ? "\\n" : std::string(1, ch);
            }
            line += "|";
        }
        lines.push_back(line);
    }
    return lines;
}

/// Allocates blocks of 16 bytes to 4 KiB, as many as in_seed says, and frees a third of them
/// scattered among the rest, so that the corpus's nodes lie elsewhere and in another order than
/// in a process that did not.
void ShiftAllocations(unsigned in_seed, std::vector<std::unique_ptr<char[]>>& io_kept)
{
    unsigned state = in_seed;
    const size_t count = 500 + (in_seed * 997u) % 3000u;
    for (size_t i = 0; i < count; ++i)
    {
        state = state * 1103515245u + 12345u;
        io_kept.emplace_back(new char[16 + (state >> 16) % 4096]);
        io_kept.back()[0] = static_cast<char>(i);
        if (0 == i % 3)
        {
            io_kept[i / 2].reset();
        }
    }
}

// Names and orders that follow node addresses would change from one process to the next. With
// TALVO_CORPUS_TEXTS set, this test is the other process: it shifts its allocations by the seed
// in TALVO_CORPUS_ALLOCATIONS and writes its lines to that file.
TEST(TranslationCorpusRunTest, AnotherProcessWritesTheSameTexts)
{
    std::vector<std::string> errors;
    const std::vector<TranslationCase> cases = TalvoTest::ReadTranslationCorpus(CorpusFolder(), errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    if (const char* file = std::getenv("TALVO_CORPUS_TEXTS"))
    {
        std::vector<std::unique_ptr<char[]>> kept;
        const char* seed = std::getenv("TALVO_CORPUS_ALLOCATIONS");
        ShiftAllocations(static_cast<unsigned>(std::strtoul(seed ? seed : "0", nullptr, 10)), kept);
        std::ofstream out(file, std::ios::binary);
        for (const std::string& line : TextLines(cases))
        {
            out << line << "\n";
        }
        return;
    }
    const std::vector<std::string> own = TextLines(cases);
    char self[PATH_MAX] = {0};
    ASSERT_LT(0, readlink("/proc/self/exe", self, sizeof(self) - 1));
    char folder[] = "/tmp/talvo-corpus-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    for (const unsigned seed : {1u, 2u})
    {
        const std::string texts = std::string(folder) + "/texts-" + std::to_string(seed);
        const std::string command = "TALVO_CORPUS_TEXTS=" + texts + " TALVO_CORPUS_ALLOCATIONS=" +
                                    std::to_string(seed) + " '" + self +
                                    "' --gtest_filter=TranslationCorpusRunTest.AnotherProcessWritesTheSameTexts > " +
                                    texts + ".out 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream output(texts + ".out");
        std::stringstream printed;
        printed << output.rdbuf();
        ASSERT_EQ(0, status) << printed.str();
        std::ifstream in(texts, std::ios::binary);
        std::vector<std::string> other;
        for (std::string line; std::getline(in, line);)
        {
            other.push_back(line);
        }
        ASSERT_EQ(own.size(), other.size()) << "seed " << seed;
        for (size_t i = 0; i < own.size(); ++i)
        {
            EXPECT_EQ(own[i], other[i]) << "seed " << seed;
        }
        std::remove(texts.c_str());
        std::remove((texts + ".out").c_str());
    }
    rmdir(folder);
}
}
