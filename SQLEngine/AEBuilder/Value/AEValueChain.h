#pragma once
// Rewrites a chain of sums, differences, products, quotients and negations down its left (or
// only) operands in a loop, for the value rewriters of an aggregating query: a chain as deep as
// the parser accepts costs no stack, and each link's owning scope is worked out once.

#include "Support/PlatformAbstraction/SharedPtr.h"

#include <functional>

namespace Talvo
{
namespace SQLEngine
{
    class AEQueryScope;
    class AEValueExpr;

    /// The one query scope that in_expr's columns and proxies belong to, subqueries aside; null
    /// when there is none or more than one.
    AEQueryScope* AEUniqueOwnerOf(AEValueExpr* in_expr);

    /// Whether in_expr is an arithmetic operator or a negation.
    bool AEIsValueChainLink(const AEValueExpr* in_expr);

    /// The rewrite of the chain from in_top (a link, assertion), as recursion from the top would
    /// give it: the first link for which in_replaceLink (given the link and its unique owner)
    /// answers a value is replaced by it, and the operands below it are left alone; otherwise the
    /// bottom operand, then each right operand from the bottom up, are taken out, rewritten by
    /// in_rewrite and put back. The links stay the same nodes.
    Support::SharedPtr<AEValueExpr> AERewriteValueChain(
        AEValueExpr* in_top,
        const std::function<Support::SharedPtr<AEValueExpr>(AEValueExpr*, AEQueryScope*)>& in_replaceLink,
        const std::function<Support::SharedPtr<AEValueExpr>(AEValueExpr&)>& in_rewrite);
}
}
