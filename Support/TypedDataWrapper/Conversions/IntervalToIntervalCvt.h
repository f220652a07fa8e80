/*
 * Converts one interval kind to another by viewing the source as generic fields, refolding them to
 * the target's shape and writing them back in the target's layout. The two kinds are template
 * arguments, so each instance serves exactly one pair and asserts that the metadata agrees. The
 * target is written before the range checks run, so an overflow or truncation result still leaves
 * a value in the buffer. When several problems occur together, a leading overflow is reported
 * first, then a dropped part, then a cut fraction.
 */
#pragma once
// SQL-to-SQL conversions between interval types of one family (year-month or day-time).
// Folding and splitting never wrap: a leading field too wide for the target's leading precision
// is 22015 by sign, a non-zero part below the target's last field 22015 invalid, and fraction
// digits below the target's precision are cut with 01S07.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/ConversionFunctors/IntervalToIntervalTypesConversion.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWIntervalSupport.h"

#include <cstring>
#include <limits>

namespace Talvo
{
namespace Support
{
    namespace IntervalCvtImpl
    {
        /// Writes the fields (fraction last) and the sign of an interval value in the layout every
        /// interval class shares: unsigned 32-bit fields, then the sign flag, padded to 4 bytes.
        template <typename Value>
        void WriteFields(void* out_value, const talvo_uint32* in_fields, size_t in_count, bool in_isNegative)
        {
            static_assert(sizeof(Value) % 4 == 0, "interval values are padded to 4 bytes");
            // Four bytes per field plus one for the sign, rounded up to a multiple of 4. Five
            // fields give 21 bytes, so the value must be 24 bytes long. This catches a field count
            // that does not match the class.
            TALVO_ASSERT(sizeof(Value) == ((in_count * 4 + 1 + 3) / 4) * 4);
            unsigned char* bytes = static_cast<unsigned char*>(out_value);
            // Clearing the whole value first gives the padding after the sign flag a fixed
            // content.
            std::memset(bytes, 0, sizeof(Value));
            std::memcpy(bytes, in_fields, in_count * sizeof(talvo_uint32));
            const bool negative = in_isNegative;
            // The sign sits directly behind the last field, so in_count must include the fraction
            // whenever the class has one.
            std::memcpy(bytes + in_count * sizeof(talvo_uint32), &negative, sizeof(bool));
        }
    }

    template <TDWType S, TDWType T>
    class IntervalToIntervalCvt : public ISqlToSqlConverter
    {
    public:
        typedef typename SqlIntervalValue<S>::Type SourceValue;
        typedef typename SqlIntervalValue<T>::Type TargetValue;
        // Both shapes are compile-time constants; TARGET decides below how many fields are written
        // and whether a fraction follows them.
        static constexpr IntervalKindShape SOURCE = ShapeOfIntervalKind(S);
        static constexpr IntervalKindShape TARGET = ShapeOfIntervalKind(T);

        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(S == in_source.GetMetadata()->GetTDWType());
            TALVO_ASSERT(T == io_target.GetMetadata()->GetTDWType());
            if (in_source.IsNull())
            {
                io_target.SetNull(true);
                return AutoPtr<ConversionResult>();
            }
            io_target.SetNull(false);
            TALVO_ASSERT(in_source.GetBuffer());
            TALVO_ASSERT(io_target.GetBuffer());

            // The view hides the differences between the source classes, so the rest of the method
            // needs no code for a particular kind.
            const IntervalFieldsView value = ViewOf(*static_cast<const SourceValue*>(in_source.GetBuffer()));
            // GetPrecision is the number of fraction digits here; the leading field's width comes
            // from GetIntervalPrecision further down.
            const talvo_int16 targetPrecision = io_target.GetMetadata()->GetPrecision();
            const RefoldedInterval refolded = IntervalToIntervalTypesConversion::Refold(
                value, SOURCE, in_source.GetMetadata()->GetPrecision(), TARGET, targetPrecision);

            // Five slots suffice for the longest kind, day to second: day, hour, minute, second
            // and fraction.
            talvo_uint32 fields[5];
            // A leading total past 32 bits is refused below; the field then holds the largest count.
            fields[0] = (refolded.m_leading > std::numeric_limits<talvo_uint32>::max())
                ? std::numeric_limits<talvo_uint32>::max() : static_cast<talvo_uint32>(refolded.m_leading);
            // m_lower leaves out the leading field, so its indexes run one behind those of fields.
            for (size_t j = 1; j < TARGET.m_count; ++j)
            {
                fields[j] = refolded.m_lower[j - 1];
            }
            size_t count = TARGET.m_count;
            // The fraction goes behind the whole fields, as WriteFields expects, and is counted
            // only for kinds that end in seconds.
            if (TARGET.m_hasSecond)
            {
                fields[count++] = refolded.m_fraction;
            }
            IntervalCvtImpl::WriteFields<TargetValue>(io_target.GetBuffer(), fields, count, value.m_isNegative);
            io_target.SetConvertedLength(sizeof(TargetValue));

            // The test uses the unclamped total, so the limit applied to fields[0] cannot hide an
            // overflow. For example, 50,000 days are 4,320,000,000 seconds, more than the
            // 4,294,967,295 that the field can hold.
            if (IntervalToIntervalTypesConversion::IsLeadingTooWide(refolded.m_leading, io_target.GetMetadata()->GetIntervalPrecision()))
            {
                return AutoPtr<ConversionResult>(ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(
                    value.m_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
            }
            // This is an error rather than a warning, because a whole field is lost and not just
            // fraction digits.
            if (refolded.m_droppedPart)
            {
                return AutoPtr<ConversionResult>(ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(CONV_OVERFLOW_INVALID));
            }
            // A fraction cut to the target's precision, or one that already had more digits than
            // its precision allows, is reported toward zero.
            const bool fractionTooLong = TARGET.m_hasSecond && value.m_hasFraction && (0 != refolded.m_fraction) &&
                (static_cast<talvo_int32>(IntervalImpl::DigitCount(refolded.m_fraction)) > targetPrecision);
            // With a target precision of 3, a fraction of 1234 has four digits and is reported
            // even if refolding cut nothing. The zero test above is needed because 0 counts as one
            // digit and would otherwise exceed a precision of 0. Dropping digits moves a negative
            // value up and a positive one down, hence the choice by sign.
            if (refolded.m_fractionCut || fractionTooLong)
            {
                return AutoPtr<ConversionResult>(ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(
                    value.m_isNegative ? CONV_FRAC_TRUNC_ROUNDED_UP : CONV_FRAC_TRUNC_ROUNDED_DOWN));
            }
            return AutoPtr<ConversionResult>();
        }
    };

    // Each alias fixes the source kind and leaves the target kind open, so callers name only the
    // target.
    template <TDWType T> using STSIntervalYearToIntervalCvt = IntervalToIntervalCvt<TDW_SQL_INTERVAL_YEAR, T>;
    template <TDWType T> using STSIntervalMonthToIntervalCvt = IntervalToIntervalCvt<TDW_SQL_INTERVAL_MONTH, T>;
    template <TDWType T> using STSIntervalYearMonthToIntervalCvt = IntervalToIntervalCvt<TDW_SQL_INTERVAL_YEAR_TO_MONTH, T>;
    template <TDWType T> using STSIntervalDayToIntervalCvt = IntervalToIntervalCvt<TDW_SQL_INTERVAL_DAY, T>;
    template <TDWType T> using STSIntervalDayHourToIntervalCvt = IntervalToIntervalCvt<TDW_SQL_INTERVAL_DAY_TO_HOUR, T>;
    template <TDWType T> using STSIntervalDayMinuteToIntervalCvt = IntervalToIntervalCvt<TDW_SQL_INTERVAL_DAY_TO_MINUTE, T>;
    template <TDWType T> using STSIntervalDaySecondToIntervalCvt = IntervalToIntervalCvt<TDW_SQL_INTERVAL_DAY_TO_SECOND, T>;
    template <TDWType T> using STSIntervalHourToIntervalCvt = IntervalToIntervalCvt<TDW_SQL_INTERVAL_HOUR, T>;
    template <TDWType T> using STSIntervalHourMinuteToIntervalCvt = IntervalToIntervalCvt<TDW_SQL_INTERVAL_HOUR_TO_MINUTE, T>;
    template <TDWType T> using STSIntervalHourSecondToIntervalCvt = IntervalToIntervalCvt<TDW_SQL_INTERVAL_HOUR_TO_SECOND, T>;
    template <TDWType T> using STSIntervalMinuteToIntervalCvt = IntervalToIntervalCvt<TDW_SQL_INTERVAL_MINUTE, T>;
    template <TDWType T> using STSIntervalMinuteSecondToIntervalCvt = IntervalToIntervalCvt<TDW_SQL_INTERVAL_MINUTE_TO_SECOND, T>;
    template <TDWType T> using STSIntervalSecondToIntervalCvt = IntervalToIntervalCvt<TDW_SQL_INTERVAL_SECOND, T>;
}
}
