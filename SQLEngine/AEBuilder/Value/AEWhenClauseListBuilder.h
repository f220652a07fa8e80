#pragma once
// Builds the WHEN clauses of a searched or a simple CASE, in written order.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Parser/PSTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEWhenClauseListBuilder : public AEBuilderBaseT<AEValueList, Support::AutoPtr<AEValueList>>
    {
    public:
        explicit AEWhenClauseListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    private:
        /// Each child must be a clause of in_clauseType.
        void BuildWhenClauseList(PSNonTerminalParseNode& in_node, PSNonTerminalType in_clauseType);

        /// WHEN condition THEN value.
        Support::SharedPtr<AEValueExpr> BuildSearchedWhenClauseListItem(PSParseNode& in_clause);

        /// WHEN value THEN value.
        Support::SharedPtr<AEValueExpr> BuildSimpleWhenClauseListItem(PSParseNode& in_clause);
    };
}
}
