// The engine's logic-test runner: runs scripts in the sqllogictest format through the SQL
// engine over an in-memory data engine, one fresh engine per script.
//   logictest [--time-limit SECONDS] [--enciphered-swap] [--memory-limit MIB [--expect-spill]] [--indexed] SCRIPT...
// --indexed runs the scripts over the data engine with indexes (IndexedMemoryEngine.h).
// Under a memory limit each script's line tells the bytes its statements wrote to spill files;
// --expect-spill fails the run when no script wrote any.

#include "IndexedMemoryEngine.h"
#include "LogicEngineSession.h"

#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Memory/MemoryManager.h"
#include "DSI/TemporaryTable/FailingFile.h"
#include "DSI/TemporaryTable/FileFactory.h"

#include <atomic>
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

    // Bytes written to the files FileFactory makes: those of swap devices, long-data caches,
    // hash-aggregation runs and hash-join partitions (a record may run on a thread of its own).
    std::atomic<talvo_uint64> s_spilledBytes(0);

    TalvoTest::FileFaultPlan s_noFaults;

    class SpillCountingFile : public TalvoTest::FailingFile
    {
    public:
        explicit SpillCountingFile(Talvo::Support::AutoPtr<Talvo::Support::IFile> in_file)
            : FailingFile(std::move(in_file), s_noFaults)
        {
        }

        using FailingFile::Write;

        talvo_int64 Write(talvo_thirdparty_zrk::span<const talvo_uint8> in_data) override
        {
            const talvo_int64 written = FailingFile::Write(in_data);
            s_spilledBytes += (0 < written) ? static_cast<talvo_uint64>(written) : 0;
            return written;
        }
    };

    Talvo::Support::AutoPtr<Talvo::Support::IFile> CountSpill(Talvo::Support::AutoPtr<Talvo::Support::IFile> in_file)
    {
        return Talvo::Support::AutoPtr<Talvo::Support::IFile>(new SpillCountingFile(std::move(in_file)));
    }
}

int main(int argc, char** argv)
{
    std::chrono::milliseconds timeLimit(30000);
    std::vector<std::string> paths;
    bool indexed = false;
    const char* memoryLimit = nullptr;
    bool expectSpill = false;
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
        if ("--expect-spill" == argument)
        {
            expectSpill = true;
            continue;
        }
        paths.push_back(argument);
    }
    if (paths.empty() || (expectSpill && (nullptr == memoryLimit)))
    {
        std::cerr << "usage: " << argv[0]
                  << " [--time-limit SECONDS] [--enciphered-swap] [--memory-limit MIB [--expect-spill]] [--indexed]"
                     " SCRIPT...\n";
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
        Talvo::DSI::FileFactory::SetFileWrapper(CountSpill);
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
        const talvo_uint64 spilledBefore = s_spilledBytes;
        totals += LogicTest::RunScript(path, text, *session, std::cout);
        if (nullptr != memoryLimit)
        {
            std::cout << path << ": " << (s_spilledBytes - spilledBefore) << " bytes spilled\n";
        }
    }
    LogicTest::ReportTotals(totals, std::cout);
    const bool unspilled = expectSpill && (0 == s_spilledBytes);
    if (unspilled)
    {
        std::cout << "nothing spilled under the memory limit\n";
    }
    if (nullptr != memoryLimit)
    {
        Talvo::DSI::FileFactory::SetFileWrapper(nullptr);
        Talvo::DSI::DSIDriverSingleton::SetInstance(nullptr, 0);
    }
    return (unreadable || unspilled || (0 != totals.failed)) ? 1 : 0;
}
