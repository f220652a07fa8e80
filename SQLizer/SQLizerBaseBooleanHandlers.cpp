// Boolean predicates: AND, OR, NOT, comparisons, EXISTS, IN, LIKE, IS NULL and quantified comparisons.
// A predicate under NOT writes its own negated form; NOT itself writes only a double negation.

#include "SQLizer/SQLizerBase.h"

#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEExistsPredicate.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"
#include "SQLizer/SQLizerAETreeVisitor.h"
#include "SQLizer/SQLizerQueryScopeManager.h"

#include <vector>

using namespace Talvo::SQLEngine;

namespace Talvo
{
namespace SQLizer
{
namespace
{
    constexpr const char* SQLIZER_TRUE = "TRUE";

    bool HasNegatingParent(const AENode& in_node)
    {
        const AENode* parent = in_node.GetParent();
        return (nullptr != parent) && (AE_NT_BX_NOT == parent->GetNodeType());
    }

    /// "NOT " when in_node stands under a NOT, else nothing.
    std::string NegationPrefix(const AENode& in_node)
    {
        return HasNegatingParent(in_node) ? SQLizerSyntax<PS_NOT_STR>() + SQLizerSyntax<PS_SPACE_STR>() : std::string();
    }

    void PrependNOT(const AENode& in_node, std::string& io_text)
    {
        if (HasNegatingParent(in_node))
        {
            io_text.insert(0, NegationPrefix(in_node));
        }
    }

    bool IsChainNode(const AENode* in_node)
    {
        const AENodeType type = in_node->GetNodeType();
        return (AE_NT_BX_AND == type) || (AE_NT_BX_OR == type) || (AE_NT_BX_NOT == type);
    }

    /// Whether an AND or OR is parenthesised: AND unless it stands directly in an AND or OR, OR
    /// unless it stands directly in an OR.
    bool IsParenthesized(const AENode& in_node)
    {
        const AENode* parent = in_node.GetParent();
        const bool isInOr = (nullptr != parent) && (AE_NT_BX_OR == parent->GetNodeType());
        const bool isInAnd = (nullptr != parent) && (AE_NT_BX_AND == parent->GetNodeType());
        return (AE_NT_BX_OR == in_node.GetNodeType()) ? !isInOr : !(isInOr || isInAnd);
    }

    // AND, OR and NOT nest as deep as the parser lets a condition nest, so the nodes of one
    // condition are written from a work list: an AND, OR or NOT below the node being handled is
    // written here without a visit of its own. Its visit would only call its handler, since the
    // nodes of a condition lie in one scope and can have no correlation name or alias; a node whose
    // scope is not the current one, or whose text was written ahead, is visited as usual.
    void GenerateBooleanChain(SQLizerBase& in_generator, AENode* in_node, std::string& out_text)
    {
        const std::string blank = SQLizerSyntax<PS_SPACE_STR>();
        const std::string andOperator = blank + SQLizerSyntax<PS_AND_STR>() + blank;
        const std::string orOperator = blank + SQLizerSyntax<PS_OR_STR>() + blank;
        const std::string notPrefix = SQLizerSyntax<PS_NOT_STR>() + blank;
        const std::string doubleNegation = SQLizerSyntax<PS_LPAREN_STR>() + notPrefix;
        const std::string open = SQLizerSyntax<PS_LPAREN_STR>();
        const std::string close = SQLizerSyntax<PS_RPAREN_STR>();

        // A work item is either a node or a text to append; items are taken from the back.
        struct Item
        {
            AENode* node;
            const std::string* text;
        };
        std::vector<Item> work;
        work.push_back({in_node, nullptr});
        SQLizerQueryScopeManager* scopes = in_generator.GetQueryScopeManager();
        SQLizerAETreeVisitor* visitor = in_generator.GetVisitor();
        SQLizerQueryScope* scope = scopes->GetCurrentQueryScope();
        while (!work.empty())
        {
            const Item item = work.back();
            work.pop_back();
            if (nullptr != item.text)
            {
                out_text += *item.text;
                continue;
            }
            AENode* node = item.node;
            const bool isInline = (in_node == node) || (IsChainNode(node) &&
                                                        (scopes->GetQueryScope(node) == scope) &&
                                                        !visitor->HasPreparedText(node));
            if (!isInline)
            {
                node->AcceptVisitor(*visitor);
                out_text += visitor->GetQueryString();
                continue;
            }
            if (AE_NT_BX_NOT == node->GetNodeType())
            {
                AENode* operand = static_cast<AENot*>(node)->GetOperand();
                if (AE_NT_BX_NOT == operand->GetNodeType())
                {
                    // NOT over NOT is the one negation a predicate cannot write itself.
                    work.push_back({nullptr, &close});
                    work.push_back({operand, nullptr});
                    work.push_back({nullptr, &doubleNegation});
                }
                else
                {
                    work.push_back({operand, nullptr});
                }
                continue;
            }
            AEBinaryBooleanExpr* binary = static_cast<AEBooleanExpr*>(node)->GetAsBinaryBooleanExpr();
            const bool isParenthesized = IsParenthesized(*node);
            if (isParenthesized)
            {
                work.push_back({nullptr, &close});
            }
            work.push_back({binary->GetRightOperand(), nullptr});
            work.push_back({nullptr, (AE_NT_BX_AND == node->GetNodeType()) ? &andOperator : &orOperator});
            work.push_back({binary->GetLeftOperand(), nullptr});
            if (isParenthesized)
            {
                work.push_back({nullptr, &open});
            }
            if (HasNegatingParent(*node))
            {
                work.push_back({nullptr, &notPrefix});
            }
        }
    }
}

void SQLizerBase::HandleAnd(AEAnd* in_node, std::string& out_text)
{
    GenerateBooleanChain(*this, in_node, out_text);
}

void SQLizerBase::HandleOr(AEOr* in_node, std::string& out_text)
{
    GenerateBooleanChain(*this, in_node, out_text);
}

void SQLizerBase::HandleNot(AENot* in_node, std::string& out_text)
{
    GenerateBooleanChain(*this, in_node, out_text);
}

void SQLizerBase::HandleBooleanTrue(AEBooleanTrue* in_node, std::string& out_text)
{
    out_text += NegationPrefix(*in_node) + SQLIZER_TRUE;
}

void SQLizerBase::HandleComparison(AEComparison* in_node, std::string& out_text)
{
    std::string op;
    GenerateComparisonOperator(in_node->GetComparisonOp(), op);
    GenerateBinaryExpr(in_node->GetLeftOperand(), in_node->GetRightOperand(), op, out_text);
    SurroundWithParen(out_text);
    PrependNOT(*in_node, out_text);
}

void SQLizerBase::HandleQuantifiedComparison(AEQuantifiedComparison* in_node, std::string& out_text)
{
    const std::string blank = SQLizerSyntax<PS_SPACE_STR>();
    std::string op;
    GenerateComparisonOperator(in_node->GetComparisonOp(), op);
    op += blank;
    switch (in_node->GetQuantifierType())
    {
        case SE_QUANT_ALL:
            op += SQLizerSyntax<PS_ALL_STR>();
            break;
        case SE_QUANT_ANY:
            op += SQLizerSyntax<PS_ANY_STR>();
            break;
        default:
            SE_THROW_INVALID_OPR("SQLizerBase::HandleQuantifiedComparison");
    }
    // The subquery has no correlation name, so its text comes bare; ALL and ANY need it in
    // parentheses, as EXISTS and IN write theirs.
    out_text += VisitNode(in_node->GetLeftOperand());
    std::string subquery = VisitNode(in_node->GetRightOperand());
    SurroundWithParen(subquery);
    out_text += blank + op + blank + subquery;
    SurroundWithParen(out_text);
    PrependNOT(*in_node, out_text);
}

void SQLizerBase::HandleLikePredicate(AELikePredicate* in_node, std::string& out_text)
{
    const std::string blank = SQLizerSyntax<PS_SPACE_STR>();
    // The escape is visited first; its text is kept before the operands replace the visitor's.
    std::string escape;
    if (in_node->HasEscapeCharacter())
    {
        escape = VisitNode(in_node->GetEscapeCharacter());
    }
    const std::string op = NegationPrefix(*in_node) + SQLizerSyntax<PS_LIKE_STR>();
    GenerateBinaryExpr(in_node->GetLeftOperand(), in_node->GetRightOperand(), op, out_text);
    if (!escape.empty())
    {
        out_text += blank + SQLizerSyntax<PS_ESCAPE_STR>() + blank + escape;
    }
    SurroundWithParen(out_text);
}

void SQLizerBase::HandleNullPredicate(AENullPredicate* in_node, std::string& out_text)
{
    const std::string blank = SQLizerSyntax<PS_SPACE_STR>();
    const std::string op =
        SQLizerSyntax<PS_IS_STR>() + blank + NegationPrefix(*in_node) + SQLizerSyntax<PS_NULL_STR>() + blank;
    GenerateUnaryExpr(in_node->GetOperand(), op, false, out_text);
    SurroundWithParen(out_text);
}

void SQLizerBase::HandleExistsPredicate(AEExistsPredicate* in_node, std::string& out_text)
{
    std::string subquery = VisitNode(in_node->GetOperand());
    SurroundWithParen(subquery);
    out_text += NegationPrefix(*in_node) + SQLizerSyntax<PS_EXISTS_STR>() + SQLizerSyntax<PS_SPACE_STR>() + subquery;
}

void SQLizerBase::HandleInPredicate(AEInPredicate* in_node, std::string& out_text)
{
    const std::string blank = SQLizerSyntax<PS_SPACE_STR>();
    out_text += VisitNode(in_node->GetLeftOperand());
    std::string right = VisitNode(in_node->GetRightOperand());
    SurroundWithParen(right);
    out_text += blank + NegationPrefix(*in_node) + SQLizerSyntax<PS_IN_STR>() + blank + right;
}
}
}
