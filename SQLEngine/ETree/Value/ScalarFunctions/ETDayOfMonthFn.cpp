#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayOfMonthFn.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETDayOfMonthFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETDayOfMonthFn");
}

talvo_int32 ETDayOfMonthFn::GetPart(const Support::TDWTimestamp& in_value)
{
    return in_value.GetDay();
}
}
}
