#pragma once
// Builds [NOT] BETWEEN as two comparisons: x >= low AND x <= high, or x < low OR x > high for NOT
// BETWEEN. The tested operand is built once for each comparison.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEBetweenPredicateBuilder : public AEBuilderBaseT<AEBooleanExpr, Support::AutoPtr<AEBooleanExpr>>
    {
    public:
        explicit AEBetweenPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

        /// AND(GE(in_operand, in_lower), LE(in_operandCopy, in_upper)) as the result.
        void DoRegularTranslation(Support::AutoPtr<AEValueList> in_operand, Support::AutoPtr<AEValueList> in_operandCopy,
                                  Support::AutoPtr<AEValueList> in_lower, Support::AutoPtr<AEValueList> in_upper);

        /// OR(LT(in_operand, in_lower), GT(in_operandCopy, in_upper)) as the result.
        void DoDeMorgansTranslation(Support::AutoPtr<AEValueList> in_operand,
                                    Support::AutoPtr<AEValueList> in_operandCopy,
                                    Support::AutoPtr<AEValueList> in_lower, Support::AutoPtr<AEValueList> in_upper);
    };
}
}
