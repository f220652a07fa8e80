/*
 * Raises the cancel error itself when the flag is set, but only builds and returns the time-out
 * error, so throwing that one is left to the caller of QueryTimeoutError.
 */
#include "SQLEngine/Core/SEOperationCanceledException.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
void CheckAndThrowIfCanceled(bool in_canceled)
{
    if (in_canceled)
    {
        TALVO_THROW(SESqlEngineException(Support::DIAG_OPER_CANCELED, Support::talvo_wstring(L"OperationCanceled"),
                                         Support::NO_ROW_NUMBER, Support::NO_COLUMN_NUMBER));
    }
}

SESqlEngineException QueryTimeoutError()
{
    return SESqlEngineException(Support::DIAG_TIMEOUT_EXPIRED,
                                Support::talvo_wstring(L"QueryTimeoutExpired"),
                                Support::NO_ROW_NUMBER, Support::NO_COLUMN_NUMBER);
}
}
}
