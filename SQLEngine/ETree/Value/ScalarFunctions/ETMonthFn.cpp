/*
 * Reads the month directly from the timestamp, which already counts from 1, so nothing is
 * adjusted.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETMonthFn.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETMonthFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETMonthFn");
}

talvo_int32 ETMonthFn::GetPart(const Support::TDWTimestamp& in_value)
{
    return in_value.GetMonth();
}
}
}
