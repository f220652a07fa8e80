#pragma once
// Stands for an expression that a query scope computes once (an aggregate, a grouping
// expression): it answers from the expression until its relational node is set, and from that
// node's column afterwards.

#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AERelationalExpr;
    class SEMaterializedRelation;

    class AEProxyColumn : public AETerminalExprT<AEValueExpr>
    {
    public:
        /// A null scope fails an assertion; a null expression, or a column number not below
        /// in_relExpr's column count, throws SEInvalidArgumentException. in_relExpr is not owned
        /// and may be null.
        AEProxyColumn(Support::SharedPtr<AEValueExpr> in_refVal, Support::SharedPtr<AEQueryScope> in_qsResolved,
                      AERelationalExpr* in_relExpr, talvo_uint16 in_colNum);

        ~AEProxyColumn() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Keeps the scope, the relational node and the column number; no expression and no
        /// materialized relation.
        AEProxyColumn* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_PROXY_COLUMN; }

        /// Without a relational node, throws SELogicErrorException.
        Support::talvo_wstring GetLogString() const override;

        AEProxyColumn* GetAsProxyColumn() override { return this; }
        const AEProxyColumn* GetAsProxyColumn() const override { return this; }

        /// The expression, then the relational node, each even when null.
        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        /// The same relational node and column number; a proxy without both fails an assertion.
        bool IsEqual(const AENode* in_another) const override;

        /// The relational node's column once the node is set (without a column number,
        /// SELogicErrorException), the expression before; null in a copy without a node.
        DSI::IColumn* GetColumn() const;

        /// Null in a copy.
        AEValueExpr* GetRefVal() const { return m_refVal.Get(); }

        Support::SharedPtr<AEQueryScope> GetQueryScopeResolved() const { return m_qsResolved; }

        AERelationalExpr* GetRelationalExpr() const { return m_relExpr; }

        void SetRelationalExpr(AERelationalExpr* in_relExpr) { m_relExpr = in_relExpr; }

        talvo_uint16 GetColumnNum() const { return m_colNum; }

        SEMaterializedRelation* GetMaterializedRelationalExpr() const
        {
            return m_materializedRelationalExpr;
        }

        void SetMaterializedRelationalExpr(SEMaterializedRelation* in_relation)
        {
            m_materializedRelationalExpr = in_relation;
        }

        /// Forgets the materialized relation, as before materializing.
        void ClearMaterializedRelationalExpr() { m_materializedRelationalExpr = nullptr; }

        // Each asks GetColumn(); a copy without a relational node throws SELogicErrorException.
        void GetLabel(Support::talvo_wstring& out_label) const override;
        Support::talvo_wstring GetBaseName() const override;
        void GetName(Support::talvo_wstring& out_name) const override;
        Support::talvo_wstring GetBaseTableName() const override;
        void GetTableName(Support::talvo_wstring& out_tableName) const override;
        void GetCatalogName(Support::talvo_wstring& out_catalogName) const override;
        void GetSchemaName(Support::talvo_wstring& out_schemaName) const override;
        talvo_int32 GetUpdatable() const override;
        talvo_int32 GetSearchable() const override;
        bool IsAutoUnique() const override;
        bool IsCaseSensitive() const override;
        DSI::DSINullable IsNullable() const override;
        bool IsUnnamed() const override;
        bool IsSortable() const override;
        talvo_int32 GetCollatingCoercibility() const override;
        Support::SharedPtr<DSI::ICollation> GetCollation() const override;
        Support::SqlTypeMetadata* GetMetadata() const override;
        DSI::DSIColumnMetadata* GetColumnMetadata() const override;

    private:
        AEProxyColumn(const AEProxyColumn& in_other);

        // GetColumn(), or SELogicErrorException when there is none.
        DSI::IColumn& Proxied() const;

        Support::SharedPtr<AEQueryScope> m_qsResolved;
        // Not owned.
        SEMaterializedRelation* m_materializedRelationalExpr;
        Support::SharedPtr<AEValueExpr> m_refVal;
        // Not owned.
        AERelationalExpr* m_relExpr;
        talvo_uint16 m_colNum;
    };
}
}
