#include "Support/TypedDataWrapper/ConversionFunctors/SqlApproxToCFunctor.h"

#include "Support/PlatformAbstraction/NumberConverter.h"

#include <string>

namespace Talvo
{
namespace Support
{
    talvo_int64 ApproxNumTypesConversion::FormatText(double in_value, bool in_isSingle, char (&out_text)[40])
    {
        const std::string* special = std::isnan(in_value) ? &NAN_STR
            : (std::isinf(in_value) ? ((in_value > 0) ? &POS_INF_STR : &NEG_INF_STR) : nullptr);
        if (nullptr != special)
        {
            std::memcpy(out_text, special->data(), special->size());
            return static_cast<talvo_int64>(special->size());
        }
        // Every digit the value needs to read back as itself, and no more.
        return WriteShortestText(in_value, in_isSingle, false, out_text);
    }

    void ApproxNumTypesConversion::WriteText(double in_value, bool in_isSingle, void* in_target, talvo_int64& io_targetLength,
                                             EncodingType in_encoding, IConversionListener& in_listener)
    {
        char text[40];
        const talvo_int64 length = FormatText(in_value, in_isSingle, text);
        const talvo_int64 unit = ConversionBufferFill::UnitWidth(in_encoding);
        const talvo_int64 room = ConversionBufferFill::Capacity(io_targetLength) / unit - 1;
        if ((nullptr == in_target) || (length <= room))
        {
            ConversionBufferFill::WriteWholeText(text, length, in_target, io_targetLength, in_encoding, in_listener);
            return;
        }
        // Only fraction digits of a fixed-notation number may be dropped: a special text, an
        // exponent or a whole part that does not fit would change the number.
        const char* point = static_cast<const char*>(std::memchr(text, '.', static_cast<size_t>(length)));
        const bool cuttable = (nullptr != point) && (nullptr == std::memchr(text, 'e', static_cast<size_t>(length)));
        talvo_int64 keep = room;
        if (!cuttable || (keep < point - text))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        if (keep <= point - text + 1)
        {
            keep = point - text;  // never end on the point itself
        }
        ConversionBufferFill::WriteWholeText(text, keep, in_target, io_targetLength, in_encoding, in_listener);
        io_targetLength = length * unit;
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION((in_value < 0) ? CONV_FRAC_TRUNC_ROUNDED_UP : CONV_FRAC_TRUNC_ROUNDED_DOWN));
    }
}
}
