#pragma once
// The standard column: one SQL type and one set of descriptive attributes, both owned.

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/IColumn.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace DSI
{
    /// Answers every IColumn question from its two owned parts.
    class DSIColumn : public IColumn
    {
    public:
        /// Takes ownership of both parts (both required). A column metadata without a
        /// collation throws InvalidArgumentException (QV_ERR_INVALID_ARG); both parts are freed.
        DSIColumn(
            Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
            Support::AutoPtr<DSIColumnMetadata> in_columnMetadata);

        ~DSIColumn() override;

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

        Support::SqlTypeMetadata* GetMetadata() const override;

        DSIColumnMetadata* GetColumnMetadata() const override;

        talvo_int32 GetUpdatable() const override;

        /// Traces the name and the type name at TRACE level.
        void LogColumn(Support::ILogger* in_log) const override;

        bool IsAutoUnique() const override;

        bool IsCaseSensitive() const override;

        DSINullable IsNullable() const override;

        bool IsUnnamed() const override;

        bool IsSortable() const override;

        talvo_int32 GetCollatingCoercibility() const override;

        Support::SharedPtr<ICollation> GetCollation() const override;

    protected:
        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;

        Support::AutoPtr<DSIColumnMetadata> m_dsiColumnMetadata;
    };
}
}
