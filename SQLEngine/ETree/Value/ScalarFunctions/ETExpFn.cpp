/*
 * Computes the exponential with std::exp; a very negative power underflows towards 0 without an
 * exception.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETExpFn.h"

#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETExpFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETExpFn");
}

double ETExpFn::Compute(double x)
{
    return std::exp(x);
}
}
}
