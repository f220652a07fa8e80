/*
 * Chooses the user name property for ETConnectionTextFn, which does the rest; only the log name is
 * added.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETUserFn.h"

namespace Talvo
{
namespace SQLEngine
{
ETUserFn::ETUserFn(DSIExtDataEngineContext& in_context)
    : ETConnectionTextFn(in_context, DSI::DSI_CONN_USER_NAME)
{
}

Support::talvo_wstring ETUserFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETUserFn");
}
}
}
