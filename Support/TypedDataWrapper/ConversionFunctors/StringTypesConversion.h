#pragma once
// Text conversions shared by every direction: re-encoding through the platform's stream
// converters, and the parsers that read text as numbers, bits, dates, times, timestamps and GUIDs.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class IConversionListener;
    class IWStreamConverter;

    class StringTypesConversion
    {
    public:
        /// Re-encodes in_source (in_sourceLength bytes in in_sourceEncoding) into in_target
        /// (in_targetCapacity bytes, in_targetEncoding), whole characters only, with a terminator
        /// when in_addTerminator. out_written receives the bytes written (terminator excluded),
        /// out_total the bytes the whole text needs. When text is left over, "StrRightTruncErr"
        /// (in_truncationIsError) or "StrRightTrunc" is posted. A null target only counts.
        /// io_cachedConverter is reused when it serves the pair, else replaced. Characters the
        /// target encoding lacks and invalid input throw "ICUConvError".
        static void ConvertCharHelper(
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
            IConversionListener& in_listener);
    };
}
}
