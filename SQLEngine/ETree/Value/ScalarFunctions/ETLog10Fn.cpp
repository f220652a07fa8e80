/*
 * Computes the base-10 logarithm of one double, checking the argument before the maths.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLog10Fn.h"

#include "SQLEngine/Core/SEScalarFnArgChecks.h"
#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETLog10Fn::GetLogString() const
{
    return Support::talvo_wstring(L"ETLog10Fn");
}

double ETLog10Fn::Compute(double x)
{
    // The check comes first because std::log10 throws nothing: for zero it gives negative
    // infinity.
    SEScalarFnArgChecks::ValidateLog10Args(x);
    return std::log10(x);
}
}
}
