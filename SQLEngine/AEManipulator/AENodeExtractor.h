#pragma once
// Cuts a conjunct out of the condition where it stands and mends the tree around the hole, so
// that the conjunct can be put elsewhere.

#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEAnd;
    class AEBooleanExpr;
    class AERelationalExpr;

    class AENodeExtractor
    {
    public:
        /// Takes in_filterToExtract, the left or right operand of the AND in_nodeToExtractFrom,
        /// out of it and puts the other operand in the AND's place (ExtractAnd); the AND is
        /// destroyed. Under an OR or a NOT nothing changes and the result is empty (no separable
        /// conjunct); any other node throws SEInvalidArgumentException. Null arguments, or a
        /// filter that is no operand of the AND, fail an assertion. Every refusal comes before
        /// anything changes.
        static Support::AutoPtr<AEBooleanExpr> ExtractFilterFromBooleanExpr(AEBooleanExpr* in_nodeToExtractFrom,
                                                                            AEBooleanExpr* in_filterToExtract);

        /// Puts the operand of in_andNode that remains (the right one when in_isRightRemaining)
        /// in in_andNode's place, the condition of a Select or a join or an operand of an AND, and
        /// destroys in_andNode with the other operand if it still holds one. Another parent throws
        /// SEInvalidOperationException before anything changes.
        static void ExtractAnd(AEAnd* in_andNode, bool in_isRightRemaining);

        /// Takes the whole condition of a join or a Select and leaves an optimized TRUE in its
        /// place; another node throws SEInvalidArgumentException, a null one fails an assertion.
        static Support::AutoPtr<AEBooleanExpr> ExtractFilterFromRelationalExpr(AERelationalExpr* in_nodeToExtractFrom);
    };
}
}
