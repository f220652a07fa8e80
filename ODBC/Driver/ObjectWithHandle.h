#pragma once
// Base of every object behind an ODBC handle.

#include <atomic>

namespace Talvo
{
namespace ODBC
{
    /// The handle value of an environment, connection, statement or descriptor object:
    /// SQL_INVALID_HANDLE until the driver registers the object.
    class ObjectWithHandle
    {
    public:
        ObjectWithHandle();
        virtual ~ObjectWithHandle();

        /// Called after the handle is stored.
        virtual void OnHandleSet() {}

        /// Stores in_handle and calls OnHandleSet; SQL_INVALID_HANDLE fails an assertion.
        void SetHandle(void* in_handle);

        void* GetHandle() const { return m_handle; }

        /// An exported call enters the object: false once its teardown has begun. Counted
        /// either way, so LeaveCall ends every EnterCall.
        bool EnterCall()
        {
            m_calls.fetch_add(1);
            return !m_isTearingDown.load();
        }
        void LeaveCall() { m_calls.fetch_sub(1); }
        /// Whether a call is inside the object (or just being refused).
        bool HasCalls() const { return 0 != m_calls.load(); }
        /// Whether another call is inside the object beside the exported call that asks.
        bool HasOtherCalls() const { return 1 < m_calls.load(); }

        /// From here on calls are refused; CancelTeardown admits them again (the free failed).
        void BeginTeardown() { m_isTearingDown.store(true); }
        void CancelTeardown() { m_isTearingDown.store(false); }
        bool IsTearingDown() const { return m_isTearingDown.load(); }

        /// Waits until no call is inside the object.
        void WaitForCalls() const;
        /// Once the handle is retired and teardown has begun: waits until every lookup that
        /// could still have found the object has entered it or given up, and every call has
        /// left. Nothing can reach the object afterwards, so it can be deleted.
        void WaitForLastCalls() const;

        ObjectWithHandle(const ObjectWithHandle&) = delete;
        ObjectWithHandle& operator=(const ObjectWithHandle&) = delete;

    private:
        void* m_handle;
        std::atomic<unsigned> m_calls;
        std::atomic<bool> m_isTearingDown;
    };
}
}
