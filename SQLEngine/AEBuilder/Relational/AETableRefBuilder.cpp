#include "SQLEngine/AEBuilder/Relational/AETableRefBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Relational/AEJoinedTableBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AEPivotBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AETableNameBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AEUnpivotBuilder.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/Parser/PSParseNodes.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;
using Support::talvo_wstring;

std::vector<talvo_wstring> Talvo::SQLEngine::GetRenamedColumnNames(PSParseNode* in_node)
{
    if ((nullptr == in_node) || IsNull(in_node))
    {
        SE_THROW_INVALID_ARG();
    }
    if ((PS_DT_PARENT != in_node->GetDataType()) || (PS_NT_COLUMN_NAME_LIST != in_node->GetNonTerminalType()))
    {
        SE_THROW_INVALID_PT();
    }
    std::vector<talvo_wstring> names;
    names.reserve(in_node->GetChildCount());
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        PSParseNode* name = in_node->GetChild(i);
        if (PS_DT_IDENTIFIER != name->GetDataType())
        {
            SE_THROW_INVALID_PT();
        }
        names.push_back(AEReadName(name, SE_ERR_EMPTY_NAME));
    }
    return names;
}

AETableRefBuilder::AETableRefBuilder(SharedPtr<AEQueryScope> in_scope) : AEBuilderBaseT(std::move(in_scope))
{
    if (m_queryScope.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

void AETableRefBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    switch (in_node->GetNonTerminalType())
    {
        case PS_NT_PIVOT_CLAUSE:
        {
            AEPivotBuilder builder(m_queryScope);
            m_nodePtr = builder.Build(in_node);
            return;
        }
        case PS_NT_UNPIVOT_CLAUSE:
        {
            AEUnpivotBuilder builder(m_queryScope);
            m_nodePtr = builder.Build(in_node);
            return;
        }
        case PS_NT_TABLE_REFERENCE:
            break;
        default:
        {
            AEJoinedTableBuilder builder(m_queryScope);
            m_nodePtr = builder.Build(in_node);
            return;
        }
    }
    if (3 != in_node->GetChildCount())
    {
        SE_THROW_INVALID_PT();
    }
    PSParseNode* primary = in_node->GetChild(0);
    PSParseNode* corrName = in_node->GetChild(1);
    PSParseNode* aliases = in_node->GetChild(2);
    TALVO_ASSERT(nullptr != corrName);
    const bool hasCorrName = !IsNull(corrName);
    if ((PS_DT_PARENT == primary->GetDataType()) && (PS_NT_TABLE_NAME == primary->GetNonTerminalType()))
    {
        // Without a correlation name the table-name builder registers the table itself.
        AETableNameBuilder builder(m_queryScope, hasCorrName);
        m_nodePtr = builder.Build(primary);
    }
    else
    {
        AERelationalExprBuilder builder(m_queryScope, true);
        AutoPtr<AERelationalExpr> query = builder.Build(primary);
        const talvo_wstring name =
            hasCorrName ? AEReadName(corrName, SE_ERR_EMPTY_NAME) : DSIExtDataEngineContext::CreateUniqueIdentifier();
        m_nodePtr.Attach(
            new AESubQuery(std::move(query), name, builder.IsQueryCorrelated(), m_queryScope->GetCurrentClause()));
    }
    if (!hasCorrName)
    {
        if (!IsNull(aliases))
        {
            // Column aliases need a correlation name.
            SE_THROW_INVALID_PT();
        }
        if (AE_NT_RX_SUBQUERY == m_nodePtr->GetNodeType())
        {
            m_queryScope->AddTableSymbol(m_nodePtr->GetAsNamedRelationalExpr());
        }
        return;
    }
    if (!IsNull(aliases))
    {
        m_nodePtr->GetAsNamedRelationalExpr()->OverrideColumnNames(GetRenamedColumnNames(aliases));
    }
    AddCorrName(corrName);
}

void AETableRefBuilder::AddCorrName(PSParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && !m_nodePtr.IsNull());
    if (m_nodePtr->IsNamed())
    {
        m_nodePtr->GetAsNamedRelationalExpr()->SetCorName(AEReadName(in_node, SE_ERR_EMPTY_NAME));
    }
    else
    {
        m_nodePtr.Attach(
            new AESubQuery(std::move(m_nodePtr), AEReadName(in_node, SE_ERR_EMPTY_NAME), false,
                           m_queryScope->GetCurrentClause()));
    }
    TALVO_ASSERT(m_nodePtr->IsNamed());
    m_queryScope->AddTableSymbol(m_nodePtr->GetAsNamedRelationalExpr());
}
