#pragma once
// Interval text (an INTERVAL literal or a bare value) read into fields and folded into the SQL
// interval value of a target kind.

#include "Support/IntervalParser/IntervalData.h"
#include "Support/TypedDataWrapper/TDWType.h"
#include "Tools/TalvoTypes.h"

#include <cstddef>

namespace Talvo
{
namespace Support
{
    class IConversionListener;
    class IntervalParserFacade;

    /// What reading interval text found. Never renumber.
    enum ConversionStatus : talvo_int32
    {
        CONV_STATUS_OK = 0,
        CONV_STATUS_INVALID = 1,
        CONV_STATUS_FRACTION_TOO_LONG = 2,
        CONV_STATUS_LEADING_OVERFLOW_NEGATIVE = 3,
        CONV_STATUS_LEADING_OVERFLOW_POSITIVE = 4,
        CONV_STATUS_FRACTION_CUT_NEGATIVE = 5,
        CONV_STATUS_FRACTION_CUT_POSITIVE = 6
    };

    /// The fields of year-month text. Hand it in zeroed with isSingleField true.
    struct YearMonthValueStruct
    {
        talvo_uint32 year = 0;
        talvo_uint32 month = 0;
        talvo_int32 leadingPrecision = 0;
        bool isSingleField = true;
        bool isNegative = false;
        bool hasLeadingPrecision = false;
        /// 1 year, 2 month.
        talvo_uint32 fieldMask = 0;
    };

    /// The fields of day-time text, as written (no range tests). Hand it in zeroed.
    struct DaySecondValueStruct
    {
        talvo_uint32 day = 0;
        talvo_uint32 hour = 0;
        talvo_uint32 minute = 0;
        talvo_uint32 second = 0;
        talvo_uint32 fraction = 0;
        talvo_int32 leadingPrecision = 0;
        talvo_int16 fractionalPrecision = 0;
        bool isNegative = false;
        bool hasLeadingPrecision = false;
        bool hasFractionalPrecision = false;
        /// 1 day, 2 hour, 4 minute, 8 second.
        talvo_uint32 fieldMask = 0;
        /// How many digits the fraction stands for: the digits written, or the reading's
        /// precision when fewer were written (the value was scaled up to it).
        talvo_uint16 fractionWidth = 0;
    };

    class CharToIntervalTypesConversion
    {
    public:
        /// Year-month text of the wanted kind (MONTH, YEAR, YEAR TO MONTH). A literal must name
        /// exactly that kind and carry exactly its fields. Posts nothing.
        static ConversionStatus CharIntervalLiteralToYearMonthInterval(
            const char* in_text, size_t in_length, YearMonthValueStruct& out_value, IntervalType in_kind, IntervalParserFacade& in_parser);

        /// The bare year-month grammar: [sign]digits[-month], month 0 to 11.
        static ConversionStatus CharToYearMonthInterval(const char* in_text, size_t in_length, YearMonthValueStruct& out_value, const IntervalType& in_kind);

        /// Day-time text of the wanted kind; the fraction is brought to in_fractionalPrecision
        /// digits unless a literal gives its own precision. A literal's non-leading fields must
        /// be in range.
        static ConversionStatus CharIntervalLiteralToDaySecondInterval(
            const char* in_text, size_t in_length, DaySecondValueStruct& out_value, IntervalType in_kind, IntervalParserFacade& in_parser,
            talvo_int16 in_fractionalPrecision);

        /// The bare day-time grammar: D, D H, D H:M, D H:M:S[.F], H:M, H:M:S[.F], M:S.F, S.F.
        static ConversionStatus CharToDaySecondInterval(
            const char* in_text, size_t in_length, DaySecondValueStruct& out_value, const IntervalType& in_kind, talvo_int16 in_fractionalPrecision);

        /// Text into the SQL interval value of S (one of the thirteen interval types) at
        /// io_target; posts 22018 for text that is no interval of that kind and 22015 for fields
        /// the value cannot hold exactly (lost lower fields, too many leading digits, fraction
        /// digits beyond in_fractionalPrecision). io_targetLength becomes the value's size.
        template <TDWType S>
        static void ConvertToSqlInterval(
            const char* in_text,
            size_t in_length,
            void* io_target,
            talvo_int64& io_targetLength,
            talvo_int16 in_fractionalPrecision,
            talvo_int32 in_leadingPrecision,
            IConversionListener& in_listener,
            IntervalParserFacade& in_parser);

        /// Reads in_text as an interval of in_kind and writes the 28-byte SQL_INTERVAL_STRUCT
        /// (a null target: check only). A literal's sign is the product of the signs before and
        /// inside its quotes. Trailing fields or fraction digits that the target kind cannot hold
        /// post 01S07; a leading field with more digits than the literal's or the target's leading
        /// precision, or beyond 999,999,999, posts 22015; text that is no interval of the kind
        /// posts 22018.
        static void ConvertToCInterval(const char* in_text, talvo_int64 in_length, IntervalType in_kind, void* out_target,
                                       talvo_int64& io_targetLength, talvo_int32 in_leadingPrecision, talvo_int16 in_secondsPrecision,
                                       IntervalParserFacade& io_parser, IConversionListener& in_listener);
    };
}
}
