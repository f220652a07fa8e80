#include "SQLEngine/ETree/Value/ETConvert.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
ETConvert::ETConvert(const Support::SqlTypeMetadata& in_target, Support::SharedPtr<ETValueExpr> in_operand,
                     const Support::SqlTypeMetadata& in_source, Support::IWarningListener& in_listener,
                     DSI::IConnection& in_connection)
    : ETUnaryExprT(std::move(in_operand)),
      m_target(in_target.Clone()),
      m_source(in_source.Clone()),
      m_converter(*m_source, &in_listener, &in_connection)
{
}

ETConvert::~ETConvert() {}

void ETConvert::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitConvert(this);
}

Support::talvo_wstring ETConvert::GetLogString() const
{
    return Support::talvo_wstring(L"ETConvert");
}

bool ETConvert::RetrieveData(Support::DataRequest& io_request)
{
    Support::DataRequest& intermediate = m_converter.PrepareRead(io_request.GetOffset(), io_request.GetMaxSize());
    intermediate.SetIsDefault(false);
    const bool more = m_operand->RetrieveData(intermediate);
    if (intermediate.IsDefault())
    {
        io_request.SetIsDefault(true);
        return false;
    }
    m_converter.Convert(*io_request.GetSqlData());
    return more;
}
}
}
