// The unique-column-name property: the flag follows the SET statements that succeed, reads the
// value as the server reads a boolean, and waits while a SET of it runs.

#include "Fenro/Core/FenroUniqueColumnNameManager.h"
#include "Fenro/HiveClient/SSPTestContext.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace Talvo::Fenro;

namespace
{
// Counts reads; the manager must never ask the server.
struct UnaskedServer : public IFenroServerSidePropertySource
{
    // Besides being counted, the answer is "true", the opposite of what a fresh connection should
    // report.
    std::string GetServerSideProperty(const std::string& in_key) override
    {
        ++m_reads;
        return in_key + "=true";
    }
    int m_reads = 0;
};

class FenroUniqueColumnNameManagerTest : public testing::Test
{
protected:
    // Plays one statement from start to end: the outcome is set first, then the guard is made and
    // destroyed at the closing brace. The guard is declared after the context, so it ends while
    // the context still exists.
    void Run(const std::string& in_statement, bool in_isSuccess = true)
    {
        FenroTest::SSPTestContext context(in_statement);
        context.m_isSuccess = in_isSuccess;
        FenroSSPExecutionGuard guard({ &m_manager }, context, m_server);
    }

    // Declared before m_settings, which is given their addresses.
    Talvo::Support::CriticalSection m_a, m_b, m_c;
    FenroSettings m_settings{ &m_a, &m_b, &m_c };
    TalvoTest::RecordingLogger m_log;
    UnaskedServer m_server;
    FenroUniqueColumnNameManager m_manager{ m_log, m_settings, nullptr };
};

TEST_F(FenroUniqueColumnNameManagerTest, FlagFollowsSuccessfulSetStatements)
{
    // m_expected is the flag after the statement. Values such as yes, on and falsely turn it on,
    // so only the whole word false turns it off; an empty value changes nothing.
    struct Case
    {
        const char* m_statement;
        bool m_isSuccess;
        bool m_expected;
    };
    // Each row starts from the flag the row before it left.
    const Case cases[] = {
        { "SET hive.resultset.use.unique.column.names=true", true, true },
        { "set HIVE.RESULTSET.USE.UNIQUE.COLUMN.NAMES = false", true, false },
        { "SET hive.resultset.use.unique.column.names=true", false, false },  // refused by the server
        { "SET hive.resultset.use.unique.column.names=yes", true, true },
        { "SET hive.resultset.use.unique.column.names=", true, true },       // empty: no change
        { "SET hive.resultset.use.unique.column.names=FALSE", true, false }, // any letter case
        { "SET hive.resultset.use.unique.column.names=on", true, true },
        { "SET hive.resultset.use.unique.column.names= false ", true, false }, // trimmed
        { "SET hive.resultset.use.unique.column.names=true", true, true },
        { "SET hive.support.quoted.identifiers=false", true, true },         // another property
        { "SELECT 1", true, true },
        { "SET hive.resultset.use.unique.column.names=falsely", true, true },
    };
    EXPECT_FALSE(m_manager.IsUniqueColumnNameEnabled(m_server)) << "a fresh connection";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_statement);
        Run(c.m_statement, c.m_isSuccess);
        EXPECT_EQ(c.m_expected, m_manager.IsUniqueColumnNameEnabled(m_server));
    }
    // The last row left the flag on, so a reset to the fresh state would show here.
    m_manager.NotifyOpenSession();
    EXPECT_TRUE(m_manager.IsUniqueColumnNameEnabled(m_server)) << "a new session keeps the flag";
    EXPECT_EQ(0, m_server.m_reads);
}

TEST_F(FenroUniqueColumnNameManagerTest, ReaderWaitsWhileTheSettingRuns)
{
    std::promise<void> started;
    std::promise<void> release;
    std::thread setter([&] {
        FenroTest::SSPTestContext set("SET hive.resultset.use.unique.column.names=true");
        FenroSSPExecutionGuard guard({ &m_manager }, set, m_server);
        // Signalled once the guard exists, so the reader cannot start before the SET is under way.
        started.set_value();
        release.get_future().wait();
    });
    started.get_future().wait();
    // The async policy forces a separate thread; a deferred call would make wait_for report
    // "deferred" instead of a time-out.
    auto reader = std::async(std::launch::async, [&] { return m_manager.IsUniqueColumnNameEnabled(m_server); });
    // A reader that is slow to start also times out here, so a busy machine cannot make this check
    // fail.
    EXPECT_EQ(std::future_status::timeout, reader.wait_for(std::chrono::milliseconds(200)));
    // Lets the setter's guard go out of scope, which ends the reader's wait.
    release.set_value();
    setter.join();
    EXPECT_TRUE(reader.get()) << "the value of the statement that was running";
}
}
