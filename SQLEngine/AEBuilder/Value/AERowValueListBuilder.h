#pragma once
// Builds a row value list, a parenthesised list of values, into one value list in written order.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
    class AERowValueListBuilder : public AEBuilderBaseT<AEValueList, Support::AutoPtr<AEValueList>>
    {
    public:
        explicit AERowValueListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        /// A node of another kind than a row value list fails an assertion.
        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
    };
}
}
