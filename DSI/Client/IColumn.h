#pragma once
// One column of a result: its names, SQL type and descriptive attributes.

#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class ILogger;
    class SqlTypeMetadata;
    class talvo_wstring;
}

namespace DSI
{
    class DSIColumnMetadata;
    class ICollation;

    /// Nullability of a column, with the ODBC codes.
    enum DSINullable : talvo_int32
    {
        DSI_NO_NULLS = 0,
        DSI_NULLABLE = 1,
        DSI_NULLABLE_UNKNOWN = 2
    };

    /// The ODBC layer fills the implementation row descriptor from these answers; several codes
    /// pass unchanged into descriptor fields, so they are the ODBC codes.
    class IColumn
    {
    public:
        virtual ~IColumn() {}

        /// Searchability code (SQL_PRED_NONE .. SQL_SEARCHABLE).
        virtual talvo_int32 GetSearchable() const = 0;

        virtual void GetLabel(Support::talvo_wstring& out_label) const = 0;

        virtual Support::talvo_wstring GetBaseName() const = 0;

        virtual void GetName(Support::talvo_wstring& out_name) const = 0;

        virtual Support::talvo_wstring GetBaseTableName() const = 0;

        /// Empty for a column that comes from no table.
        virtual void GetTableName(Support::talvo_wstring& out_tableName) const = 0;

        virtual void GetCatalogName(Support::talvo_wstring& out_catalogName) const = 0;

        virtual void GetSchemaName(Support::talvo_wstring& out_schemaName) const = 0;

        /// The column's SQL type, still owned by the column.
        virtual Support::SqlTypeMetadata* GetMetadata() const = 0;

        /// The column's descriptive attributes, still owned by the column.
        virtual DSIColumnMetadata* GetColumnMetadata() const = 0;

        /// Updatability code (SQL_ATTR_READONLY, SQL_ATTR_WRITE, SQL_ATTR_READWRITE_UNKNOWN).
        virtual talvo_int32 GetUpdatable() const = 0;

        virtual void LogColumn(Support::ILogger* in_log) const = 0;

        virtual bool IsAutoUnique() const = 0;

        virtual bool IsCaseSensitive() const = 0;

        virtual DSINullable IsNullable() const = 0;

        virtual bool IsUnnamed() const = 0;

        virtual bool IsSortable() const = 0;

        virtual talvo_int32 GetCollatingCoercibility() const = 0;

        /// A new reference to the collation of the column's character data.
        virtual Support::SharedPtr<ICollation> GetCollation() const = 0;

    protected:
        IColumn() {}

    private:
        IColumn(const IColumn&) = delete;
        IColumn& operator=(const IColumn&) = delete;
    };
}
}
