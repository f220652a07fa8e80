/*
 * Turns the exception a handle method is handling into a diagnostic record, a trace line and a log
 * entry. Both entry points rethrow the active exception to get at it, wrap it in an ErrorException
 * where it is not used as it is, and hand the result to PostAndLog.
 */
#include "ODBC/Connection/HandleMethodFrame.h"

#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/LocalizableString.h"
#include "Support/Logging/LogHelpers.h"
#include "Tools/TalvoTrace.h"

#include <sql.h>

#include <new>

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    // Posting comes first, so a failure in tracing or logging still leaves the application its
    // record. The nested try keeps a failing log call from escaping as well.
    void PostAndLog(DiagManager& in_diag, ILogger* in_log, const char* in_className, const char* in_methodName,
                    const ErrorException& in_error)
    {
        try
        {
            in_diag.PostError(in_error);
            Impl::TraceError(in_methodName, __FILE__, __LINE__, in_error);
            Impl::LogAndOrTr4ce(in_log, Impl::LAT_ERROR, false, __FILE__, "Talvo::ODBC", in_className, in_methodName,
                                __LINE__, in_error);
        }
        catch (...)
        {
            try
            {
                ErrorException::LogCurrentException(in_log, __FILE__, "Talvo::ODBC", in_className, in_methodName, __LINE__);
            }
            catch (...)
            {
                TALVO_TRACE(1, "Exception thrown during %s", "ERROR_LOG");
            }
        }
    }

    // Reads the exception being handled at the time of the call, so it must run inside a catch
    // block; the description becomes the parameter of GenErr1.
    ErrorException GeneralError()
    {
        std::vector<LocalizableString> parameters;
        parameters.emplace_back(ErrorException::GetCurrentExceptionLocalizableDiagnostic(ODBC_ERROR));
        return ErrorException(DIAG_GENERAL_ERROR, LocalizableDiagnostic(ODBC_ERROR, "GenErr1", std::move(parameters)));
    }
}

SQLRETURN HandleMethodFrame::PostCurrentException(DiagManager& in_diag, ILogger* in_log, const char* in_className,
                                                  const char* in_methodName)
{
    try
    {
        // Rethrows the caller's active exception to sort it by type. With none active, a bare
        // throw ends in std::terminate.
        throw;
    }
    catch (const ErrorException& e)
    {
        PostAndLog(in_diag, in_log, in_className, in_methodName, e);
    }
    catch (const std::bad_alloc&)
    {
        PostAndLog(in_diag, in_log, in_className, in_methodName, ErrorException(DIAG_MEM_ALLOC_ERR, ODBC_ERROR, "MemAllocErr"));
    }
    catch (...)
    {
        PostAndLog(in_diag, in_log, in_className, in_methodName, GeneralError());
    }
    return SQL_ERROR;
}

SQLRETURN HandleMethodFrame::PostCurrentExceptionAsGeneralError(DiagManager& in_diag, ILogger* in_log,
                                                                const char* in_className, const char* in_methodName)
{
    try
    {
        throw;
    }
    catch (...)
    {
        // There is no sorting by type here, so even an ErrorException is replaced by the general
        // error.
        PostAndLog(in_diag, in_log, in_className, in_methodName, GeneralError());
    }
    return SQL_ERROR;
}
