#include "ODBC/Driver/ObjectWithHandle.h"

#include "ODBC/Driver/HandleMap.h"
#include "ODBC/Driver/Polling.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <sql.h>

using namespace Talvo::ODBC;

namespace
{
    void* const INVALID_HANDLE_VALUE = reinterpret_cast<void*>(static_cast<intptr_t>(SQL_INVALID_HANDLE));
}

ObjectWithHandle::ObjectWithHandle() : m_handle(INVALID_HANDLE_VALUE), m_calls(0), m_isTearingDown(false)
{
}

ObjectWithHandle::~ObjectWithHandle()
{
}

void ObjectWithHandle::SetHandle(void* in_handle)
{
    TALVO_ASSERT_MSG(INVALID_HANDLE_VALUE != in_handle, "Can't set SQL_INVALID_HANDLE as handle value.");
    m_handle = in_handle;
    OnHandleSet();
}

void ObjectWithHandle::WaitForCalls() const
{
    WaitWhile([this] { return 0 != m_calls.load(); });
}

void ObjectWithHandle::WaitForLastCalls() const
{
    TALVO_ASSERT(m_isTearingDown.load());
    // A lookup that starts after the handle was retired cannot find the object; one that started
    // before ends its window with the object entered (then counted in m_calls) or not found.
    // Seeing the count of windows at zero once is enough.
    WaitWhile([] { return 0 != HandleRetirements::s_lookupsInFlight.load(); });
    WaitForCalls();
}
