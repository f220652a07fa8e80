#pragma once
// A failure while the driver starts up.

#include "Support/Exceptions/ErrorException.h"

namespace Talvo
{
namespace Support
{
    /// A start-up failure (DIAG_GENERAL_ERROR). It carries a finished text because it can
    /// happen before any message file is registered.
    class StartupInitException : public ErrorException
    {
    public:
        explicit StartupInitException(const talvo_wstring& in_message);
    };
}
}
