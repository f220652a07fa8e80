#include "Support/PlatformAbstraction/CriticalSection.h"

#include "Support/Exceptions/AssertHelpers.h"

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

    void CriticalSection::Enter() const
    {
        TALVO_FATAL_ASSERT(!pthread_mutex_lock(&m_criticalSection));
    }

    void CriticalSection::Leave() const
    {
        TALVO_FATAL_ASSERT(!pthread_mutex_unlock(&m_criticalSection));
    }
}
}
