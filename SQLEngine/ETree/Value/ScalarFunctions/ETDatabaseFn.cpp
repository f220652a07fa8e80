#include "SQLEngine/ETree/Value/ScalarFunctions/ETDatabaseFn.h"

namespace Talvo
{
namespace SQLEngine
{
ETDatabaseFn::ETDatabaseFn(DSIExtDataEngineContext& in_context)
    : ETConnectionTextFn(in_context, DSI::DSI_CONN_CURRENT_CATALOG)
{
}

Support::talvo_wstring ETDatabaseFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETDatabaseFn");
}
}
}
