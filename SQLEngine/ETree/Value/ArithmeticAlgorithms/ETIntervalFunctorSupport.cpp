/*
 * Holds the non-template checks and error raising behind the interval functor templates. Sums and
 * scalings check operand fractions before computing, while a product's leading field is checked
 * after the result is stored. Exact scaling uses the last two functions to turn a numeric range
 * error into an interval overflow.
 */
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETIntervalFunctorSupport.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWValueErrors.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Units of a fraction in one second, by fractional precision.
    const talvo_uint32 FRACTION_UNITS[10] = {1,      10,      100,      1000,      10000,
                                             100000, 1000000, 10000000, 100000000, 1000000000};
}

void ETCheckIntervalFraction(talvo_uint32 in_fraction, talvo_int16 in_precision)
{
    // Interval metadata keeps its precision within 0 to 9.
    TALVO_ASSERT((0 <= in_precision) && (9 >= in_precision));
    // At precision 3 the limit is 1000, so 999 passes and 1000 raises; at precision 0 only a zero
    // fraction passes.
    if (in_fraction >= FRACTION_UNITS[in_precision])
    {
        Support::TDWErrors::ThrowError(Support::QV_ERR_FRACTIONAL_PRECISION_EXCEEDED, std::to_string(in_precision));
    }
}

// Reads only the metadata of in_result, never its value, so the caller passes the leading field
// separately.
void ETCheckLeadingPrecision(talvo_uint32 in_leading, const Support::SqlData& in_result)
{
    const talvo_int32 digits = Support::NumberConverter::Integer_Only_Impl<unsigned int>::GetNumberOfDigits(in_leading);
    // With a leading precision of 2, 99 passes and 100 raises.
    if (digits > in_result.GetMetadata()->GetIntervalPrecision())
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_LEADING_PRECISION_EXCEEDED),
                                        {Support::NumberConverter::ConvertUInt32ToWString(in_leading)}));
    }
}

void ETThrowIntervalOverflow(const char* in_operation)
{
    Support::TDWErrors::ThrowError(Support::QV_ERR_INTERVAL_ARITH_OVERFLOW, std::string(in_operation));
}

// Matches by message key; on false, ScaleByExact rethrows the caught error unchanged.
bool ETIsNumericRangeError(const Support::ErrorException& in_error)
{
    return in_error.GetMessageKeyOrText() ==
           Support::talvo_wstring(Support::SupportError::GetMessageKeyOf(Support::QV_ERR_TDW_NUMERIC_RANGE));
}
}
}
