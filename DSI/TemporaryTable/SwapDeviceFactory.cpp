/*
 * Creates the disk swap device for a swap manager, or none when its memory manager cannot swap.
 */
#include "DSI/TemporaryTable/SwapDeviceFactory.h"

#include "DSI/Memory/MemoryManager.h"
#include "DSI/TemporaryTable/DiskSwapDevice.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"

namespace Talvo
{
namespace DSI
{
Support::AutoPtr<SwapDevice> SwapDeviceFactory::CreateSwapDevice(SwapManager* in_swapManager)
{
    if (nullptr == in_swapManager)
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR,
                                            Support::LocalizableDiagnostic(Support::SUPPORT_ERROR, L"InvalidNullParam")));
    }
    if (!in_swapManager->GetMemoryManager().CanSwap())
    {
        // An empty pointer is a normal result here. SwapManager asks CanSwap before it swaps a
        // block out, and then asserts that it got a device.
        return Support::AutoPtr<SwapDevice>();
    }
    return Support::AutoPtr<SwapDevice>(new DiskSwapDevice(*in_swapManager));
}
}
}
