/*
 * Writes a GUID as wide text in two steps, plain one-byte characters first and then widened into
 * the target's encoding, once the whole text is known to fit.
 */
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlGuidFunctors.h"

namespace Talvo
{
namespace Support
{
    void GuidTypesConversion::ConvertGuidToSqlWChar(
        const void* in_source, const talvo_int64&, void* in_target, talvo_int64& io_length, const EncodingType& in_encoding, IConversionListener& in_listener)
    {
        const talvo_int64 unit = ConversionBufferFill::UnitWidth(in_encoding);
        // The capacity is in bytes, so 36 characters need 72 of them when a unit takes two.
        if (GUID_TEXT_LENGTH * unit > ConversionBufferFill::Capacity(io_length))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        TDWGuid guid;
        std::memcpy(static_cast<void*>(&guid), in_source, sizeof(SQLGUID));
        char text[GUID_TEXT_LENGTH + 1];
        guid.ToCharArray(text, true);
        // Set even when in_target is null; only the writing is skipped then.
        io_length = GUID_TEXT_LENGTH * unit;
        if (nullptr != in_target)
        {
            ConversionBufferFill::WidenAscii(text, GUID_TEXT_LENGTH, static_cast<unsigned char*>(in_target), in_encoding);
        }
    }
}
}
