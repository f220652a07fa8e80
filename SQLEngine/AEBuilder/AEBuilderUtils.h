#pragma once
// What several builders share.

#include "SQLEngine/AEBuilder/AEQueryScope.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class PSNonTerminalParseNode;

    /// Refuses a path whose builder is not available yet: SEInvalidOperationException naming it.
    [[noreturn]] void AERefuseUnbuiltPath(const char* in_builder);

    /// TOP or LIMIT over the sorted in_relExpr, with in_queryScope's sort specifications and
    /// visible-column count; a limit node of another kind: SEInvalidParseTreeException.
    Support::AutoPtr<AERelationalExpr> BuildTopNSortNode(PSNonTerminalParseNode* in_selLimitNode,
                                                         Support::AutoPtr<AERelationalExpr> in_relExpr,
                                                         Support::SharedPtr<AEQueryScope> in_queryScope);
}
}
