/*
 * Writes the clock value kept in m_time into the caller's buffer as a timestamp.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNowFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarUtils.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETNowFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETNowFn");
}

// Does not read the clock again, so rows of one execution agree. The buffer must be able to hold a
// TDWTimestamp, as the cast is unchecked.
bool ETNowFn::RetrieveData(Support::DataRequest& in_data)
{
    *static_cast<Support::TDWTimestamp*>(in_data.GetSqlData()->GetBuffer()) = ETScalarUtils::ToTimestamp(m_time, 0);
    return false;
}
}
}
