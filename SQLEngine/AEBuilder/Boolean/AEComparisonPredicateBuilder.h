#pragma once
// Builds a comparison of two row value lists.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEComparisonPredicateBuilder : public AEBuilderBaseT<AEComparison, Support::AutoPtr<AEComparison>>
    {
    public:
        explicit AEComparisonPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
    };
}
}
