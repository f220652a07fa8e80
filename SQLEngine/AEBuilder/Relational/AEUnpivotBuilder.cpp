#include "SQLEngine/AEBuilder/Relational/AEUnpivotBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Relational/AETableRefBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEColumnBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/Relational/AEUnpivot.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;
using Support::talvo_wstring;

namespace
{
    // The clause's children: NULLS option, measure columns, unpivot columns, groups,
    // correlation name, operand.
    constexpr size_t UNPIVOT_CHILD_COUNT = 6;

    // The identifiers of a measure or unpivot column list.
    void AppendClauseNames(PSParseNode* in_node, PSNonTerminalType in_type, std::vector<talvo_wstring>& io_names)
    {
        if (IsNull(in_node) || !IsNonTerminalOfType(in_node, in_type))
        {
            SE_THROW_INVALID_PT();
        }
        for (size_t i = 0; i < in_node->GetChildCount(); ++i)
        {
            PSParseNode* name = in_node->GetChild(i);
            if (PS_DT_IDENTIFIER != name->GetDataType())
            {
                SE_THROW_INVALID_PT();
            }
            io_names.push_back(AEReadName(name, SE_ERR_EMPTY_NAME));
        }
    }
}

AEUnpivotBuilder::AEUnpivotBuilder(SharedPtr<AEQueryScope> in_scope) :
    AEBuilderBaseT(std::move(in_scope)), m_includeNulls(false)
{
    if (m_queryScope.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

void AEUnpivotBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    if ((PS_NT_UNPIVOT_CLAUSE != in_node->GetNonTerminalType()) ||
        (UNPIVOT_CHILD_COUNT != in_node->GetChildCount()))
    {
        SE_THROW_INVALID_PT();
    }
    m_measureColumnNames.clear();
    m_unpivotColumnNames.clear();
    m_includeNulls = false;
    // Set before the operand is built: a derived table as operand records the clause.
    m_newQueryScope = AEQueryScope::CreateQueryScope(m_queryScope);
    m_newQueryScope->SetCurrentClause(AE_QS_UNPIVOT);
    PSParseNode* operandNode = in_node->GetChild(5);
    TALVO_ASSERT(!IsNull(operandNode));
    AETableRefBuilder operandBuilder(m_newQueryScope);
    AutoPtr<AERelationalExpr> operand = operandBuilder.Build(operandNode);

    ProcessNullsOpt(in_node->GetChild(0));
    ProcessMeasureColumnList(in_node->GetChild(1));
    ProcessUnpivotColumnList(in_node->GetChild(2));
    ProcessUnpivotGroupDefinitionList(in_node->GetChild(3), *operand);

    PSParseNode* corrName = in_node->GetChild(4);
    const talvo_wstring name =
        IsNull(corrName) ? DSIExtDataEngineContext::CreateUniqueIdentifier() : AEReadName(corrName, SE_ERR_EMPTY_NAME);
    DSIExtDataEngineContext* context = m_queryScope->GetDataEngine()->GetContext().Get();
    TALVO_ASSERT(nullptr != context);
    AutoPtr<AEUnpivot> unpivot(new AEUnpivot(std::move(operand), m_measureColumnNames, m_unpivotColumnNames,
                                             std::move(m_groups),
                                             *context->GetCustomBehaviorProvider()->GetCoercionHandler(),
                                             m_includeNulls, name));
    m_queryScope->AddTableSymbol(unpivot.Get());
    m_nodePtr = std::move(unpivot);
}

void AEUnpivotBuilder::ProcessNullsOpt(PSParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    if (IsNull(in_node))
    {
        return;
    }
    if (PS_DT_FLAG != in_node->GetDataType())
    {
        SE_THROW_INVALID_PT();
    }
    m_includeNulls = (PS_FLAG_INCLUDE == in_node->GetFlagValue());
}

void AEUnpivotBuilder::ProcessMeasureColumnList(PSParseNode* in_node)
{
    AppendClauseNames(in_node, PS_NT_MEASURE_COLUMN_LIST, m_measureColumnNames);
}

void AEUnpivotBuilder::ProcessUnpivotColumnList(PSParseNode* in_node)
{
    AppendClauseNames(in_node, PS_NT_UNPIVOT_COLUMN_LIST, m_unpivotColumnNames);
}

void AEUnpivotBuilder::ProcessUnpivotGroupDefinitionList(PSParseNode* in_node, AERelationalExpr& in_operand)
{
    if (IsNull(in_node) || !IsNonTerminalOfType(in_node, PS_NT_GROUP_DEF_LIST))
    {
        SE_THROW_INVALID_PT();
    }
    m_groups.Attach(new AEUnpivotGroupDefinitionList());
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        PSParseNode* group = in_node->GetChild(i);
        TALVO_ASSERT(IsNonTerminalOfType(group, PS_NT_GROUP_DEF));
        m_groups->AddNode(BuildUnpivotGroupDefinition(group, in_operand));
    }
}

SharedPtr<AEUnpivotGroupDefinition> AEUnpivotBuilder::BuildUnpivotGroupDefinition(PSParseNode* in_node,
                                                                                  AERelationalExpr& in_operand)
{
    const size_t childCount = in_node->GetChildCount();
    if ((1 != childCount) && (2 != childCount))
    {
        SE_THROW_INVALID_PT();
    }
    PSParseNode* columnNodes = in_node->GetChild(0);
    TALVO_ASSERT(IsNonTerminalOfType(columnNodes, PS_NT_COLUMN_REFERENCE_LIST));
    AutoPtr<AEValueList> columns(new AEValueList());
    AEColumnBuilder columnBuilder(m_newQueryScope);
    for (size_t i = 0; i < columnNodes->GetChildCount(); ++i)
    {
        PSParseNode* columnNode = columnNodes->GetChild(i);
        TALVO_ASSERT(IsNonTerminalOfType(columnNode, PS_NT_COLUMN_REFERENCE));
        SharedPtr<AEValueExpr> column = columnBuilder.Build(columnNode);
        // An operand that is no named relation (a join) is refused here.
        AENamedRelationalExpr* operand = in_operand.GetAsNamedRelationalExpr();
        if ((AE_NT_VX_COLUMN != column->GetNodeType()) || (column->GetAsColumn()->GetNamedRelationalExpr() != operand))
        {
            talvo_wstring name;
            column->GetName(name);
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_COLUMN_NOT_REFER_TO_UNPIVOT_OPERAND), {name}));
        }
        columns->AddNode(column);
    }
    if (1 == childCount)
    {
        return SharedPtr<AEUnpivotGroupDefinition>(
            new AEUnpivotGroupDefinition(std::move(columns), AutoPtr<AEValueList>()));
    }
    PSParseNode* labelNodes = in_node->GetChild(1);
    TALVO_ASSERT(IsNonTerminalOfType(labelNodes, PS_NT_COLUMN_ALIAS_LIST));
    AutoPtr<AEValueList> labels(new AEValueList());
    for (size_t i = 0; i < labelNodes->GetChildCount(); ++i)
    {
        AEValueExprBuilder builder(m_newQueryScope);
        labels->AddNode(builder.Build(labelNodes->GetChild(i)));
    }
    return SharedPtr<AEUnpivotGroupDefinition>(new AEUnpivotGroupDefinition(std::move(columns), std::move(labels)));
}
