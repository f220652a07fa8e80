/*
 * Turns a HiveServer2 reply status into log text or into a driver exception, and sends the
 * requests that close operations and sessions. ThrowOnNotSuccess is the centre: it formats the
 * status, picks a diagnostic from the message, error code and SQLSTATE, and throws. A non-null
 * in_statementToLog switches it to withholding, where the application still gets the server's
 * words but the log gets a substitute. The functions keep no state between calls.
 */
#include "Fenro/Core/FenroTCLIServiceUtils.h"

#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroText.h"
#include "Protocol/TCLIService.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Logging/ILogger.h"
#include "Support/Logging/LogHelpers.h"

#include <thrift/Thrift.h>

#include <vector>

using namespace apache::hive::service::cli::thrift;
using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
const char* const TSTATUS_CODE_NAMES[5] = { "SUCCESS_STATUS", "SUCCESS_WITH_INFO_STATUS", "STILL_EXECUTING_STATUS",
                                            "ERROR_STATUS", "INVALID_HANDLE_STATUS" };

namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVTCLIServiceUtils";

    // Looked for as case-sensitive substrings anywhere in the error message, so a fully qualified
    // Java class name matches too.
    const char* const SYNTAX_OR_ANALYSIS_MARKERS[] = { "ParseException", "PARSE_SYNTAX_ERROR", "AnalysisException",
                                                       "NoSuchTableException", "NoSuchDatabaseException" };

    const char* BoolText(bool in_value)
    {
        return in_value ? "true" : "false";
    }

    // The SQLSTATE read as an unsigned decimal number up to its first non-digit ("42S02" is 42,
    // "" is 0). Stops growing past 42000, the only value asked about, so no text can overflow.
    talvo_uint32 LeadingNumber(const std::string& in_text)
    {
        talvo_uint32 value = 0;
        for (const char c : in_text)
        {
            if ((c < '0') || (c > '9'))
            {
                break;
            }
            value = value * 10 + static_cast<talvo_uint32>(c - '0');
            // Checked after each digit, so value is at most 100000 before the next multiplication
            // and the largest result is 1000009. "42000" passes through whole as 42000, while
            // "420001" stops at 420001 and so does not compare equal to 42000.
            if (value > 100000)
            {
                break;
            }
        }
        return value;
    }

}

const char* FenroTCLIServiceUtils::SERVER_MESSAGE_WITHHELD_TEXT =
    "the server's message is withheld, as it may hold parameter values";

void FenroTCLIServiceUtils::LogTStatusToString(const TStatus& in_status, std::string& out_text,
                                               bool in_withholdMessages)
{
    const talvo_int32 code = static_cast<talvo_int32>(in_status.statusCode);
    out_text = "\n    TStatus.statusCode=";
    // Any number may arrive on the wire; only the five known codes index the name table.
    if ((0 <= code) && (code <= 4))
    {
        out_text += TSTATUS_CODE_NAMES[code];
    }
    else
    {
        out_text += "\n    Unknown status code " + std::to_string(code);
    }
    out_text += "\n    TStatus.infoMessages=";
    // An empty list prints as nothing even when withholding, so the log still shows that the
    // server sent no info messages. The error message below is replaced whether or not it is
    // empty.
    if (in_withholdMessages && !in_status.infoMessages.empty())
    {
        out_text += SERVER_MESSAGE_WITHHELD_TEXT;
    }
    else
    {
        for (const std::string& message : in_status.infoMessages)
        {
            // Messages follow each other with no separator; the quotes alone mark where one ends,
            // as in "a""b".
            out_text += "\"" + message + "\"";
        }
    }
    out_text += "\n    TStatus.sqlState=" + in_status.sqlState;
    out_text += "\n    TStatus.errorCode=" + std::to_string(in_status.errorCode);
    out_text += "\n    TStatus.errorMessage=";
    out_text += in_withholdMessages ? std::string(SERVER_MESSAGE_WITHHELD_TEXT) : "\"" + in_status.errorMessage + "\"";
    out_text += std::string("\n    TStatus.__isset.errorCode: ") + BoolText(in_status.__isset.errorCode);
    out_text += std::string("\n    TStatus.__isset.errorMessage: ") + BoolText(in_status.__isset.errorMessage);
    out_text += std::string("\n    TStatus.__isset.infoMessages: ") + BoolText(in_status.__isset.infoMessages);
    out_text += std::string("\n    TStatus.__isset.sqlState: ") + BoolText(in_status.__isset.sqlState);
}

std::string FenroTCLIServiceUtils::WithheldServerMessage(const char* in_call, const std::string& in_sqlState,
                                                         int32_t in_errorCode, const std::string& in_statementToLog)
{
    return std::string(in_call) + " of \"" + in_statementToLog + "\" failed (SQLSTATE " + in_sqlState +
           ", error code " + std::to_string(in_errorCode) + "); " + SERVER_MESSAGE_WITHHELD_TEXT;
}

LocalizableString FenroTCLIServiceUtils::ServerMessageParameter(const std::string& in_message, const char* in_call,
                                                                const std::string& in_sqlState, int32_t in_errorCode,
                                                                const std::string* in_statementToLog)
{
    // The null pointer is what says that nothing needs hiding; an empty statement text still
    // counts as withholding.
    if (nullptr == in_statementToLog)
    {
        return LocalizableString(Wide(in_message));
    }
    return LocalizableString(Wide(in_message),
                             Wide(WithheldServerMessage(in_call, in_sqlState, in_errorCode, *in_statementToLog)));
}

const char* FenroTCLIServiceUtils::ServerMessageToLog(const std::string& in_message,
                                                      const std::string* in_statementToLog)
{
    // The result may point into in_message, so it is valid only while that string lives unchanged.
    // Don't keep it, and don't pass a temporary that ends before the log call.
    return (nullptr == in_statementToLog) ? in_message.c_str() : SERVER_MESSAGE_WITHHELD_TEXT;
}

void FenroTCLIServiceUtils::LogTStatus(const TStatus& in_status, ILogger& in_log)
{
    // Checked before the text is built, so that a status costs no string work when DEBUG is off.
    if (in_log.GetLogLevel() < LOG_DEBUG)
    {
        return;
    }
    std::string text;
    LogTStatusToString(in_status, text);
    in_log.LogDebug(LOG_NAMESPACE, LOG_CLASS, "LogTStatus", "%s", text.c_str());
}

bool FenroTCLIServiceUtils::IsSyntaxOrSemanticAnalysisError(const TStatus& in_status)
{
    // Hive numbers its compile-time errors from 10000 to 19999, both ends included. An errorCode
    // of 0 falls outside and leaves the decision to the SQLSTATE and the message.
    if ((10000 <= in_status.errorCode) && (in_status.errorCode <= 19999))
    {
        return true;
    }
    // Only a numeric 42000 counts. "42S02" reads as 42 and fails here, so a missing table reported
    // with that state is recognised by its code above or by a marker below.
    if (42000 == LeadingNumber(in_status.sqlState))
    {
        return true;
    }
    for (const char* marker : SYNTAX_OR_ANALYSIS_MARKERS)
    {
        if (std::string::npos != in_status.errorMessage.find(marker))
        {
            return true;
        }
    }
    return false;
}

bool FenroTCLIServiceUtils::IsWellFormedSqlState(const std::string& in_sqlState)
{
    if (SQLState::CHAR_SIZE != in_sqlState.size())
    {
        return false;
    }
    for (const char c : in_sqlState)
    {
        // Spelled-out ranges keep the test independent of the locale and refuse lower case:
        // "42S02" passes, "42s02" does not.
        if (!(((c >= '0') && (c <= '9')) || ((c >= 'A') && (c <= 'Z'))))
        {
            return false;
        }
    }
    return true;
}

void FenroTCLIServiceUtils::ThrowOnNotSuccess(const TStatus& in_status,
                                              const char* in_operation,
                                              ILogger& in_log,
                                              const FenroSettings& in_settings,
                                              const std::string* in_statementToLog)
{
    // Every other code goes on to throw, including STILL_EXECUTING_STATUS and numbers outside the
    // enumeration.
    if ((TStatusCode::SUCCESS_STATUS == in_status.statusCode) ||
        (TStatusCode::SUCCESS_WITH_INFO_STATUS == in_status.statusCode))
    {
        return;
    }
    const bool isWithheld = (nullptr != in_statementToLog);
    std::string statusText;
    // Built in full even when withholding, because the empty-message branch below hands this text
    // to the application. Only loggedStatusText may go to the log in that case.
    LogTStatusToString(in_status, statusText);
    std::string loggedStatusText;
    if (isWithheld)
    {
        LogTStatusToString(in_status, loggedStatusText, true);
        loggedStatusText += "\n    statement=" + *in_statementToLog;
    }
    TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, "ThrowOnNotSuccess",
                    "Backend returned non-SUCCESS status for operation %s: %s", in_operation,
                    (isWithheld ? loggedStatusText : statusText).c_str());

    // The server's SQLSTATE reaches the application only when it is a real one: other bytes
    // (NUL, punctuation, lower case, another length) would give an unreadable state.
    const bool useServerState = in_settings.m_useSqlStateFromServer && in_status.__isset.sqlState &&
        IsWellFormedSqlState(in_status.sqlState);

    // The last two branches below keep this general state; only the syntax branches replace it.
    DiagState state = DIAG_GENERAL_ERROR;
    talvo_wstring key;
    std::vector<LocalizableString> params;
    const LocalizableString message = ServerMessageParameter(in_status.errorMessage, in_operation, in_status.sqlState,
                                                             in_status.errorCode, in_statementToLog);
    bool isServerStateAllowed = useServerState;
    // Tested ahead of the general check, whose marker list holds the same name, because this case
    // also bars the server's SQLSTATE. With "08S01" and this exception name in the message, the
    // application gets the syntax-or-access state, not 08S01.
    if (std::string::npos != in_status.errorMessage.find("NoSuchDatabaseException"))
    {
        state = DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION;
        key = L"FenroHQLSyntaxOrSemanticError";
        params.push_back(message);
        isServerStateAllowed = false;
    }
    else if (IsSyntaxOrSemanticAnalysisError(in_status))
    {
        state = DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION;
        key = L"FenroHQLSyntaxOrSemanticError";
        params.push_back(message);
    }
    else if (!in_status.errorMessage.empty())
    {
        key = L"FenroTCLIServiceClientStatusError";
        // The error code goes in before the message; the order of params is part of what the
        // message key expects.
        params.push_back(Wide(std::to_string(in_status.errorCode)));
        params.push_back(message);
    }
    else
    {
        key = L"ErrorFromHiveWithEmptyErrorMsg";
        // The status text holds the info messages, which may echo the statement too.
        const talvo_wstring text = Wide(std::string(in_operation) + " " + statusText);
        params.push_back(isWithheld ? LocalizableString(text, Wide(std::string(in_operation) + " " + loggedStatusText))
                                    : LocalizableString(text));
    }
    const LocalizableDiagnostic diagnostic(FENRO_ERROR, key, params);
    // A server state replaces the driver's state but not the diagnostic. For "42S02" with
    // NoSuchTableException in the message, the application sees 42S02 beside the syntax error text
    // when the setting is on, and the syntax-or-access state when it is off.
    if (isServerStateAllowed)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SQLState(in_status.sqlState), diagnostic));
    }
    TALVO_THROW(ErrorException(state, diagnostic));
}

void FenroTCLIServiceUtils::CloseOperation(const TOperationHandle& in_handle, TCLIServiceIf& in_service)
{
    TCloseOperationReq request;
    request.operationHandle = in_handle;
    TCloseOperationResp reply;
    try
    {
        // An error status still means the server let the operation go.
        in_service.CloseOperation(reply, request);
    }
    catch (const ErrorException&)
    {
        // Without this clause, catch (...) would swallow a driver error that already has its own
        // diagnostic and put the generic close error in its place.
        throw;
    }
    catch (const apache::thrift::TException& e)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroHiveError"),
                                   std::vector<talvo_wstring>{ Wide(e.what()) }));
    }
    catch (...)
    {
        // Whatever lands here has no known type and so no text to pass on; the message key stands
        // alone.
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroHS2CloseOperationError")));
    }
}

void FenroTCLIServiceUtils::CloseSession(const TSessionHandle& in_handle, TCLIServiceIf& in_service)
{
    TCloseSessionReq request;
    request.sessionHandle = in_handle;
    TCloseSessionResp reply;
    // Nothing is caught or translated here, unlike in CloseOperation, so a caller must expect raw
    // Thrift exceptions.
    in_service.CloseSession(reply, request);
}

void FenroTCLIServiceUtils::InitializeExecStmtReq(TExecuteStatementReq& io_request, bool in_directResults,
                                                  int in_maxRows, ILogger* in_logger)
{
    // Thrift writes an optional field only when its __isset flag is up. Raising it here means that
    // entries put straight into the map later are sent, and that an empty map is sent as well.
    io_request.__isset.confOverlay = true;
    if (in_directResults)
    {
        TALVO_LOG_DEBUG(in_logger, LOG_NAMESPACE, "FenroTCLIServiceUtils", "SetExecStmtDirectResultReq",
                        "Setting the getDirectResults field in TExecuteStatementReq");
        TSparkGetDirectResults direct;
        direct.maxRows = in_maxRows;
        // The generated setter copies the value and raises its __isset flag; a plain assignment
        // would leave the field out of the request. Without in_directResults the field stays as
        // the caller left it.
        io_request.__set_getDirectResults(direct);
    }
}
}
}
