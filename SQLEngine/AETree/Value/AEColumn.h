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
    class AERelationalExpr;

    class AEColumn : public AETerminalExprT<AEValueExpr>
    {
    public:
        /// The relation is not owned; the metadata is that of its column. A column of a relation
        /// registers with it, and deregisters when it is destroyed first.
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

        /// The relation tells the column that it is being destroyed; from then on the column
        /// neither deregisters from it nor asks it anything. Another relation's notice changes
        /// nothing.
        void NotifyNamedRelationDestroyed(AERelationalExpr* in_relation);

        talvo_uint16 GetColumnNum() const { return m_columnNum; }

        const Support::SharedPtr<AEQueryScope>& GetQueryScopeResolved() const { return m_scope; }

        /// The same relation and column number.
        bool IsEqual(const AENode* in_another) const override;

    private:
        AEColumn(const AEColumn& in_other);

        // Registers with m_relation when there is one.
        void Register();

        AENamedRelationalExpr* m_relation;
        // Registered with a live m_relation.
        bool m_hasNamedRelation;
        talvo_uint16 m_columnNum;
        Support::SharedPtr<AEQueryScope> m_scope;
    };
}
}
