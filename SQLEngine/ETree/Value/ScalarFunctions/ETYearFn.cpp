/*
 * Returns the timestamp's year field unchanged, widened to the 32-bit result that the base class
 * writes.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETYearFn.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETYearFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETYearFn");
}

talvo_int32 ETYearFn::GetPart(const Support::TDWTimestamp& in_value)
{
    return in_value.GetYear();
}
}
}
