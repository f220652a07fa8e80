/*
 * Turns a default from a key table into a typed AttributeData by switching on the wanted kind,
 * reading either the text or the number and passing ownership of the new value to the caller.
 */
#include "DSI/Core/DSIPropertyLiteral.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
    AutoPtr<AttributeData> MakePropertyLiteral(
        AttributeType in_type, talvo_uint64 in_number, const char* in_text, const char* in_what)
    {
        switch (in_type)
        {
            case ATTR_WSTRING:
                // The text is read in this case only, so callers with an integer kind may pass
                // null for in_text.
                return AttributeData::MakeNewWStringAttributeData(talvo_wstring(in_text));
            case ATTR_INT32:
                // The casts keep the low bits of the 64-bit number: 4294967295 becomes -1 here,
                // and 65536 would become 0 as ATTR_UINT16.
                return AttributeData::MakeNewInt32AttributeData(static_cast<talvo_int32>(in_number));
            case ATTR_UINT32:
                return AttributeData::MakeNewUInt32AttributeData(static_cast<talvo_uint32>(in_number));
            case ATTR_INT16:
                return AttributeData::MakeNewInt16AttributeData(static_cast<talvo_int16>(in_number));
            case ATTR_UINT16:
                return AttributeData::MakeNewUInt16AttributeData(static_cast<talvo_uint16>(in_number));
            case ATTR_INT_NATIVE:
                return AttributeData::MakeNewIntNativeAttributeData(static_cast<talvo_intnative>(in_number));
            case ATTR_UINT_NATIVE:
                return AttributeData::MakeNewUIntNativeAttributeData(static_cast<talvo_uintnative>(in_number));
            default:
                TALVO_ASSERT_MSG(false, "Property %s has no literal default of kind %d", in_what,
                                 static_cast<int>(in_type));
        }
        // An empty pointer is the result if control comes back from the assertion.
        return AutoPtr<AttributeData>();
    }
}
}
