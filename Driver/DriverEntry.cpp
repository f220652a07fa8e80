// The driver library: the ODBC layer with this driver's objects behind it. The exported entry
// points are added with the ODBC layer's exports.

#include "Fenro/Core/FenroDriver.h"

namespace
{
    // Loading the library only stores the driver entry and the security hooks; the ODBC layer
    // calls them when the first environment is allocated.
    [[maybe_unused]] const bool s_hooksInstalled = (Talvo::Fenro::InstallFenroDriverHooks(), true);
}
