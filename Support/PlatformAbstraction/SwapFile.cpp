#include "Support/PlatformAbstraction/SwapFile.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
namespace
{
    // The counters of every swap file, made on first use so that no static initialiser can
    // reach them before they exist.
    struct SwapDiskState
    {
        CriticalSection s_criticalSection;
        talvo_uint64 s_usedSwapDiskSize = 0;
        talvo_uint64 s_maximumSwapDiskSize = 0;
    };

    SwapDiskState& GetSwapDiskState()
    {
        static SwapDiskState* s_state = new SwapDiskState();
        return *s_state;
    }
}

void SwapFile::SetSwapFileLimit(talvo_uint64 in_bytes)
{
    SwapDiskState& state = GetSwapDiskState();
    CriticalSectionLock lock(state.s_criticalSection);
    if ((0 != in_bytes) && (in_bytes < state.s_usedSwapDiskSize))
    {
        std::vector<LocalizableString> parameters;
        parameters.emplace_back(talvo_wstring("SwapFile.cpp"));
        parameters.emplace_back(talvo_wstring(std::to_string(__LINE__)));
        TALVO_THROW(InvalidArgumentException(SupportError(QV_ERR_INVALID_ARG), parameters));
    }
    state.s_maximumSwapDiskSize = in_bytes;
}

talvo_uint64 SwapFile::GetSwapFileLimit()
{
    SwapDiskState& state = GetSwapDiskState();
    CriticalSectionLock lock(state.s_criticalSection);
    return state.s_maximumSwapDiskSize;
}
}
}
