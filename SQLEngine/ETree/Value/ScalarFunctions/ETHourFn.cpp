/*
 * Returns the hour as the timestamp holds it, with no time zone conversion here.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETHourFn.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETHourFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETHourFn");
}

talvo_int32 ETHourFn::GetPart(const Support::TDWTimestamp& in_value)
{
    return in_value.GetHour();
}
}
}
