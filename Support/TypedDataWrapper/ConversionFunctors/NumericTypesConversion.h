#pragma once
// Exact numeric values into other SQL values.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class IConversionListener;
    class TDWExactNumericType;

    class NumericTypesConversion
    {
    public:
        /// 0 and 1 as they are; between 0 and 2 the integer part with 01S07 (rounded up below
        /// 1, rounded down above 1); negative 22003 too small, 2 or more 22003 too large
        /// (nothing stored).
        /// The integer part of in_value as T (fraction dropped); out_outOfRange is set when it
        /// does not fit. T is one of the eight native integer types.
        template <typename T>
        static T GetIntegerPart(const TDWExactNumericType& in_value, bool& out_outOfRange);

        template <typename T>
        static void ConvertNumToBit(const T& in_value, unsigned char& out_bit, IConversionListener& in_listener);

        /// Writes in_value as decimal text into in_target (io_length bytes; a null target asks
        /// only for the length the digits before the point need). Digits before the point that
        /// do not fit: 22003, nothing written, false. Fraction digits or the point cut: 01004.
        /// io_length becomes the characters written, a terminator (in_nulTerminate) excluded.
        static bool ConvertExactNumericToChar(
            const TDWExactNumericType* in_value,
            talvo_int64 in_sourceLength,
            char* in_target,
            talvo_int64& io_length,
            IConversionListener& in_listener,
            bool in_keepLeadingZero,
            bool in_truncateZero,
            bool in_nulTerminate);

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

        /// The same text as code units of in_encoding; io_length is in bytes.
        static void ConvertExactNumericToWChar(
            const TDWExactNumericType* in_value,
            talvo_int64 in_sourceLength,
            char* in_target,
            talvo_int64& io_length,
            EncodingType in_encoding,
            IConversionListener& in_listener,
            bool in_keepLeadingZero,
            bool in_truncateZero,
            bool in_nulTerminate);
    };
}
}
