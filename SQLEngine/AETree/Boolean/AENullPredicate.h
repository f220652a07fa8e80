#pragma once
// IS NULL over a value list; IS NOT NULL is a NOT over it. Its type is that of the tested value.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENullPredicate : public AEUnaryExprT<AEBooleanExpr, AEValueList, Support::AutoPtr<AEValueList>>
    {
    public:
        /// A null list throws SEInvalidArgumentException.
        explicit AENullPredicate(Support::AutoPtr<AEValueList> in_operand);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AENullPredicate* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_BX_NULL; }

        Support::talvo_wstring GetLogString() const override;

        bool IsPredicate() const override { return true; }

        AENullPredicate* GetAsNullPredicate() override { return this; }
        const AENullPredicate* GetAsNullPredicate() const override { return this; }

        /// The type of the first tested value, whatever was set on the node; null while the
        /// node has no values.
        Support::SqlTypeMetadata* GetMetadata() const override;

    private:
        AENullPredicate(const AENullPredicate& in_other) : AEUnaryExprT(in_other) {}
    };
}
}
