#pragma once
// A column reference: the named relation that resolved it, its number there and the
// query scope that resolved it.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENamedRelationalExpr;
    class AEQueryScope;

    class AEColumn : public AETerminalExprT<AEValueExpr>
    {
    public:
        /// The relation is not owned; the metadata is that of its column.
        AEColumn(AENamedRelationalExpr* in_relation, talvo_uint16 in_columnNum,
                 const Support::SharedPtr<AEQueryScope>& in_scope, Support::AutoPtr<Support::SqlTypeMetadata> in_metadata, Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata);

        ~AEColumn() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEColumn* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_COLUMN; }

        Support::talvo_wstring GetLogString() const override;

        AEColumn* GetAsColumn() override { return this; }
        const AEColumn* GetAsColumn() const override { return this; }

        AENamedRelationalExpr* GetNamedRelationalExpr() const { return m_relation; }

        talvo_uint16 GetColumnNum() const { return m_columnNum; }

        const Support::SharedPtr<AEQueryScope>& GetQueryScopeResolved() const { return m_scope; }

        /// The same relation and column number.
        bool IsEqual(const AENode* in_another) const override;

    private:
        AEColumn(const AEColumn& in_other);

        AENamedRelationalExpr* m_relation;
        talvo_uint16 m_columnNum;
        Support::SharedPtr<AEQueryScope> m_scope;
    };
}
}
