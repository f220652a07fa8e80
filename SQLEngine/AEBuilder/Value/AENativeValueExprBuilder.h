#pragma once
// Builds a native value expression: back-end text with a declared result type and optional
// passed values, which the data engine decides whether it can evaluate.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENativeValueExprBuilder : public AEBuilderBaseT<AEValueExpr, Support::SharedPtr<AEValueExpr>>
    {
    public:
        explicit AENativeValueExprBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        /// A node of another kind than a native value fails an assertion.
        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    private:
        void BuildNativeValueExpr(PSNonTerminalParseNode* in_node);
    };
}
}
