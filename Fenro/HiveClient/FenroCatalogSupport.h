#pragma once
// Small helpers the catalog operations of the HiveServer2 client share (internal to HiveClient).

#include "Fenro/Utils/FenroText.h"
#include "Protocol/TCLIService_types.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <thrift/transport/TTransportException.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace Talvo
{
namespace Fenro
{
namespace CatalogSupport
{
    namespace hs2 = apache::hive::service::cli::thrift;

    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVTCLIServiceClient";

    /// Rows per FetchResults of the catalog, schema, SHOW TABLES and SHOW VIEWS listings.
    constexpr unsigned LISTING_MAX_ROWS = 100000;
    /// Rows per FetchResults of GetColumns.
    constexpr unsigned COLUMNS_MAX_ROWS = 50000;

    inline bool IsSuccess(const hs2::TStatus& in_status)
    {
        return (hs2::TStatusCode::SUCCESS_STATUS == in_status.statusCode) ||
               (hs2::TStatusCode::SUCCESS_WITH_INFO_STATUS == in_status.statusCode);
    }

    inline bool IsRunning(hs2::TOperationState::type in_state)
    {
        return (hs2::TOperationState::INITIALIZED_STATE == in_state) ||
               (hs2::TOperationState::RUNNING_STATE == in_state) || (hs2::TOperationState::PENDING_STATE == in_state);
    }

    /// UTF-8; the NULL string gives an empty text.
    inline std::string ToUtf8(const Support::talvo_wstring& in_text)
    {
        return in_text.IsNull() ? std::string() : in_text.GetAsAnsiString(Support::ENC_UTF8);
    }

    [[noreturn]] inline void ThrowError(Support::DiagState in_state, talvo_int32 in_component, const wchar_t* in_key,
                                        std::initializer_list<std::string> in_parameters)
    {
        std::vector<Support::talvo_wstring> parameters;
        for (const std::string& parameter : in_parameters)
        {
            parameters.push_back(Wide(parameter));
        }
        TALVO_THROW(Support::ErrorException(in_state, in_component, Support::talvo_wstring(in_key), parameters));
    }

    /// Inside a catch block: a driver error passes unchanged, a transport failure becomes
    /// "FenroConnFailedWithError" (08S01), another Thrift error "FenroHiveError", anything else
    /// in_catchAllKey with in_parameters.
    [[noreturn]] inline void RethrowAsDriverError(const wchar_t* in_catchAllKey,
                                                  std::initializer_list<std::string> in_parameters)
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
            ThrowError(Support::DIAG_COMM_LINK_FAILURE, Support::FENRO_ERROR, L"FenroConnFailedWithError", { e.what() });
        }
        catch (const apache::thrift::TException& e)
        {
            ThrowError(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR, L"FenroHiveError", { e.what() });
        }
        catch (...)
        {
            ThrowError(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR, in_catchAllKey, in_parameters);
        }
    }

    /// Asks for direct results of at most in_maxRows rows when they are in use.
    template <typename Request>
    void SetDirectResults(Request& io_request, bool in_isInUse, talvo_int32 in_maxRows, Support::ILogger* in_log,
                          const char* in_message)
    {
        if (in_isInUse)
        {
            TALVO_LOG_INFO(in_log, LOG_NAMESPACE, LOG_CLASS, "SetDirectResults", "%s", in_message);
            hs2::TSparkGetDirectResults direct;
            direct.maxRows = in_maxRows;
            io_request.__set_getDirectResults(direct);
        }
    }
}
}
}
