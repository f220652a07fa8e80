/*
 * Computes the natural logarithm of one double, with the argument check ahead of the library call.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLogFn.h"

#include "SQLEngine/Core/SEScalarFnArgChecks.h"
#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETLogFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETLogFn");
}

double ETLogFn::Compute(double x)
{
    // std::log reports a bad argument by its result, not by an exception, so the check precedes
    // it.
    SEScalarFnArgChecks::ValidateLogArgs(x);
    return std::log(x);
}
}
}
