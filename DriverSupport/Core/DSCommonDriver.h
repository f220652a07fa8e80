#pragma once
// The driver base every driver on the common support derives from.

#include "DSI/Core/DSIDriver.h"

namespace Talvo
{
namespace DriverSupport
{
    class DSCommonDriver : public DSI::DSIDriver
    {
    public:
        ~DSCommonDriver() override;

        /// A new DSODBCSemantics, owned by the caller.
        DSI::ODBCSemantics* CreateODBCSemantics() override;

    protected:
        DSCommonDriver() {}
    };
}
}
