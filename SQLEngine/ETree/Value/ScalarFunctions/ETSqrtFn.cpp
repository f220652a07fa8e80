/*
 * Supplies the square root as Compute for ETDoubleFnT.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSqrtFn.h"

#include "SQLEngine/Core/SEScalarFnArgChecks.h"
#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETSqrtFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETSqrtFn");
}

double ETSqrtFn::Compute(double x)
{
    // Must come first: std::sqrt throws nothing for a negative x but returns NaN.
    SEScalarFnArgChecks::ValidateSqrtArgs(x);
    return std::sqrt(x);
}
}
}
