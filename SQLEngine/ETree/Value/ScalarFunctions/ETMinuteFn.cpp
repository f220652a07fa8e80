/*
 * Takes the minute straight from the timestamp's own field, with no arithmetic or state of its
 * own.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETMinuteFn.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETMinuteFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETMinuteFn");
}

talvo_int32 ETMinuteFn::GetPart(const Support::TDWTimestamp& in_value)
{
    return in_value.GetMinute();
}
}
}
