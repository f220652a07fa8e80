/*
 * Answers each request by marking the caller's data as NULL.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNullFn.h"

#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETNullFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETNullFn");
}

bool ETNullFn::RetrieveData(Support::DataRequest& in_data)
{
    // Only the null flag is set; the value buffer is not written, so its contents carry no
    // meaning.
    in_data.GetSqlData()->SetNull(true);
    return false;
}
}
}
