#pragma once
// Builds IS [NOT] NULL over a row value list: a null predicate, under a NOT for IS NOT NULL.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENullPredicateBuilder : public AEBuilderBaseT<AEBooleanExpr, Support::AutoPtr<AEBooleanExpr>>
    {
    public:
        explicit AENullPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
    };
}
}
