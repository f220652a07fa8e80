/*
 * Checks how one logging call is split between a logger and the debug trace, and how the global
 * logger passes records on to its sinks. The matrix tests run through combinations of type and
 * level and compare the outcome with the threshold tables, for the function and for the macros
 * alike. The trace is shared by the whole process, so the fixture directs it to a file per test
 * and turns it off at the end. The global logger is shared as well, and its tests remove the sinks
 * they add.
 */
#include "Support/Logging/LogHelpers.h"

#include "Support/Exceptions/ErrorException.h"
#include "Tools/TalvoTrace.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo::Support;
using Impl::LogAndOrTr4ce;
using Impl::LogAndTr4ceType;
using TalvoTest::RecordingLogger;

namespace
{
    // The position in this array is the type number used by the tests. The threshold and prefix
    // tables below are read with the same index, so a new type needs an entry at the same place in
    // each.
    const LogAndTr4ceType ALL_TYPES[] = {Impl::LAT_FATAL, Impl::LAT_ERROR, Impl::LAT_WARNING, Impl::LAT_INFO,
                                         Impl::LAT_DEBUG, Impl::LAT_TRACE, Impl::LAT_FUNCTION_ENTRANCE};

    // Lowest logger level and trace level that take each type, in type order.
    const int LOGGER_THRESHOLDS[] = {1, 2, 3, 4, 5, 6, 6};
    // Trace levels are coarser than logger levels: fatal and error share 1, info and debug share
    // 3, and trace and function entrance share 4.
    const int TRACE_THRESHOLDS[] = {1, 1, 2, 3, 3, 4, 4};

    const char* const EXPECTED_PREFIX[] = {"FATAL", "ERROR", "WARN", "INFO", "DEBUG", "TRACE", "TRACE"};

    // Points the debug trace at a file of its own for the test and switches it off afterwards.
    class LogHelpersTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
            m_path = testing::TempDir() + "talvo_loghelpers_" + info->name() + ".log";
            std::remove(m_path.c_str());
        }

        void TearDown() override
        {
            Talvo::_talvo_trace_check(nullptr);
            std::remove(m_path.c_str());
        }

        // Restarts the trace with an empty file. It is switched off first, so the old file is no
        // longer in use when it is removed. A level above 0 then becomes a setting such as 3:path,
        // while 0 leaves the trace off.
        void SetTraceLevel(int in_level)
        {
            Talvo::_talvo_trace_check(nullptr);
            std::remove(m_path.c_str());
            if (0 < in_level)
            {
                Talvo::_talvo_trace_check((std::to_string(in_level) + ":" + m_path).c_str());
            }
        }

        size_t CountTraceLinesWith(const std::string& in_text)
        {
            // Trace output may still sit in the stdio buffer, where the separate ifstream would
            // not see it.
            std::fflush(Talvo::talvo_trace_file());
            std::ifstream in(m_path);
            size_t count = 0;
            std::string line;
            while (std::getline(in, line))
            {
                if (std::string::npos != line.find(in_text))
                {
                    ++count;
                }
            }
            return count;
        }

        std::string m_path;
    };

    /// A log whose every write fails.
    class ThrowingLogger : public RecordingLogger
    {
    public:
        void LogInfo(const char*, const char*, const char*, const char*, ...) override
        {
            throw std::runtime_error("log is full");
        }
    };
}

TEST_F(LogHelpersTest, LoggerLevelMatrix)
{
    SetTraceLevel(0);
    for (size_t type = 0; type < 7; ++type)
    {
        for (int level = LOG_OFF; level <= LOG_TRACE; ++level)
        {
            SCOPED_TRACE(testing::Message() << "type " << type << " level " << level);
            RecordingLogger logger(static_cast<LogLevel>(level));
            LogAndOrTr4ce(&logger, ALL_TYPES[type], false, __FILE__, "Talvo::Test", "Class", "Fn", __LINE__,
                          "value %d", 42);
            // A warning, for example, has index 2 and threshold 3: levels 0 to 2 record nothing
            // and levels 3 to 6 record one line. The function entrance ignores the passed format
            // and writes its fixed text.
            if (level >= LOGGER_THRESHOLDS[type])
            {
                ASSERT_EQ(1u, logger.GetRecords().size());
                const std::string expected = std::string(EXPECTED_PREFIX[type]) + " Talvo::Test::Class::Fn: " +
                                             ((Impl::LAT_FUNCTION_ENTRANCE == ALL_TYPES[type]) ? "+++++ enter +++++"
                                                                                               : "value 42");
                EXPECT_EQ(expected, logger.GetRecords()[0]);
            }
            else
            {
                EXPECT_TRUE(logger.GetRecords().empty());
            }
            EXPECT_EQ(LOGGER_THRESHOLDS[type], Impl::GetLoggerThreshold(ALL_TYPES[type]));
        }
    }
    // No logger is not an error.
    LogAndOrTr4ce(nullptr, Impl::LAT_ERROR, false, __FILE__, "ns", "cls", "fn", __LINE__, "x");
}

TEST_F(LogHelpersTest, TraceLevelMatrix)
{
    for (int traceLevel = 0; traceLevel <= 6; ++traceLevel)
    {
        SetTraceLevel(traceLevel);
        for (size_t type = 0; type < 7; ++type)
        {
            SCOPED_TRACE(testing::Message() << "type " << type << " trace level " << traceLevel);
            // The marker is passed as the function name and is unique per level and type, such as
            // marker-3-2. Searching for it with the colon that follows the name keeps the -off
            // call out of the first count.
            const std::string marker = "marker-" + std::to_string(traceLevel) + "-" + std::to_string(type);
            LogAndOrTr4ce(nullptr, ALL_TYPES[type], true, __FILE__, "ns", "cls", marker.c_str(), __LINE__, "%s",
                          "msg");
            LogAndOrTr4ce(nullptr, ALL_TYPES[type], false, __FILE__, "ns", "cls", (marker + "-off").c_str(), __LINE__,
                          "%s", "msg");
            // At trace level 3 the types up to debug give one line and the last two none; levels 5
            // and 6 add nothing over 4.
            const size_t expected = (traceLevel >= TRACE_THRESHOLDS[type]) ? 1u : 0u;
            EXPECT_EQ(expected, CountTraceLinesWith(marker + ": "));
            EXPECT_EQ(0u, CountTraceLinesWith(marker + "-off"));
            EXPECT_EQ(TRACE_THRESHOLDS[type], Impl::GetTraceThreshold(ALL_TYPES[type]));
        }
    }
}

TEST_F(LogHelpersTest, MacrosWriteAtTheirThresholdsAndEvaluateArgumentsOnlyThen)
{
    // The macros check the levels inline; what they write must be what the function writes.
    int evaluated = 0;
    auto value = [&evaluated] { return ++evaluated; };
    using Write = void (*)(ILogger*, int (*)(void*), void*);
    // A lambda without captures converts to a function pointer, which the macros table needs. The
    // counting closure therefore travels as a void pointer and is cast back here.
    auto call = [](void* in_value) { return (*static_cast<decltype(value)*>(in_value))(); };
    const Write macros[] = {
        [](ILogger* l, int (*v)(void*), void* c) { TALVO_LOG_FATAL(l, "ns", "cls", "fn", "value %d", v(c)); },
        [](ILogger* l, int (*v)(void*), void* c) { TALVO_LOG_ERROR(l, "ns", "cls", "fn", "value %d", v(c)); },
        [](ILogger* l, int (*v)(void*), void* c) { TALVO_LOG_WARNING(l, "ns", "cls", "fn", "value %d", v(c)); },
        [](ILogger* l, int (*v)(void*), void* c) { TALVO_LOG_INFO(l, "ns", "cls", "fn", "value %d", v(c)); },
        [](ILogger* l, int (*v)(void*), void* c) { TALVO_LOG_DEBUG(l, "ns", "cls", "fn", "value %d", v(c)); },
        [](ILogger* l, int (*v)(void*), void* c) { TALVO_LOG_TRACE(l, "ns", "cls", "fn", "value %d", v(c)); },
    };
    // 0 leaves the decision to the logger, and 3 adds all types but trace, so both reasons for
    // writing occur alone and together.
    for (const int traceLevel : {0, 3})
    {
        SetTraceLevel(traceLevel);
        for (size_t type = 0; type < 6; ++type)
        {
            for (int level = LOG_OFF; level <= LOG_TRACE; ++level)
            {
                SCOPED_TRACE(testing::Message() << "type " << type << " level " << level << " trace " << traceLevel);
                RecordingLogger logger(static_cast<LogLevel>(level));
                evaluated = 0;
                macros[type](&logger, call, &value);
                const bool toLog = level >= LOGGER_THRESHOLDS[type];
                const bool toTrace = traceLevel >= TRACE_THRESHOLDS[type];
                // One evaluation even when both the logger and the trace take the record, and none
                // when neither does. A macro that expanded its arguments twice would count 2.
                EXPECT_EQ((toLog || toTrace) ? 1 : 0, evaluated);
                ASSERT_EQ(toLog ? 1u : 0u, logger.GetRecords().size());
                if (toLog)
                {
                    EXPECT_EQ(std::string(EXPECTED_PREFIX[type]) + " ns::cls::fn: value 1", logger.GetRecords()[0]);
                }
                evaluated = 0;
                // With no logger the trace threshold alone decides, and the macro has to cope with
                // the null pointer.
                macros[type](nullptr, call, &value);
                EXPECT_EQ(toTrace ? 1 : 0, evaluated);
            }
        }
    }
}

TEST_F(LogHelpersTest, NullArgumentsFailAnAssertion)
{
    RecordingLogger logger;
    // One argument is null per call and the others are valid, so each check is proved by itself.
    EXPECT_THROW(LogAndOrTr4ce(&logger, Impl::LAT_INFO, false, nullptr, "ns", "cls", "fn", 1, "x"), std::runtime_error);
    EXPECT_THROW(LogAndOrTr4ce(&logger, Impl::LAT_INFO, false, "f", nullptr, "cls", "fn", 1, "x"), std::runtime_error);
    EXPECT_THROW(LogAndOrTr4ce(&logger, Impl::LAT_INFO, false, "f", "ns", nullptr, "fn", 1, "x"), std::runtime_error);
    EXPECT_THROW(LogAndOrTr4ce(&logger, Impl::LAT_INFO, false, "f", "ns", "cls", nullptr, 1, "x"), std::runtime_error);
    const char* noFormat = nullptr;
    EXPECT_THROW(LogAndOrTr4ce(&logger, Impl::LAT_INFO, false, "f", "ns", "cls", "fn", 1, noFormat), std::runtime_error);
    EXPECT_TRUE(logger.GetRecords().empty());
}

TEST_F(LogHelpersTest, ErrorFormAndFailingLog)
{
    SetTraceLevel(1);
    const ErrorException error(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "InvalidArgument", {talvo_wstring("p")});

    RecordingLogger logger(LOG_ERROR);
    LogAndOrTr4ce(&logger, Impl::LAT_ERROR, true, __FILE__, "ns", "cls", "fn", __LINE__, error);
    ASSERT_EQ(1u, logger.GetRecords().size());
    EXPECT_EQ("ERROR ns::cls::fn: InvalidArgument(p)", logger.GetRecords()[0]);
    EXPECT_EQ(1u, CountTraceLinesWith("Exception: InvalidArgument(p)"));

    // Without a log nothing happens, not even the trace line.
    LogAndOrTr4ce(nullptr, Impl::LAT_ERROR, true, __FILE__, "ns", "cls", "fn", __LINE__, error);
    EXPECT_EQ(1u, CountTraceLinesWith("Exception: InvalidArgument(p)"));

    // Takes no logger and writes straight to the trace, so this is the second such line in the
    // file.
    Impl::TraceError("TraceFn", __FILE__, __LINE__, error);
    EXPECT_EQ(2u, CountTraceLinesWith("Exception: InvalidArgument(p)"));
    Impl::TraceError("TraceFn", __FILE__, __LINE__, "failed with %d", 7);
    EXPECT_EQ(1u, CountTraceLinesWith("failed with 7"));

    ThrowingLogger broken;
    // The exception must stay inside the call, and it is reported in the trace although tracing
    // was turned off for the record itself.
    EXPECT_NO_THROW(LogAndOrTr4ce(&broken, Impl::LAT_INFO, false, __FILE__, "ns", "cls", "fn", __LINE__, "x"));
    EXPECT_EQ(1u, CountTraceLinesWith("Exception thrown during LogAndOrTr4ce"));
}

TEST(GlobalLoggerTest, ForwardsToRegisteredSinks)
{
    ILogger& global = ILogger::GetGlobalLogger();
    // Holds as long as no earlier test left a sink registered.
    EXPECT_EQ(LOG_OFF, global.GetLogLevel());

    RecordingLogger errors(LOG_ERROR);
    RecordingLogger everything(LOG_TRACE);
    ILogger::RegisterGlobalLoggerSink(errors);
    ILogger::RegisterGlobalLoggerSink(everything);
    // Registering the same sink twice has no further effect: it gets one copy of each record, and
    // a single unregister call removes it.
    ILogger::RegisterGlobalLoggerSink(everything);
    // The global level is the most detailed one among the sinks, here 6 from the second. A sink's
    // own level still applies, which is why the error sink does not get the info line below.
    EXPECT_EQ(LOG_TRACE, global.GetLogLevel());

    global.LogInfo("ns", "cls", "fn", "info %s", "line");
    global.LogError("ns", "cls", "fn", "error %d", 1);
    EXPECT_EQ((std::vector<std::string>{"ERROR ns::cls::fn: error 1"}), errors.GetRecords());
    EXPECT_EQ((std::vector<std::string>{"INFO ns::cls::fn: info line", "ERROR ns::cls::fn: error 1"}),
              everything.GetRecords());

    ILogger::UnregisterGlobalLoggerSink(everything);
    EXPECT_EQ(LOG_ERROR, global.GetLogLevel());
    // The trace-level sink has left, so neither this nor the fatal record reaches it and its count
    // stays at 2.
    global.LogFunctionEntrance("ns", "cls", "fn");
    global.LogFatal("ns", "cls", "fn", "fatal");
    EXPECT_EQ(2u, everything.GetRecords().size());
    EXPECT_EQ("FATAL ns::cls::fn: fatal", errors.GetRecords().back());

    // The global logger refers to the sinks themselves, which are locals here, so they have to be
    // taken out before the test returns.
    ILogger::UnregisterGlobalLoggerSink(errors);
    EXPECT_EQ(LOG_OFF, global.GetLogLevel());
}

TEST(GlobalLoggerTest, SinkMayUnregisterItselfWhileWriting)
{
    // A sink that leaves the global log from inside a record (as a log being closed does).
    class LeavingSink : public RecordingLogger
    {
    public:
        void LogWarning(const char*, const char*, const char*, const char*, ...) override
        {
            ++m_calls;
            // Changes the set of sinks while the global logger is still handing out the record,
            // which must neither crash nor block.
            ILogger::UnregisterGlobalLoggerSink(*this);
        }
        int m_calls = 0;
    };

    RecordingLogger stays(LOG_TRACE);
    LeavingSink leaves;
    ILogger::RegisterGlobalLoggerSink(stays);
    ILogger::RegisterGlobalLoggerSink(leaves);
    ILogger::GetGlobalLogger().LogWarning("ns", "cls", "fn", "first");
    ILogger::GetGlobalLogger().LogWarning("ns", "cls", "fn", "second");
    // The first record reaches the leaving sink once and the second finds it gone, while the other
    // sink gets both.
    EXPECT_EQ(1, leaves.m_calls);
    EXPECT_EQ(2u, stays.GetRecords().size());
    ILogger::UnregisterGlobalLoggerSink(stays);
    EXPECT_EQ(LOG_OFF, ILogger::GetGlobalLogger().GetLogLevel());
}
