#pragma once
// Builds the select list of one query specification: a star or a qualified star becomes one
// column per column, every other item a value, renamed where AS names it.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/AEColumnIterator.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESelectListBuilder : public AEBuilderBaseT<AEValueList, Support::AutoPtr<AEValueList>>
    {
    public:
        explicit AESelectListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    private:
        void BuildStarColumns(PSParseNode* in_node);
        void BuildSelListItem(PSParseNode* in_node);
        void ConstructColumns(AEColumnIterator in_iterator);
        Support::SharedPtr<AEValueExpr> BuildDerivedColumn(PSParseNode* in_node);
    };
}
}
