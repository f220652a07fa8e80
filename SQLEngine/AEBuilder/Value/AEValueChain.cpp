/*
 * Finds which query scope owns a value and rewrites left-deep arithmetic chains without recursing
 * down them. The rewrite first collects the links from the top down, then works out their owners
 * from the bottom up, offers each link for replacement from the top, and last puts rewritten
 * operands back from the bottom up. The links are held as plain pointers all the while, so the
 * caller must keep the top alive, and the callbacks must leave the links themselves in place.
 */
#include "SQLEngine/AEBuilder/Value/AEValueChain.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Value/AEBinaryValueExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEUnaryValueExpr.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <vector>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::SharedPtr;

namespace
{
    // The query scopes a value's columns and proxies belong to.
    struct Owners
    {
        AEQueryScope* m_scope = nullptr;
        bool m_isMany = false;

        // Merges two findings. No owner gives way to one owner, the same owner twice stays one,
        // and two different owners become many, which no later merge undoes.
        void Add(const Owners& in_other)
        {
            if (m_isMany || in_other.m_isMany)
            {
                m_isMany = true;
            }
            else if (nullptr == m_scope)
            {
                m_scope = in_other.m_scope;
            }
            else if ((nullptr != in_other.m_scope) && (m_scope != in_other.m_scope))
            {
                m_isMany = true;
            }
        }

        AEQueryScope* Unique() const { return m_isMany ? nullptr : m_scope; }
    };

    // Walks the tree under in_expr and merges the scope of each column and proxy column. The walk
    // stops at the second distinct scope, as nothing further can change the answer.
    Owners OwnersOf(AEValueExpr* in_expr)
    {
        Owners owners;
        AETreeWalker walker(in_expr);
        while (walker.HasMore() && !owners.m_isMany)
        {
            AENode* node = walker.GetNext();
            Owners one;
            switch (node->GetNodeType())
            {
                case AE_NT_RX_SUBQUERY:
                case AE_NT_VX_VALUE_SUBQUERY:
                    // Columns inside a subquery do not count towards the outer value's owner, so
                    // its whole subtree is passed over.
                    walker.SkipCurSubTree();
                    continue;
                case AE_NT_VX_COLUMN:
                    one.m_scope = static_cast<AEColumn*>(node->GetAsValueExpr())->GetQueryScopeResolved().Get();
                    break;
                case AE_NT_VX_PROXY_COLUMN:
                    one.m_scope = static_cast<AEProxyColumn*>(node->GetAsValueExpr())->GetQueryScopeResolved().Get();
                    break;
                default:
                    continue;
            }
            TALVO_ASSERT(nullptr != one.m_scope);
            owners.Add(one);
        }
        return owners;
    }

    bool IsArithmetic(const AEValueExpr* in_expr)
    {
        switch (in_expr->GetNodeType())
        {
            case AE_NT_VX_ADD:
            case AE_NT_VX_SUBTRACT:
            case AE_NT_VX_MULTIPLY:
            case AE_NT_VX_DIVIDE:
                return true;
            default:
                return false;
        }
    }

    // The operand the chain goes on through: the left one of an operator, a negation's only one.
    AEValueExpr* NextLink(AEValueExpr* in_link)
    {
        return IsArithmetic(in_link) ? in_link->GetAsBinaryValueExpr()->GetLeftOperand()
                                     : in_link->GetAsUnaryValueExpr()->GetOperand();
    }

    // Takes the operand out of its link, after which NextLink gives null for that link; the
    // rewrite loop relies on this.
    SharedPtr<AEValueExpr> TakeNext(AEValueExpr* in_link)
    {
        return IsArithmetic(in_link) ? in_link->GetAsBinaryValueExpr()->TakeLeftOperand()
                                     : in_link->GetAsUnaryValueExpr()->TakeOperand();
    }
}

AEQueryScope* Talvo::SQLEngine::AEUniqueOwnerOf(AEValueExpr* in_expr)
{
    TALVO_ASSERT(nullptr != in_expr);
    return OwnersOf(in_expr).Unique();
}

bool Talvo::SQLEngine::AEIsValueChainLink(const AEValueExpr* in_expr)
{
    return IsArithmetic(in_expr) || (AE_NT_VX_NEGATE == in_expr->GetNodeType());
}

SharedPtr<AEValueExpr> Talvo::SQLEngine::AERewriteValueChain(
    AEValueExpr* in_top,
    const std::function<SharedPtr<AEValueExpr>(AEValueExpr*, AEQueryScope*)>& in_replaceLink,
    const std::function<SharedPtr<AEValueExpr>(AEValueExpr&)>& in_rewrite)
{
    TALVO_ASSERT((nullptr != in_top) && AEIsValueChainLink(in_top));
    std::vector<AEValueExpr*> links;
    // links[0] is the top and links.back() the deepest link, whose next operand is the first node
    // that is no link.
    for (AEValueExpr* link = in_top; AEIsValueChainLink(link); link = NextLink(link))
    {
        links.push_back(link);
    }
    // Each link's owners from the one below it and its right operand: one walk in all.
    std::vector<Owners> owners(links.size());
    Owners below = OwnersOf(NextLink(links.back()));
    // For (a + b) * c with a and b of scope S and c of scope T, the sum gets S and the product,
    // which adds c, gets many, so Unique answers null for it.
    for (size_t i = links.size(); 0 < i--;)
    {
        if (IsArithmetic(links[i]))
        {
            below.Add(OwnersOf(links[i]->GetAsBinaryValueExpr()->GetRightOperand()));
        }
        owners[i] = below;
    }
    SharedPtr<AEValueExpr> rewritten;
    size_t kept = links.size();
    // The highest link that can be replaced wins. kept is then its index, which is also the number
    // of links above it that still need their operands rewritten; with no replacement it stays at
    // the full count.
    for (size_t i = 0; i < links.size(); ++i)
    {
        rewritten = in_replaceLink(links[i], owners[i].Unique());
        if (!rewritten.IsNull())
        {
            kept = i;
            break;
        }
    }
    if (rewritten.IsNull())
    {
        // Taken out first: an aggregate a scope registers gets the scope's list as its parent.
        SharedPtr<AEValueExpr> bottom = TakeNext(links.back());
        rewritten = in_rewrite(*bottom);
    }
    // What was replaced goes newest first, once the chain is rewritten.
    std::vector<SharedPtr<AEValueExpr>> replaced;
    for (size_t i = kept; 0 < i--;)
    {
        // Null only at the deepest link when nothing was replaced, as its operand was taken out
        // above. Otherwise the old operand is still in place and must leave before the new one is
        // set.
        if (nullptr != NextLink(links[i]))
        {
            replaced.push_back(TakeNext(links[i]));
        }
        if (IsArithmetic(links[i]))
        {
            AEBinaryValueExpr* link = links[i]->GetAsBinaryValueExpr();
            link->SetLeftOperand(rewritten);
            replaced.push_back(link->TakeRightOperand());
            // The old right operand is held in replaced while in_rewrite works on it by reference,
            // and it stays alive there until the final release.
            link->SetRightOperand(in_rewrite(*replaced.back()));
        }
        else
        {
            links[i]->GetAsUnaryValueExpr()->SetOperand(rewritten);
        }
        rewritten = SharedPtr<AEValueExpr>(links[i]);
    }
    AEReleaseNewestFirst(replaced);
    return rewritten;
}
