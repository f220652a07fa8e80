#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayOfWeekFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarUtils.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETDayOfWeekFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETDayOfWeekFn");
}

talvo_int32 ETDayOfWeekFn::GetPart(const Support::TDWTimestamp& in_value)
{
    return ETScalarUtils::CalculateDayOfWeek(in_value.GetYear(), in_value.GetMonth(), in_value.GetDay()) + 1;
}
}
}
