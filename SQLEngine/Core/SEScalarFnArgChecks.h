#pragma once
// The domain checks of the numeric scalar functions, made on literal arguments when a call is
// built and on every value when it runs. A failed check raises SE_ERR_SCALAR_FN_DOMAIN_ERROR
// with the function's name, or SE_ERR_DIVISION_BY_ZERO for MOD. NaN passes all but the
// fractional exponent test of POWER.

namespace Talvo
{
namespace Support
{
    class TDWExactNumericType;
}

namespace SQLEngine
{
    class SEScalarFnArgChecks
    {
    public:
        static void ValidateACosArgs(double in_value);
        static void ValidateASinArgs(double in_value);
        static void ValidateATan2Args(double in_y, double in_x);
        static void ValidateCotArgs(double in_value);
        static void ValidateLogArgs(double in_value);
        static void ValidateLog10Args(double in_value);
        static void ValidateModArgs(double in_divisor);
        static void ValidateModArgs(const Support::TDWExactNumericType& in_divisor);
        static void ValidatePowerArgs(double in_base, int in_exponent);
        static void ValidatePowerArgs(double in_base, double in_exponent);
        static void ValidateSqrtArgs(double in_value);
    };
}
}
