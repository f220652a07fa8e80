#pragma once
// The operations on REAL/FLOAT/DOUBLE values shared by the conversions of both directions: the
// text of an approximate number, and the C-to-SQL bodies of the SQL_C_FLOAT and SQL_C_DOUBLE
// parameters (float and double instances are made in CToSqlApproxNumericFunctors.cpp).

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/TDWType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class IConversionListener;
    class TDWExactNumericType;

    class ApproxNumTypesConversion
    {
    public:
        /// The text of a value: "NaN", "INFINITY", "-INFINITY", else 15 (double) or 7 (float)
        /// significant digits with every exponent of at least three digits. Returns the length.
        static talvo_int64 FormatText(double in_value, bool in_isSingle, char (&out_text)[40]);

        /// The text into SQL_C_CHAR or SQL_C_WCHAR (in_encoding); fraction digits that do not fit
        /// are dropped with 01S07, anything else that does not fit is 22003.
        static void WriteText(double in_value, bool in_isSingle, void* in_target, talvo_int64& io_targetLength,
                              EncodingType in_encoding, IConversionListener& in_listener);

        /// A parameter's text into an SQL character value without terminator. On entry
        /// io_targetLength is the capacity, on return the full text length. A whole part that
        /// does not fit is 22003 (nothing written); a text cut after its whole part is 01S07.
        template <typename T>
        static void ConvertToChar(const void* in_source, talvo_int64 in_sourceLength, char* in_target, talvo_int64& io_targetLength,
                                  IConversionListener& in_listener);

        /// The same text in in_encoding; a cut text reports the length written.
        template <typename T>
        static void ConvertToWChar(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength,
                                   EncodingType in_encoding, IConversionListener& in_listener);

        /// Into a native integer: the value must lie within Target's range itself (127.5 is too
        /// large for a signed byte); inside, it is cut toward zero without a result.
        template <typename T, typename Target>
        static void ConvertCApproxNumToSqlInteger(T in_value, void* in_target, IConversionListener& in_listener);

        /// Into BIT: 0 and 1 as they are, values between cut with 01S07, others 22003.
        template <typename T>
        static void ConvertCApproxNumToSqlBit(T in_value, void* in_target, IConversionListener& in_listener);

        /// A double into REAL: rounded to single; beyond the largest finite single 22003 (the
        /// target keeps the rounded value).
        static void ConvertCApproxNumToSqlReal(double in_value, void* in_target, IConversionListener& in_listener);

        /// Into a single-field interval (S one of DAY, HOUR, MINUTE, MONTH, YEAR: value and sign)
        /// or SECOND (seconds, fraction at in_fractionalPrecision, sign). A magnitude above
        /// 999999999 or with more whole digits than in_leadingPrecision is 22015.
        template <typename T, TDWType S>
        static void ConvertCApproxNumToSqlSingleFieldInterval(
            T in_value, void* in_target, talvo_int32 in_leadingPrecision, talvo_int16 in_fractionalPrecision, IConversionListener& in_listener);

        /// in_value into io_target at in_scale, rounded half away from zero when in_shouldRound,
        /// else cut; io_length becomes 68.
        template <typename T>
        static void ConvertCApproxNumToSqlNumeric(
            const T& in_value,
            TDWExactNumericType* io_target,
            talvo_int64& io_length,
            const talvo_int16& in_scale,
            const talvo_int16& in_precision,
            IConversionListener& in_listener,
            bool in_shouldRound);
    };
}
}
