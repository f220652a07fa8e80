#pragma once
// Raising the bad-column errors that the column lists share.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class talvo_wstring;
}

namespace DSI
{
namespace DSIColumnErrors
{
    /// BadColumnException "InvalidColumnNum" (DSI_ERROR) with the index in decimal.
    [[noreturn]] void ThrowInvalidColumnNum(talvo_uint16 in_columnNum);

    /// BadColumnException "InvalidColumnName" (DSI_ERROR) with the name looked for.
    [[noreturn]] void ThrowInvalidColumnName(const Support::talvo_wstring& in_name);

    /// InvalidArgumentException QV_ERR_INVALID_ARG without parameters.
    [[noreturn]] void ThrowInvalidArgument();
}
}
}
