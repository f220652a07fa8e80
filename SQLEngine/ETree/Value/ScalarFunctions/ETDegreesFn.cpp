/*
 * Multiplies the angle by a constant; the base's RetrieveData calls Compute only when the argument
 * is not NULL.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDegreesFn.h"

#include "SQLEngine/Core/SEDefinitions.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETDegreesFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETDegreesFn");
}

double ETDegreesFn::Compute(double x)
{
    return x * SE_RADIANS_TO_DEGREES;
}
}
}
