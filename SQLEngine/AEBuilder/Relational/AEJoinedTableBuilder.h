#pragma once
// Builds a joined table of a FROM clause: CROSS JOIN into an AECrossJoin, INNER, LEFT, RIGHT and
// FULL joins with their ON conditions into an AEJoin; the {oj ...} escape adds nothing.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/Parser/PSTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class PSNonTerminalParseNode;

    class AEJoinedTableBuilder : public AEBuilderBaseT<AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// The scope of the query whose FROM clause holds the join; an empty one throws
        /// SEInvalidArgumentException.
        explicit AEJoinedTableBuilder(Support::SharedPtr<AEQueryScope> in_scope);

        /// Joins nested in either operand are built from a work list, not by recursion, so a
        /// chain as long as the parser accepts builds on a small stack. The operands that are no
        /// join go to the table-reference builder, which registers them with the scope.
        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

        /// The join type of an INNER, LEFT, RIGHT or FULL join node; another type throws
        /// SEInvalidArgumentException.
        static AEJoinType TranslateJoinType(PSNonTerminalType in_type);

    private:
        /// The join node itself, under any {oj ...} around it, with its children checked.
        static PSNonTerminalParseNode* JoinNodeOf(PSParseNode* in_node);

        /// An operand that is no join: a table, a derived table, PIVOT or UNPIVOT.
        Support::AutoPtr<AERelationalExpr> BuildOperand(PSParseNode* in_node);

        /// The join of in_node over its built operands, with its ON condition.
        Support::AutoPtr<AERelationalExpr> BuildJoin(PSNonTerminalParseNode* in_node,
                                                     Support::AutoPtr<AERelationalExpr> in_left,
                                                     Support::AutoPtr<AERelationalExpr> in_right);
    };
}
}
