#include "SQLEngine/ETree/Value/ScalarFunctions/ETCosFn.h"

#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETCosFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETCosFn");
}

double ETCosFn::Compute(double x)
{
    return std::cos(x);
}
}
}
