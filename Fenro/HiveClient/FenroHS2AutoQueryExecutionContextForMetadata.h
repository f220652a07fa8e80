#pragma once
// The execution context of one catalog RPC: the statement context plus the RPC's own reply,
// whose operation it closes when it goes unless the server closed it already.

#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroTCLIServiceClient.h"
#include "Support/Logging/LogHelpers.h"

namespace Talvo
{
namespace Fenro
{
    template <typename Resp>
    class FenroHS2AutoQueryExecutionContextForMetadata : public FenroHS2AutoQueryExecutionContext
    {
    public:
        /// Catalog calls pass an empty statement text and WILL_NOT_CANCEL.
        FenroHS2AutoQueryExecutionContextForMetadata(Support::AutoPtr<FenroPooledHS2Cxn>& in_backendCxn,
                                                     FenroSettings& in_settings, const std::string& in_statement,
                                                     const std::atomic<bool>& in_cancelFlag, Support::ILogger& in_log) :
            FenroHS2AutoQueryExecutionContext(in_backendCxn, in_settings, in_statement, in_cancelFlag, in_log, nullptr,
                                              false, nullptr)
        {
            TALVO_LOG_FUNCTION_ENTRANCE(m_log, "Talvo::Gravlin", "FenroHS2AutoQueryExecutionContextForMetadata",
                                        "FenroHS2AutoQueryExecutionContextForMetadata");
        }

        /// Only a context handed out as an executed result (keys) records an open operation.
        ~FenroHS2AutoQueryExecutionContextForMetadata() override
        {
            if (!m_hasDirectCloseOperation && m_isExecuted && !m_backendCxn.IsNull() &&
                (nullptr != m_backendCxn->Get()))
            {
                FenroTCLIServiceClient::CloseOperationNoThrow(m_resp.operationHandle, *m_backendCxn->Get(), *m_log);
            }
        }

        Resp m_resp;
    };
}
}
