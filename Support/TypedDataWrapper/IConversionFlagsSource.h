#pragma once
// Source of the switches that shape how values are turned into text.
//
// The driver and each connection answer these from their properties; type metadata and the
// converters ask whenever they need one, so a change of a property takes effect at once.

namespace Talvo
{
namespace Support
{
    /// The five conversion switches.
    class IConversionFlagsSource
    {
    public:
        virtual ~IConversionFlagsSource() = default;

        /// Whether a numeric whose digits are all fractional is written with a leading "0".
        virtual bool ShouldNumericToStringKeepLeadingZero() = 0;

        /// Whether trailing fractional zeros of a numeric are dropped when written as text.
        virtual bool ShouldNumericToStringTruncateZero() = 0;

        /// Whether the leading field of an interval is zero-padded to its precision.
        virtual bool IsPaddingIntervalLeadingField() = 0;

        /// Whether a zero fraction of a timestamp is still written.
        virtual bool IsKeepTimestampZeroFraction() = 0;

        /// Whether a zero fraction of a time is still written.
        virtual bool IsKeepTimeZeroFraction() = 0;
    };
}
}
