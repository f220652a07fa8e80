#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurrentTime1Fn.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETCurrentTime1Fn::GetLogString() const
{
    return Support::talvo_wstring(L"ETCurrentTime1Fn");
}
}
}
