#pragma once
// The lazy holder of the ODBC driver object.

#include "ODBC/Driver/Driver.h"
#include "Support/PlatformAbstraction/ThreadSafeLazy.h"

namespace Talvo
{
namespace ODBC
{
    /// Builds the driver (and so runs the whole start-up) under the lazy lock.
    class DriverSingleton : public Support::ThreadSafeLazy<Driver, DriverSingleton, Support::NonDeleter<Driver>>
    {
    public:
        static DriverSingleton s_driverSingleton;

    protected:
        Driver* DoCreateInstance() override;
    };
}
}
