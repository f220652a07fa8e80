/*
 * Checks level parsing, filtering and line output of the logger base. CapturingLogger overrides
 * LogLine, the step behind the level and namespace filters, so a record in its list means that the
 * call got through both. The filter tests call the public Log operations and then look at that
 * list, while the last test runs the stderr logger on a temporary stream to see the finished line.
 */
#include "Support/Logging/DSILogger.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/DSIStdErrLogger.h"
#include "Support/Logging/LogLineFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace DSILoggerTestScope
{

using namespace Talvo::Support;
using Talvo::DSI::DSILogger;
using Talvo::DSI::DSIStdErrLogger;

namespace
{
    talvo_wstring W(const std::string& in_text)
    {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), ENC_UTF8);
    }

    struct Record
    {
        LogLevel m_level;
        std::string m_namespace;
        std::string m_function;
        std::string m_message;
    };

    // Keeps what passes the filters instead of writing it.
    class CapturingLogger : public DSILogger
    {
    public:
        CapturingLogger(LogLevel in_level, const std::string& in_namespace) : DSILogger(in_level, in_namespace) {}

        void LogLine(LogLevel in_level, const char* in_namespace, const char* /* in_className */,
                     const char* in_functionName, const char* in_format, va_list& in_arguments) override
        {
            // The arguments are formatted at once, because the va_list is valid only while the
            // logging call runs. The class name is not kept.
            m_records.push_back({ in_level, in_namespace, in_functionName, FormatStringV(in_format, in_arguments) });
        }

        std::vector<Record> m_records;
    };
}

TEST(DSILoggerTest, ConvertStringToLogLevel)
{
    struct Case
    {
        const char* m_text;
        LogLevel m_expected;
    };
    // Case does not matter, surrounding blanks are skipped and a leading LOG_ is optional, also
    // before a digit. Numbers above 6 end at LOG_TRACE even when they would overflow an integer,
    // while a minus sign, trailing characters or an unknown word give LOG_OFF. So LOG_5 is
    // LOG_DEBUG, but 4x is off rather than 4.
    const Case cases[] = {
        { "Off", LOG_OFF },          { "FATAL", LOG_FATAL },      { "error", LOG_ERROR },
        { "Warning", LOG_WARNING },  { "warn", LOG_WARNING },     { "Info", LOG_INFO },
        { "LOG_Debug", LOG_DEBUG },  { "log_trace", LOG_TRACE },  { "LOG_OFF", LOG_OFF },
        { "0", LOG_OFF },            { "4", LOG_INFO },           { "6", LOG_TRACE },
        { "7", LOG_TRACE },          { "99999999999999999999", LOG_TRACE },
        { " 3 ", LOG_WARNING },      { "LOG_5", LOG_DEBUG },
        { "abc", LOG_OFF },          { "", LOG_OFF },             { "-1", LOG_OFF },
        { "4x", LOG_OFF },           { "LOG_", LOG_OFF },         { "Debugging", LOG_OFF },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        EXPECT_EQ(c.m_expected, DSILogger::ConvertStringToLogLevel(W(c.m_text)));
    }
    EXPECT_EQ(LOG_OFF, DSILogger::ConvertStringToLogLevel(talvo_wstring()));
}

TEST(DSILoggerTest, EachOperationHonoursTheLoggerLevel)
{
    struct Operation
    {
        const char* m_name;
        LogLevel m_level;
        std::function<void(ILogger&)> m_call;
    };
    // Each entry pairs a call with the lowest logger level that lets it through; a function
    // entrance counts as trace.
    const Operation operations[] = {
        { "fatal", LOG_FATAL, [](ILogger& l) { l.LogFatal("Ns", "Cls", "Fn", "%s", "m"); } },
        { "error", LOG_ERROR, [](ILogger& l) { l.LogError("Ns", "Cls", "Fn", "%s", "m"); } },
        { "warning", LOG_WARNING, [](ILogger& l) { l.LogWarning("Ns", "Cls", "Fn", "%s", "m"); } },
        { "info", LOG_INFO, [](ILogger& l) { l.LogInfo("Ns", "Cls", "Fn", "%s", "m"); } },
        { "debug", LOG_DEBUG, [](ILogger& l) { l.LogDebug("Ns", "Cls", "Fn", "%s", "m"); } },
        { "trace", LOG_TRACE, [](ILogger& l) { l.LogTrace("Ns", "Cls", "Fn", "%s", "m"); } },
        { "entrance", LOG_TRACE, [](ILogger& l) { l.LogFunctionEntrance("Ns", "Cls", "Fn"); } },
    };
    for (int loggerLevel = LOG_OFF; loggerLevel <= LOG_TRACE; ++loggerLevel)
    {
        for (const Operation& op : operations)
        {
            SCOPED_TRACE(std::string(op.m_name) + " at logger level " + std::to_string(loggerLevel));
            // An empty namespace lets all records pass, so the level alone decides, and a new
            // logger starts with no records.
            CapturingLogger logger(static_cast<LogLevel>(loggerLevel), "");
            op.m_call(logger);
            // At logger level 3, fatal, error and warning are recorded, and info, debug, trace and
            // entrance are dropped.
            const bool isWanted = (loggerLevel >= op.m_level);
            ASSERT_EQ(isWanted ? 1u : 0u, logger.m_records.size());
            if (isWanted)
            {
                EXPECT_EQ(op.m_level, logger.m_records[0].m_level);
            }
        }
    }
}

TEST(DSILoggerTest, NamespacePrefixFilter)
{
    struct Case
    {
        const char* m_loggerNamespace;
        const char* m_recordNamespace;
        bool m_isWritten;
    };
    // The logger's namespace must be a prefix of the record's, not the other way round: Talvo
    // accepts Talvo::DriverSupport, while Talvo::DriverSupport rejects the shorter Talvo.
    const Case cases[] = {
        { "", "Talvo::DriverSupport", true },
        { "Talvo", "Talvo::DriverSupport", true },
        { "Talvo::DriverSupport", "Talvo::DriverSupport", true },
        { "Talvo::Fenro", "Talvo::DriverSupport", false },
        { "Talvo::DriverSupport", "Talvo", false },
        { "talvo", "Talvo::ODBC", false },  // bytes compared exactly
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_loggerNamespace) + " / " + c.m_recordNamespace);
        CapturingLogger logger(LOG_TRACE, c.m_loggerNamespace);
        logger.LogInfo(c.m_recordNamespace, "Cls", "Fn", "x");
        EXPECT_EQ(c.m_isWritten ? 1u : 0u, logger.m_records.size());
    }
}

TEST(DSILoggerTest, FixedTextsAndLevelChanges)
{
    CapturingLogger logger(LOG_TRACE, "");
    logger.LogFunctionEntrance("Ns", "Cls", "Connect");
    ErrorException error(DIAG_GENERAL_ERROR, SUPPORT_ERROR, W("IniParseError"), -1, -1);
    logger.LogError("Ns", "Cls", "Connect", error);
    // A message with percent signs of its own is not formatted twice.
    logger.LogInfo("Ns", "Cls", "Connect", "%s", "100% done %d");

    // Fatal on a wrong count, because the indexed reads below need all three records.
    ASSERT_EQ(3u, logger.m_records.size());
    EXPECT_EQ("+++++ enter +++++", logger.m_records[0].m_message);
    EXPECT_EQ(LOG_TRACE, logger.m_records[0].m_level);
    EXPECT_EQ(LOG_ERROR, logger.m_records[1].m_level);
    EXPECT_EQ(error.what(), logger.m_records[1].m_message);
    EXPECT_EQ("100% done %d", logger.m_records[2].m_message);

    logger.SetLogLevel(LOG_ERROR);
    EXPECT_EQ(LOG_ERROR, logger.GetLogLevel());
    logger.LogWarning("Ns", "Cls", "Fn", "dropped");
    // Still the three earlier records: a warning (3) lies above the new limit LOG_ERROR (2).
    EXPECT_EQ(3u, logger.m_records.size());

    logger.SetLocale("fr-FR");
    EXPECT_EQ("fr-FR", logger.GetLocale());
}

TEST(DSILoggerTest, StdErrLoggerWritesTheCommonLine)
{
    // tmpfile opens for reading and writing, so the output can be read back through the same
    // stream; the file is deleted on fclose.
    FILE* stream = std::tmpfile();
    ASSERT_NE(nullptr, stream);
    {
        // The stream is still used after this block, so the test relies on the logger leaving it
        // open when it is destroyed.
        DSIStdErrLogger logger(LOG_INFO, "Talvo", stream);
        logger.LogInfo("Talvo::ODBC", "Environment", "SQLAllocHandle", "handle %d", 7);
        logger.LogDebug("Talvo::ODBC", "Environment", "SQLAllocHandle", "below the level");
    }
    // C requires repositioning between writing and reading on one stream, and the text starts at
    // the beginning.
    std::rewind(stream);
    char buffer[512] = {};
    const size_t count = std::fread(buffer, 1, sizeof(buffer) - 1, stream);
    std::fclose(stream);
    const std::string text(buffer, count);
    // A match of the whole text also proves that the debug record left nothing behind. INFO is
    // padded to five characters, hence the two blanks.
    const std::regex line(
        "[A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} INFO  [0-9]+ "
        "Talvo::ODBC::Environment::SQLAllocHandle: handle 7\n");
    EXPECT_TRUE(std::regex_match(text, line)) << text;
}
}  // namespace DSILoggerTestScope
