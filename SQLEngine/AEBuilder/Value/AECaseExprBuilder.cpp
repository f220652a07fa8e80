#include "SQLEngine/AEBuilder/Value/AECaseExprBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "SQLEngine/AEBuilder/Value/AERowValueListBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEWhenClauseListBuilder.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AESimpleCase.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <vector>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

namespace
{
    void CheckChildCount(PSParseNode& in_node, size_t in_count)
    {
        if (in_count != in_node.GetChildCount())
        {
            SE_THROW_INVALID_PT();
        }
    }

    /// Parse nodes that the arguments COALESCE and NULLIF build a second time may add up to in
    /// one statement: each such argument doubles everything inside it, so nesting them multiplies
    /// the work (COALESCE(COALESCE(...), 1) 30 deep would build a billion nodes).
    constexpr size_t AE_MAX_DUPLICATED_NODES = 20000;

    /// The arguments being built twice on this thread, and the parse nodes built again so far
    /// under the outermost of them (an inner one is entered once for each copy of it).
    thread_local size_t t_duplicationDepth = 0;
    thread_local size_t t_duplicatedNodes = 0;

    /// Parse nodes under and including in_root, counted up to in_limit, without recursion.
    size_t CountParseNodes(PSParseNode* in_root, size_t in_limit)
    {
        size_t count = 0;
        std::vector<PSParseNode*> pending{in_root};
        while (!pending.empty() && (count <= in_limit))
        {
            PSParseNode* node = pending.back();
            pending.pop_back();
            ++count;
            for (size_t i = 0; (nullptr != node) && (i < node->GetChildCount()); ++i)
            {
                pending.push_back(node->GetChild(i));
            }
        }
        return count;
    }

    /// Held while an argument is built twice; refuses the statement as nested too deeply when
    /// the nodes built again pass AE_MAX_DUPLICATED_NODES.
    class DuplicatedArgument
    {
    public:
        explicit DuplicatedArgument(PSParseNode* in_argument)
        {
            if (0 == t_duplicationDepth)
            {
                t_duplicatedNodes = 0;
            }
            const size_t room = AE_MAX_DUPLICATED_NODES - t_duplicatedNodes;
            const size_t nodes = CountParseNodes(in_argument, room);
            if (nodes > room)
            {
                AERaiseNestedTooDeeply(t_duplicationDepth);
            }
            t_duplicatedNodes += nodes;
            ++t_duplicationDepth;
        }

        ~DuplicatedArgument() { --t_duplicationDepth; }

        DuplicatedArgument(const DuplicatedArgument&) = delete;
        DuplicatedArgument& operator=(const DuplicatedArgument&) = delete;
    };

    bool IsRowValueList(PSParseNode* in_node)
    {
        return (nullptr != in_node) && (PS_DT_PARENT == in_node->GetDataType()) &&
               (PS_NT_ROW_VALUE_LIST == in_node->GetNonTerminalType()) && (0 < in_node->GetChildCount());
    }
}

AECaseExprBuilder::AECaseExprBuilder(SharedPtr<AEQueryScope> in_queryScope) : AEBuilderBaseT(std::move(in_queryScope))
{
}

void AECaseExprBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    switch (in_node->GetNonTerminalType())
    {
        case PS_NT_SEARCHED_CASE:
            return BuildSearchedCase(*in_node);
        case PS_NT_SIMPLE_CASE:
            return BuildSimpleCase(*in_node);
        case PS_NT_COALESCE:
            return BuildCoalesce(*in_node);
        case PS_NT_NULLIF:
            return BuildNullIf(*in_node);
        case PS_NT_IF:
            return BuildIf(*in_node);
        default:
            SE_THROW_INVALID_PT();
    }
}

SharedPtr<AEValueExpr> AECaseExprBuilder::BuildElseValue(PSParseNode* in_elseClause)
{
    if ((nullptr == in_elseClause) || IsNull(in_elseClause))
    {
        return SharedPtr<AEValueExpr>();
    }
    if ((PS_DT_PARENT != in_elseClause->GetDataType()) ||
        (PS_NT_ELSE_CLAUSE != in_elseClause->GetNonTerminalType()) || (1 != in_elseClause->GetChildCount()))
    {
        SE_THROW_INVALID_PT();
    }
    AEValueExprBuilder builder(m_queryScope);
    return builder.Build(in_elseClause->GetChild(0));
}

void AECaseExprBuilder::BuildSearchedCase(PSNonTerminalParseNode& in_node)
{
    CheckChildCount(in_node, 2);
    AEWhenClauseListBuilder whenBuilder(m_queryScope);
    AutoPtr<AEValueList> whenClauses = whenBuilder.Build(in_node.GetChild(0));
    SharedPtr<AEValueExpr> elseValue = BuildElseValue(in_node.GetChild(1));
    m_nodePtr = SharedPtr<AEValueExpr>(
        new AESearchedCase(std::move(whenClauses), elseValue, AEGetCoercionHandler(*m_queryScope)));
}

void AECaseExprBuilder::BuildSimpleCase(PSNonTerminalParseNode& in_node)
{
    CheckChildCount(in_node, 3);
    AEValueExprBuilder operandBuilder(m_queryScope);
    SharedPtr<AEValueExpr> operand = operandBuilder.Build(in_node.GetChild(0));
    AEWhenClauseListBuilder whenBuilder(m_queryScope);
    AutoPtr<AEValueList> whenClauses = whenBuilder.Build(in_node.GetChild(1));
    SharedPtr<AEValueExpr> elseValue = BuildElseValue(in_node.GetChild(2));
    m_nodePtr = SharedPtr<AEValueExpr>(
        new AESimpleCase(operand, std::move(whenClauses), elseValue, AEGetCoercionHandler(*m_queryScope)));
}

void AECaseExprBuilder::BuildCoalesce(PSNonTerminalParseNode& in_node)
{
    TALVO_ASSERT(1 == in_node.GetChildCount());
    PSParseNode* list = in_node.GetChild(0);
    TALVO_ASSERT((nullptr != list) && (PS_DT_PARENT == list->GetDataType()) &&
                 (PS_NT_COALESCE_LIST == list->GetNonTerminalType()) && (2 <= list->GetChildCount()));
    AutoPtr<AEValueList> whenClauses(new AEValueList());
    for (size_t i = 0; i < list->GetChildCount(); ++i)
    {
        PSParseNode* argument = list->GetChild(i);
        TALVO_ASSERT(IsRowValueList(argument));
        // Each argument is built twice, for its test and as its value; the build settles the
        // parameter lists afterwards.
        DuplicatedArgument twice(argument->GetChild(0));
        AERowValueListBuilder listBuilder(m_queryScope);
        AutoPtr<AEBooleanExpr> isNull(new AENullPredicate(listBuilder.Build(argument)));
        AutoPtr<AEBooleanExpr> condition(new AENot(std::move(isNull)));
        AEValueExprBuilder builder(m_queryScope);
        SharedPtr<AEValueExpr> value = builder.Build(argument->GetChild(0));
        whenClauses->AddNode(SharedPtr<AEValueExpr>(new AESearchedWhenClause(std::move(condition), value)));
    }
    m_nodePtr = SharedPtr<AEValueExpr>(
        new AESearchedCase(std::move(whenClauses), SharedPtr<AEValueExpr>(), AEGetCoercionHandler(*m_queryScope)));
}

void AECaseExprBuilder::BuildNullIf(PSNonTerminalParseNode& in_node)
{
    TALVO_ASSERT((2 == in_node.GetChildCount()) && IsRowValueList(in_node.GetChild(0)) &&
                 IsRowValueList(in_node.GetChild(1)));
    // The first argument is built twice, in the comparison and as the ELSE value, before the
    // second: either way round, the first error met is the same.
    AutoPtr<AEValueList> left;
    SharedPtr<AEValueExpr> elseValue;
    {
        DuplicatedArgument twice(in_node.GetChild(0)->GetChild(0));
        AERowValueListBuilder leftBuilder(m_queryScope);
        left = leftBuilder.Build(in_node.GetChild(0));
        AEValueExprBuilder builder(m_queryScope);
        elseValue = builder.Build(in_node.GetChild(0)->GetChild(0));
    }
    AERowValueListBuilder rightBuilder(m_queryScope);
    AutoPtr<AEValueList> right = rightBuilder.Build(in_node.GetChild(1));
    AutoPtr<AEBooleanExpr> condition(
        new AEComparison(AEGetContext(*m_queryScope), SE_COMP_EQ, std::move(left), std::move(right)));
    AutoPtr<AEValueList> whenClauses(new AEValueList());
    whenClauses->AddNode(
        SharedPtr<AEValueExpr>(new AESearchedWhenClause(std::move(condition), SharedPtr<AEValueExpr>(new AENull()))));
    m_nodePtr = SharedPtr<AEValueExpr>(
        new AESearchedCase(std::move(whenClauses), elseValue, AEGetCoercionHandler(*m_queryScope)));
}

void AECaseExprBuilder::BuildIf(PSNonTerminalParseNode& in_node)
{
    TALVO_ASSERT(3 == in_node.GetChildCount());
    AEBooleanExprBuilder conditionBuilder(m_queryScope);
    AutoPtr<AEBooleanExpr> condition = conditionBuilder.Build(in_node.GetChild(0));
    AEValueExprBuilder builder(m_queryScope);
    SharedPtr<AEValueExpr> whenTrue = builder.Build(in_node.GetChild(1));
    AutoPtr<AEValueList> whenClauses(new AEValueList());
    whenClauses->AddNode(SharedPtr<AEValueExpr>(new AESearchedWhenClause(std::move(condition), whenTrue)));
    SharedPtr<AEValueExpr> otherwise = builder.Build(in_node.GetChild(2));
    m_nodePtr = SharedPtr<AEValueExpr>(
        new AESearchedCase(std::move(whenClauses), otherwise, AEGetCoercionHandler(*m_queryScope)));
}
