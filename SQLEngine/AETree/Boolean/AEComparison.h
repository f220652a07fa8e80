#pragma once
// Two value lists compared with an operator. The type the first pair is compared in, and the
// comparison's column metadata, are worked out once, when the node is made.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SEDefinitions.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEComparison : public AEBinaryExprT<AEBooleanExpr, AEValueList, AEValueList, Support::AutoPtr<AEValueList>,
                                              Support::AutoPtr<AEValueList>>
    {
    public:
        /// A null list destroys both and throws SEInvalidArgumentException; the metadata's errors
        /// (binary operands, types without a common one, collations that cannot be combined)
        /// destroy the operands with the node.
        AEComparison(DSIExtDataEngineContext* in_context, SEComparisonType in_op, Support::AutoPtr<AEValueList> in_left,
                     Support::AutoPtr<AEValueList> in_right);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEComparison* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_BX_COMPARISON; }

        /// "AEComparison: " and the operator's name.
        Support::talvo_wstring GetLogString() const override;

        bool IsPredicate() const override { return true; }

        AEComparison* GetAsComparison() override { return this; }
        const AEComparison* GetAsComparison() const override { return this; }

        SEComparisonType GetComparisonOp() const { return m_op; }

        /// Turns the operator into its negation; the metadata stays.
        void Negate();

        /// The same operator over equivalent lists, or the mirrored operator over the lists
        /// crossed: a < b is equivalent to b > a.
        bool IsEquivalent(const AENode* in_another) const override;

        /// The same node type and operator. Inside a larger tree comparisons are matched by this,
        /// so only the plain form of a comparison matches there.
        bool IsEqual(const AENode* in_another) const override;

    private:
        AEComparison(const AEComparison& in_other);

        void InitializeMetadata();

        // Not owned; read only while the metadata is worked out.
        DSIExtDataEngineContext* m_context;
        SEComparisonType m_op;
    };
}
}
