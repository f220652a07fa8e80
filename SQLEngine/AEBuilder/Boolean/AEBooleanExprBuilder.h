#pragma once
// Builds any search condition: AND, OR and NOT over the predicates, each predicate by its own
// builder. A conjunction standing left is moved to the right-hand operand.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class PSNonTerminalParseNode;

    class AEBooleanExprBuilder : public AEBuilderBaseT<AEBooleanExpr, Support::AutoPtr<AEBooleanExpr>>
    {
    public:
        explicit AEBooleanExprBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    private:
        /// AND, OR and NOT down to their predicates, nested as deep as the parser allows: walked
        /// from a work list, not by recursion.
        void BuildConnectives(PSNonTerminalParseNode* in_node);

        /// One predicate by its builder; another kind of node: SEInvalidParseTreeException.
        Support::AutoPtr<AEBooleanExpr> BuildPredicate(PSParseNode* in_node);
    };
}
}
