#include "SQLEngine/ETree/Value/ScalarFunctions/ETIfNullFn.h"

#include "SQLEngine/ETree/ETSatisfyWith.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETIfNullFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETIfNullFn");
}

bool ETIfNullFn::RetrieveData(Support::DataRequest& in_data)
{
    Support::SqlData* value = m_firstData.GetSqlData();
    value->SetNull(false);
    m_firstArgument->RetrieveData(m_firstData);
    if (value->IsNull())
    {
        return m_secondArgument->RetrieveData(in_data);
    }
    // The value is served from the whole copy read for the test, so it is evaluated once per
    // request: a second evaluation could differ (a seeded RAND draws again).
    return SatisfyWith(in_data, *value);
}
}
}
