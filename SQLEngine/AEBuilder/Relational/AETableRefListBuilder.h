#pragma once
// Builds a FROM list into one relation: the references cross-joined left-deep, in written order.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class PSNonTerminalParseNode;

    class AETableRefListBuilder : public AEBuilderBaseT<AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// Each reference registers with in_scope before the next one is built. An empty scope
        /// throws SEInvalidArgumentException.
        explicit AETableRefListBuilder(Support::SharedPtr<AEQueryScope> in_scope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
    };
}
}
