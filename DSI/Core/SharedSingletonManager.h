#pragma once
// Start-up and shut-down of everything the whole process shares: the platform, the settings
// reader, the data store's driver, the debug trace, the driver-manager characteristics, the
// asynchronous-call pool, the security object, the wide-string encodings and the factories of
// typed data and conversions.

#include "Support/PlatformAbstraction/Platform.h"

namespace Talvo
{
namespace DSI
{
    /// Both operations are use-counted and serialised by one process-wide lock that is held for
    /// the whole of each, so code they reach (the driver factory, the driver's constructor and
    /// destructor) must never call them again.
    class SharedSingletonManager
    {
    public:
        /// Counts one use; the first builds everything in a fixed order (later steps read what
        /// earlier ones set up). Further uses only add in_driverType to the platform. A failure
        /// undoes what this call built, leaves the count as it was and passes the exception on.
        static void Initialize(Support::Platform::DriverType in_driverType);

        /// Gives back one use; the last destroys everything and releases the platform. Never
        /// throws; a call without a use outstanding ends the process.
        static void Uninitialize();

    private:
        SharedSingletonManager() = delete;
    };
}
}
