#pragma once
// A scalar subquery: child 0 is its query; its type is that of the query's first column.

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
        /// A null query throws SEInvalidArgumentException.
        explicit AEValueSubQuery(Support::AutoPtr<AERelationalExpr> in_query);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEValueSubQuery* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_VALUE_SUBQUERY; }

        Support::talvo_wstring GetLogString() const override;

    private:
        AEValueSubQuery(const AEValueSubQuery& in_other);

    };
}
}
