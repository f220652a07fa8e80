#pragma once
// Builds the conditional values: searched and simple CASE, and COALESCE, NULLIF and IF, which
// become searched CASE nodes.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AECaseExprBuilder : public AEBuilderBaseT<AEValueExpr, Support::SharedPtr<AEValueExpr>>
    {
    public:
        explicit AECaseExprBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    private:
        void BuildSearchedCase(PSNonTerminalParseNode& in_node);
        void BuildSimpleCase(PSNonTerminalParseNode& in_node);

        /// COALESCE(a1, ..., an): CASE WHEN NOT (a1 IS NULL) THEN a1 ... END.
        void BuildCoalesce(PSNonTerminalParseNode& in_node);

        /// NULLIF(a, b): CASE WHEN a = b THEN NULL ELSE a END.
        void BuildNullIf(PSNonTerminalParseNode& in_node);

        /// IF(c, x, y): CASE WHEN c THEN x ELSE y END.
        void BuildIf(PSNonTerminalParseNode& in_node);

        /// The value of an ELSE clause, or none when the clause is absent.
        Support::SharedPtr<AEValueExpr> BuildElseValue(PSParseNode* in_elseClause);
    };
}
}
