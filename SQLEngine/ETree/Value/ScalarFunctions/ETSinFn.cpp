/*
 * Supplies the sine as the static Compute of its ETDoubleFnT base, with x in radians.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSinFn.h"

#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETSinFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETSinFn");
}

double ETSinFn::Compute(double x)
{
    return std::sin(x);
}
}
}
