#pragma once
// Step tracing: a host process that profiles the driver can export "Talvo_GetStepKey"; the
// driver then names each step it enters in the host's thread-specific slot.

#include <pthread.h>

namespace Talvo
{
namespace Support
{
    class StepUtilities
    {
    public:
        /// Signature of the host's "Talvo_GetStepKey": the thread key of its step slot.
        typedef pthread_key_t (*GetStepKeyFunction)();

        /// Looks up "Talvo_GetStepKey" in the running process; when found, keeps the key it
        /// returns and turns step messages on, otherwise traces "can't get Talvo_stepKey".
        static void GetStepKey();

        /// Turns step messages on with the key from in_function, or off for null. GetStepKey
        /// calls it with the function it found; tests call it with their own.
        static void UseStepKeyFunction(GetStepKeyFunction in_function);

        /// Stores in_name in the calling thread's step slot when step messages are on; does
        /// nothing otherwise. Never fails. in_name must outlive the step (string literals do).
        static void SendStepMessage(const char* in_name);

        /// As SendStepMessage, with the name in_prefix followed by in_name. The two are joined
        /// only when step messages are on, into a buffer of the calling thread that holds the
        /// name until that thread's next joined step.
        static void SendStepMessage(const char* in_prefix, const char* in_name);

        /// True while step messages are on.
        static bool IsEnabled();
    };
}
}
