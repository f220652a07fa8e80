/*
 * Converts a number by splitting it into an unsigned magnitude and a sign, checking the magnitude
 * against the target's leading precision, and writing the interval record last. The single-field
 * and second converters set the converted length first, then pass on NULL, so a refused value
 * leaves the interval fields unwritten although that length is already set. The helpers in
 * NumIntervalImpl hold the range check, the record layout choice and the sign-dependent results
 * shared by the exact and approximate paths. Sign is kept apart from the count throughout, because
 * a value such as -0.5 has a count of zero and is still negative.
 */
#pragma once
// SQL-to-SQL conversions of numbers into intervals: a number is the count of a single-field
// interval's one field (whole seconds and fraction for INTERVAL SECOND); a count with more digits
// than the leading precision, or above 999,999,999, is 22015 by sign. Multi-field kinds refuse.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/Conversions/IntervalToIntervalCvt.h"
#include "Support/TypedDataWrapper/Conversions/NumToNumCvt.h"
#include "Support/TypedDataWrapper/ShortestDecimal.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cmath>

namespace Talvo
{
namespace Support
{
    namespace NumIntervalImpl
    {
        // Staying at or below this bound also makes the later casts of the count to 32 bits
        // lossless.
        constexpr talvo_uint64 MAX_LEADING = 999999999;

        // The sign picks the direction: a large negative count is too small, a large positive one
        // too large.
        inline AutoPtr<ConversionResult> Overflow(bool in_isNegative)
        {
            return AutoPtr<ConversionResult>(ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(in_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
        }

        /// The count fits the target: digits within the leading precision and at most 999,999,999.
        inline bool Fits(talvo_uint64 in_magnitude, const SqlData& in_target)
        {
            // With a leading precision of 2, 99 fits and 100 does not. The second test still
            // matters when the declared precision would admit more than nine digits.
            return (static_cast<talvo_int32>(IntervalImpl::DigitCount(in_magnitude)) <= in_target.GetMetadata()->GetIntervalPrecision()) &&
                (in_magnitude <= MAX_LEADING);
        }

        /// Writes the count (and fraction for INTERVAL SECOND) and the sign into the target record.
        template <bool Second>
        void Write(SqlData& io_target, talvo_uint32 in_count, talvo_uint32 in_fraction, bool in_isNegative)
        {
            // The order matches the record's fields, count first. A single-field record takes only
            // the first entry, so in_fraction is ignored when Second is false.
            const talvo_uint32 fields[2] = { in_count, in_fraction };
            if (Second)
            {
                IntervalCvtImpl::WriteFields<TDWSecondInterval>(io_target.GetBuffer(), fields, 2, in_isNegative);
            }
            else
            {
                IntervalCvtImpl::WriteFields<TDWSingleFieldInterval>(io_target.GetBuffer(), fields, 1, in_isNegative);
            }
        }

        inline AutoPtr<ConversionResult> Truncated(bool in_isNegative)
        {
            // NumCvtImpl::Truncated takes the opposite flag, true for a value that is not
            // negative.
            return NumCvtImpl::Truncated(!in_isNegative);
        }
    }

    /// BIT, the integer types, NUMERIC and DECIMAL into a single-field kind (Second false) or
    /// INTERVAL SECOND (Second true).
    template <typename T, bool Second>
    class NumToCountIntervalCvt : public ISqlToSqlConverter
    {
    public:
        // The source buffer must hold a T; the metadata assertions check the type family, not the
        // width of T.
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            constexpr bool EXACT = std::is_same<T, TDWExactNumericType>::value;
            if (!EXACT)
            {
                TALVO_ASSERT(in_source.GetMetadata()->IsIntegerType() || (in_source.GetMetadata()->GetTDWType() == TDW_SQL_BIT));
                TALVO_ASSERT(io_target.GetMetadata()->IsIntervalType());
            }
            // Set ahead of the NULL and range checks, so those early returns also leave the record
            // size as converted length.
            io_target.SetConvertedLength(Second ? sizeof(TDWSecondInterval) : sizeof(TDWSingleFieldInterval));
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            TALVO_ASSERT(io_target.GetMetadata()->IsIntervalType());
            // Storage is required only once a value is to be written; a NULL returns before this
            // point.
            TALVO_ASSERT(io_target.GetBuffer());
            const T& value = *static_cast<const T*>(in_source.GetBuffer());
            if constexpr (EXACT)
            {
                return FromExact(value, io_target);
            }
            else
            {
                const bool negative = value < 0;
                // Negating after the cast to unsigned avoids signed overflow: -5 gives 5, and the
                // lowest 64-bit value gives 9223372036854775808, which Fits then refuses.
                const talvo_uint64 magnitude = negative ? (0ULL - static_cast<talvo_uint64>(value)) : static_cast<talvo_uint64>(value);
                // Must come before the narrowing to 32 bits below, which would otherwise wrap a
                // large count into a plausible one.
                if (!NumIntervalImpl::Fits(magnitude, io_target))
                {
                    return NumIntervalImpl::Overflow(negative);
                }
                NumIntervalImpl::Write<Second>(io_target, static_cast<talvo_uint32>(magnitude), 0, negative);
                return AutoPtr<ConversionResult>();
            }
        }

    private:
        static AutoPtr<ConversionResult> FromExact(const TDWExactNumericType& in_value, SqlData& io_target)
        {
            // Taken from the value itself and not from the whole part, which is 0 for -0.5 and has
            // lost the sign.
            const bool negative = !in_value.IsPositive();
            bool outOfRange = false;
            const talvo_int32 whole = in_value.GetInt32(outOfRange);
            // Widening to 64 bits before negating keeps the lowest 32-bit value from overflowing.
            const talvo_uint64 magnitude = (whole < 0) ? (0ULL - static_cast<talvo_uint64>(static_cast<talvo_int64>(whole))) : static_cast<talvo_uint64>(whole);
            // outOfRange has to be honoured along with Fits, since a whole part beyond 32 bits has
            // no usable magnitude here.
            if (outOfRange || !NumIntervalImpl::Fits(magnitude, io_target))
            {
                return NumIntervalImpl::Overflow(negative);
            }
            if (!Second)
            {
                NumIntervalImpl::Write<false>(io_target, static_cast<talvo_uint32>(magnitude), 0, negative);
                // The count is written even when a fraction is lost: 12.5 stores 12 and returns
                // the truncation warning.
                return in_value.HasFraction() ? NumIntervalImpl::Truncated(negative) : AutoPtr<ConversionResult>();
            }
            // For INTERVAL SECOND this is the number of fraction digits; the leading digits are
            // governed by GetIntervalPrecision in Fits.
            const talvo_int16 precision = io_target.GetMetadata()->GetPrecision();
            TALVO_ASSERT(0 <= precision);
            talvo_uint32 fraction = 0;
            AutoPtr<ConversionResult> result;
            // A scale of zero or less has no fraction digits, so the fraction stays 0 and no
            // warning arises.
            if (in_value.GetScale() > 0)
            {
                bool truncated = false;
                bool fractionOverflow = false;
                fraction = in_value.GetFraction(truncated, fractionOverflow, static_cast<unsigned short>(precision));
                TALVO_ASSERT(!fractionOverflow);
                // Digits beyond the target's precision are dropped, even zeros, and reported.
                if (in_value.GetScale() > precision)
                {
                    // The decision rests on scale alone: 1.500 with scale 3 into precision 2 warns
                    // although only a zero is lost.
                    result = NumIntervalImpl::Truncated(negative);
                }
            }
            NumIntervalImpl::Write<true>(io_target, static_cast<talvo_uint32>(magnitude), fraction, negative);
            return result;
        }
    };

    // K gives each interval kind its own converter type; the conversion does not depend on it.
    template <typename T, TDWType K>
    class NumToSingleFieldIntervalCvt : public NumToCountIntervalCvt<T, false> {};
    template <typename T>
    class NumToSecondIntervalCvt : public NumToCountIntervalCvt<T, true> {};

    /// REAL, FLOAT, DOUBLE into a single-field kind; K = INTERVAL SECOND takes seconds and fraction
    /// from the value's shortest decimal text (digits of it cut 01S07).
    template <typename F, TDWType K>
    class ApproxNumToSingleFieldIntervalCvt : public ISqlToSqlConverter
    {
    public:
        // Selects both the record written and whether the fraction is stored or merely reported.
        static constexpr bool SECOND = (TDW_SQL_INTERVAL_SECOND == K);

        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(in_source.GetMetadata()->IsApproximateNumericType());
            TALVO_ASSERT(io_target.GetMetadata()->IsIntervalType());
            io_target.SetConvertedLength(SECOND ? sizeof(TDWSecondInterval) : sizeof(TDWSingleFieldInterval));
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            TALVO_ASSERT(io_target.GetBuffer());
            const F v = *static_cast<const F*>(in_source.GetBuffer());
            const bool negative = v < 0;
            // A NaN has no count.
            if (std::isnan(v))
            {
                return AutoPtr<ConversionResult>(ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(CONV_OVERFLOW_INVALID));
            }
            const F a = std::fabs(v);
            // Two comparisons are needed for float: 999999999 rounds to 1000000000 as a float, so
            // a source of 1000000000 passes the first and is caught by the second, made in double.
            // Infinity fails the first. The double 999999999.5 is refused too, as the bound
            // applies before the fraction is dropped.
            if (!(a <= static_cast<F>(NumIntervalImpl::MAX_LEADING)) || (static_cast<double>(a) > 999999999.0))
            {
                return NumIntervalImpl::Overflow(negative);
            }
            // The bound above makes this cast well defined; it drops the fraction.
            const talvo_uint32 w = static_cast<talvo_uint32>(a);
            // Only the leading precision can still refuse here, for instance 100.0 into a
            // two-digit field.
            if (!NumIntervalImpl::Fits(w, io_target))
            {
                return NumIntervalImpl::Overflow(negative);
            }
            if (!SECOND)
            {
                NumIntervalImpl::Write<false>(io_target, w, 0, negative);
                // Converting the count back reveals a lost fraction: 2.75 stores 2, differs from
                // 2.0 and warns.
                return (a != static_cast<F>(w)) ? NumIntervalImpl::Truncated(negative) : AutoPtr<ConversionResult>();
            }
            talvo_uint32 seconds = w;
            talvo_uint32 fraction = 0;
            // Splitting decimal text avoids the digits of the binary neighbour, so a double
            // holding 1.1 gives one second and a fraction digit of 1. Split replaces the seconds
            // as well as the fraction and returns whether digits were dropped.
            const bool cut = ShortestDecimal::Of(a).Split(io_target.GetMetadata()->GetPrecision(), seconds, fraction);
            NumIntervalImpl::Write<true>(io_target, seconds, fraction, negative);
            return cut ? NumIntervalImpl::Truncated(negative) : AutoPtr<ConversionResult>();
        }
    };

    /// Any number into a multi-field kind: 22015 invalid, whatever the value; the target is untouched.
    class NumToIntervalCvt : public ISqlToSqlConverter
    {
    public:
        // The answer follows from the types alone, so neither buffer is accessed; the metadata is
        // examined only by the assertions.
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(in_source.GetMetadata()->IsIntegerType() || in_source.GetMetadata()->IsApproximateNumericType() ||
                         in_source.GetMetadata()->IsExactNumericType() || (in_source.GetMetadata()->GetTDWType() == TDW_SQL_BIT));
            TALVO_ASSERT(io_target.GetMetadata()->IsIntervalType());
            return AutoPtr<ConversionResult>(ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(CONV_OVERFLOW_INVALID));
        }
    };
}
}
