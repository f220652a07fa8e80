#pragma once
// What several builders share.

#include "SQLEngine/AEBuilder/AEQueryScope.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <cstddef>

namespace Talvo
{
namespace DSI
{
    class IColumn;
}

namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class ICoercionHandler;
    class PSNonTerminalParseNode;
    class PSParseNode;

    /// Refuses a path whose builder is not available yet: SEInvalidOperationException naming it.
    [[noreturn]] void AERefuseUnbuiltPath(const char* in_builder);

    /// The context of the scope's data engine; a scope without either fails an assertion.
    DSIExtDataEngineContext* AEGetContext(const AEQueryScope& in_scope);

    /// The coercion handler of the scope's data engine, which types operators and CASE.
    ICoercionHandler* AEGetCoercionHandler(const AEQueryScope& in_scope);

    /// Refuses a statement whose tree is deeper than in_levels, with the parser's
    /// "StatementNestedTooDeeply".
    [[noreturn]] void AERaiseNestedTooDeeply(size_t in_levels);

    /// Stack that a build leaves for the work below its deepest query.
    constexpr size_t AE_BUILD_STACK_RESERVE = 256 * 1024;

    /// Held while a query expression is built: one level of the thread's query nesting. A level
    /// that would leave less than AE_BUILD_STACK_RESERVE of the stack refuses the statement as
    /// nested too deeply, naming the levels reached.
    class AEQueryNestingLevel
    {
    public:
        AEQueryNestingLevel();

        ~AEQueryNestingLevel();

    private:
        AEQueryNestingLevel(const AEQueryNestingLevel&) = delete;
        AEQueryNestingLevel& operator=(const AEQueryNestingLevel&) = delete;
    };

    /// TOP or LIMIT over the sorted in_relExpr, with in_queryScope's sort specifications and
    /// visible-column count; a limit node of another kind: SEInvalidParseTreeException.
    Support::AutoPtr<AERelationalExpr> BuildTopNSortNode(PSNonTerminalParseNode* in_selLimitNode,
                                                         Support::AutoPtr<AERelationalExpr> in_relExpr,
                                                         Support::SharedPtr<AEQueryScope> in_queryScope);

    /// The column a column definition of a native query, or a RETURNING clause, declares, made
    /// by the engine's column factory (which refuses a type it does not know); the caller owns it.
    Support::AutoPtr<DSI::IColumn> CreateColumn(PSParseNode* in_node, AEQueryScope& in_scope);
}
}
