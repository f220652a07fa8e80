#pragma once
// Builds the typed value of a property default written in a key table as a number or a text.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/AttributeData.h"

namespace Talvo
{
namespace DSI
{
    /// A new value of kind in_type: in_text for ATTR_WSTRING, in_number narrowed to the kind for
    /// the integer kinds. A pointer kind has no literal form and fails an assertion naming in_what.
    Support::AutoPtr<Support::AttributeData> MakePropertyLiteral(
        Support::AttributeType in_type, talvo_uint64 in_number, const char* in_text, const char* in_what);
}
}
