/*
 * Converts one SQL interval value into an ODBC interval structure for a kind pair fixed at compile
 * time. The value is flattened with ViewOf, Refold redistributes it over the target's fields, and
 * the result is assembled in a local structure that is copied out in one go. Warnings and errors
 * are posted only after that copy, from what Refold reported, so the application receives data
 * even alongside an overflow.
 */
#pragma once
// SQL interval values into SQL_INTERVAL_STRUCT buffers of a C interval kind of the same family.

#include "Support/TypedDataWrapper/ConversionFunctors/IntervalToIntervalTypesConversion.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqltypes.h>

#include <cstring>
#include <limits>

namespace Talvo
{
namespace Support
{
    /// Writes all 28 bytes of the structure whatever it reports: a dropped part (01S07) first,
    /// then a leading field too wide for the application's leading precision (22015). Without a
    /// target the same is reported and nothing written.
    template <TDWType S, TDWType C>
    class IntervalToCIntervalCvtFunctor
    {
    public:
        typedef typename SqlIntervalValue<S>::Type Value;
        static constexpr IntervalKindShape SOURCE = ShapeOfIntervalKind(S);
        static constexpr IntervalKindShape TARGET = ShapeOfIntervalKind(C);
        // Rejects a C that has no interval shape at compile time. It does not compare families:
        // pairing S with a C of the same family is up to the code that instantiates the template.
        static_assert(TARGET.m_count > 0, "a C interval kind");

        IntervalToCIntervalCvtFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_sourcePrecision(in_sqlMetadata.GetPrecision()),
            m_targetLeadingPrecision(in_cMetadata.GetIntervalPrecision()),
            m_targetPrecision(in_cMetadata.GetPrecision())
        {
        }

        // The incoming io_targetLength is not consulted, so a non-null in_target must have room
        // for the whole structure.
        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            // A SQL null must be dealt with before this call; in_source has to point to a Value,
            // since the cast below cannot check it.
            TALVO_ASSERT(in_source);
            io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
            const IntervalFieldsView value = ViewOf(*static_cast<const Value*>(in_source));
            const RefoldedInterval refolded = IntervalToIntervalTypesConversion::Refold(value, SOURCE, m_sourcePrecision, TARGET, m_targetPrecision);

            SQL_INTERVAL_STRUCT out;
            // The whole structure is copied out, so fields the target kind lacks, and any padding,
            // must be zero and not stack contents.
            std::memset(&out, 0, sizeof(out));
            out.interval_type = static_cast<SQLINTERVAL>(TARGET.m_code);
            out.interval_sign = static_cast<SQLSMALLINT>(value.m_isNegative ? 1 : 0);
            // A leading total beyond 32 bits is reported below; the field then holds the largest count.
            const talvo_uint32 leading = (refolded.m_leading > std::numeric_limits<talvo_uint32>::max())
                ? std::numeric_limits<talvo_uint32>::max() : static_cast<talvo_uint32>(refolded.m_leading);
            // year_month and day_second share storage in a union, so only the member of the
            // target's family may be filled.
            if (TARGET.m_code == SQL_IS_YEAR || TARGET.m_code == SQL_IS_MONTH || TARGET.m_code == SQL_IS_YEAR_TO_MONTH)
            {
                SQLUINTEGER* fields[2] = { &out.intval.year_month.year, &out.intval.year_month.month };
                // A month-only kind starts at the second field; year and year-to-month start at
                // the first.
                const size_t first = (SQL_IS_MONTH == TARGET.m_code) ? 1 : 0;
                *fields[first] = leading;
                if (TARGET.m_count > 1)
                {
                    *fields[first + 1] = refolded.m_lower[0];
                }
            }
            else
            {
                SQLUINTEGER* fields[4] = { &out.intval.day_second.day, &out.intval.day_second.hour, &out.intval.day_second.minute,
                                           &out.intval.day_second.second };
                // The target's fields are consecutive from here: hour to second starts at 1 and
                // fills 1, 2 and 3, and minute to second starts at 2, so the index stays within
                // the four.
                const size_t first = FirstDayTimeField(TARGET.m_units[0]);
                *fields[first] = leading;
                for (size_t j = 1; j < TARGET.m_count; ++j)
                {
                    *fields[first + j] = refolded.m_lower[j - 1];
                }
                out.intval.day_second.fraction = refolded.m_fraction;
            }
            if (nullptr != in_target)
            {
                // Copying bytes puts no alignment demand on the application's buffer.
                std::memcpy(in_target, &out, sizeof(out));
            }

            if (refolded.m_droppedPart || refolded.m_fractionCut)
            {
                // Dropping a part moves the value towards zero, which is up for a negative
                // interval and down for a positive one.
                in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
                    value.m_isNegative ? CONV_FRAC_TRUNC_ROUNDED_UP : CONV_FRAC_TRUNC_ROUNDED_DOWN));
            }
            // Tests the unclamped total, so a leading value cut to 32 bits above is still judged
            // by its real size. Both this and the truncation can be posted for one value.
            if (IntervalToIntervalTypesConversion::IsLeadingTooWide(refolded.m_leading, m_targetLeadingPrecision))
            {
                in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(
                    value.m_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
            }
        }

    private:
        // Position of a day-time unit in the day, hour, minute, second order; anything else,
        // including the unit 1, counts as seconds.
        static constexpr size_t FirstDayTimeField(talvo_uint32 in_unit)
        {
            return (UNIT_DAY == in_unit) ? 0 : ((UNIT_HOUR == in_unit) ? 1 : ((UNIT_MINUTE == in_unit) ? 2 : 3));
        }

        talvo_int16 m_sourcePrecision;
        // Affects only the overflow report, never the value written.
        talvo_int32 m_targetLeadingPrecision;
        talvo_int16 m_targetPrecision;
    };

    template <TDWType S, TDWType C>
    using IntervalToCIntervalBuilder = KivSqlToCDefaultBuilder<IntervalToCIntervalCvtFunctor<S, C>>;
}
}
