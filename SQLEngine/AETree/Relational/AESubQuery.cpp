/*
 * Wraps a query so that it can be used as a relation with a correlation name. Columns and
 * data-needed marks pass through to the query, while the names it reports are its own: the
 * correlation name as table name, with an empty catalog and schema. The correlation flag, fixed at
 * construction and copied with the node, decides how far caching may reach.
 */
#include "SQLEngine/AETree/Relational/AESubQuery.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AETreeWalker.h"

namespace Talvo
{
namespace SQLEngine
{
// No name is set here, so the methods that read m_corName have to cope with a subquery that was
// never named. The clause value matches none of the FROM, PIVOT and UNPIVOT tests.
AESubQuery::AESubQuery(Support::AutoPtr<AERelationalExpr> in_query)
    : AEUnaryExprT(std::move(in_query)), m_isCorrelated(false), m_clauseType(AE_QS_NO_CLAUSE)
{
}

AESubQuery::AESubQuery(Support::AutoPtr<AERelationalExpr> in_query, const Support::talvo_wstring& in_name,
                       bool in_isCorrelated, AEQSClauseType in_clause)
    : AEUnaryExprT(std::move(in_query)), m_isCorrelated(in_isCorrelated), m_clauseType(in_clause)
{
    SetCorName(in_name);
}

AESubQuery::AESubQuery(const AESubQuery& in_other)
    : AEUnaryExprT(in_other), m_isCorrelated(in_other.m_isCorrelated), m_clauseType(in_other.m_clauseType)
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
    Support::talvo_wstring text(L"AESubQuery: ");
    // Without a correlation name the text is just the prefix.
    if (!m_corName.IsNull())
    {
        text += m_corName;
    }
    return text;
}

talvo_uint16 AESubQuery::GetColumnCount() const
{
    return PresentOperand().GetColumnCount();
}

void AESubQuery::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    PresentOperand().SetDataNeeded(in_column, in_isNeeded);
}

void AESubQuery::EvaluateUseCaching()
{
    AERelationalExpr& query = PresentOperand();
    if (!m_isCorrelated)
    {
        // Only the top node of the query is marked; the nodes below it are not visited.
        query.SetCanUseCache(true);
        return;
    }
    // The walk starts at the query itself, so a query that is a bare table is marked too. Other
    // node types are passed over, and a flag they already carry is not cleared.
    AETreeWalker walker(&query);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (AE_NT_RX_TABLE == node->GetNodeType())
        {
            node->GetAsRelationalExpr()->SetCanUseCache(true);
        }
    }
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
    return PresentOperand().GetColumn(in_index);
}
}
}
