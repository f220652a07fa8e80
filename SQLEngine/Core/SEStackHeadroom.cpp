#include "SQLEngine/Core/SEStackHeadroom.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <pthread.h>

#include <cstdint>

namespace
{
    struct StackBounds
    {
        const char* low = nullptr;
        const char* high = nullptr;
    };

    // The calling thread's stack, or none where it cannot be told.
    const StackBounds& ThreadStack()
    {
        thread_local const StackBounds s_bounds = [] {
            StackBounds bounds;
            pthread_attr_t attributes;
            if (0 == pthread_getattr_np(pthread_self(), &attributes))
            {
                void* address = nullptr;
                size_t size = 0;
                if (0 == pthread_attr_getstack(&attributes, &address, &size))
                {
                    bounds.low = static_cast<const char*>(address);
                    bounds.high = bounds.low + size;
                }
                pthread_attr_destroy(&attributes);
            }
            return bounds;
        }();
        return s_bounds;
    }
}

// The frame address, not a local's: a sanitizer may keep locals elsewhere. Not inlined, so the
// frame is one below the caller's.
__attribute__((noinline)) size_t Talvo::SQLEngine::SEStackLeft()
{
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    const StackBounds& stack = ThreadStack();
    if ((nullptr == stack.low) || (here <= stack.low) || (stack.high <= here))
    {
        return SIZE_MAX;
    }
    return static_cast<size_t>(here - stack.low);
}

void Talvo::SQLEngine::SERaiseNestedTooDeeply(size_t in_levels)
{
    TALVO_THROW(SESqlEngineException(Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION,
                                     Support::talvo_wstring(L"StatementNestedTooDeeply"),
                                     {Support::NumberConverter::ConvertUInt64ToWString(in_levels)}));
}
