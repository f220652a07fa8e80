#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayOfYearFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarUtils.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETDayOfYearFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETDayOfYearFn");
}

talvo_int32 ETDayOfYearFn::GetPart(const Support::TDWTimestamp& in_value)
{
    return ETScalarUtils::CalculateDayOfYear(in_value.GetYear(), in_value.GetMonth(), in_value.GetDay());
}
}
}
