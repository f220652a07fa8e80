#pragma once
// A query with a WITH clause: child 0 the clause, child 1 the query that may refer to its
// entries. Its columns are the query's.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Relational/AEWithClause.h"

namespace Talvo
{
namespace SQLEngine
{
    class AECommonTableExprScope : public AEBinaryExprT<AERelationalExpr, AEWithClause, AERelationalExpr,
                                                        Support::AutoPtr<AEWithClause>, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// A null clause or query throws SEInvalidArgumentException; both given are destroyed.
        AECommonTableExprScope(Support::AutoPtr<AEWithClause> in_withClause, Support::AutoPtr<AERelationalExpr> in_query,
                               talvo_uint32 in_scopeId);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AECommonTableExprScope* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_COMMON_TABLE_EXPR_SCOPE; }

        /// "AECommonTableExprScope " and the scope identifier.
        Support::talvo_wstring GetLogString() const override;

        talvo_uint16 GetColumnCount() const override;

        DSI::IColumn* GetColumn(talvo_uint16 in_index) override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        talvo_uint32 GetScopeIdentifier() const { return m_scopeId; }

    private:
        AECommonTableExprScope(const AECommonTableExprScope& in_other);

        talvo_uint32 m_scopeId;
    };
}
}
