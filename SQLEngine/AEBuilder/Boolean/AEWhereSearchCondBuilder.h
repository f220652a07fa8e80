#pragma once
// Builds the condition of a WHERE clause.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEWhereSearchCondBuilder : public AEBuilderBaseT<AEBooleanExpr, Support::AutoPtr<AEBooleanExpr>>
    {
    public:
        explicit AEWhereSearchCondBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        /// A node other than a WHERE clause with one present child: SEInvalidParseTreeException.
        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
    };
}
}
