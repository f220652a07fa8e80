// The engine's logic-test runner: runs scripts in the sqllogictest format through the SQL
// engine over an in-memory data engine, one fresh engine per script.
//   logictest [--time-limit SECONDS] [--enciphered-swap] [--memory-limit MIB] [--indexed] SCRIPT...
// --indexed runs the scripts over the data engine with indexes (IndexedMemoryEngine.h).

#include "IndexedMemoryEngine.h"
#include "LogicEngineSession.h"

#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Memory/MemoryManager.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // False for a script that cannot be opened or read (a folder opens, then fails its first read).
    bool ReadFile(const std::string& in_path, std::string& out_text)
    {
        std::ifstream file(in_path, std::ios::binary);
        if (!file.is_open())
        {
            return false;
        }
        try
        {
            out_text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        catch (const std::ios_base::failure&)
        {
            return false;
        }
        return !file.bad();
    }
}

int main(int argc, char** argv)
{
    std::chrono::milliseconds timeLimit(30000);
    std::vector<std::string> paths;
    bool indexed = false;
    const char* memoryLimit = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (("--time-limit" == argument) && (i + 1 < argc))
        {
            timeLimit = std::chrono::milliseconds(static_cast<long long>(std::atof(argv[++i]) * 1000));
            continue;
        }
        if ("--enciphered-swap" == argument)
        {
            // As a driver with EncryptSwapFile=1 sets it.
            Talvo::DSI::DSIDriverSingleton::m_encryptSwapFile = true;
            continue;
        }
        if ("--indexed" == argument)
        {
            indexed = true;
            continue;
        }
        if (("--memory-limit" == argument) && (i + 1 < argc))
        {
            memoryLimit = argv[++i];
            continue;
        }
        paths.push_back(argument);
    }
    if (paths.empty())
    {
        std::cerr << "usage: " << argv[0]
                  << " [--time-limit SECONDS] [--enciphered-swap] [--memory-limit MIB] [--indexed] SCRIPT...\n";
        return 2;
    }
    // The engine's memory manager takes its limit from the driver registered when it is first
    // asked for: a driver of the tests' own, with the limit in its memory property.
    std::unique_ptr<TalvoTest::TestDriver> driver;
    if (nullptr != memoryLimit)
    {
        ::setenv("MemoryManagerMemoryLimit", memoryLimit, 1);
        driver.reset(new TalvoTest::TestDriver());
        Talvo::DSI::DSIDriverSingleton::SetInstance(driver.get(), 1);
        const unsigned long long limit = Talvo::DSI::MemoryManager::GetInstance().GetMaximumMemorySize();
        if (limit != std::strtoull(memoryLimit, nullptr, 10) * 1024 * 1024)
        {
            std::cerr << "the memory limit was not taken: " << limit << " bytes\n";
            return 2;
        }
    }
    // The engine's message texts come from the source tree.
    LogicTest::SetUpEngineProcess(TALVO_LOGICTEST_SOURCE_DIR);

    LogicTest::Counts totals;
    bool unreadable = false;
    for (const std::string& path : paths)
    {
        std::string text;
        if (!ReadFile(path, text))
        {
            std::cout << path << ": cannot be read\n";
            unreadable = true;
            continue;
        }
        std::unique_ptr<LogicTest::EngineSession> session(indexed ? new LogicTest::IndexedEngineSession(timeLimit)
                                                                  : new LogicTest::EngineSession(timeLimit));
        totals += LogicTest::RunScript(path, text, *session, std::cout);
    }
    LogicTest::ReportTotals(totals, std::cout);
    if (nullptr != memoryLimit)
    {
        Talvo::DSI::DSIDriverSingleton::SetInstance(nullptr, 0);
    }
    return (unreadable || (0 != totals.failed)) ? 1 : 0;
}
