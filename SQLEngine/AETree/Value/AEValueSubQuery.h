#pragma once
// A scalar subquery: child 0 is its query; its value is the query's first column, whose type and
// nullability, collation and coercibility it takes once, when built.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEValueSubQuery : public AEUnaryExprT<AEValueExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// A null query throws SEInvalidArgumentException; a query without columns fails an
        /// assertion. Marks what may be cached: the whole query when it is not correlated, only
        /// its tables when it is.
        AEValueSubQuery(Support::AutoPtr<AERelationalExpr> in_operand, bool in_isCorrelated);

        ~AEValueSubQuery() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEValueSubQuery* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_VALUE_SUBQUERY; }

        Support::talvo_wstring GetLogString() const override;

        /// The subquery refers to columns of an enclosing query.
        bool IsCorrelated() const { return m_isCorrelated; }

    private:
        AEValueSubQuery(const AEValueSubQuery& in_other);

        bool m_isCorrelated;
    };
}
}
