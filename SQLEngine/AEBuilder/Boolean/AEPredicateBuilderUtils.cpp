/*
 * Shape checks and small conversions that the predicate builders call around the building of their
 * operands. A wrong child count or an absent child throws, while a broken precondition, such as an
 * empty scope or a node that is no IS flag, is an assertion.
 */
#include "SQLEngine/AEBuilder/Boolean/AEPredicateBuilderUtils.h"

#include "SQLEngine/AEBuilder/AEParseTreeVisitor.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;

DSIExtDataEngineContext& Talvo::SQLEngine::AEPredicateContextOf(const Support::SharedPtr<AEQueryScope>& in_scope)
{
    TALVO_ASSERT(!in_scope.IsNull() && (nullptr != in_scope->GetDataEngine()));
    DSIExtDataEngineContext* context = in_scope->GetDataEngine()->GetContext().Get();
    TALVO_ASSERT(nullptr != context);
    return *context;
}

void Talvo::SQLEngine::AECheckPredicateChildren(PSParseNode* in_node, size_t in_count, size_t in_present)
{
    TALVO_ASSERT(nullptr != in_node);
    if (in_count != in_node->GetChildCount())
    {
        SE_THROW_INVALID_PT();
    }
    // Children from in_present on are not tested, so the caller has to check them. With in_count 3
    // and in_present 2, child 2 may still be a null node.
    for (size_t i = 0; i < in_present; ++i)
    {
        PSParseNode* child = in_node->GetChild(i);
        if ((nullptr == child) || IsNull(child))
        {
            SE_THROW_INVALID_PT();
        }
    }
}

bool Talvo::SQLEngine::AEIsNegatingFlag(PSParseNode* in_flag)
{
    TALVO_ASSERT((nullptr != in_flag) && (PS_DT_FLAG == in_flag->GetDataType()) &&
                 (PS_NT_IS_OR_IS_NOT == in_flag->GetNonTerminalType()));
    return PS_FLAG_NOT == in_flag->GetFlagValue();
}

Support::AutoPtr<AEBooleanExpr> Talvo::SQLEngine::AENegateIf(bool in_negate, Support::AutoPtr<AEBooleanExpr> in_expr)
{
    if (!in_negate)
    {
        return in_expr;
    }
    // The NOT takes over in_expr; the caller owns only the returned root.
    return Support::AutoPtr<AEBooleanExpr>(new AENot(std::move(in_expr)));
}
