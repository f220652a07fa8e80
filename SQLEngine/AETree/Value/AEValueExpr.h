#pragma once
// The base of value expressions: a node, a column described by its type and column metadata, and
// a reference-counted object. The metadata is set when the node is made and copied by clones.

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/IColumn.h"
#include "SQLEngine/AETree/AENode.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <functional>
#include <initializer_list>

namespace Talvo
{
namespace SQLEngine
{
    class AEAggrFunction;
    class AEBinaryValueExpr;
    class AEBooleanValueExpr;
    class AEColumn;
    class AECountStarAggrFunction;
    class AECustomAggregateFn;
    class AECustomScalarFn;
    class AEDefault;
    class AEIntervalLiteral;
    class AELiteral;
    class AEParameter;
    class AEProxyColumn;
    class AEQColumnName;
    class AEScalarFn;
    class AESearchedCase;
    class AESearchedWhenClause;
    class AESimpleCase;
    class AESimpleWhenClause;
    class AEUnaryValueExpr;
    class SEMaterializedValue;

    class AEValueExpr : public AENode, public DSI::IColumn, public Support::UnsafeSharedObject
    {
    public:
        AEValueExpr* Clone() const override = 0;

        bool IsValueExpr() const override { return true; }

        AEValueExpr* GetAsValueExpr() override { return this; }
        const AEValueExpr* GetAsValueExpr() const override { return this; }

        virtual bool IsBinaryValueExpr() const;
        virtual bool IsUnaryValueExpr() const;

        /// Each throws SEInvalidOperationException unless the node is of that class.
        virtual AEBinaryValueExpr* GetAsBinaryValueExpr();
        virtual const AEBinaryValueExpr* GetAsBinaryValueExpr() const;
        virtual AEUnaryValueExpr* GetAsUnaryValueExpr();
        virtual const AEUnaryValueExpr* GetAsUnaryValueExpr() const;
        virtual AEAggrFunction* GetAsAggrFunction();
        virtual const AEAggrFunction* GetAsAggrFunction() const;
        virtual AEBooleanValueExpr* GetAsBooleanValueExpr();
        virtual const AEBooleanValueExpr* GetAsBooleanValueExpr() const;
        virtual AEColumn* GetAsColumn();
        virtual const AEColumn* GetAsColumn() const;
        virtual AECountStarAggrFunction* GetAsCountStarAggrFunction();
        virtual const AECountStarAggrFunction* GetAsCountStarAggrFunction() const;
        virtual AEDefault* GetAsDefault();
        virtual const AEDefault* GetAsDefault() const;
        virtual AELiteral* GetAsLiteral();
        virtual const AELiteral* GetAsLiteral() const;
        virtual AEIntervalLiteral* GetAsIntervalLiteral();
        virtual const AEIntervalLiteral* GetAsIntervalLiteral() const;
        virtual AEParameter* GetAsParameter();
        virtual const AEParameter* GetAsParameter() const;
        virtual AEProxyColumn* GetAsProxyColumn();
        virtual const AEProxyColumn* GetAsProxyColumn() const;
        virtual AESearchedCase* GetAsSearchedCase();
        virtual const AESearchedCase* GetAsSearchedCase() const;
        virtual AESearchedWhenClause* GetAsSearchedWhenClause();
        virtual const AESearchedWhenClause* GetAsSearchedWhenClause() const;
        virtual AESimpleCase* GetAsSimpleCase();
        virtual const AESimpleCase* GetAsSimpleCase() const;
        virtual AESimpleWhenClause* GetAsSimpleWhenClause();
        virtual const AESimpleWhenClause* GetAsSimpleWhenClause() const;
        virtual AECustomAggregateFn* GetAsCustomAggregateFn();
        virtual const AECustomAggregateFn* GetAsCustomAggregateFn() const;
        virtual AECustomScalarFn* GetAsCustomScalarFn();
        virtual const AECustomScalarFn* GetAsCustomScalarFn() const;
        virtual AEScalarFn* GetAsScalarFn();
        virtual const AEScalarFn* GetAsScalarFn() const;

        /// Borrowed. A node without a type throws SEInvalidOperationException.
        Support::SqlTypeMetadata* GetMetadata() const override;

        /// Borrowed. A node without column metadata throws SEInvalidOperationException.
        DSI::DSIColumnMetadata* GetColumnMetadata() const override;

        /// The column metadata to read: a deferred one not yet made reads as the defaults it
        /// would be made with, and is not made.
        const DSI::DSIColumnMetadata& ReadColumnMetadata() const;

        // The column view, read from the column metadata. A query through IColumn reaches the
        // same override as through the node.
        talvo_int32 GetSearchable() const override;
        void GetLabel(Support::talvo_wstring& out_label) const override;
        /// The base column name, or the name when the base name is NULL.
        Support::talvo_wstring GetBaseName() const override;
        void GetName(Support::talvo_wstring& out_name) const override;
        /// The base table name, or the table name when the base table name is NULL.
        Support::talvo_wstring GetBaseTableName() const override;
        void GetTableName(Support::talvo_wstring& out_tableName) const override;
        void GetCatalogName(Support::talvo_wstring& out_catalogName) const override;
        void GetSchemaName(Support::talvo_wstring& out_schemaName) const override;
        talvo_int32 GetUpdatable() const override;
        /// The name and the type name as two trace lines; a null log fails an assertion.
        void LogColumn(Support::ILogger* in_log) const override;
        bool IsAutoUnique() const override;
        bool IsCaseSensitive() const override;
        DSI::DSINullable IsNullable() const override;
        bool IsUnnamed() const override;
        bool IsSortable() const override;
        talvo_int32 GetCollatingCoercibility() const override;
        Support::SharedPtr<DSI::ICollation> GetCollation() const override;

        /// Fills the column, table, schema and catalog parts of out_qColName from the column
        /// queries; the quoted flags stay as they are.
        void GetQColName(AEQColumnName& out_qColName) const;

        /// Whether the possibly qualified name denotes this expression. A quoted part compares
        /// under in_quotedCaseSensitive, any other under in_caseSensitive; a qualifier not given
        /// matches anything, a qualifier given never matches an empty name. An empty column part
        /// fails an assertion.
        bool MatchName(const AEQColumnName& in_qColName, bool in_caseSensitive, bool in_quotedCaseSensitive) const;

        /// Names an unnamed expression: name and label become in_name, the base name NULL. A named
        /// expression fails an assertion.
        void SetName(const Support::talvo_wstring& in_name);

        /// The expression is or contains a dynamic parameter.
        bool HasDynamicParameter() const { return m_hasDynamicParameter; }

        /// The value is NULL whatever the row.
        bool IsAlwaysNull() const { return m_isAlwaysNull; }

        /// The execution node built from this one; not owned, null in a copy.
        SEMaterializedValue* GetMaterializedValueExpr() const { return m_materializedValueExpr; }

        void SetMaterializedValueExpr(SEMaterializedValue* in_materializedValueExpr)
        {
            m_materializedValueExpr = in_materializedValueExpr;
        }

    protected:
        /// No type yet and the default column metadata.
        AEValueExpr();

        /// The column metadata is made on its first request, with the defaults and a
        /// coercibility of 0: a long IN list's literals are never asked for theirs.
        struct DeferredColumn
        {
        };
        explicit AEValueExpr(DeferredColumn);

        /// Copies of both metadata objects and both flags; no parent, no materialized node.
        AEValueExpr(const AEValueExpr& in_other);

        /// Sets both metadata objects; a null column metadata gets the defaults.
        void SetColumnMetadata(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                               Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata);

        /// Runs a constructor's step; when it throws, each of in_operands (null ones skipped)
        /// that names this node as its parent loses that link, so a value shared elsewhere does
        /// not point at the node that was never made.
        void InitializeOrUnlink(std::initializer_list<AEValueExpr*> in_operands, const std::function<void()>& in_step);

        // Subclasses compute these.
        // Mutable: a parameter types itself on the first const request.
        mutable Support::AutoPtr<Support::SqlTypeMetadata> m_typeMetadata;
        // Mutable: a deferred one is made on the first const request.
        mutable Support::AutoPtr<DSI::DSIColumnMetadata> m_colMetadata;
        bool m_hasDynamicParameter;
        bool m_isAlwaysNull;

    private:
        /// Makes a deferred column not yet made.
        void MakeDeferredColumn() const;

        SEMaterializedValue* m_materializedValueExpr;
        bool m_isColumnDeferred;
    };
}
}
