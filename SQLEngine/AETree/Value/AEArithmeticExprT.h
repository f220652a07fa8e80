#pragma once
// What the four arithmetic nodes share: their node type, and the type computation with their
// result-type table when they are made and when their metadata is updated.

#include "SQLEngine/AETree/Value/AEBinaryValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    template <AENodeType TYPE, AELookupTableCode CODE>
    class AEArithmeticExprT : public AEBinaryValueExpr
    {
    public:
        using AENode::UpdateMetadata;

        AENodeType GetNodeType() const override { return TYPE; }

        /// Recomputes the type when the table gives the operands' present types another one; a
        /// concatenation's always.
        void UpdateMetadata(DSIExtDataEngineContext&) override
        {
            if (IsConcatenation())
            {
                InitializeConcatenationMetadata();
                return;
            }
            DoUpdateMetadata(CODE);
        }

    protected:
        AEArithmeticExprT(ICoercionHandler* in_handler, Support::SharedPtr<AEValueExpr> in_left,
                          Support::SharedPtr<AEValueExpr> in_right, bool in_isConcatenation = false)
            : AEBinaryValueExpr(in_handler, std::move(in_left), std::move(in_right), in_isConcatenation)
        {
            if (in_isConcatenation)
            {
                InitializeNewConcatenation();
            }
            else
            {
                InitializeNewNode(CODE);
            }
        }

        /// The metadata is copied, not computed again.
        AEArithmeticExprT(const AEArithmeticExprT& in_other) : AEBinaryValueExpr(in_other) {}
    };
}
}
