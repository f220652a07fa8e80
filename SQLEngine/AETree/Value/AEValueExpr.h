#pragma once
// The base of value expressions: a node, a column described by its type and column metadata, and
// a reference-counted object. The metadata is set when the node is made and copied by clones.

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/IColumn.h"
#include "SQLEngine/AETree/AENode.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEColumn;
    class AELiteral;
    class AEProxyColumn;
    class AERename;

    class AEValueExpr : public AENode, public DSI::IColumn, public Support::UnsafeSharedObject
    {
    public:
        AEValueExpr* Clone() const override = 0;

        bool IsValueExpr() const override { return true; }

        AEValueExpr* GetAsValueExpr() override { return this; }
        const AEValueExpr* GetAsValueExpr() const override { return this; }

        /// Each throws SEInvalidOperationException unless the node is of that class.
        virtual AELiteral* GetAsLiteral();
        virtual AEColumn* GetAsColumn();
        virtual AEProxyColumn* GetAsProxyColumn();
        virtual AERename* GetAsRename();

        /// Borrowed; null while the type is not known.
        Support::SqlTypeMetadata* GetMetadata() const override { return m_metadata.Get(); }

        DSI::DSIColumnMetadata* GetColumnMetadata() const override { return m_columnMetadata.Get(); }

        // The column view, read from the column metadata.
        talvo_int32 GetSearchable() const override;
        void GetLabel(Support::talvo_wstring& out_label) const override;
        Support::talvo_wstring GetBaseName() const override;
        void GetName(Support::talvo_wstring& out_name) const override;
        Support::talvo_wstring GetBaseTableName() const override;
        void GetTableName(Support::talvo_wstring& out_tableName) const override;
        void GetCatalogName(Support::talvo_wstring& out_catalogName) const override;
        void GetSchemaName(Support::talvo_wstring& out_schemaName) const override;
        talvo_int32 GetUpdatable() const override;
        void LogColumn(Support::ILogger* in_log) const override;
        bool IsAutoUnique() const override;
        bool IsCaseSensitive() const override;
        DSI::DSINullable IsNullable() const override;
        bool IsUnnamed() const override;
        bool IsSortable() const override;
        talvo_int32 GetCollatingCoercibility() const override;
        Support::SharedPtr<DSI::ICollation> GetCollation() const override;

    protected:
        /// No type yet and the default column metadata.
        AEValueExpr();

        AEValueExpr(const AEValueExpr& in_other);

        /// Sets the metadata once, when the node is made; a null column metadata gets the defaults.
        void SetColumnMetadata(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                               Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata);

    private:
        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
        Support::AutoPtr<DSI::DSIColumnMetadata> m_columnMetadata;
    };
}
}
