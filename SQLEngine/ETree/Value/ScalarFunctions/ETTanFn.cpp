/*
 * Supplies the tangent as the static Compute of its ETDoubleFnT base, with x in radians.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTanFn.h"

#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETTanFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETTanFn");
}

double ETTanFn::Compute(double x)
{
    return std::tan(x);
}
}
}
