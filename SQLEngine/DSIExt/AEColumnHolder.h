#pragma once
// Presents a column held elsewhere (an algebra tree's, an index's) as a result-set column: every
// answer is the held column's.

#include "DSI/Client/IColumn.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEColumnHolder : public DSI::IColumn
    {
    public:
        /// The column is not owned and must outlive the holder; a null one fails an assertion.
        explicit AEColumnHolder(DSI::IColumn* in_column);

        /// Holds in_column instead; a null one fails an assertion.
        void Reset(DSI::IColumn* in_column);

        talvo_int32 GetSearchable() const override;
        void GetLabel(Support::talvo_wstring& out_label) const override;
        Support::talvo_wstring GetBaseName() const override;
        void GetName(Support::talvo_wstring& out_name) const override;
        Support::talvo_wstring GetBaseTableName() const override;
        void GetTableName(Support::talvo_wstring& out_tableName) const override;
        void GetCatalogName(Support::talvo_wstring& out_catalogName) const override;
        void GetSchemaName(Support::talvo_wstring& out_schemaName) const override;
        Support::SqlTypeMetadata* GetMetadata() const override;
        DSI::DSIColumnMetadata* GetColumnMetadata() const override;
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
        DSI::IColumn* GetHeldColumn() const { return m_column; }

    private:
        DSI::IColumn* m_column;
    };
}
}
