#include "SQLEngine/AEBuilder/Value/AEGroupListBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <string>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

namespace
{
    bool HoldsParameter(AEValueExpr* in_expr)
    {
        for (AETreeWalker walker(in_expr); walker.HasMore();)
        {
            if (AE_NT_VX_PARAMETER == walker.GetNext()->GetNodeType())
            {
                return true;
            }
        }
        return false;
    }
}

AEGroupListBuilder::AEGroupListBuilder(SharedPtr<AEQueryScope> in_queryScope, PSNonTerminalParseNode* in_selectList) :
    AEBuilderBaseT(std::move(in_queryScope)), m_hasStar(false)
{
    TALVO_ASSERT(nullptr != in_selectList);
    m_hasStar = PreProcessSelectList(in_selectList);
}

bool AEGroupListBuilder::PreProcessSelectList(PSNonTerminalParseNode* in_selectList)
{
    m_selectListExprs.clear();
    m_selectListExprs.reserve(in_selectList->GetChildCount());
    for (size_t i = 0; i < in_selectList->GetChildCount(); ++i)
    {
        PSParseNode* item = in_selectList->GetChild(i);
        if ((nullptr == item) || (PS_DT_PARENT != item->GetDataType()))
        {
            SE_THROW_INVALID_PT();
        }
        if (PS_NT_COLUMN_REFERENCE == item->GetNonTerminalType())
        {
            // A star: the items after it are not collected.
            return true;
        }
        if ((PS_NT_DERIVED_COLUMN != item->GetNonTerminalType()) || (2 != item->GetChildCount()))
        {
            SE_THROW_INVALID_PT();
        }
        m_selectListExprs.push_back(item->GetChild(0));
    }
    return false;
}

bool AEGroupListBuilder::ProcessColumnNumber(AEValueExpr* in_expr, talvo_uint16& out_position)
{
    if ((AE_NT_VX_LITERAL != in_expr->GetNodeType()) ||
        (PS_LITERAL_USINT != static_cast<AELiteral*>(in_expr)->GetLiteralType()))
    {
        return false;
    }
    const std::string digits = static_cast<AELiteral*>(in_expr)->GetLiteralValue().GetAsAnsiString(Support::ENC_UTF8);
    unsigned long value = 0;
    for (char digit : digits)
    {
        if ((digit < '0') || (digit > '9'))
        {
            AERaiseSqlError(SE_ERR_GROUP_BY_POS_NUM_OUT_OF_RANGE);
        }
        value = value * 10 + static_cast<unsigned long>(digit - '0');
        if (value > 65535)
        {
            AERaiseSqlError(SE_ERR_GROUP_BY_POS_NUM_OUT_OF_RANGE);
        }
    }
    if (0 == value)
    {
        AERaiseSqlError(SE_ERR_GROUP_BY_POS_NUM_OUT_OF_RANGE);
    }
    out_position = static_cast<talvo_uint16>(value - 1);
    return true;
}

void AEGroupListBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    if (0 == in_node->GetChildCount())
    {
        SE_THROW_INVALID_PT();
    }
    m_nodePtr.Attach(new AEValueList());
    m_ordinalReferenceMap.clear();
    AEValueExprBuilder builder(m_queryScope);
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        PSParseNode* child = in_node->GetChild(i);
        TALVO_ASSERT((nullptr != child) && !IsNull(child));
        SharedPtr<AEValueExpr> expression = builder.Build(child);
        talvo_uint16 position = 0;
        const bool isPosition = ProcessColumnNumber(expression.Get(), position);
        if (isPosition)
        {
            if (m_hasStar)
            {
                AERaiseSqlError(SE_ERR_GROUP_BY_POS_NUM_WITH_STAR);
            }
            if (position >= m_selectListExprs.size())
            {
                AERaiseSqlError(SE_ERR_GROUP_BY_POS_NUM_OUT_OF_RANGE);
            }
            // The item again, without its alias.
            expression = builder.Build(m_selectListExprs[position]);
            if (HoldsParameter(expression.Get()))
            {
                AERaiseSqlError(SE_ERR_DYN_PARAM_NOT_ALLOWED, {Support::talvo_wstring(L"GROUP BY")});
            }
        }
        if (AESemantics::FindSetFnsAndSubQueries(expression.Get()))
        {
            AERaiseSqlError(SE_ERR_AGGR_FN_AND_SQ_IN_GROUP_BY);
        }
        SharedPtr<AEQueryScope> owner = AESemantics::FindUniqueQueryScope(*expression, true);
        if (owner.Get() != m_queryScope.Get())
        {
            AERaiseSqlError(SE_ERR_EXPR_IN_GROUP_BY_NOT_ROW_BASED);
        }
        SharedPtr<AEProxyColumn> proxy = m_queryScope->AddGroupingExpr(expression);
        if (proxy.IsNull())
        {
            // A repeat of a registered expression.
            continue;
        }
        if (isPosition)
        {
            m_ordinalReferenceMap[m_nodePtr->GetChildCount()] = position;
        }
        m_nodePtr->AddNode(SharedPtr<AEValueExpr>(proxy.Get()));
    }
    TALVO_ASSERT(0 < m_nodePtr->GetChildCount());
}
