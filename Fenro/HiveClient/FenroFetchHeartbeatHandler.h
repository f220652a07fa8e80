#pragma once
// Keeps a finished operation alive while its rows are read slowly: one GetOperationStatus per
// interval, sent by the driver's heartbeat manager through the statement's client.

#include "DriverSupport/GeneralUtils/DSHeartbeat.h"
#include "Protocol/TCLIService_types.h"

#include <string>

namespace Talvo
{
namespace Fenro
{
    namespace hs2 = apache::hive::service::cli::thrift;

    class FenroTCLIServiceClient;

    class FenroFetchHeartbeatHandler : public DriverSupport::DSHeartbeatHandler
    {
    public:
        /// in_interval in seconds; the handle is copied.
        FenroFetchHeartbeatHandler(FenroTCLIServiceClient& in_client, talvo_uint32 in_interval,
                                   const hs2::TOperationHandle& in_operation, Support::ILogger& in_logger);

        ~FenroFetchHeartbeatHandler() override;

        /// A random version-4 UUID in text form.
        std::string GetUniqueId() override;

        talvo_uint64 GetHeartbeatInterval() const override;

        /// Sends one heartbeat while active; the first failure silences the handler for good.
        void HandleSendHeartbeat() override;

    private:
        std::string m_uniqueId;
        FenroTCLIServiceClient& m_client;
        hs2::TOperationHandle m_operationHandle;
        talvo_uint32 m_heartbeatInterval;
        // Touched only by the heartbeat call itself.
        bool m_isActive;
    };
}
}
