#pragma once
// WHEN value THEN value, a clause of a simple CASE, with the type in which the CASE compares its
// operand with the WHEN value.

#include "SQLEngine/AETree/Value/AEWhenClauseT.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESimpleWhenClause : public AEWhenClauseT<AEValueExpr, Support::SharedPtr<AEValueExpr>>
    {
    public:
        /// Either operand null throws SEInvalidArgumentException.
        AESimpleWhenClause(Support::SharedPtr<AEValueExpr> in_whenValue, Support::SharedPtr<AEValueExpr> in_thenValue);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Without a comparison type: the CASE that holds the copy gives it one.
        AESimpleWhenClause* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_SIMPLE_WHEN_CLAUSE; }

        Support::talvo_wstring GetLogString() const override;

        AESimpleWhenClause* GetAsSimpleWhenClause() override { return this; }
        const AESimpleWhenClause* GetAsSimpleWhenClause() const override { return this; }

        /// Keeps the address, not a copy; for the CASE that owns the type.
        void SetComparisonMetadata(const Support::SqlTypeMetadata& in_metadata) { m_comparisonMetadata = &in_metadata; }

        /// Throws SEInvalidOperationException before the CASE has set it.
        const Support::SqlTypeMetadata* GetComparisonMetadata() const;

    private:
        AESimpleWhenClause(const AESimpleWhenClause& in_other);

        // Owned by the simple CASE that holds the clause.
        const Support::SqlTypeMetadata* m_comparisonMetadata;
    };
}
}
