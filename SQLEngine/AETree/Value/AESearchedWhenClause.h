#pragma once
// WHEN condition THEN value, a clause of a searched CASE.

#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Value/AEWhenClauseT.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESearchedWhenClause : public AEWhenClauseT<AEBooleanExpr, Support::AutoPtr<AEBooleanExpr>>
    {
    public:
        /// Either operand null throws SEInvalidArgumentException.
        AESearchedWhenClause(Support::AutoPtr<AEBooleanExpr> in_condition, Support::SharedPtr<AEValueExpr> in_thenValue);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AESearchedWhenClause* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_SEARCHED_WHEN_CLAUSE; }

        Support::talvo_wstring GetLogString() const override;

        AESearchedWhenClause* GetAsSearchedWhenClause() override { return this; }
        const AESearchedWhenClause* GetAsSearchedWhenClause() const override { return this; }

    private:
        AESearchedWhenClause(const AESearchedWhenClause& in_other);
    };
}
}
