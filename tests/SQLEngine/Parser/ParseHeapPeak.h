#pragma once
// The most heap bytes a piece of code holds at once, counted through the address sanitizer's
// allocation hooks; without that sanitizer nothing is counted (IsCounting() is false).

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TALVO_PARSE_HEAP_PEAK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVO_PARSE_HEAP_PEAK 1
#endif
#endif

#ifdef TALVO_PARSE_HEAP_PEAK
#include <sanitizer/allocator_interface.h>
#endif

namespace TalvoTest
{
    class ParseHeapPeak
    {
    public:
        /// Whether this build counts.
        static bool IsCounting()
        {
#ifdef TALVO_PARSE_HEAP_PEAK
            static const bool s_installed = (0 != __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree));
            return s_installed;
#else
            return false;
#endif
        }

        /// The peak of the bytes in_call allocates and has not freed, the process's other
        /// threads' included.
        template <typename Call>
        static size_t Of(Call in_call)
        {
            State& state = Get();
            state.m_now = 0;
            state.m_peak = 0;
            state.m_isOn = IsCounting();
            in_call();
            state.m_isOn = false;
            return static_cast<size_t>(state.m_peak.load());
        }

    private:
        struct State
        {
            std::atomic<long long> m_now{ 0 };
            std::atomic<long long> m_peak{ 0 };
            std::atomic<bool> m_isOn{ false };
        };

        static State& Get()
        {
            static State s_state;
            return s_state;
        }

#ifdef TALVO_PARSE_HEAP_PEAK
        static void OnMalloc(const volatile void*, size_t in_size)
        {
            State& state = Get();
            if (!state.m_isOn)
            {
                return;
            }
            const long long now = (state.m_now += static_cast<long long>(in_size));
            long long peak = state.m_peak.load();
            while ((now > peak) && !state.m_peak.compare_exchange_weak(peak, now))
            {
            }
        }

        static void OnFree(const volatile void* in_memory)
        {
            State& state = Get();
            if (state.m_isOn && (nullptr != in_memory))
            {
                const void* memory = const_cast<const void*>(in_memory);
                state.m_now -= static_cast<long long>(__sanitizer_get_allocated_size(memory));
            }
        }
#endif
    };
}
