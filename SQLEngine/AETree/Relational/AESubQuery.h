#pragma once
// A subquery as a relation: child 0 is its query, whose columns it presents.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESubQuery : public AEUnaryExprT<AERelationalExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        explicit AESubQuery(Support::AutoPtr<AERelationalExpr> in_query);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AESubQuery* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_SUBQUERY; }

        Support::talvo_wstring GetLogString() const override;

        talvo_uint16 GetColumnCount() const override;

        DSI::IColumn* GetColumn(talvo_uint16 in_index) override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        bool IsUnaryRelationalExpr() const override { return true; }

    private:
        AESubQuery(const AESubQuery& in_other) : AEUnaryExprT(in_other) {}
    };
}
}
