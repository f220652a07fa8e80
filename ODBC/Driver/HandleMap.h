#pragma once
// Maps from ODBC handle values to the objects behind them, one per handle kind.

#include "ODBC/Driver/ObjectWithHandle.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/HandleGenerator.h"
#include "Support/PlatformAbstraction/RWLock.h"

#include <sql.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace Talvo
{
namespace ODBC
{
    struct HandleRetirements
    {
        /// Exported calls between looking an object up and entering it (CallOnHandle): a
        /// teardown waits for this to be zero once after retiring the handle.
        static std::atomic<unsigned> s_lookupsInFlight;
    };

    /// Issues, finds and retires the handle values of one kind of handle object.
    template <typename T>
    class HandleMap
    {
    public:
        virtual ~HandleMap() {}

        /// Retires in_handle; a later MapHandle of it gives null.
        virtual void RemoveHandle(void* in_handle) = 0;

        /// The live object of this kind behind in_handle, or null (never throws).
        virtual T* MapHandle(void* in_handle) = 0;

        /// Issues a value for in_object, stores it in the object and returns it. A failure after
        /// the value was picked gives the value back before the exception goes on.
        void* GenerateHandle(T* in_object)
        {
            void* handle = DoGenerateHandle(in_object);
            try
            {
                TALVO_ASSERT_MSG(reinterpret_cast<void*>(static_cast<intptr_t>(SQL_INVALID_HANDLE)) != handle,
                                 "Can't set SQL_INVALID_HANDLE as handle value.");
                static_cast<ObjectWithHandle*>(in_object)->SetHandle(handle);
            }
            catch (...)
            {
                RemoveHandle(handle);
                throw;
            }
            return handle;
        }

    protected:
        virtual void* DoGenerateHandle(T* in_object) = 0;
    };

    /// Handle values are small numbers from the driver's generator; the object of value h sits
    /// at index h - 1. A lookup of a retired or foreign value finds null.
    template <typename T>
    class GeneratedHandleMap : public HandleMap<T>
    {
    public:
        explicit GeneratedHandleMap(Support::HandleGenerator<void*>* in_generator) : m_handleGenerator(in_generator) {}

        void RemoveHandle(void* in_handle) override
        {
            const std::uintptr_t handleAsIndex = reinterpret_cast<std::uintptr_t>(in_handle);
            TALVO_ASSERT(handleAsIndex);
            m_lock.AcquireWrite();
            if (handleAsIndex - 1 < m_handleMap.size())
            {
                m_handleMap[handleAsIndex - 1] = nullptr;
            }
            m_lock.ReleaseWrite();
            // Never under the map's lock: the generator's lock is never held with it.
            m_handleGenerator->RemoveHandle(in_handle);
        }

        T* MapHandle(void* in_handle) override
        {
            const std::uintptr_t handleAsIndex = reinterpret_cast<std::uintptr_t>(in_handle);
            if (0 == handleAsIndex)
            {
                return nullptr;
            }
            T* result = nullptr;
            m_lock.AcquireRead();
            if (handleAsIndex - 1 < m_handleMap.size())
            {
                result = m_handleMap[handleAsIndex - 1];
            }
            m_lock.ReleaseRead();
            return result;
        }

    protected:
        void* DoGenerateHandle(T* in_object) override
        {
            void* handle = m_handleGenerator->GenerateHandle();
            const std::uintptr_t handleAsIndex = reinterpret_cast<std::uintptr_t>(handle);
            m_lock.AcquireWrite();
            try
            {
                if (handleAsIndex - 1 >= m_handleMap.size())
                {
                    m_handleMap.resize(std::max<std::uintptr_t>(2 * m_handleMap.capacity(), handleAsIndex), nullptr);
                }
                TALVO_ASSERT(!m_handleMap[handleAsIndex - 1]);
                m_handleMap[handleAsIndex - 1] = in_object;
            }
            catch (...)
            {
                m_lock.ReleaseWrite();
                m_handleGenerator->RemoveHandle(handle);
                throw;
            }
            m_lock.ReleaseWrite();
            return handle;
        }

    private:
        std::vector<T*> m_handleMap;
        Support::RWLock m_lock;
        Support::HandleGenerator<void*>* m_handleGenerator;
    };

    /// Handle values are the objects' own addresses. The live addresses are kept, so a freed,
    /// foreign or made-up value finds null instead of being cast into an object.
    template <typename T>
    class PointerToHandleMap : public HandleMap<T>
    {
    public:
        PointerToHandleMap()
        {
            for (std::atomic<void*>& slot : m_recent)
            {
                slot.store(nullptr, std::memory_order_relaxed);
            }
        }

        void RemoveHandle(void* in_handle) override
        {
            m_lock.AcquireWrite();
            m_live.erase(in_handle);
            // Sequentially consistent: a teardown retires, then reads the lookups in flight; a
            // lookup counts itself in flight, then reads its slot.
            void* remembered = in_handle;
            m_recent[SlotOf(in_handle)].compare_exchange_strong(remembered, nullptr);
            m_lock.ReleaseWrite();
        }

        T* MapHandle(void* in_handle) override { return LookUp(in_handle); }

        /// MapHandle without the virtual call, for a caller that knows the map's kind.
        T* LookUp(void* in_handle)
        {
            if (nullptr == in_handle)
            {
                return nullptr;
            }
            // Applications call on one handle many times in a row (SQLGetData once per cell): a
            // live handle found once is remembered in its slot and then needs no lock. A slot is
            // written only under the read lock and a retirement clears it under the write lock,
            // so a retired handle is never remembered. No thread-local cache: the driver is loaded
            // with dlopen, where each thread-local access is a call.
            if (m_recent[SlotOf(in_handle)].load() == in_handle)
            {
                return static_cast<T*>(in_handle);
            }
            return MapAndRemember(in_handle);
        }

    protected:
        void* DoGenerateHandle(T* in_object) override
        {
            void* handle = static_cast<void*>(in_object);
            m_lock.AcquireWrite();
            try
            {
                m_live.insert(handle);
            }
            catch (...)
            {
                m_lock.ReleaseWrite();
                throw;
            }
            m_lock.ReleaseWrite();
            return handle;
        }

    private:
        static constexpr std::size_t RECENT_SLOTS = 64;

        /// The lookup under the lock; out of line, so the remembered road needs no stack frame.
        __attribute__((noinline)) T* MapAndRemember(void* in_handle)
        {
            m_lock.AcquireRead();
            const bool isLive = (0 != m_live.count(in_handle));
            if (isLive)
            {
                m_recent[SlotOf(in_handle)].store(in_handle);
            }
            m_lock.ReleaseRead();
            return isLive ? static_cast<T*>(in_handle) : nullptr;
        }

        /// Objects are heap blocks at least 16 bytes apart; the higher bits spread neighbours.
        static std::size_t SlotOf(void* in_handle)
        {
            const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(in_handle);
            return ((address >> 4) ^ (address >> 10)) & (RECENT_SLOTS - 1);
        }

        std::unordered_set<void*> m_live;
        Support::RWLock m_lock;
        std::atomic<void*> m_recent[RECENT_SLOTS];
    };
}
}
