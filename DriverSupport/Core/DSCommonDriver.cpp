#include "DriverSupport/Core/DSCommonDriver.h"

#include "DriverSupport/Core/DSODBCSemantics.h"

namespace Talvo
{
namespace DriverSupport
{
DSCommonDriver::~DSCommonDriver()
{
}

DSI::ODBCSemantics* DSCommonDriver::CreateODBCSemantics()
{
    return new DSODBCSemantics();
}
}
}
