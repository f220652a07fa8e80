#pragma once
// The kinds of typed property values, as far as the type framework needs to name them.
//
// The property value class itself belongs to the data-store interface layer; the type framework
// only hands such values through (custom metadata fields), so a declaration is enough here.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    /// One typed property value (owned by whoever holds the AutoPtr to it).
    class AttributeData;

    /// The kind of data an AttributeData holds. 1 is not a kind.
    enum AttributeType : talvo_int32
    {
        ATTR_POINTER = 0,
        ATTR_WSTRING = 2,
        ATTR_INT32 = 3,
        ATTR_UINT32 = 4,
        ATTR_INT16 = 5,
        ATTR_UINT16 = 6,
        ATTR_INT_NATIVE = 7,
        ATTR_UINT_NATIVE = 8
    };
}
}
