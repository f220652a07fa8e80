#pragma once
// A value compared with ALL or ANY rows of a subquery. The type of the comparison, folded over
// the subquery's columns, and its column metadata are worked out once, when the node is made.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SEDefinitions.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEQuantifiedComparison
        : public AEBinaryExprT<AEBooleanExpr, AEValueList, AERelationalExpr, Support::AutoPtr<AEValueList>,
                               Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// A null operand destroys both and throws SEInvalidArgumentException. A query without
        /// columns throws AEInvalidAetException; the metadata's SQL errors (a binary value or
        /// column, types without a common one, collations that cannot be combined) destroy the
        /// operands with the node.
        AEQuantifiedComparison(DSIExtDataEngineContext* in_context, SEComparisonType in_op,
                               SEQuantifierType in_quantifier, Support::AutoPtr<AEValueList> in_left,
                               Support::AutoPtr<AERelationalExpr> in_subquery);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEQuantifiedComparison* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_BX_QUANTIFIED_COMPARISON; }

        /// "AEQuantifiedComparison: " and the operator's name.
        Support::talvo_wstring GetLogString() const override;

        bool IsPredicate() const override { return true; }

        AEQuantifiedComparison* GetAsQuantifiedComparison() override { return this; }
        const AEQuantifiedComparison* GetAsQuantifiedComparison() const override { return this; }

        SEComparisonType GetComparisonOp() const { return m_op; }

        SEQuantifierType GetQuantifierType() const { return m_quantifier; }

        /// The operator, quantifier and node type.
        bool IsEqual(const AENode* in_another) const override;

        /// The precision of in_type over the query's columns and the tested value.
        talvo_int16 ComputeCoercedPrecision(talvo_int16 in_type) const;

        /// The scale of in_type at in_precision over the query's columns and the tested value.
        talvo_int16 ComputeCoercedScale(talvo_int16 in_type, talvo_int16 in_precision) const;

    private:
        AEQuantifiedComparison(const AEQuantifiedComparison& in_other);

        /// The subquery's query.
        AERelationalExpr& GetQuery() const;

        /// The tested value.
        AEValueExpr& GetTestedValue() const;

        void InitializeMetadata();

        // Not owned; read only while the metadata is worked out.
        DSIExtDataEngineContext* m_context;
        SEComparisonType m_op;
        SEQuantifierType m_quantifier;
    };
}
}
