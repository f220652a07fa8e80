#pragma once
// ICU converter helpers shared by the converters of this folder. ICU types stay out of the
// public converter headers; only the opaque UConverter is named here.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Tools/TalvoTypes.h"

struct UConverter;

namespace Talvo
{
namespace Support
{
namespace Impl
{
    /// Opens a converter for in_encoding that stops on invalid input and on characters the
    /// encoding lacks, so that they raise errors instead of substitutes. The caller closes it
    /// with CloseICUConverter. A number outside 0..ENC_MAX fails an assertion.
    UConverter* OpenStrictICUConverter(EncodingType in_encoding);

    void CloseICUConverter(UConverter* in_converter);

    /// The calling thread's strict converter for in_encoding, reset and ready; it stays owned by
    /// the thread. Converters are stateful, so one thread's cache serves no other thread.
    UConverter* GetThreadICUConverter(EncodingType in_encoding);

    /// Throws ErrorException HY000, support component, "ICUConvError" with the ICU error code
    /// and its name as parameters.
    [[noreturn]] void ThrowICUConvError(talvo_int32 in_icuErrorCode);

    /// What EncodeWholeCharacters stopped at.
    enum EncodeStop
    {
        /// The source is used up (or, without flush, only a lead surrogate is left, which
        /// needs its trail from later input).
        ENCODE_SOURCE_USED_UP,
        /// The next character did not fit the target.
        ENCODE_TARGET_FULL
    };

    /// Room for the bytes of one character that did not fit (shift bytes of stateful
    /// encodings included).
    const talvo_size_t MAX_PENDING_CHARACTER_BYTES = 128;

    /// Encodes UTF-16 code units [io_source, in_sourceEnd) with in_converter into
    /// [io_target, in_targetEnd), whole characters only; both pointers advance. With in_flush
    /// the source is the end of the text: the converter's state is flushed and a lone lead
    /// surrogate at the end is an error. When a character does not fit, its bytes go into
    /// out_pending (MAX_PENDING_CHARACTER_BYTES) and out_pendingLength, and the result is
    /// ENCODE_TARGET_FULL. Conversion errors throw "ICUConvError".
    EncodeStop EncodeWholeCharacters(
        UConverter* in_converter,
        const talvo_uint16*& io_source,
        const talvo_uint16* in_sourceEnd,
        unsigned char*& io_target,
        unsigned char* in_targetEnd,
        bool in_flush,
        unsigned char* out_pending,
        talvo_size_t& out_pendingLength);
}
}
}
