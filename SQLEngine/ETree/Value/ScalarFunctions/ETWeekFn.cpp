/*
 * Supplies the part that ETTimestampPartFnT writes out, by passing the date fields to the shared
 * week calculation; the time of day plays no role.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETWeekFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarUtils.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETWeekFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETWeekFn");
}

talvo_int32 ETWeekFn::GetPart(const Support::TDWTimestamp& in_value)
{
    return ETScalarUtils::CalculateWeek(in_value.GetYear(), in_value.GetMonth(), in_value.GetDay());
}
}
}
