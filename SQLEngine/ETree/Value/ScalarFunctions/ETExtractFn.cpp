/*
 * Reads one field out of a date, time, timestamp or interval. RetrieveData evaluates the value
 * argument, then takes one of two paths: SECOND goes through ExtractSeconds into an exact numeric,
 * and the other fields go through an ExtractWhole overload into a 32-bit integer. The result
 * buffer is cast without a check, so the result type chosen for the call must match the path of
 * its field. ExtractSeconds applies an interval's sign itself, while RetrieveData applies it to
 * whole fields.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETExtractFn.h"

#include "Support/Exceptions/NumberCast.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    template <typename V, typename... Classes>
    constexpr bool IS_ONE_OF = (std::is_same<V, Classes>::value || ...);

    // Being [[noreturn]], it lets the ExtractWhole functions end in this call without returning a
    // value.
    [[noreturn]] void FailExtractField(SEExtractType in_field)
    {
        Support::Impl::throw_assertion_exception(__func__, __FILE__, __LINE__,
                                                 "EXTRACT field %d is not one of the value's",
                                                 static_cast<int>(in_field));
    }

    // The whole fields each value class holds. Intervals are signed afterwards.
    long long ExtractWhole(const Support::TDWDate& in_value, SEExtractType in_field)
    {
        switch (in_field)
        {
            case SE_EXTRACT_YEAR: return in_value.GetYear();
            case SE_EXTRACT_MONTH: return in_value.GetMonth();
            case SE_EXTRACT_DAY: return in_value.GetDay();
            default: FailExtractField(in_field);
        }
    }

    // SECOND has no case in the ExtractWhole overloads, because RetrieveData branches off for it
    // before calling them.
    long long ExtractWhole(const Support::TDWTime& in_value, SEExtractType in_field)
    {
        switch (in_field)
        {
            case SE_EXTRACT_HOUR: return in_value.GetHour();
            case SE_EXTRACT_MINUTE: return in_value.GetMinute();
            default: FailExtractField(in_field);
        }
    }

    long long ExtractWhole(const Support::TDWTimestamp& in_value, SEExtractType in_field)
    {
        switch (in_field)
        {
            case SE_EXTRACT_YEAR: return in_value.GetYear();
            case SE_EXTRACT_MONTH: return in_value.GetMonth();
            case SE_EXTRACT_DAY: return in_value.GetDay();
            case SE_EXTRACT_HOUR: return in_value.GetHour();
            case SE_EXTRACT_MINUTE: return in_value.GetMinute();
            default: FailExtractField(in_field);
        }
    }

    // A single-field interval holds one count, in the unit its type names.
    long long ExtractWhole(const Support::TDWSingleFieldInterval& in_value, SEExtractType)
    {
        // The field is not compared with the interval's unit here, so the count is returned for
        // whatever whole field was asked. The match rests on the builders' check.
        return in_value.GetValue();
    }

    long long ExtractWhole(const Support::TDWYearMonthInterval& in_value, SEExtractType in_field)
    {
        switch (in_field)
        {
            case SE_EXTRACT_YEAR: return in_value.GetYear();
            case SE_EXTRACT_MONTH: return in_value.GetMonth();
            default: FailExtractField(in_field);
        }
    }

    // The day-to-second family: each class has the getters of the fields it holds. The classes
    // above take their own overloads.
    template <typename I>
    long long ExtractWhole(const I& in_value, SEExtractType in_field)
    {
        switch (in_field)
        {
            case SE_EXTRACT_DAY:
                // The test must be if constexpr: the discarded branch is not instantiated, so a
                // class without GetDay still compiles. Such a class leaves the switch by the break
                // and fails below.
                if constexpr (IS_ONE_OF<I, Support::TDWDayHourInterval, Support::TDWDayMinuteInterval,
                                        Support::TDWDaySecondInterval>)
                {
                    return in_value.GetDay();
                }
                break;
            case SE_EXTRACT_HOUR:
                // The lists for HOUR and MINUTE name the classes that lack the field, while the
                // one for DAY names those that have it. An interval class added to the family
                // counts as having hours and minutes unless it is listed.
                if constexpr (!IS_ONE_OF<I, Support::TDWMinuteSecondInterval, Support::TDWSecondInterval>)
                {
                    return in_value.GetHour();
                }
                break;
            case SE_EXTRACT_MINUTE:
                if constexpr (!IS_ONE_OF<I, Support::TDWDayHourInterval, Support::TDWSecondInterval>)
                {
                    return in_value.GetMinute();
                }
                break;
            default: break;
        }
        FailExtractField(in_field);
    }

    // Defined by exclusion: a value class that is not an interval has to be listed here, or the
    // code would ask it for IsNegative and read its fraction as interval units.
    template <typename V>
    constexpr bool IS_INTERVAL = !IS_ONE_OF<V, Support::TDWDate, Support::TDWTime, Support::TDWTimestamp>;

    // Guards the instantiation of ExtractSeconds, which calls GetSecond and GetFraction on the
    // value.
    template <typename V>
    constexpr bool HAS_SECONDS =
        IS_ONE_OF<V, Support::TDWTime, Support::TDWTimestamp, Support::TDWDaySecondInterval,
                  Support::TDWHourSecondInterval, Support::TDWMinuteSecondInterval, Support::TDWSecondInterval>;

    // The seconds with their fraction, fitted to the scale of the value's fractional precision s
    // (digits beyond it dropped) and to s + 2 digits, or the leading precision + s for a
    // seconds-only interval.
    template <typename V>
    Support::TDWExactNumericType ExtractSeconds(const V& in_value, const Support::SqlTypeMetadata& in_valueType)
    {
        const short scale = in_valueType.GetPrecision();
        // Two digits hold the seconds 0 to 59 and the rest hold the fraction: with s = 3, 59.123
        // needs precision 5 and scale 3.
        unsigned short precision = static_cast<unsigned short>(scale + 2);
        unsigned long long magnitude = 0;
        int magnitudeScale = scale;
        short sign = 1;
        if constexpr (IS_INTERVAL<V>)
        {
            // The fraction counts units of 10^-s second.
            unsigned long long unit = 1;
            // With s = 3 the unit becomes 1000, so 12 seconds and a fraction of 345 give the
            // magnitude 12345, which at scale 3 is 12.345.
            for (short digit = 0; digit < scale; ++digit)
            {
                unit *= 10;
            }
            magnitude = static_cast<unsigned long long>(in_value.GetSecond()) * unit + in_value.GetFraction();
            sign = in_value.IsNegative() ? -1 : 1;
            // A seconds-only interval has no minutes to carry into, so its seconds can pass 59 and
            // need the leading precision: 4 leading digits and s = 3 give 7 digits.
            if constexpr (std::is_same<V, Support::TDWSecondInterval>::value)
            {
                // The sum is made in long long so that the checked cast sees its true value and
                // raises if it does not fit a short.
                const long long digits = static_cast<long long>(in_valueType.GetIntervalPrecision()) + scale;
                precision = static_cast<unsigned short>(Support::talvo_number_cast<short>(digits));
            }
        }
        else
        {
            // Nanoseconds.
            magnitude = static_cast<unsigned long long>(in_value.GetSecond()) * 1000000000ULL + in_value.GetFraction();
            // The nanosecond fraction sets the scale to 9 whatever s is: 12 seconds and 345678900
            // ns give 12345678900, and Adjust then brings this to 12.345 for s = 3.
            magnitudeScale = 9;
        }
        Support::TDWExactNumericType seconds(magnitude, magnitudeScale, sign);
        seconds.Adjust(precision, scale, nullptr);
        return seconds;
    }
}

// The first argument, the field, is typed unsigned char because its value is never read; the field
// arrives as in_extractType instead.
template <typename V>
ETExtractFn<V>::ETExtractFn(ETArgsMetadata in_argsMetadata, Support::AutoPtr<ETValueList> in_arguments,
                            SEExtractType in_extractType)
    : ETBinaryFnT<unsigned char, V>(in_argsMetadata, std::move(in_arguments)), m_extractType(in_extractType)
{
}

template <typename V>
Support::talvo_wstring ETExtractFn<V>::GetLogString() const
{
    return Support::talvo_wstring(L"ETExtractFn");
}

// Returns false on every path, since a field is delivered whole and nothing remains for a further
// request.
template <typename V>
bool ETExtractFn<V>::RetrieveData(Support::DataRequest& in_data)
{
    // The field argument is not evaluated, so only its NULL flag is reset.
    this->m_firstData.GetSqlData()->SetNull(false);
    Support::SqlData* value = this->m_secondData.GetSqlData();
    // The request is reused from row to row; without the reset, a NULL left by an earlier row
    // could be taken for this row's.
    value->SetNull(false);
    this->m_secondArgument->RetrieveData(this->m_secondData);
    if (value->IsNull())
    {
        in_data.GetSqlData()->SetNull(true);
        return false;
    }
    void* result = in_data.GetSqlData()->GetBuffer();
    if (SE_EXTRACT_SECOND == m_extractType)
    {
        // For a class without seconds this branch is discarded, and asking it for SECOND ends in
        // the failure below.
        if constexpr (HAS_SECONDS<V>)
        {
            *static_cast<Support::TDWExactNumericType*>(result) =
                ExtractSeconds(*this->m_secondTypeData, *value->GetMetadata());
            return false;
        }
        FailExtractField(m_extractType);
    }
    long long field = ExtractWhole(*this->m_secondTypeData, m_extractType);
    if constexpr (IS_INTERVAL<V>)
    {
        // The getters give magnitudes, so each field takes the sign of the whole interval: minus 2
        // years 3 months gives -2 for YEAR and -3 for MONTH. The negation is done in long long,
        // ahead of the checked cast to 32 bits.
        field = this->m_secondTypeData->IsNegative() ? -field : field;
    }
    *static_cast<talvo_int32*>(result) = Support::talvo_number_cast<talvo_int32>(field);
    return false;
}

// The member definitions are visible only in this source file, so each value class in use needs
// its line here; a missing one shows up as a link error.
template class ETExtractFn<Support::TDWDate>;
template class ETExtractFn<Support::TDWTime>;
template class ETExtractFn<Support::TDWTimestamp>;
template class ETExtractFn<Support::TDWSingleFieldInterval>;
template class ETExtractFn<Support::TDWYearMonthInterval>;
template class ETExtractFn<Support::TDWDayHourInterval>;
template class ETExtractFn<Support::TDWDayMinuteInterval>;
template class ETExtractFn<Support::TDWDaySecondInterval>;
template class ETExtractFn<Support::TDWHourMinuteInterval>;
template class ETExtractFn<Support::TDWHourSecondInterval>;
template class ETExtractFn<Support::TDWMinuteSecondInterval>;
template class ETExtractFn<Support::TDWSecondInterval>;
}
}
