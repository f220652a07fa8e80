#include "ODBC/Task/ODBCTaskContainer.h"

#include "ODBC/Driver/Driver.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

using namespace Talvo::ODBC;
using namespace Talvo::Support;

ODBCTaskContainer::ODBCTaskContainer() : m_isAsynchronous(false), m_operationExecutingSynchronously(false)
{
}

ODBCTaskContainer::~ODBCTaskContainer()
{
}

void ODBCTaskContainer::SetExecutionModeAtomic(bool in_asynchronous)
{
    if (in_asynchronous && Driver::s_disableOdbcAsyncExecution)
    {
        TALVO_LOG_INFO(GetLog(), "Talvo::ODBC", "ODBCTaskContainer", "SetExecutionModeAtomic",
                       "Cannot enable async execution as it has been disabled driver-wide via the "
                       "'DisableOdbcAsyncExecution' TalvoSettingReader setting.");
        TALVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, "SetAsyncEnabNotSupported"));
    }
    ConditionVariableLock lock(m_conditionVariable);
    m_isAsynchronous = in_asynchronous;
}

bool ODBCTaskContainer::IsAsynchronous() const
{
    ConditionVariableLock lock(m_conditionVariable);
    return m_isAsynchronous;
}
