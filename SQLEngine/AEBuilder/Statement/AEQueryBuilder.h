#pragma once
// Builds a query statement in a fresh top-level scope, with the top-level ORDER BY, TOP and LIMIT.

#include "SQLEngine/AEBuilder/Statement/AEStatementBuilderBase.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class PSNonTerminalParseNode;

    class AEQueryBuilder : public AEStatementBuilderBase
    {
    public:
        explicit AEQueryBuilder(DSIExtSqlDataEngine* in_dataEngine) : AEStatementBuilderBase(in_dataEngine) {}

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

        /// A select with ORDER BY, its query specification built in in_scope itself; a shape other
        /// than the select and one ORDER BY of one list: SEInvalidParseTreeException.
        static Support::AutoPtr<AERelationalExpr> BuildTopLevelSelectStatement(
            PSNonTerminalParseNode& in_node, const Support::SharedPtr<AEQueryScope>& in_scope);
    };
}
}
