/*
 * Turns a HiveServer2 status into a driver exception and builds small requests for sessions and
 * operations. ThrowOnNotSuccess is the centre: it classes the status with
 * IsSyntaxOrSemanticAnalysisError, picks the message key and default state from that, and lets the
 * server's SQLSTATE through only by way of SanitizeSqlState. The two close helpers wrap a handle
 * in a request and send it over the connection they are given, so a failure reaches their caller
 * only as an exception. No state is kept between calls.
 */
#include "Fenro/HiveClient/FenroTCLIServiceUtils.h"

#include "Fenro/Core/FenroSettings.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

using namespace Talvo::Support;
namespace hs2 = apache::hive::service::cli::thrift;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";

    bool Contains(const std::string& in_text, const char* in_part)
    {
        return std::string::npos != in_text.find(in_part);
    }
}

// Characters are compared as plain ranges, so the locale has no say: "42S02" comes back unchanged,
// while "42s02", "4200" and an empty string all become "HY000".
std::string FenroTCLIServiceUtils::SanitizeSqlState(const std::string& in_sqlState)
{
    if (5 != in_sqlState.size())
    {
        return "HY000";
    }
    for (const char c : in_sqlState)
    {
        if (!((('0' <= c) && (c <= '9')) || (('A' <= c) && (c <= 'Z'))))
        {
            return "HY000";
        }
    }
    return in_sqlState;
}

// Three tests in turn, and the first hit decides: the error code range, the SQLSTATE read as a
// number, then exception names found anywhere in the message, case-sensitively.
bool FenroTCLIServiceUtils::IsSyntaxOrSemanticAnalysisError(const hs2::TStatus& in_status)
{
    if ((10000 <= in_status.errorCode) && (in_status.errorCode <= 19999))
    {
        return true;
    }
    // Read leniently: digits up to the first other character, so "42S02" is 42.
    unsigned long number = 0;
    for (const char c : in_status.sqlState)
    {
        // The bound is tested before the multiplication, so number never passes 1,000,000,009 and
        // fits a 32-bit unsigned long however many digits the server sends.
        if ((c < '0') || ('9' < c) || (number > 100000000UL))
        {
            break;
        }
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    if (42000 == number)
    {
        return true;
    }
    for (const char* marker :
         { "ParseException", "PARSE_SYNTAX_ERROR", "AnalysisException", "NoSuchTableException", "NoSuchDatabaseException" })
    {
        if (Contains(in_status.errorMessage, marker))
        {
            return true;
        }
    }
    return false;
}

void FenroTCLIServiceUtils::ThrowOnNotSuccess(hs2::TStatus& in_status, const char* in_apiName, ILogger& in_log,
                                              const FenroSettings& in_settings)
{
    // Every other code ends in a throw, STILL_EXECUTING_STATUS as well as the error codes.
    if ((hs2::TStatusCode::SUCCESS_STATUS == in_status.statusCode) ||
        (hs2::TStatusCode::SUCCESS_WITH_INFO_STATUS == in_status.statusCode))
    {
        return;
    }
    TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, "GVTCLIServiceUtils", "ThrowOnNotSuccess",
                    "Backend returned non-SUCCESS status for operation %s: code %d, sqlState %s",
                    in_apiName, static_cast<int>(in_status.statusCode), in_status.sqlState.c_str());
    // The length is tested here too, so that a state of another size falls back to the one chosen
    // below and not to "HY000"; five characters with a bad one among them still become "HY000".
    const bool useServerState = in_settings.m_useSqlStateFromServer && in_status.__isset.sqlState &&
                                (5 == in_status.sqlState.size());
    const talvo_wstring message(in_status.errorMessage.data(), static_cast<talvo_int32>(in_status.errorMessage.size()),
                                ENC_UTF8);
    // Kept apart from the syntax test, which knows this name too, because it also rules out the
    // server's SQLSTATE at the end of this method.
    const bool isNoSuchDatabase = Contains(in_status.errorMessage, "NoSuchDatabaseException");
    const wchar_t* key = nullptr;
    std::vector<talvo_wstring> parameters;
    DiagState state = DIAG_GENERAL_ERROR;
    if (isNoSuchDatabase || IsSyntaxOrSemanticAnalysisError(in_status))
    {
        key = L"FenroHQLSyntaxOrSemanticError";
        state = DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION;
        parameters.push_back(message);
    }
    else if (!in_status.errorMessage.empty())
    {
        key = L"FenroTCLIServiceClientStatusError";
        parameters.push_back(talvo_wstring(std::to_string(in_status.errorCode)));
        parameters.push_back(message);
    }
    else
    {
        key = L"ErrorFromHiveWithEmptyErrorMsg";
        parameters.push_back(talvo_wstring(std::string(in_apiName)));
    }
    // With the setting on, error code 10001 and state "42S02" give FenroHQLSyntaxOrSemanticError
    // under 42S02; with it off, the same key goes out under DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION.
    if (useServerState && !isNoSuchDatabase)
    {
        TALVO_THROW(ErrorException(SQLState(SanitizeSqlState(in_status.sqlState).c_str()), FENRO_ERROR, talvo_wstring(key),
                                   parameters));
    }
    TALVO_THROW(ErrorException(state, FENRO_ERROR, talvo_wstring(key), parameters));
}

void FenroTCLIServiceUtils::CloseOperation(const hs2::TOperationHandle& in_handle, hs2::TCLIServiceIf& in_cxn)
{
    hs2::TCloseOperationReq request;
    request.operationHandle = in_handle;
    hs2::TCloseOperationResp reply;
    try
    {
        in_cxn.CloseOperation(reply, request);
    }
    catch (const ErrorException&)
    {
        // Already a driver error with its own state and text; without this clause a handler below
        // could replace both.
        throw;
    }
    catch (const apache::thrift::TException& e)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroHiveError"),
                                   std::vector<talvo_wstring>{ talvo_wstring(std::string(e.what())) }));
    }
    catch (...)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroHS2CloseOperationError")));
    }
}

void FenroTCLIServiceUtils::CloseSession(const hs2::TSessionHandle& in_handle, FenroTCLIServiceIf& in_cxn)
{
    hs2::TCloseSessionReq request;
    request.sessionHandle = in_handle;
    hs2::TCloseSessionResp reply;
    in_cxn.CloseSession(reply, request);
}

void FenroTCLIServiceUtils::InitializeExecStmtReq(hs2::TExecuteStatementReq& io_request, bool in_directResults,
                                                  int in_maxRows, ILogger* in_logger)
{
    // The flag is raised by hand because the map is not assigned here: Thrift writes an optional
    // field only when its flag is set. Entries the caller has put in stay.
    io_request.__isset.confOverlay = true;
    if (in_directResults)
    {
        TALVO_LOG_DEBUG(in_logger, LOG_NAMESPACE, "FenroTCLIServiceUtils", "SetExecStmtDirectResultReq",
                        "Setting the getDirectResults field in TExecuteStatementReq");
        hs2::TSparkGetDirectResults direct;
        direct.maxRows = in_maxRows;
        // The generated setter stores the value and raises its flag in one step.
        io_request.__set_getDirectResults(direct);
    }
}
}
}
