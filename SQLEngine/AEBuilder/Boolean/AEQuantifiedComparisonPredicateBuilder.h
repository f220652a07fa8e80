#pragma once
// Builds a comparison with ALL or ANY rows of a one-column subquery.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEQuantifiedComparisonPredicateBuilder : public AEBuilderBaseT<AEQuantifiedComparison, Support::AutoPtr<AEQuantifiedComparison>>
    {
    public:
        explicit AEQuantifiedComparisonPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
    };
}
}
