// Every case of the parser corpus (corpus/*.txt, one file per area; the format is in
// ParserCorpus.h) against PSParser::Parse, serially and on eight threads at once.

#include "ParserCorpus.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSParserException.h"
#include "SQLEngine/Parser/PSRootParseNode.h"

#include "common/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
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
    try
    {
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
        return "error std::bad_alloc\n";
    }
}

std::vector<CorpusCase> ReadAllCases()
{
    const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
    if (nullptr == root)
    {
        ADD_FAILURE() << "TALVO_TEST_SOURCE_DIR is not set";
        return {};
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(root) / "tests/SQLEngine/Parser/corpus"))
    {
        if (entry.is_regular_file() && (".txt" == entry.path().extension()))
        {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<CorpusCase> cases;
    for (const fs::path& file : files)
    {
        const std::vector<CorpusCase> ofFile = ReadCorpus(ReadFileText(file), file.filename().string());
        EXPECT_FALSE(ofFile.empty()) << file;
        cases.insert(cases.end(), ofFile.begin(), ofFile.end());
    }
    EXPECT_FALSE(cases.empty());
    return cases;
}

TEST(ParserCorpusTest, EveryCase)
{
    for (const CorpusCase& c : ReadAllCases())
    {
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
        serial.push_back(CheckCorpusCase(c, ParseAndPrint));
    }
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
        thread.join();
    }
    for (const std::vector<std::string>& result : results)
    {
        EXPECT_EQ(serial, result);
    }
}
}
