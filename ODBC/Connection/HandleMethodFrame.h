#pragma once
// The parts every handle method shares: the return-code rule and the catch clauses that turn
// any failure into exactly one diagnostic record.

#include "ODBC/ODBCDiagnostics/DiagManager.h"

#include <sql.h>

namespace Talvo
{
namespace Support
{
    class ILogger;
}
namespace ODBC
{
    class HandleMethodFrame
    {
    public:
        /// SQL_SUCCESS becomes SQL_SUCCESS_WITH_INFO when a warning was posted; any other code
        /// passes unchanged.
        static SQLRETURN PromoteReturnCode(DiagManager& in_diag, SQLRETURN in_code)
        {
            return ((SQL_SUCCESS == in_code) && in_diag.HasWarning()) ? SQL_SUCCESS_WITH_INFO : in_code;
        }

        /// SQL_SUCCESS_WITH_INFO when a warning was posted, else SQL_SUCCESS.
        static SQLRETURN WarningFlagOnly(DiagManager& in_diag)
        {
            return in_diag.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
        }

        /// Call only inside a catch handler. Posts the exception being handled: an ErrorException
        /// as it is, std::bad_alloc as HY001 "MemAllocErr", anything else as HY000 "GenErr1"
        /// around its description; traces and logs it; returns SQL_ERROR. A failure while doing
        /// so is logged and swallowed.
        static SQLRETURN PostCurrentException(DiagManager& in_diag, Support::ILogger* in_log, const char* in_className,
                                              const char* in_methodName);

        /// Call only inside a catch handler. Posts HY000 "GenErr1" around whatever was caught,
        /// whatever it was (the environment's SQLAllocHandle reports every failure this way).
        static SQLRETURN PostCurrentExceptionAsGeneralError(DiagManager& in_diag, Support::ILogger* in_log,
                                                            const char* in_className, const char* in_methodName);
    };
}
}
