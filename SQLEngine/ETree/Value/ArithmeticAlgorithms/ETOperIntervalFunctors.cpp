/*
 * Checks the operands of a date-time and interval operation once, at construction, then answers
 * each call with NULL or with the derived class's Execute. The ETMoveDateTime overloads are the
 * last step of Execute: they take a direction, a magnitude and a unit and pick the matching
 * operation of the date, time or timestamp class. The sign has become a direction by then, so the
 * magnitude they receive is not meant to be negative.
 */
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETOperIntervalFunctors.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETIntervalFunctorSupport.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Indexed by 9 minus the precision, the number of digits a fraction lacks to be in
    // nanoseconds.
    const talvo_uint32 POWERS_OF_TEN[10] = {1,      10,      100,      1000,      10000,
                                            100000, 1000000, 10000000, 100000000, 1000000000};

    const int MAX_FRACTIONAL_PRECISION = 9;
}

ETOperIntervalFunctorBase::ETOperIntervalFunctorBase(Support::DataRequest& in_leftData,
                                                     Support::DataRequest& in_rightData)
    : m_leftData(in_leftData),
      m_rightData(in_rightData),
      m_leftBuffer(in_leftData.GetSqlData()->GetBuffer()),
      m_rightBuffer(in_rightData.GetSqlData()->GetBuffer()),
      m_fractionalPrecision(0)
{
    TALVO_ASSERT(m_leftBuffer);
    TALVO_ASSERT(m_rightBuffer);
    // The date-time value must stand on the left, since Execute reads that buffer as its date-time
    // type without a further check.
    if (m_leftData.GetSqlData()->GetMetadata()->IsIntervalType())
    {
        SE_THROW_INVALID_ARG();
    }
    // Checked here once, so the table index computed at each conversion stays within 0 to 9.
    const talvo_int16 precision = m_rightData.GetSqlData()->GetMetadata()->GetPrecision();
    if ((precision < 0) || (precision > MAX_FRACTIONAL_PRECISION))
    {
        SE_THROW_INVALID_OPR("ConvertIntervalFractionalSecondsToNanoSeconds");
    }
    m_fractionalPrecision = static_cast<talvo_uint8>(precision);
}

bool ETOperIntervalFunctorBase::operator()(Support::DataRequest& io_dataRequest)
{
    if (m_leftData.GetSqlData()->IsNull() || m_rightData.GetSqlData()->IsNull())
    {
        // Execute is skipped, so the result's buffer is not written.
        io_dataRequest.GetSqlData()->SetNull(true);
        return false;
    }
    Execute(io_dataRequest);
    return false;
}

talvo_uint32 ETOperIntervalFunctorBase::ConvertIntervalFractionalSecondsToNanoSeconds(talvo_uint32 in_fraction) const
{
    // Must come before the product: a fraction below 10^precision gives less than 10^9
    // nanoseconds, which fits 32 bits.
    ETCheckIntervalFraction(in_fraction, m_fractionalPrecision);
    // At precision 3 a fraction of 250 is multiplied by 10^6 and gives 250000000.
    return in_fraction * POWERS_OF_TEN[MAX_FRACTIONAL_PRECISION - m_fractionalPrecision];
}

Support::TDWDate ETMoveDateTime(const Support::TDWDate& in_value, ETIntervalUnit in_unit, bool in_forward,
                                long long in_magnitude, talvo_uint32)
{
    // Every unit but years and months counts as days here; the static_assert in Execute keeps
    // seconds from reaching a date.
    switch (in_unit)
    {
        case ETIntervalUnit::YEARS:
            return in_forward ? in_value.AddYears(in_magnitude) : in_value.SubtractYears(in_magnitude);
        case ETIntervalUnit::MONTHS:
            return in_forward ? in_value.AddMonths(in_magnitude) : in_value.SubtractMonths(in_magnitude);
        default:
            return in_forward ? in_value + in_magnitude : in_value - in_magnitude;
    }
}

// The unit is ignored because Execute lets only seconds through for a time.
Support::TDWTime ETMoveDateTime(const Support::TDWTime& in_value, ETIntervalUnit, bool in_forward,
                                long long in_magnitude, talvo_uint32 in_nanos)
{
    // With a magnitude that is not negative, AddSeconds moves forward and SubtractSeconds back,
    // the fraction included.
    return in_forward ? in_value.AddSeconds(in_magnitude, in_nanos) : in_value.SubtractSeconds(in_magnitude, in_nanos);
}

Support::TDWTimestamp ETMoveDateTime(const Support::TDWTimestamp& in_value, ETIntervalUnit in_unit, bool in_forward,
                                     long long in_magnitude, talvo_uint32 in_nanos)
{
    switch (in_unit)
    {
        case ETIntervalUnit::YEARS:
            // Years go through the month operation: 2 years move the timestamp by 24 months.
            return in_forward ? in_value.AddMonths(12 * in_magnitude) : in_value.SubtractMonths(12 * in_magnitude);
        case ETIntervalUnit::MONTHS:
            return in_forward ? in_value.AddMonths(in_magnitude) : in_value.SubtractMonths(in_magnitude);
        case ETIntervalUnit::DAYS:
            return in_forward ? in_value.AddDays(in_magnitude) : in_value.SubtractDays(in_magnitude);
        // Seconds are the one unit that uses in_nanos; for the others Execute passes 0.
        default:
            return in_forward ? in_value.AddSeconds(in_magnitude, in_nanos)
                              : in_value.SubtractSeconds(in_magnitude, in_nanos);
    }
}
}
}
