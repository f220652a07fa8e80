/*
 * Sets up what drivers built on this base share: a driver log installed at construction, and a
 * driver property that a separate virtual method sets, which the constructor does not call.
 */
#include "ThriftExtension/Core/TEDriver.h"

#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/Security/TalvoSecurity.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
}

TEDriver::TEDriver()
{
    // The log must be installed before the entrance macro below, which writes to GetDriverLog().
    SetDriverLog(AutoPtr<ILogger>(
        DriverSupport::DSLoggerFactory::CreateLogger(DriverSupport::DSProductHelper::GetStandardizedDriverLogFileName())));
    TALVO_LOG_FUNCTION_ENTRANCE(GetDriverLog(), LOG_NAMESPACE, "TEDriver", "TEDriver");
}

TEDriver::~TEDriver()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetDriverLog(), LOG_NAMESPACE, "TEDriver", "~TEDriver");
}

DSI::ICredentialFactory* TEDriver::CreateCredentialFactory()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetDriverLog(), LOG_NAMESPACE, "TEDriver", "CreateCredentialFactory");
    // The qualified name bypasses virtual dispatch; a plain call would recurse endlessly.
    return DSIDriver::CreateCredentialFactory();
}

void TEDriver::SetDriverPropertyValues()
{
    // Detach gives up ownership, so SetProperty receives a raw pointer.
    SetProperty(DSI::DSI_DRIVER_LOCAL_CREDENTIALS, AttributeData::MakeNewUInt32AttributeData(1).Detach());
}
}
}
