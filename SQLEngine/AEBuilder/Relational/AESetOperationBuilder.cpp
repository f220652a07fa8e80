#include "SQLEngine/AEBuilder/Relational/AESetOperationBuilder.h"

#include "SQLEngine/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/Relational/AEExcept.h"
#include "SQLEngine/AETree/Relational/AEIntersect.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include <vector>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

AESetOperationBuilder::AESetOperationBuilder(SharedPtr<AEQueryScope> in_queryScope, bool in_newScope) :
    AEBuilderBaseT(std::move(in_queryScope)), m_isNewScope(in_newScope), m_isCorrelated(false)
{
    if (m_queryScope.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

bool AESetOperationBuilder::IsSetOperation(PSParseNode* in_node)
{
    if (PS_DT_PARENT != in_node->GetDataType())
    {
        return false;
    }
    switch (in_node->GetNonTerminalType())
    {
        case PS_NT_UNION:
        case PS_NT_UNION_ALL:
        case PS_NT_EXCEPT:
        case PS_NT_EXCEPT_ALL:
        case PS_NT_INTERSECT:
        case PS_NT_INTERSECT_ALL:
            return true;
        default:
            return false;
    }
}

void AESetOperationBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && IsSetOperation(in_node));
    // The set operations down the left operands, outermost first. The relational builder would
    // take each inner one to a builder like this one, on the same scope and flag.
    std::vector<PSParseNode*> chain;
    PSParseNode* node = in_node;
    while (IsSetOperation(node))
    {
        if ((2 != node->GetChildCount()) || IsNull(node->GetChild(0)) || IsNull(node->GetChild(1)))
        {
            SE_THROW_INVALID_PT();
        }
        chain.push_back(node);
        node = node->GetChild(0);
    }
    AERelationalExprBuilder leftBuilder(m_queryScope, m_isNewScope);
    AutoPtr<AERelationalExpr> built = leftBuilder.Build(node);
    m_isCorrelated = leftBuilder.IsQueryCorrelated();
    // Without a new scope the first operand's relations stand in this very scope, where the
    // right operands' scopes would find them as outer ones. As while FROM is built, the scope
    // then shows none of them; its WITH clause and its own outer scopes stay visible. With a
    // new scope this one is the enclosing query's, whose columns the operands may refer to.
    const AEQSClauseType clause = m_queryScope->GetCurrentClause();
    if (!m_isNewScope)
    {
        m_queryScope->SetCurrentClause(AE_QS_FROM);
    }
    for (auto level = chain.rbegin(); level != chain.rend(); ++level)
    {
        Combine(*level, std::move(built));
        built = std::move(m_nodePtr);
    }
    m_queryScope->SetCurrentClause(clause);
    m_nodePtr = std::move(built);
}

void AESetOperationBuilder::Combine(PSParseNode* in_node, AutoPtr<AERelationalExpr> in_left)
{
    AERelationalExprBuilder rightBuilder(m_queryScope, true);
    AutoPtr<AERelationalExpr> right = rightBuilder.Build(in_node->GetChild(1));
    m_isCorrelated = m_isCorrelated || rightBuilder.IsQueryCorrelated();
    DSIExtCustomBehaviorProvider* provider = m_queryScope->GetDataEngine()->GetContext()->GetCustomBehaviorProvider();
    TALVO_ASSERT(nullptr != provider);
    const PSNonTerminalType type = in_node->GetNonTerminalType();
    const bool isUnion = (PS_NT_UNION == type) || (PS_NT_UNION_ALL == type);
    const bool isExcept = (PS_NT_EXCEPT == type) || (PS_NT_EXCEPT_ALL == type);
    const bool isAll = (PS_NT_UNION_ALL == type) || (PS_NT_EXCEPT_ALL == type) || (PS_NT_INTERSECT_ALL == type);
    AESemantics::ValidateSetOpSelLists(*provider->GetSupportedConversions(), *in_left, *right,
                                       isUnion ? L"UNION" : (isExcept ? L"EXCEPT" : L"INTERSECT"));
    ICoercionHandler* handler = provider->GetCoercionHandler();
    if (isUnion)
    {
        m_nodePtr.Attach(new AEUnion(handler, std::move(in_left), std::move(right), isAll));
    }
    else if (isExcept)
    {
        m_nodePtr.Attach(new AEExcept(handler, std::move(in_left), std::move(right), isAll));
    }
    else
    {
        m_nodePtr.Attach(new AEIntersect(*handler, std::move(in_left), std::move(right), isAll));
    }
}
