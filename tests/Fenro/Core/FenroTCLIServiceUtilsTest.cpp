// Reply statuses judged into driver errors, the status log text, and closing operations.

#include "DSI/Core/DSICoreTestSupport.h"
#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Protocol/TCLIService.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <thrift/transport/TTransportException.h>

using namespace apache::hive::service::cli::thrift;
using Talvo::Fenro::FenroSettings;
using Talvo::Fenro::FenroTCLIServiceUtils;
using Talvo::Support::ErrorException;

namespace
{
struct SettingsHolder
{
    Talvo::Support::CriticalSection m_a, m_b, m_c;
    FenroSettings m_settings{ &m_a, &m_b, &m_c };
};

TStatus MakeStatus(int in_code, int in_errorCode, const std::string& in_sqlState, const std::string& in_message,
                   bool in_isSqlStateSet = true)
{
    TStatus status;
    status.statusCode = static_cast<TStatusCode::type>(in_code);
    status.__set_errorCode(in_errorCode);
    status.__set_errorMessage(in_message);
    status.sqlState = in_sqlState;
    status.__isset.sqlState = in_isSqlStateSet;
    return status;
}

// "<SQLSTATE>|<component>|<key>|<params...>", or "returned".
std::string Outcome(const TStatus& in_status, bool in_useServerState, TalvoTest::RecordingLogger& io_log)
{
    SettingsHolder holder;
    holder.m_settings.m_useSqlStateFromServer = in_useServerState;
    try
    {
        FenroTCLIServiceUtils::ThrowOnNotSuccess(in_status, "ExecuteStatement", io_log, holder.m_settings);
    }
    catch (const ErrorException& e)
    {
        const std::string state = e.HasCustomState() ? e.GetCustomState().c_str()
                                                     : Talvo::Support::GetSQLStateText(e.GetStateKey());
        return state + "|" + std::to_string(e.GetComponentId()) + "|" + TalvoTest::Describe(e);
    }
    return "returned";
}

TEST(FenroTCLIServiceUtilsTest, ReplyStatuses)
{
    struct Case
    {
        int m_code;
        int m_errorCode;
        std::string m_sqlState;
        std::string m_message;
        bool m_useServerState;
        std::string m_expected;
    };
    const std::string nul("08\0S1", 5);
    const Case cases[] = {
        // Success codes return; every other code fails, whatever its number.
        { 0, 0, "", "", true, "returned" },
        { 1, 10000, "42000", "ParseException", true, "returned" },
        { 2, 0, "", "still running", false, "HY000|100|FenroTCLIServiceClientStatusError|0|still running" },
        { 4, 0, "", "bad handle", false, "HY000|100|FenroTCLIServiceClientStatusError|0|bad handle" },
        { 9, 0, "", "odd", false, "HY000|100|FenroTCLIServiceClientStatusError|0|odd" },
        // The error-code range of syntax errors, bounds included.
        { 3, 9999, "", "m", false, "HY000|100|FenroTCLIServiceClientStatusError|9999|m" },
        { 3, 10000, "", "m", false, "42000|100|FenroHQLSyntaxOrSemanticError|m" },
        { 3, 19999, "", "m", false, "42000|100|FenroHQLSyntaxOrSemanticError|m" },
        { 3, 20000, "", "m", false, "HY000|100|FenroTCLIServiceClientStatusError|20000|m" },
        // The SQLSTATE's leading number: 42000 is a syntax error, 42S02 is not.
        { 3, 0, "42000", "m", false, "42000|100|FenroHQLSyntaxOrSemanticError|m" },
        { 3, 0, "42S02", "m", false, "HY000|100|FenroTCLIServiceClientStatusError|0|m" },
        { 3, 0, "42S02", "m", true, "42S02|100|FenroTCLIServiceClientStatusError|0|m" },
        // Each exception name in the message.
        { 3, 0, "", "x ParseException y", false, "42000|100|FenroHQLSyntaxOrSemanticError|x ParseException y" },
        { 3, 0, "", "[PARSE_SYNTAX_ERROR]", false, "42000|100|FenroHQLSyntaxOrSemanticError|[PARSE_SYNTAX_ERROR]" },
        { 3, 0, "", "AnalysisException: a", false, "42000|100|FenroHQLSyntaxOrSemanticError|AnalysisException: a" },
        { 3, 0, "", "NoSuchTableException", false, "42000|100|FenroHQLSyntaxOrSemanticError|NoSuchTableException" },
        { 3, 0, "", "parseexception", false, "HY000|100|FenroTCLIServiceClientStatusError|0|parseexception" },
        // NoSuchDatabaseException keeps 42000 even when the server's state would be used.
        { 3, 0, "08S01", "NoSuchDatabaseException: d", true,
          "42000|100|FenroHQLSyntaxOrSemanticError|NoSuchDatabaseException: d" },
        { 3, 0, "08S01", "AnalysisException", true, "08S01|100|FenroHQLSyntaxOrSemanticError|AnalysisException" },
        // The server's state: used only when on, set, and five characters from 0-9 and A-Z.
        { 3, 0, "08S01", "lost", true, "08S01|100|FenroTCLIServiceClientStatusError|0|lost" },
        { 3, 0, "08S01", "lost", false, "HY000|100|FenroTCLIServiceClientStatusError|0|lost" },
        { 3, 0, "08S0", "lost", true, "HY000|100|FenroTCLIServiceClientStatusError|0|lost" },
        { 3, 0, "08S011", "lost", true, "HY000|100|FenroTCLIServiceClientStatusError|0|lost" },
        { 3, 0, "08s01", "lost", true, "HY000|100|FenroTCLIServiceClientStatusError|0|lost" },
        { 3, 0, nul, "lost", true, "HY000|100|FenroTCLIServiceClientStatusError|0|lost" },
        { 3, 0, "08-01", "lost", true, "HY000|100|FenroTCLIServiceClientStatusError|0|lost" },
        { 3, 0, "", "lost", true, "HY000|100|FenroTCLIServiceClientStatusError|0|lost" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_message + " / " + std::to_string(c.m_errorCode) + " / " + c.m_sqlState);
        TalvoTest::RecordingLogger log;
        EXPECT_EQ(c.m_expected, Outcome(MakeStatus(c.m_code, c.m_errorCode, c.m_sqlState, c.m_message),
                                        c.m_useServerState, log));
    }
    // An unset SQLSTATE flag keeps the table's state even for a well-formed one.
    TalvoTest::RecordingLogger log;
    EXPECT_EQ("HY000|100|FenroTCLIServiceClientStatusError|0|lost",
              Outcome(MakeStatus(3, 0, "08S01", "lost", false), true, log));
}

TEST(FenroTCLIServiceUtilsTest, EmptyMessageCarriesOperationAndStatusText)
{
    SettingsHolder holder;
    TalvoTest::RecordingLogger log;
    const TStatus status = MakeStatus(3, 7, "HY000", "");
    std::string text;
    FenroTCLIServiceUtils::LogTStatusToString(status, text);
    try
    {
        FenroTCLIServiceUtils::ThrowOnNotSuccess(status, "ExecuteUseDatabaseStatement", log, holder.m_settings);
        FAIL() << "no error";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("ErrorFromHiveWithEmptyErrorMsg|ExecuteUseDatabaseStatement " + text, TalvoTest::Describe(e));
        EXPECT_EQ('\n', text[0]);
    }
    ASSERT_FALSE(log.GetRecords().empty());
    EXPECT_NE(std::string::npos,
              log.GetRecords().back().find("Backend returned non-SUCCESS status for operation ExecuteUseDatabaseStatement:"));
}

TEST(FenroTCLIServiceUtilsTest, StatusText)
{
    TStatus status = MakeStatus(3, -5, "42S02", "bad \"x\"");
    status.__set_infoMessages({ "a", "b" });
    std::string text;
    FenroTCLIServiceUtils::LogTStatusToString(status, text);
    EXPECT_EQ("\n    TStatus.statusCode=ERROR_STATUS"
              "\n    TStatus.infoMessages=\"a\"\"b\""
              "\n    TStatus.sqlState=42S02"
              "\n    TStatus.errorCode=-5"
              "\n    TStatus.errorMessage=\"bad \"x\"\""
              "\n    TStatus.__isset.errorCode: true"
              "\n    TStatus.__isset.errorMessage: true"
              "\n    TStatus.__isset.infoMessages: true"
              "\n    TStatus.__isset.sqlState: true",
              text);
    // Codes outside the table, above or below it, are printed as numbers.
    for (const int code : { 9, -1 })
    {
        status.statusCode = static_cast<TStatusCode::type>(code);
        FenroTCLIServiceUtils::LogTStatusToString(status, text);
        EXPECT_EQ(0u, text.find("\n    TStatus.statusCode=\n    Unknown status code " + std::to_string(code) +
                                "\n    TStatus.infoMessages="))
            << text;
    }
    // LogTStatus writes only at DEBUG and above.
    TalvoTest::RecordingLogger quiet(Talvo::Support::LOG_INFO);
    FenroTCLIServiceUtils::LogTStatus(status, quiet);
    EXPECT_TRUE(quiet.GetRecords().empty());
    TalvoTest::RecordingLogger debug(Talvo::Support::LOG_DEBUG);
    FenroTCLIServiceUtils::LogTStatus(status, debug);
    ASSERT_EQ(1u, debug.GetRecords().size());
    EXPECT_NE(std::string::npos, debug.GetRecords()[0].find("Unknown status code -1"));
}

// A statement whose parameter values were written into its text: the error keeps the server's
// messages for the application, and neither the log nor the error's log text shows them; they
// carry the call, the SQLSTATE, the error code and the statement as the log shows it.
TEST(FenroTCLIServiceUtilsTest, ServerMessagesWithheldFromTheLog)
{
    struct Case
    {
        int m_errorCode;
        std::string m_sqlState;
        std::string m_message;
        std::string m_key;
    };
    const Case cases[] = {
        { 0, "42601", "[PARSE_SYNTAX_ERROR] Syntax error at or near 'hunter2'", "FenroHQLSyntaxOrSemanticError" },
        { 0, "22018", "[CAST_INVALID_INPUT] 'hunter2' cannot be cast to INT", "FenroTCLIServiceClientStatusError" },
        { 0, "HY000", "NoSuchDatabaseException: hunter2", "FenroHQLSyntaxOrSemanticError" },
        // No error message: the info messages (a stack trace quoting the text) make the error's.
        { 7, "HY000", "", "ErrorFromHiveWithEmptyErrorMsg" },
    };
    const std::string shown = "SELECT * FROM t WHERE p = ? (parameter set 2)";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_key + " / " + c.m_message);
        TStatus status = MakeStatus(3, c.m_errorCode, c.m_sqlState, c.m_message);
        status.__set_infoMessages({ "*org.apache.spark.sql.AnalysisException: == SQL == WHERE p = 'hunter2'" });
        for (const bool isWithheld : { false, true })
        {
            SettingsHolder holder;
            holder.m_settings.m_useSqlStateFromServer = true;
            TalvoTest::RecordingLogger log;
            TalvoTest::RecordingLogger plainLog;
            std::string plain;
            try
            {
                FenroTCLIServiceUtils::ThrowOnNotSuccess(status, "ExecuteStatement", plainLog, holder.m_settings);
            }
            catch (const ErrorException& e)
            {
                plain = TalvoTest::Describe(e);
            }
            try
            {
                FenroTCLIServiceUtils::ThrowOnNotSuccess(status, "ExecuteStatement", log, holder.m_settings,
                                                         isWithheld ? &shown : nullptr);
                FAIL() << "no error";
            }
            catch (const ErrorException& e)
            {
                // The application's message is the same either way.
                EXPECT_EQ(plain, TalvoTest::Describe(e));
                EXPECT_EQ(0u, TalvoTest::Describe(e).find(c.m_key));
                EXPECT_NE(std::string::npos, TalvoTest::Describe(e).find("hunter2"));
                const std::string what = e.what();
                EXPECT_EQ(isWithheld, std::string::npos == what.find("hunter2")) << what;
                if (isWithheld)
                {
                    EXPECT_NE(std::string::npos, what.find(FenroTCLIServiceUtils::SERVER_MESSAGE_WITHHELD_TEXT))
                        << what;
                    EXPECT_NE(std::string::npos, what.find(shown)) << what;
                    EXPECT_NE(std::string::npos, what.find(c.m_sqlState)) << what;
                    EXPECT_NE(std::string::npos, what.find("ExecuteStatement")) << what;
                }
            }
            ASSERT_EQ(1u, log.GetRecords().size());
            const std::string& record = log.GetRecords()[0];
            EXPECT_EQ(isWithheld, std::string::npos == record.find("hunter2")) << record;
            EXPECT_NE(std::string::npos, record.find("TStatus.sqlState=" + c.m_sqlState)) << record;
            EXPECT_NE(std::string::npos, record.find("TStatus.errorCode=" + std::to_string(c.m_errorCode))) << record;
            EXPECT_EQ(isWithheld, std::string::npos != record.find("statement=" + shown)) << record;
        }
    }
    // The helper for other log lines that quote a server's message.
    EXPECT_STREQ("m", FenroTCLIServiceUtils::ServerMessageToLog("m", nullptr));
    EXPECT_STREQ(FenroTCLIServiceUtils::SERVER_MESSAGE_WITHHELD_TEXT,
                 FenroTCLIServiceUtils::ServerMessageToLog("m", &shown));
}

// A service whose CloseOperation answers with a status or throws what the test asks.
class CloseOperationService : public TCLIServiceNull
{
public:
    enum class Mode { ERROR_REPLY, TRANSPORT, ERROR_EXCEPTION, OTHER };

    explicit CloseOperationService(Mode in_mode) : m_mode(in_mode) {}

    void CloseOperation(TCloseOperationResp& out_reply, const TCloseOperationReq& in_request) override
    {
        m_seen = in_request.operationHandle.operationId.guid;
        switch (m_mode)
        {
        case Mode::ERROR_REPLY:
            out_reply.status = MakeStatus(3, 1, "HY000", "already closed");
            return;
        case Mode::TRANSPORT:
            throw apache::thrift::transport::TTransportException("socket gone");
        case Mode::ERROR_EXCEPTION:
            throw ErrorException(Talvo::Support::DIAG_COMM_LINK_FAILURE, 200, Talvo::Support::talvo_wstring(L"Below"));
        case Mode::OTHER:
            throw 42;
        }
    }

    std::string m_seen;

private:
    Mode m_mode;
};

TEST(FenroTCLIServiceUtilsTest, CloseOperation)
{
    struct Case
    {
        CloseOperationService::Mode m_mode;
        const char* m_expected;
    };
    const Case cases[] = {
        { CloseOperationService::Mode::ERROR_REPLY, "no error" },
        { CloseOperationService::Mode::TRANSPORT, "HY000|100|FenroHiveError|socket gone" },
        { CloseOperationService::Mode::ERROR_EXCEPTION, "08S01|200|Below" },
        { CloseOperationService::Mode::OTHER, "HY000|100|FenroHS2CloseOperationError" },
    };
    TOperationHandle handle;
    handle.operationId.guid = "op-guid";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_expected);
        CloseOperationService service(c.m_mode);
        std::string outcome = "no error";
        try
        {
            FenroTCLIServiceUtils::CloseOperation(handle, service);
        }
        catch (const ErrorException& e)
        {
            outcome = std::string(Talvo::Support::GetSQLStateText(e.GetStateKey())) + "|" +
                std::to_string(e.GetComponentId()) + "|" + TalvoTest::Describe(e);
        }
        EXPECT_EQ(c.m_expected, outcome);
        EXPECT_EQ("op-guid", service.m_seen);
    }
}
}
