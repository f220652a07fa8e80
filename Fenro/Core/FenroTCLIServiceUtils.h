#pragma once
// The one place where a HiveServer2 reply status is judged: whether it failed, whether the
// statement text itself was at fault, and which driver error (and SQLSTATE) the application sees.
// Also writes a status for the log and closes server operations.

#include "Support/Exceptions/LocalizableString.h"

#include <cstdint>
#include <string>

namespace apache
{
namespace hive
{
namespace service
{
namespace cli
{
namespace thrift
{
    class TCLIServiceIf;
    class TExecuteStatementReq;
    class TOperationHandle;
    class TSessionHandle;
    class TStatus;
}
}
}
}
}

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Fenro
{
    class FenroSettings;

    /// Names of the five status codes, in code order.
    extern const char* const TSTATUS_CODE_NAMES[5];

    class FenroTCLIServiceUtils
    {
    public:
        /// Replaces out_text with the status as log text: one line per field, each starting
        /// with a new line and four blanks. Never fails on any content. With in_withholdMessages
        /// the server's messages (error and info) are replaced by SERVER_MESSAGE_WITHHELD_TEXT.
        static void LogTStatusToString(const apache::hive::service::cli::thrift::TStatus& in_status,
                                       std::string& out_text, bool in_withholdMessages = false);

        /// What the log says in place of a server's message that it withholds.
        static const char* SERVER_MESSAGE_WITHHELD_TEXT;

        /// What logs and traces show of a server's message about a statement whose parameter
        /// values were written into its text, in_statementToLog being what the log shows of that
        /// statement (its prepared text and parameter set): the call, the SQLSTATE, the error
        /// code and the statement, and that the message is withheld. Servers echo the statement
        /// or a piece of it in their messages.
        static std::string WithheldServerMessage(const char* in_call, const std::string& in_sqlState,
                                                 int32_t in_errorCode, const std::string& in_statementToLog);

        /// A message parameter holding a server's message: the application reads it whole; with
        /// in_statementToLog (not null) logs and traces show WithheldServerMessage instead.
        static Support::LocalizableString ServerMessageParameter(const std::string& in_message, const char* in_call,
                                                                 const std::string& in_sqlState, int32_t in_errorCode,
                                                                 const std::string* in_statementToLog);

        /// in_message, or SERVER_MESSAGE_WITHHELD_TEXT when in_statementToLog is not null: for a
        /// log line that quotes a server's message.
        static const char* ServerMessageToLog(const std::string& in_message, const std::string* in_statementToLog);

        /// Writes the status text at DEBUG when in_log is at DEBUG or above.
        static void LogTStatus(const apache::hive::service::cli::thrift::TStatus& in_status, Support::ILogger& in_log);

        /// True when the status describes an error in the statement text itself.
        static bool IsSyntaxOrSemanticAnalysisError(const apache::hive::service::cli::thrift::TStatus& in_status);

        /// Returns for SUCCESS_STATUS and SUCCESS_WITH_INFO_STATUS; otherwise logs and throws the
        /// driver error for the status. in_operation names the RPC in the log and the message.
        /// in_statementToLog, when not null, is what the log shows of a statement whose parameter
        /// values were written into its text: the error carries the server's messages for the
        /// application, and no log line or trace shows them.
        static void ThrowOnNotSuccess(const apache::hive::service::cli::thrift::TStatus& in_status,
                                      const char* in_operation,
                                      Support::ILogger& in_log,
                                      const FenroSettings& in_settings,
                                      const std::string* in_statementToLog = nullptr);

        /// Sends CloseOperation for in_handle. The reply's status is not examined; transport and
        /// protocol failures become driver errors.
        static void CloseOperation(const apache::hive::service::cli::thrift::TOperationHandle& in_handle,
                                   apache::hive::service::cli::thrift::TCLIServiceIf& in_service);

        /// True when in_sqlState can stand as an SQLSTATE: five characters from 0-9 and A-Z.
        static bool IsWellFormedSqlState(const std::string& in_sqlState);

        /// Sends CloseSession and discards the reply; transport errors propagate.
        static void CloseSession(const apache::hive::service::cli::thrift::TSessionHandle& in_handle,
                                 apache::hive::service::cli::thrift::TCLIServiceIf& in_service);

        /// Marks the overlay present and, with in_directResults, asks for direct results of at
        /// most in_maxRows rows.
        static void InitializeExecStmtReq(apache::hive::service::cli::thrift::TExecuteStatementReq& io_request,
                                          bool in_directResults, int in_maxRows, Support::ILogger* in_logger);
    };
}
}
