#pragma once
// Helpers shared by the conversions of every direction.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class ConversionResult;
    class IWarningListener;

    class ConversionUtilities
    {
    public:
        /// For callers that convert one value and report no rows: a warning result is posted to
        /// in_warningListener (false), an error result is thrown as ErrorException. Callers without
        /// a row or column pass 0 and 0.
        static bool CheckConversionResultUnsafe(
            IWarningListener* in_warningListener,
            const ConversionResult* in_conversionResult,
            talvo_int16 in_column,
            talvo_int64 in_row);
    };

    /// Writes the decimal digits of in_value so that they end just before a NUL in the last byte
    /// of io_buffer, with a '-' in front when in_isNegative, zero-padded to in_leadingPrecision
    /// digits when in_pad; returns the first character written. in_leadingPrecision must be at
    /// most in_bufferLength - 2.
    char* GetLeadingIntervalField(
        talvo_uint32 in_value,
        bool in_isNegative,
        talvo_int32 in_leadingPrecision,
        char* io_buffer,
        talvo_uint16 in_bufferLength,
        bool in_pad);

    /// Skips leading blanks (spaces only) and one sign; false when the sign was '-'.
    bool LTrimAndGetSign(const char*& io_text, unsigned long& io_length);
}
}
