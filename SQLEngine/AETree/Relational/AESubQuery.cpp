#include "SQLEngine/AETree/Relational/AESubQuery.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AESubQuery::AESubQuery(Support::AutoPtr<AERelationalExpr> in_query) : AEUnaryExprT(std::move(in_query)) {}

void AESubQuery::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSubQuery(this);
}

AESubQuery* AESubQuery::Clone() const
{
    return new AESubQuery(*this);
}

Support::talvo_wstring AESubQuery::GetLogString() const
{
    return Support::talvo_wstring(L"AESubQuery");
}

talvo_uint16 AESubQuery::GetColumnCount() const
{
    return GetOperand()->GetColumnCount();
}

DSI::IColumn* AESubQuery::GetColumn(talvo_uint16 in_index)
{
    return GetOperand()->GetColumn(in_index);
}

void AESubQuery::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    GetOperand()->SetDataNeeded(in_column, in_isNeeded);
}
}
}
