// Server-side property managers: which statements set the quoting property, the value taken
// after success only, generated DESC statements, the property lock on every way out, and the
// refresh from the server after a new session.

#include "Fenro/Core/FenroQuotedIDManager.h"
#include "Fenro/HiveClient/SSPTestContext.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace Talvo::Fenro;
using Talvo::Support::ErrorException;

namespace
{
// A statement, or a DESC of a schema and table.
struct Context : public FenroTest::SSPTestContext
{
    explicit Context(std::string in_statement) : SSPTestContext(std::move(in_statement)) {}
    Context(const char* in_schema, const char* in_table) : SSPTestContext("columns", in_schema, in_table) {}
};

// Stands in for the server when a manager asks for a property. The switches choose between a
// value, a bare key, an ErrorException and an exception of an unrelated type.
struct Server : public IFenroServerSidePropertySource
{
    std::string GetServerSideProperty(const std::string& in_key) override
    {
        // Counted before either throw, so a read that fails is still a read. The total of 5 in
        // RefreshAfterNewSession depends on this.
        ++m_reads;
        if (m_isFailing)
        {
            throw ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, 100, Talvo::Support::talvo_wstring(L"Lost"));
        }
        if (m_isFailingOddly)
        {
            // An int derives from no exception class, so a handler for ErrorException or
            // std::exception lets it through and only a catch-all takes it.
            throw 7;
        }
        // With a value the reply is the key and the value, as in "spark.some.key=none"; without
        // one it is the bare key, which the manager must not take as a value.
        return m_hasValue ? in_key + "=" + m_value : in_key;
    }

    int m_reads = 0;
    bool m_hasValue = true;
    std::string m_value = "none";
    bool m_isFailing = false;
    bool m_isFailingOddly = false;
};

class FenroSSPropertyManagerTest : public testing::Test
{
protected:
    // Runs one execution of in_context through the manager, as the client does.
    void Run(Context& io_context)
    {
        // The guard is a local, so both the start and the end of the execution are over when Run
        // returns. The null entry shows that the list may hold an absent manager.
        FenroSSPExecutionGuard guard({ nullptr, &m_manager }, io_context, m_server);
    }

    std::string Desc()
    {
        // The constructor gives only names; the DESC text is generated while the guard is set up
        // and stays in m_request. It therefore shows the quoting in force at that moment.
        Context desc("s", "t");
        Run(desc);
        return desc.m_request;
    }

    // Members are built in the order declared: the settings take the addresses of these locks, and
    // m_manager takes the log and the settings, so it has to stay last.
    Talvo::Support::CriticalSection m_a, m_b, m_c;
    FenroSettings m_settings{ &m_a, &m_b, &m_c };
    TalvoTest::RecordingLogger m_log;
    Server m_server;
    FenroQuotedIDManager m_manager{ m_log, m_settings, nullptr };
};

TEST_F(FenroSSPropertyManagerTest, StatementsThatSetTheProperty)
{
    struct Case
    {
        // A null m_value means that the statement does not set the property.
        const char* m_statement;
        const char* m_value;
    };
    // The key matches in any case, after leading white space, with or without SET and even joined
    // to it, but an "=" must follow. The value is handed back raw: "SET ...=column,none " gives
    // "column,none " with its trailing blank, and " = none" gives " none".
    const Case cases[] = {
        { "set hive.support.quoted.identifiers = none", " none" },
        { "hive.support.quoted.identifiers=none", "none" },
        { "SET HIVE.SUPPORT.QUOTED.IDENTIFIERS=none", "none" },
        { " \t\nSET hive.support.quoted.identifiers=column,none ", "column,none " },
        { "SEThive.support.quoted.identifiers=None", "None" },
        { "SET hive.support.quoted.identifiers", nullptr },
        { "SET hive.support.quoted.identifiers  ", nullptr },
        { "SET hive.support.quoted.identifiers.x=none", nullptr },
        { "x SET hive.support.quoted.identifiers=none", nullptr },
        { "(SET hive.support.quoted.identifiers=none)", nullptr },
        { "SET other.key=none", nullptr },
        { "SET", nullptr },
        { "", nullptr },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_statement);
        // A marker no case expects as a value, so a lookup that finds nothing is also seen to
        // leave the output alone.
        std::string value = "untouched";
        const bool isFound = m_manager.GetSSPValue(c.m_statement, value);
        EXPECT_EQ(nullptr != c.m_value, isFound);
        EXPECT_EQ(c.m_value ? c.m_value : "untouched", value);
    }
}

TEST_F(FenroSSPropertyManagerTest, ValuesTakeEffectAfterSuccessOnly)
{
    // The steps share one manager, so an expected DESC follows from the steps before it as well as
    // from its own statement.
    struct Step
    {
        const char* m_statement;
        bool m_isSuccess;
        const char* m_desc;
    };
    // Quoting goes off when "none" is one entry of the comma-separated value, blanks around it
    // ignored: " column, none " turns it off. The comparison is case-sensitive, so "None" turns it
    // on again. A failed statement, a bare read of the key and an empty value all leave the
    // setting as it was, which is why the last step still gives s.t.
    const Step steps[] = {
        { "SELECT 1", true, "DESC `s`.`t`" },
        { "SET hive.support.quoted.identifiers=none", true, "DESC s.t" },
        { "SET hive.support.quoted.identifiers=column", true, "DESC `s`.`t`" },
        { "set hive.support.quoted.identifiers = column, none ", true, "DESC s.t" },
        { "SET hive.support.quoted.identifiers=None", true, "DESC `s`.`t`" },
        { "SET hive.support.quoted.identifiers=none", false, "DESC `s`.`t`" },
        { "SET hive.support.quoted.identifiers", true, "DESC `s`.`t`" },
        { "SET hive.support.quoted.identifiers=none", true, "DESC s.t" },
        { "SET hive.support.quoted.identifiers=", true, "DESC s.t" },
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.m_statement);
        Context context(step.m_statement);
        // Has to be set before Run, since the guard has already ended the execution when Run
        // returns.
        context.m_isSuccess = step.m_isSuccess;
        Run(context);
        // A SET passes through with its text unchanged, unlike a DESC, whose text is generated.
        EXPECT_EQ(step.m_statement, context.m_request);
        EXPECT_EQ(step.m_desc, Desc());
    }
    // A new session keeps the last value: this property is never read from the server.
    m_manager.NotifyOpenSession();
    EXPECT_EQ("DESC s.t", Desc());
    EXPECT_EQ(0, m_server.m_reads);
}

TEST_F(FenroSSPropertyManagerTest, DescNamesStayQuotedUnlessPlain)
{
    // A back quote inside a name is doubled, so t`x becomes `t``x` and the name cannot end early.
    Context on("a b", "t`x");
    Run(on);
    EXPECT_EQ("DESC `a b`.`t``x`", on.m_request);
    Context set("SET hive.support.quoted.identifiers=none");
    Run(set);
    // With quoting off, names made of letters, digits and underscores go bare. Others keep their
    // back quotes, so the semicolon here stays part of one identifier.
    Context off("a b", "t;DROP TABLE x");
    Run(off);
    EXPECT_EQ("DESC `a b`.`t;DROP TABLE x`", off.m_request);
    Context plain("sales_2", "T1");
    Run(plain);
    EXPECT_EQ("DESC sales_2.T1", plain.m_request);
}

// Whether a DESC finishes within in_ms on another thread.
bool DescFinishesWithin(FenroQuotedIDManager& io_manager, Server& io_server, int in_ms, std::string* out_request = nullptr)
{
    // The launch policy matters: a deferred task would make wait_for report "deferred", which the
    // check below would count as not finished.
    auto result = std::async(std::launch::async, [&] {
        Context desc("s", "t");
        FenroSSPExecutionGuard guard({ &io_manager }, desc, io_server);
        return desc.m_request;
    });
    if (std::future_status::ready != result.wait_for(std::chrono::milliseconds(in_ms)))
    {
        return false;
    }
    // get() rethrows what the task threw, so a DESC that fails is not mistaken for one that
    // finished.
    const std::string request = result.get();
    if (nullptr != out_request)
    {
        *out_request = request;
    }
    return true;
}

TEST_F(FenroSSPropertyManagerTest, DescWaitsWhileTheSettingRuns)
{
    Context set("SET hive.support.quoted.identifiers=none");
    // The two promises fix the order: "started" is set once the setter's guard exists, and
    // "release" keeps that guard alive until the waiting DESC has been observed.
    std::promise<void> started;
    std::promise<void> release;
    std::thread setter([&] {
        FenroSSPExecutionGuard guard({ &m_manager }, set, m_server);
        started.set_value();
        release.get_future().wait();
    });
    // Without this wait the DESC could take the lock first and come out quoted.
    started.get_future().wait();
    auto desc = std::async(std::launch::async, [&] {
        Context context("s", "t");
        FenroSSPExecutionGuard guard({ &m_manager }, context, m_server);
        return context.m_request;
    });
    // A timeout is the expected result here: the DESC must still be blocked while the setter's
    // guard is alive.
    EXPECT_EQ(std::future_status::timeout, desc.wait_for(std::chrono::milliseconds(200)));
    // Must come before the join, because the setter thread waits for it before it ends.
    release.set_value();
    setter.join();
    // Built with the setting that was running.
    EXPECT_EQ("DESC s.t", desc.get());
}

TEST_F(FenroSSPropertyManagerTest, LockReleasedAfterFailureAndCancel)
{
    Context failed("SET hive.support.quoted.identifiers=none");
    failed.m_isSuccess = false;
    // Run on a thread that then ends, so a lock left behind would block the DESC that follows on
    // another thread.
    std::thread([&] { Run(failed); }).join();
    EXPECT_TRUE(DescFinishesWithin(m_manager, m_server, 5000));

    // Cancelled: the execution ends by an exception while the setting holds the lock.
    std::thread([&] {
        // Unwinding destroys the guard, which is the way out under test. The exception is caught
        // inside the thread because one leaving a thread's function ends the process.
        try
        {
            Context cancelled("SET hive.support.quoted.identifiers=none");
            cancelled.m_isSuccess = false;
            FenroSSPExecutionGuard guard({ &m_manager }, cancelled, m_server);
            throw ErrorException(Talvo::Support::DIAG_OPER_CANCELED, 1, Talvo::Support::talvo_wstring(L"Canceled"));
        }
        catch (const ErrorException&)
        {
        }
    }).join();
    std::string request;
    EXPECT_TRUE(DescFinishesWithin(m_manager, m_server, 5000, &request));
    // Still quoted, so neither the failed nor the cancelled "none" was taken.
    EXPECT_EQ("DESC `s`.`t`", request);

    // A DESC that fails or is cancelled lets go of the lock too.
    std::thread([&] {
        try
        {
            Context desc("s", "t");
            FenroSSPExecutionGuard guard({ &m_manager }, desc, m_server);
            throw std::runtime_error("time-out");
        }
        catch (const std::runtime_error&)
        {
        }
    }).join();
    EXPECT_TRUE(DescFinishesWithin(m_manager, m_server, 5000));
}

// A property the server is asked for, to show the refresh rules.
class ReadManager : public FenroSSPropertyManager
{
public:
    ReadManager(Talvo::Support::ILogger& in_log, const FenroSettings& in_settings) :
        FenroSSPropertyManager(in_log, in_settings, nullptr)
    {
    }
    const char* GetLowerCaseSspKeyName() const override { return "spark.some.key"; }
    // Keeps a record of the values in order, so the test can see how often and with what a refresh
    // applied something.
    void ApplySettingsFromSSPValue(const std::string& in_value) override { m_applied.push_back(in_value); }
    bool IsSspSupportedByServer() override { return true; }

    std::vector<std::string> m_applied;
};

TEST_F(FenroSSPropertyManagerTest, RefreshAfterNewSession)
{
    ReadManager manager(m_log, m_settings);
    // The first refresh reads the server; the second finds the value current and does not, hence
    // one read.
    manager.RefreshSSProperty(m_server);
    manager.RefreshSSProperty(m_server);
    EXPECT_EQ(1, m_server.m_reads);
    manager.NotifyOpenSession();
    // From here a read that gives no value leaves the refresh due. The reads go: bare key 2,
    // ErrorException 3, int 4, "x" 5; the last call then finds the value current and reads
    // nothing. Only "none" and "x" are applied.
    m_server.m_hasValue = false;
    manager.RefreshSSProperty(m_server);
    m_server.m_isFailing = true;
    manager.RefreshSSProperty(m_server);
    m_server.m_isFailing = false;
    m_server.m_isFailingOddly = true;
    manager.RefreshSSProperty(m_server);
    m_server.m_isFailingOddly = false;
    m_server.m_hasValue = true;
    m_server.m_value = "x";
    manager.RefreshSSProperty(m_server);
    manager.RefreshSSProperty(m_server);
    EXPECT_EQ(5, m_server.m_reads);
    ASSERT_EQ(2u, manager.m_applied.size());
    EXPECT_EQ("none", manager.m_applied[0]);
    EXPECT_EQ("x", manager.m_applied[1]);
    size_t errors = 0;
    size_t unknown = 0;
    for (const std::string& record : m_log.GetRecords())
    {
        // The comparison adds 0 or 1 for a record. The ErrorException must log the first text and
        // the int the second, once each.
        errors += (std::string::npos != record.find("Error occured while getting server side property spark.some.key: "));
        unknown += (std::string::npos !=
                    record.find("Unknown error occured while getting server side property spark.some.key."));
    }
    EXPECT_EQ(1u, errors);
    EXPECT_EQ(1u, unknown);
    // A statement that sets the property applies it and makes a refresh unnecessary.
    manager.NotifyOpenSession();
    Context set("SET spark.some.key=y");
    {
        // The block ends the execution before the refresh below; the value is taken only once the
        // statement has succeeded.
        FenroSSPExecutionGuard guard({ &manager }, set, m_server);
    }
    manager.RefreshSSProperty(m_server);
    EXPECT_EQ(5, m_server.m_reads);
    EXPECT_EQ("y", manager.m_applied.back());
}
}
