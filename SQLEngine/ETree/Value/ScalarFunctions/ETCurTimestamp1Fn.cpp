#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurTimestamp1Fn.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETCurTimestamp1Fn::GetLogString() const
{
    return Support::talvo_wstring(L"ETCurTimestamp1Fn");
}
}
}
