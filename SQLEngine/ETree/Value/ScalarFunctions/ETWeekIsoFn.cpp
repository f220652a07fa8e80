/*
 * Hands year, month and day to the shared ISO week calculation, whose result ETTimestampPartFnT's
 * RetrieveData stores; the time fields are not read.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETWeekIsoFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarUtils.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETWeekIsoFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETWeekIsoFn");
}

talvo_int32 ETWeekIsoFn::GetPart(const Support::TDWTimestamp& in_value)
{
    return ETScalarUtils::CalculateIsoWeek(in_value.GetYear(), in_value.GetMonth(), in_value.GetDay());
}
}
}
