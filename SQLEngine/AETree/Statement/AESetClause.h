#pragma once
// One assignment of a SET list: column = value. Shared, like the value nodes.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "Support/PlatformAbstraction/UnsafeSharedObjectT.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESetClause
        : public Support::UnsafeSharedObjectT<
              AEBinaryExprT<AENode, AEColumn, AEValueExpr, Support::SharedPtr<AEColumn>, Support::SharedPtr<AEValueExpr>>>
    {
    public:
        /// A null column or value throws SEInvalidArgumentException. A numeric literal takes the
        /// column's numeric type; a pair the comparison table lacks raises
        /// SE_ERR_INCOMP_BINARY_OPERAND_TYPES.
        AESetClause(Support::SharedPtr<AEColumn> in_column, Support::SharedPtr<AEValueExpr> in_value);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Copies column and value as they are; nothing is retyped again.
        AESetClause* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_SET_CLAUSE; }

        Support::talvo_wstring GetLogString() const override;

        AESetClause* GetAsSetClause() override { return this; }
        const AESetClause* GetAsSetClause() const override { return this; }

    private:
        AESetClause(const AESetClause& in_other);
    };
}
}
