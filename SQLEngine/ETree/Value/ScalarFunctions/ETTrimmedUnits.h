#pragma once
// What LTRIM and RTRIM remove: in narrow text the bytes 9 to 13 and 32, in wide text only blanks
// and tabs.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>
#include <type_traits>

namespace Talvo
{
namespace SQLEngine
{
    template <typename S, typename UnitT>
    bool IsTrimmed(UnitT in_unit)
    {
        if constexpr (std::is_same<S, std::string>::value)
        {
            return (' ' == in_unit) || (('\t' <= in_unit) && (in_unit <= '\r'));
        }
        else
        {
            return (u' ' == in_unit) || (u'\t' == in_unit);
        }
    }
}
}
