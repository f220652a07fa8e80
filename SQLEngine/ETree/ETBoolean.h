#pragma once
// The truth value of a predicate in SQL's three-valued logic; operators keep a row only on
// ET_TRUE.

#include "Support/Exceptions/AssertHelpers.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    enum ETBoolean : talvo_int32
    {
        ET_TRUE = 0,
        ET_FALSE = 1,
        ET_UNKNOWN = 2
    };

    /// TRUE and FALSE swap; UNKNOWN stays UNKNOWN.
    inline ETBoolean operator!(ETBoolean in_value)
    {
        switch (in_value)
        {
        case ET_TRUE:
            return ET_FALSE;
        case ET_FALSE:
            return ET_TRUE;
        case ET_UNKNOWN:
            return ET_UNKNOWN;
        }
        TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_value));
        return ET_UNKNOWN;
    }
}
}
