#include "ODBC/Driver/ObjectWithHandle.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <sql.h>

using namespace Talvo::ODBC;

namespace
{
    void* const INVALID_HANDLE_VALUE = reinterpret_cast<void*>(static_cast<intptr_t>(SQL_INVALID_HANDLE));
}

ObjectWithHandle::ObjectWithHandle() : m_handle(INVALID_HANDLE_VALUE)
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
