#include "SQLEngine/AETree/Statement/AEQuery.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Statement/AEValidatedClone.h"

namespace Talvo
{
namespace SQLEngine
{
AEQuery::AEQuery(Support::AutoPtr<AEQueryOperation> in_operation) : AEUnaryExprT(std::move(in_operation)) {}

void AEQuery::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitQuery(this);
}

AEQuery* AEQuery::Clone() const
{
    return AEValidatedClone(new AEQuery(*this));
}

Support::talvo_wstring AEQuery::GetLogString() const
{
    return Support::talvo_wstring(L"AEQuery");
}

const DSI::ExecutedSQLInfo& AEQuery::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::SELECT_CURSOR;
}

Support::AutoPtr<DSI::DSIResultSetColumns> AEQuery::CreateResultSetColumns()
{
    return PresentOperand().CreateResultSetColumns();
}

DSI::IColumn* AEQuery::ResultColumns::GetColumn(talvo_uint16 in_columnNum) const
{
    // The node's own GetColumn need not check the range.
    if (in_columnNum >= m_operation.GetColumnCount())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_operation.GetColumn(in_columnNum);
}

void AEQuery::ResultColumns::LogColumns(Support::ILogger* in_log) const
{
    const talvo_uint16 count = m_operation.GetColumnCount();
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        m_operation.GetColumn(i)->LogColumn(in_log);
    }
}
}
}
