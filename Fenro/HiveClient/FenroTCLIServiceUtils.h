#pragma once
// Helpers shared by the session manager and the HiveServer2 client: status checks, closing
// sessions and operations, and the common shape of an execute request.

#include "Protocol/TCLIService.h"

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Fenro
{
    class FenroSettings;
    class FenroTCLIServiceIf;

    class FenroTCLIServiceUtils
    {
    public:
        /// Returns for SUCCESS_STATUS and SUCCESS_WITH_INFO_STATUS; otherwise logs the status and
        /// throws the driver error that stands for it.
        static void ThrowOnNotSuccess(apache::hive::service::cli::thrift::TStatus& in_status, const char* in_apiName,
                                      Support::ILogger& in_log, const FenroSettings& in_settings);

        /// True when the status describes an error in the statement text itself.
        static bool IsSyntaxOrSemanticAnalysisError(const apache::hive::service::cli::thrift::TStatus& in_status);

        /// Sends CloseOperation; the reply's status is not examined.
        static void CloseOperation(const apache::hive::service::cli::thrift::TOperationHandle& in_handle,
                                   apache::hive::service::cli::thrift::TCLIServiceIf& in_cxn);

        /// Sends CloseSession and discards the reply; transport errors propagate.
        static void CloseSession(const apache::hive::service::cli::thrift::TSessionHandle& in_handle,
                                 FenroTCLIServiceIf& in_cxn);

        /// Marks the overlay present and, with in_directResults, asks for direct results of at
        /// most in_maxRows rows.
        static void InitializeExecStmtReq(apache::hive::service::cli::thrift::TExecuteStatementReq& io_request,
                                          bool in_directResults, int in_maxRows, Support::ILogger* in_logger);

        /// The server's SQLSTATE when it is five characters 0-9 or A-Z, else "HY000": no other
        /// server text may become a SQLSTATE.
        static std::string SanitizeSqlState(const std::string& in_sqlState);
    };
}
}
