#include "Fenro/Core/FenroODBCSemantics.h"

#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace Fenro
{
namespace
{
    // An application scales a decimal by the digits described, into 38 digits: those of
    // DECIMAL(38,18) leave the 20 before its point, and pass the nine of any timestamp fraction.
    constexpr talvo_int16 UNKNOWN_TEXT_DIGITS = 18;
}

void FenroODBCSemantics::SQLDescribeParamPostHook(DSI::IStatement&, talvo_uint16, talvo_int16*,
                                                  talvo_uint64*, talvo_int16* io_decimalDigits,
                                                  talvo_int16*,
                                                  const Support::SqlTypeMetadata& in_type)
{
    // Text of unknown length stands for a value the server types: an application that converts
    // a timestamp or a decimal by the digits described keeps them all.
    if ((nullptr != io_decimalDigits) && in_type.IsAnyCharacterType() &&
        (0 == in_type.GetLength()))
    {
        *io_decimalDigits = UNKNOWN_TEXT_DIGITS;
    }
}
}
}
