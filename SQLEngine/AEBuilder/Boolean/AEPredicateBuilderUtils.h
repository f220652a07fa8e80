#pragma once
// What the predicate builders share.

#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class PSParseNode;

    /// The data-engine context of the scope's engine (none: assertion).
    DSIExtDataEngineContext& AEPredicateContextOf(const Support::SharedPtr<AEQueryScope>& in_scope);

    /// SEInvalidParseTreeException unless in_node has exactly in_count children of which the first
    /// in_present are neither missing nor null nodes.
    void AECheckPredicateChildren(PSParseNode* in_node, size_t in_count, size_t in_present);

    /// Whether a PS_NT_IS_OR_IS_NOT flag negates its predicate (another node: assertion).
    bool AEIsNegatingFlag(PSParseNode* in_flag);

    /// in_expr, under a NOT when in_negate.
    Support::AutoPtr<AEBooleanExpr> AENegateIf(bool in_negate, Support::AutoPtr<AEBooleanExpr> in_expr);
}
}
