/*
 * Holds the non-template arithmetic and error raising behind the aggregate templates.
 */
#include "SQLEngine/ETree/Value/AggregateFunctions/ETAggrUtilities.h"

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETNumericFunctorsT.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Talvo
{
namespace SQLEngine
{
double ETAddDoubles(double in_total, double in_value)
{
    const double sum = in_total + in_value;
    // Only an overflow raises: 1e308 + 1e308 does, while infinity plus minus infinity passes on as
    // NaN because its inputs were not finite.
    if (!std::isfinite(sum) && std::isfinite(in_total) && std::isfinite(in_value))
    {
        ETThrowFloatingResultError(SE_ERR_RANGE_OVERFLOW, sum, in_total, in_value, SE_ARITH_ADDITION);
    }
    return sum;
}

void ETThrowLeadingPrecisionExceeded(talvo_int32 in_leadingPrecision)
{
    TALVO_THROW(SESqlErrorException(
        SESqlError(SE_ERR_LEADING_PRECISION_EXCEEDED),
        {Support::NumberConverter::ConvertUIntNativeToWString(static_cast<talvo_uint32>(in_leadingPrecision))}));
}

void ETCheckLeadingField(talvo_uint64 in_leadingField, const Support::DataRequest& in_request)
{
    // Starting at 1 gives 0 its one digit; 1234 leaves 123, 12 and 1, making 4.
    talvo_int32 digits = 1;
    for (talvo_uint64 rest = in_leadingField / 10; 0 != rest; rest /= 10)
    {
        ++digits;
    }
    const talvo_int32 leadingPrecision = in_request.GetSqlData()->GetMetadata()->GetIntervalPrecision();
    if (leadingPrecision < digits)
    {
        ETThrowLeadingPrecisionExceeded(leadingPrecision);
    }
}

talvo_uint64 ETPowerOfTen(talvo_int16 in_precision)
{
    talvo_uint64 power = 1;
    // A negative precision skips the loop and gives 1; above 9 the result stays 1,000,000,000, so
    // a scale is never 0 as a divisor.
    for (talvo_int16 i = 0; (i < in_precision) && (i < 9); ++i)
    {
        power *= 10;
    }
    return power;
}
}
}
