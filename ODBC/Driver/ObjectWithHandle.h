#pragma once
// Base of every object behind an ODBC handle.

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

        ObjectWithHandle(const ObjectWithHandle&) = delete;
        ObjectWithHandle& operator=(const ObjectWithHandle&) = delete;

    private:
        void* m_handle;
    };
}
}
