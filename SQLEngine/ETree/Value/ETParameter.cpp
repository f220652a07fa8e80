#include "SQLEngine/ETree/Value/ETParameter.h"

#include "DSI/Core/DSITypeUtilities.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
ETParameter::ETParameter(const Support::SharedPtr<ETParameterData>& in_data) : m_data(in_data)
{
    if (m_data.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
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
    if (m_data->UseDefaultValue())
    {
        io_request.SetIsDefault(true);
        return false;
    }
    Support::SqlData* data = io_request.GetSqlData();
    if (m_data->IsNull())
    {
        data->SetNull(true);
        return false;
    }
    if (nullptr != dynamic_cast<Support::SqlFixedLengthTypeBase*>(data))
    {
        // The bound bytes are a value of the parameter's own type.
        if (m_data->GetLength() != data->GetLength())
        {
            SE_THROW_INVALID_ARG();
        }
        data->SetNull(false);
        std::memcpy(data->GetBuffer(), m_data->GetData(), m_data->GetLength());
        return false;
    }
    return DSI::DSITypeUtilities::OutputVarBinaryData(m_data->GetData(), m_data->GetLength(), data,
                                                      io_request.GetOffset(), io_request.GetMaxSize());
}
}
}
