#include "SQLEngine/AETree/Relational/AESubQuery.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AESubQuery::AESubQuery(Support::AutoPtr<AERelationalExpr> in_query) : AEUnaryExprT(std::move(in_query)) {}

AESubQuery::AESubQuery(const AESubQuery& in_other) : AEUnaryExprT(in_other)
{
    RebaseRenamedColumnsAfterClone();
}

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
    // Subqueries nested directly count their innermost query's columns, without recursion; one
    // that renames its columns has as many renames as columns.
    const AERelationalExpr* query = &PresentOperand();
    while (AE_NT_RX_SUBQUERY == query->GetNodeType())
    {
        const AESubQuery* nested = static_cast<const AESubQuery*>(query);
        if (nested->HasRenamedColumns())
        {
            return static_cast<talvo_uint16>(nested->GetRenamedColumnCount());
        }
        query = &nested->PresentOperand();
    }
    return query->GetColumnCount();
}

void AESubQuery::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    PresentOperand().SetDataNeeded(in_column, in_isNeeded);
}

void AESubQuery::GetCatalogName(Support::talvo_wstring& out_catalogName)
{
    out_catalogName = Support::talvo_wstring::Empty();
}

void AESubQuery::GetSchemaName(Support::talvo_wstring& out_schemaName)
{
    out_schemaName = Support::talvo_wstring::Empty();
}

void AESubQuery::GetTableName(Support::talvo_wstring& out_tableName)
{
    out_tableName = m_corName;
}

DSI::IColumn* AESubQuery::GetBaseColumn(talvo_uint16 in_index)
{
    // Down through directly nested subqueries that rename nothing, without recursion.
    AERelationalExpr* query = &PresentOperand();
    while ((AE_NT_RX_SUBQUERY == query->GetNodeType()) && !static_cast<AESubQuery*>(query)->HasRenamedColumns())
    {
        query = &static_cast<AESubQuery*>(query)->PresentOperand();
    }
    return query->GetColumn(in_index);
}
}
}
