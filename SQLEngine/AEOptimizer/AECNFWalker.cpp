/*
 * Steps through the clauses of an AND tree by following parent links, and removes clauses by
 * relinking the ANDs around them. The successor is looked up when a clause is handed out, so
 * removing that clause afterwards leaves the iteration intact. Each removal uses up the current
 * clause, so another GetNextClause has to come before the next one. The root is held by reference:
 * the caller's pointer changes along with it and must outlive the walker.
 */
#include "SQLEngine/AEOptimizer/AECNFWalker.h"

#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;

namespace
{
    AEBooleanExpr* LeftmostClause(AEBooleanExpr* in_node)
    {
        // Null passes straight through, which Reset relies on once the root is empty. A node that
        // is no AND is itself the clause.
        while ((nullptr != in_node) && (AE_NT_BX_AND == in_node->GetNodeType()))
        {
            in_node = in_node->GetAsAnd()->GetLeftOperand();
        }
        return in_node;
    }
}

AECNFWalker::AECNFWalker(AutoPtr<AEBooleanExpr>& io_root) : m_root(io_root), m_curClause(nullptr), m_nextClause(nullptr)
{
    if (m_root.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    m_nextClause = LeftmostClause(m_root.Get());
}

size_t AECNFWalker::GetClauseCount() const
{
    TALVO_ASSERT_MSG(!m_root.IsNull(), "%s", "in_node");
    size_t count = 0;
    std::vector<AEBooleanExpr*> pending{m_root.Get()};
    while (!pending.empty())
    {
        AEBooleanExpr* node = pending.back();
        pending.pop_back();
        // Anything but an AND counts as one clause, an OR included: A AND (B OR C) gives 2.
        if (AE_NT_BX_AND != node->GetNodeType())
        {
            ++count;
            continue;
        }
        pending.push_back(node->GetAsAnd()->GetRightOperand());
        pending.push_back(node->GetAsAnd()->GetLeftOperand());
    }
    return count;
}

AEBooleanExpr* AECNFWalker::GetNextClause()
{
    if (nullptr == m_nextClause)
    {
        SE_THROW_INVALID_OPR("GetNextClause");
    }
    m_curClause = m_nextClause;
    m_nextClause = FindNextClause(m_curClause);
    return m_curClause;
}

AEBooleanExpr* AECNFWalker::FindNextClause(AEBooleanExpr* in_clause) const
{
    AEBooleanExpr* node = in_clause;
    // In (A AND B) AND C, B is a right operand, so the climb goes on to the inner AND; that is a
    // left operand, so C comes next. From C the climb reaches the root and ends. Stopping there
    // keeps nodes above the conjunction out of the walk.
    while (node != m_root.Get())
    {
        AENode* parent = node->GetParent();
        TALVO_ASSERT(parent && (AE_NT_BX_AND == parent->GetNodeType()));
        AEAnd* conjunction = parent->GetAsBooleanExpr()->GetAsAnd();
        if (conjunction->GetLeftOperand() == node)
        {
            return LeftmostClause(conjunction->GetRightOperand());
        }
        node = conjunction;
    }
    return nullptr;
}

AutoPtr<AEBooleanExpr> AECNFWalker::RemoveCurClause()
{
    if (nullptr == m_curClause)
    {
        SE_THROW_INVALID_OPR("RemoveCurClause");
    }
    AEBooleanExpr* clause = m_curClause;
    // Cleared before any relinking, so a second call without GetNextClause throws.
    m_curClause = nullptr;
    if (clause == m_root.Get())
    {
        return std::move(m_root);
    }
    AENode* parentNode = clause->GetParent();
    TALVO_ASSERT_MSG(parentNode && (AE_NT_BX_AND == parentNode->GetNodeType()), "%s", "in_parent");
    AEAnd* parent = parentNode->GetAsBooleanExpr()->GetAsAnd();
    // The side is noted while the clause is still attached, as the calls below take the operands
    // out.
    const bool isLeft = (parent->GetLeftOperand() == clause);
    if (parent == m_root.Get())
    {
        // The sibling becomes the root, in the old root's place under its parent.
        AENode* rootParent = parent->GetParent();
        AutoPtr<AEBooleanExpr> sibling = isLeft ? parent->TakeRightOperand() : parent->TakeLeftOperand();
        AutoPtr<AEBooleanExpr> removed = isLeft ? parent->TakeLeftOperand() : parent->TakeRightOperand();
        AutoPtr<AEBooleanExpr> oldRoot = std::move(m_root);
        // Keeps the way up from the remaining clauses to whatever lies above the conjunction.
        sibling->SetParent(rootParent);
        m_root = std::move(sibling);
        return removed;
    }
    // The sibling takes the clause's AND's place on the same side of its parent; the AND goes
    // with the clause.
    AENode* grandNode = parent->GetParent();
    TALVO_ASSERT_MSG(grandNode && (AE_NT_BX_AND == grandNode->GetNodeType()), "%s", "in_child->GetParent() == in_parent");
    AEAnd* grand = grandNode->GetAsBooleanExpr()->GetAsAnd();
    const bool parentIsLeft = (grand->GetLeftOperand() == parent);
    AutoPtr<AEBooleanExpr> sibling = isLeft ? parent->TakeRightOperand() : parent->TakeLeftOperand();
    // Removing A from (A AND B) AND C leaves B AND C, and the inner AND is returned holding only
    // A. Refilling the same side preserves the clause order, so m_nextClause, here B, is still the
    // right successor.
    AutoPtr<AEBooleanExpr> detached = parentIsLeft ? grand->TakeLeftOperand() : grand->TakeRightOperand();
    if (parentIsLeft)
    {
        grand->SetLeftOperand(std::move(sibling));
    }
    else
    {
        grand->SetRightOperand(std::move(sibling));
    }
    return detached;
}

void AECNFWalker::RemoveAll()
{
    m_root.Clear();
    // Both pointers led into the destroyed tree; with them null, HasMoreClauses is false and the
    // other calls throw.
    m_curClause = nullptr;
    m_nextClause = nullptr;
}

void AECNFWalker::Reset()
{
    m_curClause = nullptr;
    m_nextClause = LeftmostClause(m_root.Get());
}
}
}
