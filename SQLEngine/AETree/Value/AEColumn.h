#pragma once
// A column reference: one result column of a named relation, which answers every column query.
// The column registers with its relation and is told when the relation goes first; once the tree
// is materialized, a join that now supplies the column gives its type and flags.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENamedRelationalExpr;
    class AERelationalExpr;
    class SEMaterializedRelation;

    class AEColumn : public AETerminalExprT<AEValueExpr>
    {
    public:
        /// A resolved name; an invalid information throws SEInvalidArgumentException.
        explicit AEColumn(AEColumnInfo& in_info);

        /// Column in_column of in_relation, without a scope; a null relation throws
        /// SEInvalidArgumentException.
        AEColumn(AENamedRelationalExpr* in_relation, talvo_uint16 in_column);

        /// The same, resolved in in_scope.
        AEColumn(AENamedRelationalExpr* in_relation, talvo_uint16 in_column, Support::SharedPtr<AEQueryScope> in_scope);

        /// Deregisters from a relation still alive.
        ~AEColumn() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Registers with the source's relation while that is alive; the clone validator moves the
        /// copy to the copied relation.
        AEColumn* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_COLUMN; }

        /// "AEColumn: " and the quoted catalog, schema and table names of the relation that are
        /// not empty, each followed by ".", then the quoted column name.
        Support::talvo_wstring GetLogString() const override;

        AEColumn* GetAsColumn() override { return this; }
        const AEColumn* GetAsColumn() const override { return this; }

        /// The named relation.
        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        /// The same named relation and column number, and the same materialized relation and
        /// column number there.
        bool IsEqual(const AENode* in_another) const override;

        /// The column this reference stands for: the materialized join's when a join supplies it,
        /// the named relation's otherwise. Not owned. A column whose relation is gone and that no
        /// join supplies throws SELogicErrorException.
        DSI::IColumn* GetColumn() const;

        AENamedRelationalExpr* GetNamedRelationalExpr() const { return m_colInfo.GetNamedRelationalExpr(); }

        /// Moves the registration to in_relation; the column numbers stay.
        void SetNamedRelationalExpr(AENamedRelationalExpr* in_relation);

        /// The number in the materialized relation when one is recorded, in the named one
        /// otherwise; SetColumnNum writes the same one.
        talvo_uint16 GetColumnNum() const;
        void SetColumnNum(talvo_uint16 in_column);

        /// The number in the named relation, also once a join that supplies the column numbers
        /// it otherwise.
        talvo_uint16 GetColumnNumInNamedRelation() const { return m_colInfo.GetColumnNumberInNamedRelationalExpr(); }

        /// The resolving scope; a column without one fails an assertion.
        Support::SharedPtr<AEQueryScope> GetQueryScopeResolved() const;

        bool IsOuterRef() const { return m_colInfo.IsOuterRef(); }

        /// Not owned, not checked.
        SEMaterializedRelation* GetMaterializedRelationalExpr() const
        {
            return m_colInfo.GetMaterializedRelationalExpr();
        }
        void SetMaterializedRelationalExpr(SEMaterializedRelation* in_relation);

        /// Forgets the materialized relation and the column number there, as before materializing.
        void ClearMaterializedRelationalExpr();

        /// The relation tells the column that it is being destroyed; from then on the column
        /// neither deregisters from it nor asks it anything. Another relation's notice changes
        /// nothing.
        void NotifyNamedRelationDestroyed(AERelationalExpr* in_relation);

        // The names come from the named relation's column while it is alive, from GetColumn()
        // afterwards; every other query from GetColumn().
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
        AEColumn(const AEColumn& in_other);

        // Registers with the named relation.
        void Register();

        // The named relation's column while it is alive, GetColumn() afterwards.
        DSI::IColumn* GetNameColumn() const;

        // The columns that answer the names and the other queries: where GetNameColumn() or
        // GetColumn() is itself a column reference (the column of a derived table), the one it
        // asks in turn, so derived tables nested to any depth answer without recursion.
        DSI::IColumn* NamingColumn() const;
        DSI::IColumn* AnsweringColumn() const;

        AEColumnInfo m_colInfo;
        // Registered with a live named relation.
        bool m_hasNamedRelation;
    };
}
}
