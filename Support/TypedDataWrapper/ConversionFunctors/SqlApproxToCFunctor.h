/*
 * Each functor is built from the type metadata, keeps the settings its target needs and is then
 * called once per value. A call copies the source bytes into an S, so the source needs no
 * alignment, and converts that. Since the call operator returns nothing, overflow and lost
 * fraction digits reach the caller through the listener. Integer, bit and floating targets are
 * computed from the binary value, while text, numeric and the fraction of a seconds interval are
 * taken from its decimal form.
 */
#pragma once
// REAL, FLOAT and DOUBLE values into text, bit, numeric, floating, integer and interval C
// buffers. A NaN never arrives as a number in an integer or bit buffer, and text is cut only in
// its fraction digits: a cut that would change the number is 22003.

#include "Support/TypedDataWrapper/ConversionFunctors/ApproxNumTypesConversion.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/ShortestDecimal.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace Talvo
{
namespace Support
{
    // Only chooses the encoding and reads the value; the length, the cutting and the messages are
    // left to ApproxNumTypesConversion::WriteText.
    template <typename S>
    class ApproxToTextFunctor
    {
    public:
        // A TDW_C_CHAR target is written as UTF-8 whatever encoding its metadata carries.
        ApproxToTextFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_encoding((TDW_C_CHAR == in_cMetadata.GetTDWType()) ? ENC_UTF8 : in_cMetadata.GetEncoding())
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            S value;
            std::memcpy(&value, in_source, sizeof(S));
            // WriteText takes a double, so the size test is what tells it that the value began as
            // a float and needs only the digits of a float. Without it 0.1f would be spelled with
            // the longer digits of its double value.
            ApproxNumTypesConversion::WriteText(value, sizeof(S) == 4, in_target, io_targetLength, m_encoding, in_listener);
        }

    private:
        EncodingType m_encoding;
    };

    /// Into an integer type: exact range comparisons (127.5 is too large for a signed byte), the
    /// value cut toward zero with 01S07; a NaN is 22003.
    template <typename S, typename T>
    class ApproxToIntFunctor
    {
    public:
        ApproxToIntFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            // Set ahead of the checks, so the length is also reported when the value is refused
            // and the target stays unwritten.
            io_targetLength = sizeof(T);
            S value;
            std::memcpy(&value, in_source, sizeof(S));
            // This has to come first: comparisons with a NaN are false, so it would slip past both
            // range tests and reach the integer cast, which is undefined for it.
            if (std::isnan(value))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                return;
            }
            // 2^digits is exact in every floating type, the largest value of T may not be.
            const long double upper = std::ldexp(1.0L, std::numeric_limits<T>::digits);
            const long double v = value;
            // Both tests are needed. For a signed byte upper is 128, and 127.5 is stopped only by
            // the second test against 127. Where long double cannot hold the largest 64-bit value,
            // that limit rounds up to the power of two, and a value equal to it is stopped only by
            // the first.
            if ((v >= upper) || (v > static_cast<long double>(std::numeric_limits<T>::max())))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
                return;
            }
            // The lower limit is zero or a negative power of two and thus exact. Values are
            // compared before the cut, so -0.5 into an unsigned type is too small and does not
            // become 0.
            if (v < static_cast<long double>(std::numeric_limits<T>::min()))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL));
                return;
            }
            // With a null target the value is still checked and its messages posted.
            if (nullptr != in_target)
            {
                const T result = static_cast<T>(value);
                std::memcpy(in_target, &result, sizeof(T));
            }
            if (std::trunc(value) != value)
            {
                // Cutting toward zero raises a negative value: -2.7 becomes -2 and counts as
                // rounded up, 2.7 becomes 2 and counts as rounded down. An unsigned target has
                // refused negatives by now.
                const bool up = std::is_signed<T>::value && (value < 0);
                in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(up ? CONV_FRAC_TRUNC_ROUNDED_UP : CONV_FRAC_TRUNC_ROUNDED_DOWN));
            }
        }
    };

    // Takes values from 0 up to but not including 2 and cuts them to a bit: 0.5 gives 0 and 1.7
    // gives 1, both with a truncation message. Anything outside is an overflow and leaves the
    // target unwritten.
    template <typename S>
    class ApproxToBitFunctor
    {
    public:
        ApproxToBitFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            io_targetLength = 1;
            S value;
            std::memcpy(&value, in_source, sizeof(S));
            if (std::isnan(value))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                return;
            }
            // Infinities are caught here too. Negative zero is not below 0, so it passes and gives
            // a 0 bit with no message.
            if ((value >= 2) || (value < 0))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE((value < 0) ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
                return;
            }
            const unsigned char bit = (value < 1) ? 0 : 1;
            if (nullptr != in_target)
            {
                *static_cast<unsigned char*>(in_target) = bit;
            }
            if ((value != 0) && (value != 1))
            {
                in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
            }
        }
    };

    /// Into float or double. Only a double into a float can fail: beyond the largest finite
    /// single it is 22003 (the buffer holds the infinity the rounding gave).
    template <typename S, typename T>
    class ApproxToApproxFunctor
    {
    public:
        /// The same type on both sides is a plain copy.
        static constexpr talvo_uint32 PLAIN_COPY_SIZE = std::is_same<S, T>::value ? sizeof(T) : 0;

        ApproxToApproxFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            io_targetLength = sizeof(T);
            S value;
            std::memcpy(&value, in_source, sizeof(S));
            const T result = static_cast<T>(value);
            if (nullptr != in_target)
            {
                std::memcpy(in_target, &result, sizeof(T));
            }
            // The size test holds only for a double into a float; the other pairs lose no range. A
            // NaN is passed on as a NaN without a message.
            if ((sizeof(T) < sizeof(S)) && !std::isnan(value))
            {
                // An infinite source also meets one of these two tests and is posted as an
                // overflow. A value too close to zero for a float is stored as the rounding gives
                // it, with no message.
                if (value > std::numeric_limits<float>::max())
                {
                    in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
                }
                else if (value < -std::numeric_limits<float>::max())
                {
                    in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL));
                }
            }
        }
    };

    // Goes through TDWExactNumericType, so that precision and scale, both taken from the C type's
    // metadata, are applied to a decimal value and not to the binary one.
    template <typename S>
    class ApproxToNumericFunctor
    {
    public:
        ApproxToNumericFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_precision(in_cMetadata.GetPrecision()),
            m_scale(in_cMetadata.GetScale())
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
            S value;
            std::memcpy(&value, in_source, sizeof(S));
            // A NaN or an infinity has no decimal digits to hand to SetShortest, so both are
            // refused before the exact value is built.
            if (!std::isfinite(value))
            {
                const TypeConversionOverflowSpecifier side = std::isnan(value) ? CONV_OVERFLOW_INVALID
                    : (std::signbit(value) ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE);
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(side));
                return;
            }
            TDWExactNumericType exact;
            exact.SetShortest(value);
            NumericTypesConversion::ConvertToExactNumeric(&exact, static_cast<SQL_NUMERIC_STRUCT*>(in_target), m_precision, m_scale, in_listener);
        }

    private:
        talvo_int16 m_precision;
        talvo_int16 m_scale;
    };

    /// Into a single-field interval of ODBC code Code: the magnitude's whole part as the field,
    /// for SECOND seconds and fraction at the seconds precision from the value's shortest decimal
    /// text (digits of it cut 01S07).
    template <typename S, int Code>
    class ApproxToSingleFieldIntervalFunctor
    {
    public:
        // The seconds precision is read from the general precision of the C type, the leading
        // field's from its interval precision.
        ApproxToSingleFieldIntervalFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_leadingPrecision(in_cMetadata.GetIntervalPrecision()),
            m_secondsPrecision(in_cMetadata.GetPrecision())
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
            S value;
            std::memcpy(&value, in_source, sizeof(S));
            if (std::isnan(value))
            {
                // A NaN leaves a zeroed structure, so the caller does not read old fields after
                // the error.
                if (nullptr != in_target)
                {
                    std::memset(in_target, 0, sizeof(SQL_INTERVAL_STRUCT));
                }
                in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_INVALID));
                return;
            }
            // The interval fields are unsigned, so the sign travels as a flag and everything below
            // works on the magnitude.
            const bool negative = value < 0;
            const long double magnitude = std::fabs(static_cast<long double>(value));
            const long double whole = std::floor(magnitude);
            // The limit is the largest nine-digit field. It also protects the cast below, since an
            // infinity or a value such as 1e10 does not fit 32 bits.
            if (whole > 999999999.0L)
            {
                // Beyond any leading field: written as every field that overflows, zero but for the sign.
                WriteSingleFieldInterval(Code, ~0ULL, negative, 0, m_leadingPrecision, in_target, io_targetLength, in_listener);
                return;
            }
            talvo_uint32 seconds = static_cast<talvo_uint32>(whole);
            talvo_uint32 fraction = 0;
            bool cut = (magnitude != whole);
            // For other fields the fraction is dropped and cut stays true: 2.5 days become 2 with
            // a message. For seconds, Split replaces cut, so digits that fit the seconds precision
            // cause none.
            if ((SQL_IS_SECOND == Code) && cut)
            {
                cut = ShortestDecimal::Of(value).Split(m_secondsPrecision, seconds, fraction);
            }
            // The interval is written first, and truncation is posted only if that call returned
            // true. The direction refers to the magnitude, so -2.5 cut to 2 with the negative flag
            // is also posted as rounded down.
            if (WriteSingleFieldInterval(Code, seconds, negative, fraction, m_leadingPrecision, in_target, io_targetLength, in_listener) && cut)
            {
                in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
            }
        }

    private:
        talvo_int32 m_leadingPrecision;
        talvo_int16 m_secondsPrecision;
    };
}
}
