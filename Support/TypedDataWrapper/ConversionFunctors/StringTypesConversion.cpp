/*
 * Re-encodes text from one encoding to another in two passes over a single converter. The first
 * pass fills the caller's buffer, and the second pushes the remainder through a scratch area just
 * to measure it. The converter keeps its place in the source between passes, so the two byte
 * counts add up to the full size. It is held by the caller and reused while it serves the encoding
 * pair.
 */
#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"

#include "Support/PlatformAbstraction/IWStreamConverter.h"
#include "Support/PlatformAbstraction/WideStreamConverterFactory.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
    constexpr talvo_int64 COUNTING_CHUNK = 32768;

    const WideStreamConverterFactory& StreamConverterFactory()
    {
        static const WideStreamConverterFactory s_factory;
        return s_factory;
    }
}

    void StringTypesConversion::ConvertCharHelper(
        const unsigned char* in_source,
        talvo_int64 in_sourceLength,
        EncodingType in_sourceEncoding,
        unsigned char* in_target,
        talvo_int64 in_targetCapacity,
        EncodingType in_targetEncoding,
        talvo_int64& out_written,
        talvo_int64& out_total,
        bool in_addTerminator,
        bool in_truncationIsError,
        AutoPtr<IWStreamConverter>& io_cachedConverter,
        IConversionListener& in_listener)
    {
        if (io_cachedConverter.IsNull() || !io_cachedConverter->CanConvert(in_sourceEncoding, in_targetEncoding))
        {
            io_cachedConverter = StreamConverterFactory().MakeNewWStreamConverter(in_sourceEncoding, in_targetEncoding, false);
        }
        IWStreamConverter& converter = *io_cachedConverter;
        // A reused converter still carries the state of its last text, so it is reset before the
        // new source is set.
        converter.ReInitialize();
        converter.SetSource(in_source, in_sourceLength);

        const talvo_int64 width = in_addTerminator ? ConversionBufferFill::UnitWidth(in_targetEncoding) : 0;
        out_written = 0;
        bool truncated = false;
        if (nullptr != in_target)
        {
            // With less room than one terminator nothing is written, not even the terminator, and
            // the whole text is left to the counting loop.
            if (in_targetCapacity >= width)
            {
                // Holding back the terminator's width keeps the memset inside the buffer. With
                // two-byte units, capacity 10 and a six-unit text, 8 bytes are converted, the
                // terminator takes bytes 8 and 9, and the total becomes 12.
                converter.SetTarget(in_target, in_targetCapacity - width);
                out_written = converter.Convert(true);
                std::memset(in_target + out_written, 0, static_cast<size_t>(width));
            }
            // Must be read before the counting loop, which consumes what is left. A null target
            // skips this, so pure counting posts nothing.
            truncated = converter.HasTargetDataLeft();
        }

        // Count what did not fit (or everything, without a target) through a scratch area.
        talvo_int64 total = out_written;
        unsigned char scratch[COUNTING_CHUNK];
        while (converter.HasTargetDataLeft())
        {
            converter.SetTarget(scratch, COUNTING_CHUNK);
            total += converter.Convert(true);
        }
        out_total = total;
        // Posted last, so both counts are already set when the listener is called.
        if (truncated)
        {
            in_listener.Post(in_truncationIsError ? ConversionResult::MAKE_STRING_TRUNCATION_ERR() : ConversionResult::MAKE_STRING_TRUNCATION());
        }
    }
}
}
