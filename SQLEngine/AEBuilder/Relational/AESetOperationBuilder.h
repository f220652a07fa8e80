#pragma once
// Builds UNION, EXCEPT and INTERSECT [ALL] over two query expressions whose columns agree in
// number and convert pairwise. A chain of set operations is built down its left operands in a
// loop, so a chain as long as the parser accepts needs no stack per operation.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class PSNonTerminalParseNode;

    class AESetOperationBuilder : public AEBuilderBaseT<AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// in_newScope as for the relational-expression builder: the left operand's query
        /// specification gets a child scope only with it; the right one's always does.
        AESetOperationBuilder(Support::SharedPtr<AEQueryScope> in_queryScope, bool in_newScope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

        /// After Build: whether an operand refers to columns of an enclosing query.
        bool IsQueryCorrelated() const { return m_isCorrelated; }

        /// Whether the node is a UNION, EXCEPT or INTERSECT, with or without ALL.
        static bool IsSetOperation(PSParseNode* in_node);

    private:
        void Combine(PSParseNode* in_node, Support::AutoPtr<AERelationalExpr> in_left);

        bool m_isNewScope;
        bool m_isCorrelated;
    };
}
}
