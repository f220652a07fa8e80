#pragma once
// Mints handle values and takes retired ones back for reuse.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Talvo
{
namespace Support
{
    /// First-in first-out queue of retired handle values, built from two vectors so that both
    /// ends cost constant time on average.
    class HandleQueue
    {
    public:
        HandleQueue() : m_inputVec(&m_first), m_outputVec(&m_second) {}

        HandleQueue(const HandleQueue&) = delete;
        HandleQueue& operator=(const HandleQueue&) = delete;

        bool IsEmpty() const { return m_inputVec->empty() && m_outputVec->empty(); }

        void Push(std::uintptr_t in_value) { m_inputVec->push_back(in_value); }

        /// The oldest value pushed.
        std::uintptr_t Pop()
        {
            if (m_outputVec->empty())
            {
                TALVO_ASSERT(!m_inputVec->empty());
                std::swap(m_inputVec, m_outputVec);
                std::reverse(m_outputVec->begin(), m_outputVec->end());
            }
            const std::uintptr_t result = m_outputVec->back();
            TALVO_ASSERT(result);
            m_outputVec->pop_back();
            return result;
        }

    private:
        std::vector<std::uintptr_t> m_first;
        std::vector<std::uintptr_t> m_second;
        std::vector<std::uintptr_t>* m_inputVec;
        std::vector<std::uintptr_t>* m_outputVec;
    };

    /// Issues handle values 1, 2, 3, ... and reuses retired ones, oldest first, before minting
    /// new ones; so the largest value ever issued is the largest number of handles live at once.
    template <typename HandleT>
    class HandleGenerator
    {
    public:
        HandleGenerator() : m_maxHandle(UINTPTR_MAX), m_nextHandle(1) {}

        HandleGenerator(const HandleGenerator&) = delete;
        HandleGenerator& operator=(const HandleGenerator&) = delete;

        /// A value not held by any live object. None left: HY014 "TooManyHandles".
        HandleT GenerateHandle()
        {
            std::uintptr_t value = 0;
            {
                CriticalSectionLock lock(m_criticalSection);
                if (!m_queue.IsEmpty())
                {
                    value = m_queue.Pop();
                }
                else if (m_nextHandle != m_maxHandle + 1)
                {
                    // m_nextHandle wraps to 0 (m_maxHandle + 1) once m_maxHandle was issued.
                    value = m_nextHandle++;
                }
            }
            if (0 == value)
            {
                TALVO_THROW(ErrorException(DIAG_LIMIT_ON_NUM_HANDLES_EXCEEDED, ODBC_ERROR, "TooManyHandles"));
            }
            return reinterpret_cast<HandleT>(value);
        }

        /// Takes in_handle back for reuse. A value never issued ends the process: the caller's
        /// bookkeeping is broken and a reissue would hand one value to two objects.
        void RemoveHandle(HandleT in_handle)
        {
            const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(in_handle);
            TALVO_ASSERT_MSG(0 != value, "in_handle");
            CriticalSectionLock lock(m_criticalSection);
            if ((m_nextHandle != m_maxHandle + 1) && (value >= m_nextHandle))
            {
                Impl::abort_helper abort(__func__, __FILE__, __LINE__, "Freeing handle %p that was never generated");
                abort.OutputAbortMessage("Freeing handle %p that was never generated", in_handle);
            }
            try
            {
                m_queue.Push(value);
            }
            catch (...)
            {
                // The value is simply never reused.
                TALVO_TRACE(1, "Could not queue handle %p for reuse", in_handle);
            }
        }

    private:
        CriticalSection m_criticalSection;
        HandleQueue m_queue;
        const std::uintptr_t m_maxHandle;
        std::uintptr_t m_nextHandle;
    };
}
}
