#pragma once
// Makes the swap device of a swap manager.

#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace DSI
{
    class SwapDevice;
    class SwapManager;

    class SwapDeviceFactory
    {
    public:
        /// A disk device under memory strategies 2 and 3; null under 1, which never swaps. A null
        /// manager raises "InvalidNullParam".
        static Support::AutoPtr<SwapDevice> CreateSwapDevice(SwapManager* in_swapManager);
    };
}
}
