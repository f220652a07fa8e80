// Every case of the parser corpus (corpus/*.txt, one file per area; the format is in
// ParserCorpus.h) against PSParser::Parse, serially and on eight threads at once; and every
// message key the parser raises expected by some case.

#include "ParserCorpus.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSParserException.h"
#include "SQLEngine/Parser/PSRootParseNode.h"

#include "common/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;
using namespace TalvoTest;
namespace fs = std::filesystem;

// The printed tree, or the error as the corpus writes it.
std::string ParseAndPrint(ParserTestConnection& io_connection, const talvo_wstring& in_sql, bool in_ignoreLimits)
{
    // Each handler turns a refusal into text, so a statement that fails is compared with its case
    // in the same way as one that gives a tree. The class name goes in as a literal beside the
    // error, which lets a case tell apart two exception types that carry the same key.
    try
    {
        // The unique_ptr owns the tree that Parse returns, so it is freed after printing and also
        // when printing throws. The returned string holds nothing of the tree.
        std::unique_ptr<PSRootParseNode> root(PSParser::Parse(&io_connection, in_sql, in_ignoreLimits));
        if (!root)
        {
            return "no tree\n";
        }
        return PrintParseTree(root->GetRootNode());
    }
    catch (const PSParserException& e)
    {
        return CorpusError("PSParserException", e);
    }
    catch (const PSParserLogicException& e)
    {
        return CorpusError("PSParserLogicException", e);
    }
    catch (const SESqlErrorException& e)
    {
        return CorpusError("SESqlErrorException", e);
    }
    catch (const SEInvalidParseTreeException& e)
    {
        return CorpusError("SEInvalidParseTreeException", e);
    }
    catch (const std::bad_alloc&)
    {
        // This error has no key and no parameters, so the text is fixed. The key search in the
        // coverage test needs a second word after the class name and therefore passes over such a
        // case.
        return "error std::bad_alloc\n";
    }
}

std::vector<CorpusCase> ReadAllCases()
{
    const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
    if (nullptr == root)
    {
        // The function returns a value, so an ASSERT macro, which returns void, cannot be used
        // here. The failure is recorded and the callers loop over an empty list.
        ADD_FAILURE() << "TALVO_TEST_SOURCE_DIR is not set";
        return {};
    }
    const std::vector<CorpusCase> cases = ReadCorpusFolder(fs::path(root) / "tests/SQLEngine/Parser/corpus");
    // Without this check an empty corpus folder would let the tests below pass, because their
    // loops would run zero times.
    EXPECT_FALSE(cases.empty());
    return cases;
}

/// The text of every file of in_folder whose extension is one of in_extensions.
std::string ReadSources(const fs::path& in_folder, const std::set<std::string>& in_extensions)
{
    std::string text;
    // The iterator does not go down into subfolders and gives the files in no fixed order. That is
    // enough here, since the result is only searched for names and keys.
    for (const auto& entry : fs::directory_iterator(in_folder))
    {
        if (entry.is_regular_file() && (0 != in_extensions.count(entry.path().extension().string())))
        {
            text += ReadFileText(entry.path());
        }
    }
    return text;
}

TEST(ParserCorpusTest, EveryMessageKeyTheParserRaisesIsExpectedBySomeCase)
{
    const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
    ASSERT_NE(nullptr, root);
    const fs::path source(root);

    // Component 4's keys with their texts, each %n% read as any text.
    std::map<std::string, std::regex> texts;
    const std::string messages = ReadFileText(source / "Support/Messages/xml/en-US/SQLEngineMessages.xml");
    // Group 1 is the key and group 2 the text. The attributes must stand in this order and the
    // text must hold no "<", or the message is passed over.
    const std::regex message("<Message Key=\"([^\"]+)\" NativeError=\"[0-9]+\">([^<]*)</Message>");
    for (std::sregex_iterator it(messages.begin(), messages.end(), message), end; it != end; ++it)
    {
        // Escaping comes first, while the %n% marks are still plain text. "Limit (%1%)" becomes
        // "Limit \(%1%\)" and then "Limit \(.*\)"; the other order would escape the ".*" as well
        // and match only those two characters.
        const std::string escaped = std::regex_replace((*it)[2].str(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
        texts.emplace((*it)[1].str(), std::regex(std::regex_replace(escaped, std::regex("%[0-9]+%"), ".*")));
    }
    ASSERT_FALSE(texts.empty());

    // What the parser raises: the keys its code names, and the keys of the engine errors it
    // throws (from the engine error table).
    const std::string parser = ReadSources(source / "SQLEngine/Parser", {".cpp", ".h", ".yy", ".l"});
    std::set<std::string> raised;
    for (const auto& entry : texts)
    {
        // The quotes are part of what is searched for, so a key that is the start of a longer key
        // is not taken for it.
        if (std::string::npos != parser.find("\"" + entry.first + "\""))
        {
            raised.insert(entry.first);
        }
    }
    const std::string table = ReadFileText(source / "SQLEngine/Core/SESqlEngineException.cpp");
    // "[^}]*" keeps a match inside one brace group, and the closing brace right after the string
    // makes the key the last item of its row.
    const std::regex row("\\{(SE_ERR_[A-Z_0-9]+),[^}]*L\"([^\"]+)\"\\}");
    for (std::sregex_iterator it(table.begin(), table.end(), row), end; it != end; ++it)
    {
        const std::string name = (*it)[1].str();
        bool named = false;
        // One row name can be the start of another, as SE_ERR_A is of SE_ERR_A_B. A hit counts
        // only when no letter, digit or underscore follows; otherwise the search goes on one
        // character further.
        for (size_t at = parser.find(name); !named && (std::string::npos != at); at = parser.find(name, at + 1))
        {
            const size_t after = at + name.size();
            // The cast is needed because std::isalnum is undefined for negative values, which a
            // plain char can hold for bytes above 0x7F.
            named = (after == parser.size()) || !(std::isalnum(static_cast<unsigned char>(parser[after])) || ('_' == parser[after]));
        }
        if (named)
        {
            raised.insert((*it)[2].str());
        }
    }
    // The engine's helper for a refused construct raises its row by name.
    if (std::string::npos != parser.find("SEThrowNotSupported("))
    {
        raised.insert("FeatureNotSupported");
    }
    // A floor for the searches above. If a pattern or a path stopped fitting the sources, few keys
    // would be found and the loop over them would pass without testing much.
    EXPECT_LT(20u, raised.size());

    // What the cases expect: the key of each error, and for "ParsingFailure" the key whose text
    // its first parameter is.
    std::set<std::string> expected;
    // "error SESqlErrorException MaxColumnsInSelectExceeded 42000" gives
    // MaxColumnsInSelectExceeded. A case that expects a tree has no match and is skipped.
    const std::regex error("^error \\S+ (\\S+) ");
    // The search stops at the first param line. "[^\n]*" is greedy and runs to the last quote of
    // that line, so quotes inside the parameter stay part of it.
    const std::regex firstParam("\nparam \"([^\n]*)\"\n");
    for (const CorpusCase& c : ReadAllCases())
    {
        std::smatch found;
        if (!std::regex_search(c.expected, found, error))
        {
            continue;
        }
        // The key has to be stored and compared before the next search, which writes its own match
        // into found.
        expected.insert(found[1].str());
        if (("ParsingFailure" == found[1].str()) &&
            std::regex_search(c.expected, found, firstParam))
        {
            for (const auto& entry : texts)
            {
                // The whole parameter must fit the text. More than one key can fit, and then each
                // of them counts as expected.
                if (std::regex_match(found[1].str(), entry.second))
                {
                    expected.insert(entry.first);
                }
            }
        }
    }

    // No statement of a case reaches these; the reason stands beside each.
    const std::map<std::string, std::string> unreachable = {
        {"LexerScannerInitFail", "the scanner's start fails only when memory runs out"},
        {"UknownParsingFailure", "every parse that stops records its message first"},
        {"StatementNestedTooDeeply", "needs a statement of 60 KB (PSParserTest)"},
        {"StatementParenthesesTooDeep", "needs 5,000 open parentheses (PSParserTest)"},
        {"StatementNestedTooDeepToParse", "needs 5,000 nested CASE expressions (PSParserTest)"},
        {"StatementTooLargeToParse", "needs a statement of some hundred kilobytes (PSParserTest)"},
        {"TooManyParameters", "needs 65535 markers (PSParserTest)"},
        {"FeatureNotSupported", "the SQL-92 generator's refusal, not the parser's (PSSql92GeneratorTest)"},
    };
    for (const std::string& key : raised)
    {
        // A raised key needs a case or an entry in the list above; one without either is reported,
        // and the loop goes on to name the others too.
        if ((0 == expected.count(key)) && (0 == unreachable.count(key)))
        {
            ADD_FAILURE() << "no corpus case expects \"" << key << "\"";
        }
    }
    for (const auto& entry : unreachable)
    {
        // The check in the other direction: an entry whose key is no longer found in the sources
        // fails, so the list cannot keep outdated exceptions.
        EXPECT_EQ(1u, raised.count(entry.first)) << entry.first << " is no longer raised";
    }
}

TEST(ParserCorpusTest, EveryCase)
{
    for (const CorpusCase& c : ReadAllCases())
    {
        // An empty text means that the result is what the case expects. Failures are added without
        // stopping, so one run reports every differing case.
        const std::string failure = CheckCorpusCase(c, ParseAndPrint);
        if (!failure.empty())
        {
            ADD_FAILURE() << failure;
        }
    }
}

TEST(ParserCorpusTest, EightThreadsGiveWhatOneGives)
{
    const std::vector<CorpusCase> cases = ReadAllCases();
    std::vector<std::string> serial;
    for (const CorpusCase& c : cases)
    {
        // What is kept is the outcome of the check, empty for a case that passes. A case that
        // fails in the same way on all threads does not fail this test; EveryCase reports it.
        serial.push_back(CheckCorpusCase(c, ParseAndPrint));
    }
    // All eight vectors exist before the first thread starts and the outer vector is not resized
    // later, so the reference each thread holds stays valid. A thread appends only to its own
    // vector and reads the shared cases, so no lock is needed.
    std::vector<std::vector<std::string>> results(8);
    std::vector<std::thread> threads;
    for (std::vector<std::string>& result : results)
    {
        threads.emplace_back([&cases, &result] {
            for (const CorpusCase& c : cases)
            {
                result.push_back(CheckCorpusCase(c, ParseAndPrint));
            }
        });
    }
    for (std::thread& thread : threads)
    {
        // The results may be read only after the join, and destroying a thread that is still
        // joinable ends the process.
        thread.join();
    }
    for (const std::vector<std::string>& result : results)
    {
        EXPECT_EQ(serial, result);
    }
}
}
