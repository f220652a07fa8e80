#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurDateFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarUtils.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/TDWDate.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETCurDateFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETCurDateFn");
}

bool ETCurDateFn::RetrieveData(Support::DataRequest& in_data)
{
    *static_cast<Support::TDWDate*>(in_data.GetSqlData()->GetBuffer()) = ETScalarUtils::ToDate(m_time);
    return false;
}
}
}
