#pragma once
// Builds [NOT] IN: a row value list tested against a list of values or a one-column subquery, under
// a NOT for NOT IN.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEInPredicateBuilder : public AEBuilderBaseT<AEBooleanExpr, Support::AutoPtr<AEBooleanExpr>>
    {
    public:
        explicit AEInPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
    };
}
}
