#pragma once
// A lazily created process-wide instance, created once under a lock and read without one.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <atomic>

namespace Talvo
{
namespace Support
{
    /// Destroying the holder leaves the instance alone.
    template <typename T>
    struct NonDeleter
    {
        void operator()(T*) const {}
    };

    /// Holder of one lazily created T. The creator (a subclass) overrides DoCreateInstance.
    /// The instance pointer is published with release order after the instance is fully built
    /// and read with acquire order, so the unlocked fast path never sees a half-built object.
    template <typename T, typename Creator, typename Deleter = NonDeleter<T> >
    class ThreadSafeLazy
    {
    public:
        ThreadSafeLazy() : m_instance(nullptr) {}

        virtual ~ThreadSafeLazy() { Deleter()(m_instance.load()); }

        ThreadSafeLazy(const ThreadSafeLazy&) = delete;
        ThreadSafeLazy& operator=(const ThreadSafeLazy&) = delete;

        /// The instance, created on first use under the lazy lock. A creation that throws
        /// leaves no instance and passes the exception on.
        T* GetInstance()
        {
            T* result = m_instance.load(std::memory_order_acquire);
            if (nullptr != result)
            {
                return result;
            }
            CriticalSectionLock lock(m_criticalSection);
            result = m_instance.load(std::memory_order_acquire);
            if (nullptr == result)
            {
                result = DoCreateInstance(*this);
                TALVO_ASSERT_MSG(nullptr != result, "result");
                m_instance.store(result, std::memory_order_release);
            }
            return result;
        }

        /// The instance without locking; none fails the assertion "result".
        T* GetInstanceUnlocked() const
        {
            T* result = m_instance.load(std::memory_order_acquire);
            TALVO_ASSERT_MSG(nullptr != result, "result");
            return result;
        }

        bool HasInstance() const { return nullptr != m_instance.load(std::memory_order_acquire); }

        /// Takes the instance out of the holder; the caller owns it. None fails "HasInstance()".
        AutoPtr<T> TakeInstance()
        {
            TALVO_ASSERT(HasInstance());
            CriticalSectionLock lock(m_criticalSection);
            return AutoPtr<T>(m_instance.exchange(nullptr, std::memory_order_acq_rel));
        }

        /// The lazy lock (taken by creation and by TakeInstance).
        const CriticalSection& GetLock() const { return m_criticalSection; }

    protected:
        virtual T* DoCreateInstance(const ThreadSafeLazy&) { return DoCreateInstance(); }

        virtual T* DoCreateInstance(const ThreadSafeLazy&, const void* in_creator)
        {
            return DoCreateInstance(in_creator);
        }

        virtual T* DoCreateInstance()
        {
            Impl::throw_assertion_exception(__func__, __FILE__, __LINE__, "%s",
                                            "Implement DoCreateInstance() in your ThreadSafeLazy subclass");
        }

        virtual T* DoCreateInstance(const void*)
        {
            Impl::throw_assertion_exception(
                __func__, __FILE__, __LINE__, "%s",
                "Implement DoCreateInstance(const TConcreteCreator*) in your ThreadSafeLazy subclass");
        }

    private:
        CriticalSection m_criticalSection;
        std::atomic<T*> m_instance;
    };
}
}
