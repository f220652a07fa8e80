#pragma once
// Builds EXISTS over a subquery of any number of columns.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Boolean/AEExistsPredicate.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEExistsPredicateBuilder : public AEBuilderBaseT<AEExistsPredicate, Support::AutoPtr<AEExistsPredicate>>
    {
    public:
        explicit AEExistsPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
    };
}
}
