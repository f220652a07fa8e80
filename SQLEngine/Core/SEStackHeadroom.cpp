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

size_t Talvo::SQLEngine::SEStackSize()
{
    const StackBounds& stack = ThreadStack();
    return static_cast<size_t>(stack.high - stack.low);
}

void Talvo::SQLEngine::SERefuseLevel(size_t in_levels, size_t in_reserve)
{
    const size_t size = SEStackSize();
    if ((0 != in_levels) && ((0 == size) || (size / 2 >= in_reserve)))
    {
        SERaiseNestedTooDeeply(in_levels);
    }
    // Whole KiB, the need rounded up and what is left down, so the figures never flatter.
    const size_t left = SEStackLeft();
    const auto kib = [](size_t in_bytes) { return Support::NumberConverter::ConvertUInt64ToWString(in_bytes / 1024); };
    TALVO_THROW(SESqlEngineException(Support::SQLState("HY000"), Support::talvo_wstring(L"ThreadStackTooSmall"),
                                     {kib(in_reserve + 1023), kib((SIZE_MAX == left) ? 0 : left), kib(size)}));
}

void Talvo::SQLEngine::SERaiseNestedTooDeeply(size_t in_levels)
{
    TALVO_THROW(SESqlEngineException(Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION,
                                     Support::talvo_wstring(L"StatementNestedTooDeeply"),
                                     {Support::NumberConverter::ConvertUInt64ToWString(in_levels)}));
}
