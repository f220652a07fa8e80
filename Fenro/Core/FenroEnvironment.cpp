#include "Fenro/Core/FenroEnvironment.h"

#include "Fenro/Core/FenroConnection.h"
#include "Support/Logging/LogHelpers.h"

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVEnvironment";
}

FenroEnvironment::FenroEnvironment(DSI::IDriver* in_driver) : DSIEnvironment(in_driver)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "GVEnvironment");
}

FenroEnvironment::~FenroEnvironment()
{
}

DSI::IConnection* FenroEnvironment::CreateConnection()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "CreateConnection");
    return new FenroConnection(this, nullptr);
}

DSI::IConnection* FenroEnvironment::CreateConnection(DSI::ICredentials* in_credentials)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "CreateConnection(Integrated Security)");
    return new FenroConnection(this, in_credentials);
}
}
}
