#include "SQLEngine/ETree/Value/ScalarFunctions/ETATanFn.h"

#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETATanFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETATanFn");
}

double ETATanFn::Compute(double x)
{
    return std::atan(x);
}
}
}
