#include "SQLEngine/AETree/Statement/AEQuery.h"

#include "DSI/Client/DSIResultSetColumns.h"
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
}
}
