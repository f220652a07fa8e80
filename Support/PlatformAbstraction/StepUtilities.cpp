#include "Support/PlatformAbstraction/StepUtilities.h"

#include "Tools/TalvoTrace.h"

#include <atomic>
#include <dlfcn.h>
#include <string>

namespace Talvo
{
namespace Support
{
namespace
{
    // The key is written before the switch is released, so a reader that sees the switch on
    // also sees the key.
    std::atomic<bool> s_isEnabled(false);
    std::atomic<pthread_key_t> s_stepKey(0);
}

void StepUtilities::GetStepKey()
{
    // Lookups through the default handle search the executable and every library loaded with
    // global scope, which is where a host would export its hook.
    void* symbol = dlsym(RTLD_DEFAULT, "Talvo_GetStepKey");
    if (nullptr == symbol)
    {
        TALVO_TRACE(1, "can't get Talvo_stepKey");
        UseStepKeyFunction(nullptr);
        return;
    }
    UseStepKeyFunction(reinterpret_cast<GetStepKeyFunction>(symbol));
}

void StepUtilities::UseStepKeyFunction(GetStepKeyFunction in_function)
{
    if (nullptr == in_function)
    {
        s_isEnabled.store(false, std::memory_order_release);
        return;
    }
    s_stepKey.store(in_function(), std::memory_order_relaxed);
    s_isEnabled.store(true, std::memory_order_release);
}

void StepUtilities::SendStepMessage(const char* in_name)
{
    if (s_isEnabled.load(std::memory_order_acquire))
    {
        // A failure here only loses one profiling mark.
        (void)pthread_setspecific(s_stepKey.load(std::memory_order_relaxed), in_name);
    }
}

void StepUtilities::SendStepMessage(const char* in_prefix, const char* in_name)
{
    if (s_isEnabled.load(std::memory_order_acquire))
    {
        // The slot keeps the pointer, so the text must outlive this call.
        thread_local std::string t_joined;
        t_joined.assign(in_prefix).append(in_name);
        SendStepMessage(t_joined.c_str());
    }
}

bool StepUtilities::IsEnabled()
{
    return s_isEnabled.load(std::memory_order_acquire);
}
}
}
