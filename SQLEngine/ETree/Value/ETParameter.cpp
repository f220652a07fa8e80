#include "SQLEngine/ETree/Value/ETParameter.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETParameter::ETParameter(const Support::SharedPtr<ETParameterData>& in_data) : m_data(in_data)
{
    TALVO_ASSERT(!m_data.IsNull());
}

void ETParameter::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitParameter(this);
}

Support::talvo_wstring ETParameter::GetLogString() const
{
    return Support::talvo_wstring(L"ETParameter");
}

bool ETParameter::RetrieveData(Support::DataRequest& io_request)
{
    return m_data->RetrieveData(io_request);
}
}
}
