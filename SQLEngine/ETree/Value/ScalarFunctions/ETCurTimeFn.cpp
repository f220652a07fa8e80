#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurTimeFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarUtils.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/TDWTime.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETCurTimeFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETCurTimeFn");
}

bool ETCurTimeFn::RetrieveData(Support::DataRequest& in_data)
{
    *static_cast<Support::TDWTime*>(in_data.GetSqlData()->GetBuffer()) = ETScalarUtils::ToTime(m_time, 0);
    return false;
}
}
}
