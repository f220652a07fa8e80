#pragma once
// An operation stopped because it was canceled.

#include "Support/Exceptions/ErrorException.h"

namespace Talvo
{
namespace DSI
{
    /// DIAG_OPER_CANCELED (HY008), no row or column.
    class OperationCanceledException : public Support::ErrorException
    {
    public:
        OperationCanceledException(talvo_int32 in_componentId, const Support::talvo_wstring& in_messageKey);
    };
}
}
