#include "SQLEngine/ETree/Value/ScalarFunctions/ETConnectionTextFn.h"

#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    Support::talvo_wstring ReadConnectionText(DSIExtDataEngineContext& in_context, DSI::DSIConnPropertyKey in_key)
    {
        const Support::AttributeData* value = in_context.GetProperty(in_key);
        return (nullptr == value) ? Support::talvo_wstring() : value->GetWStringValue();
    }
}

ETConnectionTextFn::ETConnectionTextFn(DSIExtDataEngineContext& in_context, DSI::DSIConnPropertyKey in_key)
    : m_value(ReadConnectionText(in_context, in_key))
{
}

bool ETConnectionTextFn::RetrieveData(Support::DataRequest& in_data)
{
    if (m_value.IsNull())
    {
        in_data.GetSqlData()->SetNull(true);
        return false;
    }
    return SatisfyWith(in_data, m_value);
}
}
}
