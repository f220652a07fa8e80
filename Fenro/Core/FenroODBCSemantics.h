#pragma once
// This driver's ODBC-behaviour hooks.

#include "DriverSupport/Core/DSODBCSemantics.h"

namespace Talvo
{
namespace Fenro
{
    class FenroODBCSemantics : public DriverSupport::DSODBCSemantics
    {
    };
}
}
