/*
 * Builds a PIVOT clause into an AEPivot, using a scope of its own for everything inside the
 * clause. The operand is built first, so that the aggregations, FOR columns and IN values can
 * resolve their names against it. Three helpers fill the member lists, which then move into the
 * pivot node. Only the finished pivot is registered with the outer scope, under its correlation
 * name or a generated one.
 */
#include "SQLEngine/AEBuilder/Relational/AEPivotBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Relational/AETableRefBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEColumnBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/Relational/AEPivot.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/Parser/PSParseNodes.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

namespace
{
    // The clause's children: aggregations, FOR columns, IN items, correlation name, column
    // aliases, operand.
    constexpr size_t PIVOT_CHILD_COUNT = 6;
}

AEPivotBuilder::AEPivotBuilder(SharedPtr<AEQueryScope> in_scope) : AEBuilderBaseT(std::move(in_scope))
{
    if (m_queryScope.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

void AEPivotBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    if ((PS_NT_PIVOT_CLAUSE != in_node->GetNonTerminalType()) || (PIVOT_CHILD_COUNT != in_node->GetChildCount()))
    {
        SE_THROW_INVALID_PT();
    }
    // Set before the operand is built: a derived table as operand records the clause.
    m_newQueryScope = AEQueryScope::CreateQueryScope(m_queryScope);
    m_newQueryScope->SetCurrentClause(AE_QS_PIVOT);
    // The operand is the last child but has to be built first: the table-reference builder
    // registers it with the new scope, where the other parts look up their columns.
    PSParseNode* operandNode = in_node->GetChild(5);
    TALVO_ASSERT(!IsNull(operandNode));
    AETableRefBuilder operandBuilder(m_newQueryScope);
    AutoPtr<AERelationalExpr> built = operandBuilder.Build(operandNode);
    // A join is no named relation: refused here.
    AENamedRelationalExpr* named = built->GetAsNamedRelationalExpr();
    // Ownership passes to a pointer of the narrower type. The conversion comes before Detach, so
    // if it throws, built still frees the operand.
    built.Detach();
    AutoPtr<AENamedRelationalExpr> operand(named);

    // These calls fill the member lists that the AEPivot constructor takes over below, so they
    // must all come before it.
    ProcessAggregationList(in_node->GetChild(0));
    ProcessColumnReferenceList(in_node->GetChild(1));
    std::vector<PSParseNode*> valueSetNodes;
    ProcessPivotColumnList(in_node->GetChild(2), valueSetNodes);

    PSParseNode* corrName = in_node->GetChild(3);
    // An unnamed pivot gets a generated identifier, so the node is always constructed with a name.
    const Support::talvo_wstring name =
        IsNull(corrName) ? DSIExtDataEngineContext::CreateUniqueIdentifier() : AEReadName(corrName, SE_ERR_EMPTY_NAME);
    AutoPtr<AEPivot> pivot(new AEPivot(m_newQueryScope, std::move(operand), std::move(m_aggregationList),
                                       std::move(m_forColumnList), std::move(m_pivotColumnList), valueSetNodes,
                                       name));
    PSParseNode* aliases = in_node->GetChild(4);
    if (!IsNull(aliases))
    {
        // The aliases are applied before the pivot is added to the outer scope, so it is
        // registered with its final column names.
        pivot->OverrideColumnNames(GetRenamedColumnNames(aliases));
    }
    // This is the outer scope, not the clause's own, so the surrounding query refers to the pivot.
    // The scope is given a bare pointer; m_nodePtr takes the ownership.
    m_queryScope->AddTableSymbol(pivot.Get());
    m_nodePtr = std::move(pivot);
}

void AEPivotBuilder::ProcessAggregationList(PSParseNode* in_node)
{
    if (IsNull(in_node) || !IsNonTerminalOfType(in_node, PS_NT_AGGR_EXPRESSION_LIST))
    {
        SE_THROW_INVALID_PT();
    }
    m_aggregationList.Attach(new AEValueList());
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        m_aggregationList->AddNode(BuildAggregation(in_node->GetChild(i)));
    }
}

SharedPtr<AEValueExpr> AEPivotBuilder::BuildAggregation(PSParseNode* in_node)
{
    TALVO_ASSERT(IsNonTerminalOfType(in_node, PS_NT_AGGR_EXPRESSION));
    if (2 != in_node->GetChildCount())
    {
        SE_THROW_INVALID_PT();
    }
    AEValueExprBuilder builder(m_newQueryScope);
    SharedPtr<AEValueExpr> aggregation = builder.Build(in_node->GetChild(0));
    // The check must come before the alias is applied, since an AERename on top would hide the
    // aggregate's node type.
    ValidateAggregateFunction(*aggregation);
    PSParseNode* alias = in_node->GetChild(1);
    if (IsNull(alias))
    {
        return aggregation;
    }
    return SharedPtr<AEValueExpr>(new AERename(aggregation, AEReadName(alias, SE_ERR_EMPTY_NAME)));
}

void AEPivotBuilder::ValidateAggregateFunction(const AEValueExpr& in_aggregation)
{
    // Only the top node counts: SUM(x) passes, while SUM(x) + 1 is refused because its top node is
    // the addition.
    switch (in_aggregation.GetNodeType())
    {
        case AE_NT_VX_AGGR_FN:
        case AE_NT_VX_COUNTSTAR:
        case AE_NT_VX_CUSTOM_AGGR_FN:
            return;
        default:
            // The grammar takes any value here; PIVOT builds over an aggregate call alone.
            SE_THROW_INVALID_PT();
    }
}

void AEPivotBuilder::ProcessColumnReferenceList(PSParseNode* in_node)
{
    if (IsNull(in_node) || !IsNonTerminalOfType(in_node, PS_NT_COLUMN_REFERENCE_LIST))
    {
        SE_THROW_INVALID_PT();
    }
    m_forColumnList.Attach(new AEValueList());
    // The builder works in the clause's scope, so FOR columns are looked up in the operand and not
    // in the outer query.
    AEColumnBuilder builder(m_newQueryScope);
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        PSParseNode* column = in_node->GetChild(i);
        TALVO_ASSERT(IsNonTerminalOfType(column, PS_NT_COLUMN_REFERENCE));
        m_forColumnList->AddNode(builder.Build(column));
    }
}

void AEPivotBuilder::ProcessPivotColumnList(PSParseNode* in_node, std::vector<PSParseNode*>& io_valueSetNodes)
{
    if (IsNull(in_node) || !IsNonTerminalOfType(in_node, PS_NT_PIVOT_COLUMN_LIST))
    {
        SE_THROW_INVALID_PT();
    }
    m_pivotColumnList.Attach(new AEPivotColumnList());
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        PSParseNode* item = in_node->GetChild(i);
        TALVO_ASSERT(IsNonTerminalOfType(item, PS_NT_PIVOT_COLUMN));
        m_pivotColumnList->AddNode(BuildPivotColumn(item));
        // Nodes and columns are appended in step, so entry i here is the parse node of pivot
        // column i.
        io_valueSetNodes.push_back(item);
    }
}

SharedPtr<AEPivotColumn> AEPivotBuilder::BuildPivotColumn(PSParseNode* in_node)
{
    if (2 != in_node->GetChildCount())
    {
        SE_THROW_INVALID_PT();
    }
    PSParseNode* valueNodes = in_node->GetChild(0);
    TALVO_ASSERT(IsNonTerminalOfType(valueNodes, PS_NT_VALUE_LIST));
    // One IN item may hold several values: (1, 'A') AS x gives a single column with two values and
    // the name x.
    SharedPtr<AEValueList> values(new AEValueList());
    for (size_t i = 0; i < valueNodes->GetChildCount(); ++i)
    {
        AEValueExprBuilder builder(m_newQueryScope);
        values->AddNode(builder.Build(valueNodes->GetChild(i)));
    }
    SharedPtr<AEPivotColumn> column(new AEPivotColumn(values));
    PSParseNode* alias = in_node->GetChild(1);
    TALVO_ASSERT(nullptr != alias);
    // Without an alias no name is set here, and the column goes to AEPivot as it was constructed.
    if (!IsNull(alias))
    {
        column->SetName(AEReadName(alias, SE_ERR_EMPTY_NAME));
    }
    return column;
}
