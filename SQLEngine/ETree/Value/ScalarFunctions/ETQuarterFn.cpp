/*
 * Derives the quarter from the month by integer division.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETQuarterFn.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETQuarterFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETQuarterFn");
}

talvo_int32 ETQuarterFn::GetPart(const Support::TDWTimestamp& in_value)
{
    // Adding 2 rounds the division up: month 3 gives 5 / 3 = 1, month 4 gives 6 / 3 = 2.
    return (in_value.GetMonth() + 2) / 3;
}
}
}
