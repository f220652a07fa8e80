#pragma once
// Numbers into application buffers: the ODBC numeric structure, decimal text of exact numerics,
// integers and floating values with their range checks, bits and single-field intervals.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/DecimalDigitWords.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Tools/TalvoTypes.h"

#include <limits>
#include <type_traits>

#include <sqltypes.h>

namespace Talvo
{
namespace Support
{
    class IConversionListener;

    class NumericTypesConversion
    {
        static bool IsDigit(char in_char) { return (in_char >= '0') && (in_char <= '9'); }

        /// The end of the run of digits at in_pos, eight characters a step where eight remain.
        static const char* SkipDigits(const char* in_pos, const char* in_end)
        {
            for (; in_end - in_pos >= 8; in_pos += 8)
            {
                const talvo_uint64 nonDigits = DecimalDigitWords::NonDigits(DecimalDigitWords::Load(in_pos));
                if (0 != nonDigits)
                {
                    return in_pos + (__builtin_ctzll(nonDigits) >> 3);
                }
            }
            while ((in_pos < in_end) && IsDigit(*in_pos))
            {
                ++in_pos;
            }
            return in_pos;
        }

    public:
        /// 0 and 1 as they are; between 0 and 2 the integer part with 01S07 (rounded up below
        /// 1, rounded down above 1); negative 22003 too small, 2 or more 22003 too large
        /// (nothing stored).
        template <typename T>
        static void ConvertNumToBit(const T& in_value, unsigned char& out_bit, IConversionListener& in_listener);

        /// Writes in_value as decimal text into in_target (io_length bytes; a null target asks
        /// only for the length the digits before the point need). Digits before the point that
        /// do not fit: 22003, nothing written, false. Fraction digits or the point cut: 01004; a
        /// value below one with room for neither its whole text nor one digit after the point
        /// is a lone "0". io_length becomes the characters written, a terminator excluded;
        /// out_wholeLength, when given with a target, the characters of the whole text (cut or not).
        static bool ConvertExactNumericToChar(
            const TDWExactNumericType* in_value,
            talvo_int64 in_sourceLength,
            char* in_target,
            talvo_int64& io_length,
            IConversionListener& in_listener,
            bool in_keepLeadingZero,
            bool in_truncateZero,
            bool in_nulTerminate,
            talvo_int64* out_wholeLength = nullptr);

        /// The whole text ConvertExactNumericToChar writes for a non-zero value whose magnitude
        /// fits 64 bits at a scale of 0 to 38, written backwards straight into in_target (not
        /// null), with a NUL when in_nulTerminate, when all of it fits in_capacity bytes. Returns
        /// its length without the NUL, or -1, with nothing written, for any other value or
        /// room: those are ConvertExactNumericToChar's to handle, truncation and errors included.
        static talvo_int64 WriteWholeExactNumericText(
            const TDWExactNumericType& in_value,
            char* in_target,
            talvo_int64 in_capacity,
            bool in_keepLeadingZero,
            bool in_nulTerminate);

        /// Whether in_text is the text ConvertExactNumericToChar writes, with the leading zero,
        /// for its own value at scale in_scale: "[-]digits[.digits]" with exactly in_scale digits
        /// after the point and no point at scale 0, no leading zero but the one before the
        /// point of a value below one, and not zero (a zero's text follows the truncate-zero
        /// switch). Such text goes out as it stands, only its leading zero subject to the switch.
        static bool IsCanonicalText(const char* in_text, talvo_int64 in_length, talvo_int64 in_scale)
        {
            const char* const end = in_text + in_length;
            const char* const whole = in_text + (((0 < in_length) && ('-' == *in_text)) ? 1 : 0);
            const char* const wholeEnd = SkipDigits(whole, end);
            if ((whole == wholeEnd) || (('0' == *whole) && (wholeEnd - whole > 1)) || (in_scale < 0))
            {
                return false;
            }
            if (0 == in_scale)
            {
                return (end == wholeEnd) && ('0' != *whole);
            }
            if ((end - wholeEnd != in_scale + 1) || ('.' != *wholeEnd))
            {
                return false;
            }
            if ((in_length >= 8) && (in_scale < 8))
            {
                // The fraction at the top of the text's last eight bytes; below it only sign,
                // digits and the point.
                const talvo_uint64 values = DecimalDigitWords::DigitValues(DecimalDigitWords::Load(end - 8));
                const talvo_uint64 fraction = ~0ULL << (8 * (8 - in_scale));
                return DecimalDigitWords::AreDigits(values, fraction) && (('0' != *whole) || (0 != (values & fraction)));
            }
            if (end != SkipDigits(wholeEnd + 1, end))
            {
                return false;
            }
            // Below one: a zero unless some fraction digit is not.
            for (const char* pos = ('0' == *whole) ? wholeEnd + 1 : end; pos < end; ++pos)
            {
                if ('0' != *pos)
                {
                    return true;
                }
            }
            return '0' != *whole;
        }

        /// in_value as a single-field interval (a TDWSingleFieldInterval at io_target): the
        /// integer part of the magnitude with the value's sign. More digits (fraction digits
        /// counted) than in_leadingPrecision, or beyond 999,999,999: 22015, the field unwritten.
        /// A fraction dropped: 01S07.
        static void ConvertCNumToSqlSingleFieldInterval(
            TDWExactNumericType in_value, void* io_target, talvo_int64& io_length, talvo_int32 in_leadingPrecision, IConversionListener& in_listener);

        /// An SQL_NUMERIC_STRUCT as a SECOND interval (a TDWSecondInterval at io_target): whole
        /// seconds checked as above (digits before the point only), the fraction kept to
        /// in_fractionalPrecision digits (01S07 when more are dropped).
        static void ConvertCNumToSqlSecondInterval(
            const void* in_numeric,
            talvo_int16 in_precision,
            talvo_int16 in_scale,
            void* io_target,
            talvo_int64& io_length,
            talvo_int32 in_leadingPrecision,
            talvo_int16 in_fractionalPrecision,
            IConversionListener& in_listener);

        /// The same text as code units of in_encoding; io_length and out_wholeLength are in bytes.
        static bool ConvertExactNumericToWChar(
            const TDWExactNumericType* in_value,
            talvo_int64 in_sourceLength,
            char* in_target,
            talvo_int64& io_length,
            EncodingType in_encoding,
            IConversionListener& in_listener,
            bool in_keepLeadingZero,
            bool in_truncateZero,
            bool in_nulTerminate,
            talvo_int64* out_wholeLength = nullptr);

        /// Fills in_target (a scratch structure when null) at the clamped precision and scale;
        /// too many digits post 22003 by the sign, dropped non-zero digits 01S07.
        static void ConvertToExactNumeric(const TDWExactNumericType* in_value, SQL_NUMERIC_STRUCT* in_target,
                                          talvo_int16 in_precision, talvo_int16 in_scale, IConversionListener& in_listener);

        /// The integer part into T, or the value as float or double.
        template <typename T>
        static void ConvertToIntOrApproxNum(const TDWExactNumericType* in_value, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener);

        /// The value as the single field of interval code in_code (1 year .. 6 second).
        static void ConvertExactNumToSingleFieldInterval(talvo_int32 in_code, const TDWExactNumericType* in_value, void* in_target,
                                                         talvo_int64& io_targetLength, talvo_int16 in_fractionPrecision,
                                                         talvo_int32 in_leadingPrecision, IConversionListener& in_listener);
    };

    /// Writes a single-field SQL_INTERVAL_STRUCT (28 bytes, produced length 28) for the ODBC
    /// interval code (1 year .. 6 second): the magnitude as the field, the sign and the fraction
    /// of seconds. A magnitude above 999,999,999 or with more digits than in_leadingPrecision
    /// posts 22015 by the sign and leaves the type code 0.
    bool WriteSingleFieldInterval(talvo_int32 in_code, talvo_uint64 in_magnitude, bool in_isNegative, talvo_uint32 in_fraction,
                                  talvo_int32 in_leadingPrecision, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener);

    /// The integer part of an exact numeric as T (fraction dropped toward zero); out_outOfRange
    /// when it does not fit T.
    template <typename T>
    T GetIntegerPart(const TDWExactNumericType& in_value, bool& out_outOfRange)
    {
        if (std::is_same<T, signed char>::value) return static_cast<T>(in_value.GetInt8(out_outOfRange));
        if (std::is_same<T, unsigned char>::value) return static_cast<T>(in_value.GetUInt8(out_outOfRange));
        if (std::is_same<T, short>::value) return static_cast<T>(in_value.GetInt16(out_outOfRange));
        if (std::is_same<T, unsigned short>::value) return static_cast<T>(in_value.GetUInt16(out_outOfRange));
        if (std::is_same<T, int>::value) return static_cast<T>(in_value.GetInt32(out_outOfRange));
        if (std::is_same<T, unsigned int>::value) return static_cast<T>(in_value.GetUInt32(out_outOfRange));
        if (std::is_signed<T>::value) return static_cast<T>(in_value.GetInt64(out_outOfRange));
        return static_cast<T>(in_value.GetUInt64(out_outOfRange));
    }

    /// Decimal digits of a magnitude (0 has one).
    talvo_int32 CountDigits(talvo_uint64 in_value);

    /// Whether in_value lies in T's range, compared exactly whatever the two signednesses.
    template <typename T, typename S>
    constexpr bool IsInRangeOf(S in_value)
    {
        if (std::is_signed<S>::value && (in_value < 0))
        {
            return std::is_signed<T>::value &&
                (static_cast<long long>(in_value) >= static_cast<long long>(std::numeric_limits<T>::min()));
        }
        return static_cast<unsigned long long>(in_value) <= static_cast<unsigned long long>(std::numeric_limits<T>::max());
    }
}
}
