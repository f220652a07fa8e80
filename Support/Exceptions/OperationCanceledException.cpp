/*
 * Fixes the state and the absent position of a cancellation error, and leaves the component and
 * the message key to the caller.
 */
#include "Support/Exceptions/OperationCanceledException.h"

namespace Talvo
{
namespace DSI
{
    OperationCanceledException::OperationCanceledException(
        talvo_int32 in_componentId,
        const Support::talvo_wstring& in_messageKey) :
        ErrorException(
            Support::DIAG_OPER_CANCELED,
            in_componentId,
            in_messageKey,
            Support::NO_ROW_NUMBER,
            Support::NO_COLUMN_NUMBER)
    {
    }
}
}
