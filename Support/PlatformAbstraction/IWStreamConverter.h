#pragma once
// Re-encodes a byte stream that arrives in pieces into targets that are set one at a time.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    /// A stream converter from one encoding to another, made by IWStreamConverterFactory and
    /// owned by whoever made it. A target is filled in whole code units of the target encoding,
    /// so a character may end in the next target and the targets joined are the text; the
    /// start of a character or code unit cut by the end of a source piece is kept and completed
    /// by the next piece.
    class IWStreamConverter
    {
    public:
        virtual ~IWStreamConverter() {}

        /// Sets the next source piece. -3 means NUL-terminated in the source encoding; a null
        /// pointer needs length 0; another negative length fails an assertion.
        virtual void SetSource(const unsigned char* in_data, talvo_int64 in_length) = 0;

        /// Sets the output area and resets the count of bytes written into it. Same length rules
        /// as SetSource.
        virtual void SetTarget(unsigned char* in_buffer, talvo_int64 in_length) = 0;

        /// True when the converter was made for exactly this pair.
        virtual bool CanConvert(EncodingType in_source, EncodingType in_target) const = 0;

        /// Converts what fits. in_isLast says that no piece follows the current one. Returns the
        /// bytes written into the target since SetTarget when the target is full or the piece is
        /// the last, and -1 when a piece that is not the last was used up before the target was
        /// full (a Convert after the next SetSource continues behind the bytes written). Invalid
        /// input throws ErrorException "ICUConvError".
        virtual talvo_int32 Convert(bool in_isLast) = 0;

        /// The bytes written into the current target since SetTarget; what a Convert that
        /// returned -1 left there.
        virtual talvo_int64 GetTargetBytesWritten() const = 0;

        /// True while the source piece is not used up, while converted output waits for room,
        /// or, after a last-piece Convert, while anything is still held back.
        virtual bool HasTargetDataLeft() = 0;

        /// Forgets the source, the target and every held-back byte, ready for a new stream.
        virtual void ReInitialize() = 0;

        /// True while the converter holds something back: converted output that did not fit, or
        /// the start of a character cut by the end of a piece.
        virtual bool HasUnflushedData() const = 0;
    };
}
}
