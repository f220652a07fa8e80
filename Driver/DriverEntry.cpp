// The driver library: the ODBC layer, whose exported functions it carries (exports.map keeps
// every other symbol local), with this driver's objects behind it.

#include "Fenro/Core/FenroDriver.h"
#include "Fenro/DataEngine/FenroEngineServices.h"
#include "Fenro/HiveClient/FenroHiveClientFactory.h"

namespace
{
    // Loading the library only stores the driver entry, the security hooks, the backend
    // connection layer and the data engine layer; the ODBC layer calls them when the first
    // environment is allocated.
    [[maybe_unused]] const bool s_hooksInstalled =
        (Talvo::Fenro::InstallFenroDriverHooks(), Talvo::Fenro::InstallFenroHiveClientFactory(),
         Talvo::Fenro::InstallFenroEngineServices(), true);
}
