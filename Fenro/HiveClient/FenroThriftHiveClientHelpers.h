#pragma once
// Small helpers the HiveServer1 client's source files share: the error envelope, the resend
// rule, the version gates and the row splitting. Internal to the client's sources.

#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroTCLIServiceClientHelpers.h"
#include "Fenro/HiveClient/FenroThriftHiveClient.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroText.h"
#include "Protocol/ThriftHive.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

#include <thrift/transport/TTransportException.h>

#include <string>
#include <utility>
#include <vector>

namespace Talvo
{
namespace Fenro
{
namespace HS1Helpers
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVThriftHiveClient";

    using ClientHelpers::Throw;

    inline FenroHS1AutoQueryExecutionContext& AsHS1(FenroQueryExecutionContext& io_context)
    {
        FenroHS1AutoQueryExecutionContext* context = dynamic_cast<FenroHS1AutoQueryExecutionContext*>(&io_context);
        TALVO_ASSERT(nullptr != context);
        return *context;
    }

    /// Called from a catch block: driver errors pass unchanged; the server's errors become
    /// "FenroThriftHiveClientError" with their message, a lost link "FenroConnFailedWithError"
    /// (08S01), another Thrift error "FenroThriftHiveClientError" with its text, anything else
    /// in_otherKey with in_otherParameters. in_statementToLog: as for
    /// FenroTCLIServiceUtils::ThrowOnNotSuccess, for the server's errors about the execute of that
    /// statement.
    [[noreturn]] inline void RethrowAsHS1Error(const wchar_t* in_otherKey,
                                               const std::vector<Support::talvo_wstring>& in_otherParameters,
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
        catch (const Apache::Hadoop::Hive::HiveServerException& e)
        {
            const std::vector<Support::LocalizableString> parameters{ FenroTCLIServiceUtils::ServerMessageParameter(
                e.message, "execute", e.SQLState, e.errorCode, in_statementToLog) };
            TALVO_THROW(Support::ErrorException(
                Support::DIAG_GENERAL_ERROR,
                Support::LocalizableDiagnostic(Support::FENRO_ERROR,
                                               Support::talvo_wstring(L"FenroThriftHiveClientError"), parameters)));
        }
        catch (const Apache::Hadoop::Hive::UnknownTableException& e)
        {
            Throw(Support::DIAG_GENERAL_ERROR, L"FenroThriftHiveClientError", e.message);
        }
        catch (const apache::thrift::transport::TTransportException& e)
        {
            Throw(Support::DIAG_COMM_LINK_FAILURE, L"FenroConnFailedWithError", e.what());
        }
        catch (const apache::thrift::TException& e)
        {
            Throw(Support::DIAG_GENERAL_ERROR, L"FenroThriftHiveClientError", e.what());
        }
        catch (...)
        {
            TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR,
                                                Support::talvo_wstring(in_otherKey), in_otherParameters));
        }
    }

    /// Refuses to send again a statement the server may have run when it can change data:
    /// "FenroStatementOutcomeUnknown" (08S01).
    inline void ThrowIfUnsafeToResend(const std::string& in_statement, const FenroSettings& in_settings,
                                      Support::ILogger& in_log)
    {
        if (IsReadOnlyStatement(in_statement) || in_settings.m_reexecuteInsertAfterReconnect)
        {
            return;
        }
        TALVO_LOG_ERROR(&in_log, LOG_NAMESPACE, LOG_CLASS, "ThrowIfUnsafeToResend",
                        "The server may have run a statement that can change data; it is not sent again.");
        TALVO_THROW(Support::ErrorException(Support::DIAG_COMM_LINK_FAILURE, Support::FENRO_ERROR,
                                            Support::talvo_wstring(L"FenroStatementOutcomeUnknown")));
    }

    /// The text NULL, length 4: SQL NULL.
    inline std::pair<const char*, size_t> NullCell()
    {
        return std::make_pair("NULL", size_t(4));
    }

    /// Splits in_row into io_cells.size() cells pointing into it: at each in_separator; a TAB
    /// separates every cell, an "=" only the first two (a system-environment row's key never
    /// holds one, its value may). Cells the row lacks are the text NULL. false when a TAB row
    /// has more fields than cells: a value held a TAB, which the protocol cannot tell from a
    /// separator, so the cells would be shifted.
    inline bool SplitRow(const std::string& in_row, char in_separator,
                         std::vector<std::pair<const char*, size_t>>& io_cells)
    {
        const size_t count = io_cells.size();
        const size_t separators = ('=' == in_separator) ? 1 : count;
        size_t filled = 0;
        size_t start = 0;
        while (filled < count)
        {
            const size_t end = (filled < separators) ? in_row.find(in_separator, start) : std::string::npos;
            if (std::string::npos == end)
            {
                break;
            }
            io_cells[filled++] = std::make_pair(in_row.data() + start, end - start);
            start = end + 1;
        }
        if (filled < count)
        {
            io_cells[filled++] = std::make_pair(in_row.data() + start, in_row.size() - start);
        }
        else if (('\t' == in_separator) && (0 < count))
        {
            // Every cell ended at a TAB: more fields follow.
            return false;
        }
        for (; filled < count; ++filled)
        {
            io_cells[filled] = NullCell();
        }
        return true;
    }
}
}
}
