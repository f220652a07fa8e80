/*
 * Converts degrees to radians by one multiplication with a constant factor; there is no argument
 * check.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRadiansFn.h"

#include "SQLEngine/Core/SEDefinitions.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETRadiansFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETRadiansFn");
}

double ETRadiansFn::Compute(double x)
{
    return x * SE_DEGREES_TO_RADIANS;
}
}
}
