#include "SQLEngine/ETree/Value/ScalarFunctions/ETACosFn.h"

#include "SQLEngine/Core/SEScalarFnArgChecks.h"
#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETACosFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETACosFn");
}

double ETACosFn::Compute(double x)
{
    SEScalarFnArgChecks::ValidateACosArgs(x);
    return std::acos(x);
}
}
}
