#pragma once
// Interval values delivered as text into SQL_C_CHAR and SQL_C_WCHAR buffers.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class IConversionListener;

    class IntervalToOtherTypesConversion
    {
    public:
        /// Room for the longest interval text: a 9-digit leading field padded to any supported
        /// precision, three two-digit fields, a sign and a nine-digit fraction.
        static constexpr talvo_int64 MAX_TEXT_LENGTH = 64;

        /// Writes the text of in_value ("-3 04:05:06.789") into out_text, which holds
        /// MAX_TEXT_LENGTH bytes, and returns its length (no NUL is written). The leading field
        /// may take in_leadingPrecision + 1 digits (one fewer when negative); more throws
        /// "NumToStrConvFailed", as does another field of three digits or a fraction of more
        /// than in_fractionalPrecision digits. in_pad zero-fills the leading field to the
        /// leading precision. A fractional precision of 0 or less writes no fraction.
        static talvo_int64 FormatText(
            const IntervalFieldsView& in_value,
            talvo_int32 in_leadingPrecision,
            talvo_int16 in_fractionalPrecision,
            bool in_pad,
            char* out_text);

        /// The text into a narrow buffer of io_targetLength bytes, whole with a NUL, or cut in its
        /// fraction digits only (never ending on the point), reported as a fractional truncation
        /// (01S07) by sign. A buffer too small for every whole field takes nothing (22003): the
        /// length then stays the capacity for kinds with seconds and becomes the text's for the
        /// others. Otherwise the length is the whole text's. A null target takes the same
        /// decisions and writes nothing.
        static void ConvertToChar(
            const IntervalFieldsView& in_value,
            void* in_target,
            talvo_int64& io_targetLength,
            talvo_int32 in_leadingPrecision,
            talvo_int16 in_fractionalPrecision,
            bool in_pad,
            IConversionListener& in_listener);

        /// The same into a wide buffer in in_encoding: the decisions are taken in characters
        /// of the encoding's code-unit width, the lengths are in bytes.
        static void ConvertToWChar(
            const IntervalFieldsView& in_value,
            void* in_target,
            talvo_int64& io_targetLength,
            talvo_int32 in_leadingPrecision,
            talvo_int16 in_fractionalPrecision,
            bool in_pad,
            EncodingType in_encoding,
            IConversionListener& in_listener);
    };
}
}
