/*
 * Gives the seconds field of a timestamp; ETTimestampPartFnT is parameterised with this class to
 * reach GetPart.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSecondFn.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETSecondFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETSecondFn");
}

talvo_int32 ETSecondFn::GetPart(const Support::TDWTimestamp& in_value)
{
    return in_value.GetSecond();
}
}
}
