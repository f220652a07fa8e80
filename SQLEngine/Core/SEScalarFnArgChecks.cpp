/*
 * Tests arguments of numeric functions against the range where the function is defined. A check
 * returns without effect or throws, so it has to run before the computation it guards. Most
 * failures go through one helper that passes the function's name as the message parameter; a zero
 * divisor of MOD has its own error without parameters.
 */
#include "SQLEngine/Core/SEScalarFnArgChecks.h"

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    [[noreturn]] void RaiseDomainError(const Support::talvo_wstring& in_functionName)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_SCALAR_FN_DOMAIN_ERROR), {in_functionName}));
    }
}

void SEScalarFnArgChecks::ValidateACosArgs(double in_value)
{
    if ((in_value < -1) || (in_value > 1))
    {
        RaiseDomainError(SE_ACOS_STR());
    }
}

void SEScalarFnArgChecks::ValidateASinArgs(double in_value)
{
    if ((in_value < -1) || (in_value > 1))
    {
        RaiseDomainError(SE_ASIN_STR());
    }
}

void SEScalarFnArgChecks::ValidateATan2Args(double in_y, double in_x)
{
    // Only the origin has no angle: (0, 1) and (1, 0) both pass. Negative zero compares equal to
    // zero, so it counts as zero here.
    if ((0 == in_y) && (0 == in_x))
    {
        RaiseDomainError(SE_ATAN2_STR());
    }
}

void SEScalarFnArgChecks::ValidateCotArgs(double in_value)
{
    if (0 == in_value)
    {
        RaiseDomainError(SE_COT_STR());
    }
}

void SEScalarFnArgChecks::ValidateLogArgs(double in_value)
{
    if (in_value <= 0)
    {
        RaiseDomainError(SE_LOG_STR());
    }
}

void SEScalarFnArgChecks::ValidateLog10Args(double in_value)
{
    if (in_value <= 0)
    {
        RaiseDomainError(SE_LOG10_STR());
    }
}

void SEScalarFnArgChecks::ValidateModArgs(double in_divisor)
{
    if (0 == in_divisor)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_DIVISION_BY_ZERO)));
    }
}

void SEScalarFnArgChecks::ValidateModArgs(const Support::TDWExactNumericType& in_divisor)
{
    if (in_divisor.IsZero())
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_DIVISION_BY_ZERO)));
    }
}

// An int exponent is whole, so a negative base needs no test here; only zero to a negative power,
// a division by zero, is refused.
void SEScalarFnArgChecks::ValidatePowerArgs(double in_base, int in_exponent)
{
    if ((0 == in_base) && (in_exponent < 0))
    {
        RaiseDomainError(SE_POWER_STR());
    }
}

void SEScalarFnArgChecks::ValidatePowerArgs(double in_base, double in_exponent)
{
    if ((0 == in_base) && (in_exponent < 0))
    {
        RaiseDomainError(SE_POWER_STR());
    }
    double whole = 0;
    // For a negative base, exponent 0.5 leaves fraction 0.5 and raises, while 3.0 leaves 0 and
    // passes. An infinite exponent also leaves 0.
    const double fraction = std::modf(in_exponent, &whole);
    if ((in_base < 0) && ((0 != fraction) || std::isnan(fraction)))
    {
        RaiseDomainError(SE_POWER_STR());
    }
}

void SEScalarFnArgChecks::ValidateSqrtArgs(double in_value)
{
    if (in_value < 0)
    {
        RaiseDomainError(SE_SQRT_STR());
    }
}
}
}
