#include "Support/PlatformAbstraction/CriticalSection.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <cstdlib>

namespace Talvo
{
namespace Support
{
    CriticalSection::CriticalSection()
    {
        pthread_mutexattr_t attributes;
        TALVO_FATAL_ASSERT(!pthread_mutexattr_init(&attributes));
        TALVO_FATAL_ASSERT(!pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE));
        TALVO_FATAL_ASSERT(!pthread_mutex_init(&m_criticalSection, &attributes));
        TALVO_FATAL_ASSERT(!pthread_mutexattr_destroy(&attributes));
    }

    CriticalSection::~CriticalSection()
    {
        TALVO_FATAL_ASSERT(!pthread_mutex_destroy(&m_criticalSection));
    }

    void Impl::AbortOnMutexFailure(const char* in_function, const char* in_call)
    {
        {
            // Its destructor ends the process.
            Impl::abort_helper failure(in_function, __FILE__, __LINE__, "Assertion Failed: %s");
            failure.OutputAbortMessage("Assertion Failed: %s", in_call);
        }
        std::abort();
    }
}
}
