#include "Fenro/HiveClient/FenroFetchHeartbeatHandler.h"

#include "Fenro/HiveClient/FenroTCLIServiceClient.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/Uuid.h"

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVFetchHeartbeatHandler";

    std::string NewUniqueId()
    {
        UUID uuid;
        uuid_gen(&uuid);
        return uuid_to_text(uuid);
    }
}

FenroFetchHeartbeatHandler::FenroFetchHeartbeatHandler(FenroTCLIServiceClient& in_client, talvo_uint32 in_interval,
                                                       const hs2::TOperationHandle& in_operation,
                                                       Support::ILogger& in_logger)
    : DSHeartbeatHandler(in_logger),
      m_uniqueId(NewUniqueId()),
      m_client(in_client),
      m_operationHandle(in_operation),
      m_heartbeatInterval(in_interval),
      m_isActive(true)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), LOG_NAMESPACE, LOG_CLASS, "FenroFetchHeartbeatHandler");
    TALVO_LOG_DEBUG(GetLogger(), LOG_NAMESPACE, LOG_CLASS, "FenroFetchHeartbeatHandler", "Creating heartbeat handler %s.",
                    m_uniqueId.c_str());
}

FenroFetchHeartbeatHandler::~FenroFetchHeartbeatHandler()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), LOG_NAMESPACE, LOG_CLASS, "~FenroFetchHeartbeatHandler");
    TALVO_LOG_DEBUG(GetLogger(), LOG_NAMESPACE, LOG_CLASS, "~FenroFetchHeartbeatHandler", "Destroying heartbeat handler %s.",
                    m_uniqueId.c_str());
}

std::string FenroFetchHeartbeatHandler::GetUniqueId()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), LOG_NAMESPACE, LOG_CLASS, "GetUniqueId");
    return m_uniqueId;
}

talvo_uint64 FenroFetchHeartbeatHandler::GetHeartbeatInterval() const
{
    return m_heartbeatInterval;
}

void FenroFetchHeartbeatHandler::HandleSendHeartbeat()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), LOG_NAMESPACE, LOG_CLASS, "HandleSendHeartbeat");
    if (m_isActive)
    {
        m_isActive = m_client.SendFetchHeartbeat(m_operationHandle);
    }
}
}
}
