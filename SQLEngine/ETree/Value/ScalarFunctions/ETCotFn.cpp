#include "SQLEngine/ETree/Value/ScalarFunctions/ETCotFn.h"

#include "SQLEngine/Core/SEScalarFnArgChecks.h"
#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETCotFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETCotFn");
}

double ETCotFn::Compute(double x)
{
    SEScalarFnArgChecks::ValidateCotArgs(x);
    return 1 / std::tan(x);
}
}
}
