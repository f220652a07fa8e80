#pragma once
// Small helpers the backend client's source files share (execution, result columns, fetch).
// Internal to the client's sources.

#include "DriverSupport/Logging/DSLogger.h"
#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/Utils/FenroText.h"
#include "Protocol/TCLIService_types.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"

#include <thrift/transport/TTransportException.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace Talvo
{
namespace Fenro
{
namespace ClientHelpers
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVTCLIServiceClient";

    inline bool IsSuccess(const hs2::TStatus& in_status)
    {
        return (hs2::TStatusCode::SUCCESS_STATUS == in_status.statusCode) ||
               (hs2::TStatusCode::SUCCESS_WITH_INFO_STATUS == in_status.statusCode);
    }

    /// Raises a driver error with one text parameter.
    [[noreturn]] inline void Throw(Support::DiagState in_state, const wchar_t* in_key, const std::string& in_parameter)
    {
        TALVO_THROW(Support::ErrorException(in_state, Support::FENRO_ERROR, Support::talvo_wstring(in_key),
                                            std::vector<Support::talvo_wstring>{ Wide(in_parameter) }));
    }

    inline FenroHS2AutoQueryExecutionContext& AsHS2(FenroQueryExecutionContext& io_context)
    {
        // Several times a statement: a statement's own context is known by its type at once.
        if (typeid(io_context) == typeid(FenroHS2AutoQueryExecutionContext))
        {
            return static_cast<FenroHS2AutoQueryExecutionContext&>(io_context);
        }
        FenroHS2AutoQueryExecutionContext* context = dynamic_cast<FenroHS2AutoQueryExecutionContext*>(&io_context);
        TALVO_ASSERT(nullptr != context);
        return *context;
    }

    /// Called from a catch block: driver errors pass unchanged, a transport failure becomes
    /// "FenroConnFailedWithError" (08S01), another Thrift error "FenroHiveError", anything else
    /// in_otherKey (with in_otherParameter when one is given). in_statementToLog: as for
    /// FenroTCLIServiceUtils::ThrowOnNotSuccess, for the text of the server's exception reply to
    /// the ExecuteStatement of that statement.
    [[noreturn]] inline void RethrowAsDriverError(const wchar_t* in_otherKey, const std::string* in_otherParameter,
                                                  const std::string* in_statementToLog = nullptr)
    {
        try
        {
            throw;
        }
        catch (const Support::ErrorException&)
        {
            throw;
        }
        catch (const apache::thrift::transport::TTransportException& e)
        {
            Throw(Support::DIAG_COMM_LINK_FAILURE, L"FenroConnFailedWithError", e.what());
        }
        catch (const apache::thrift::TException& e)
        {
            const std::vector<Support::LocalizableString> parameters{ FenroTCLIServiceUtils::ServerMessageParameter(
                e.what(), "ExecuteStatement", "HY000", 0, in_statementToLog) };
            TALVO_THROW(Support::ErrorException(
                Support::DIAG_GENERAL_ERROR,
                Support::LocalizableDiagnostic(Support::FENRO_ERROR, Support::talvo_wstring(L"FenroHiveError"),
                                               parameters)));
        }
        catch (...)
        {
            if (nullptr != in_otherParameter)
            {
                Throw(Support::DIAG_GENERAL_ERROR, in_otherKey, *in_otherParameter);
            }
            TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR,
                                                Support::talvo_wstring(in_otherKey)));
        }
    }
}
}
}
