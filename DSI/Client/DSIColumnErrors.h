#pragma once
// Raising the bad-column errors that the column lists share.

#include "Tools/TalvoTypes.h"

#include <cstddef>

namespace Talvo
{
namespace Support
{
    class talvo_wstring;
}

namespace DSI
{
    /// The most columns a result may have: ODBC counts them in a SQLSMALLINT.
    constexpr talvo_uint16 DSI_MAX_RESULT_COLUMNS = 32767;

namespace DSIColumnErrors
{
    /// ErrorException 54011 "TooManyResultColumns" (DSI_ERROR) with in_count and the limit.
    [[noreturn]] void ThrowTooManyColumns(size_t in_count);

    /// BadColumnException "InvalidColumnNum" (DSI_ERROR) with the index in decimal.
    [[noreturn]] void ThrowInvalidColumnNum(talvo_uint16 in_columnNum);

    /// BadColumnException "InvalidColumnName" (DSI_ERROR) with the name looked for.
    [[noreturn]] void ThrowInvalidColumnName(const Support::talvo_wstring& in_name);

    /// InvalidArgumentException QV_ERR_INVALID_ARG without parameters.
    [[noreturn]] void ThrowInvalidArgument();
}
}
}
