#include "SQLEngine/AETree/Value/AEValueSubQuery.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "DSI/Client/IColumn.h"

namespace Talvo
{
namespace SQLEngine
{
AEValueSubQuery::AEValueSubQuery(Support::AutoPtr<AERelationalExpr> in_query) : AEUnaryExprT(std::move(in_query))
{
    AERelationalExpr* query = GetOperand();
    if (0 == query->GetColumnCount())
    {
        return;
    }
    const DSI::IColumn* first = query->GetColumn(0);
    Support::AutoPtr<Support::SqlTypeMetadata> metadata;
    if (nullptr != first->GetMetadata())
    {
        metadata = first->GetMetadata()->Clone();
    }
    SetColumnMetadata(std::move(metadata), first->GetColumnMetadata()->Clone());
}

AEValueSubQuery::AEValueSubQuery(const AEValueSubQuery& in_other) : AEUnaryExprT(in_other)
{
}

void AEValueSubQuery::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitValueSubQuery(this);
}

AEValueSubQuery* AEValueSubQuery::Clone() const
{
    return new AEValueSubQuery(*this);
}

Support::talvo_wstring AEValueSubQuery::GetLogString() const
{
    return Support::talvo_wstring(L"AEValueSubQuery");
}
}
}
