#include "SQLEngine/ETree/Value/ScalarFunctions/ETASinFn.h"

#include "SQLEngine/Core/SEScalarFnArgChecks.h"
#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETASinFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETASinFn");
}

double ETASinFn::Compute(double x)
{
    SEScalarFnArgChecks::ValidateASinArgs(x);
    return std::asin(x);
}
}
}
