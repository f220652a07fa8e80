#pragma once
// The default bulk converter factory of a connection: two range factories, SQL types 39 to 60
// and 61 to 80, each with a table of builders indexed by SQL type and C type, held by one
// factory that routes each request by SQL type. The cells are those of the single-value table,
// less the three that no standard C description reaches; each builder makes the bulk converter
// over the pair's single-value routine.

#include "DSI/Client/ISqlToCBulkConverterFactory.h"
#include "Support/TypedDataWrapper/TDWType.h"

namespace Talvo
{
namespace DSI
{
    class IConnection;

    /// Builds the bulk converter of one (SQL, C) pair for a connection.
    typedef Support::AutoPtr<Support::ISqlToCBulkConverter> (*SqlToCBulkBuilderFunc)(
        IConnection& in_connection, const Support::SqlTypeMetadata& in_sqlMetadata, const Support::SqlCTypeMetadata& in_cMetadata);

namespace Impl
{
    /// The builders of the default tables.
    struct DefaultSqlToCBulkBuilderFuncGenerator
    {
        /// Stores the builder of every filled cell whose SQL type lies from in_first to in_last
        /// into io_rows[SQL type - in_first][C type]; other cells are left as they are.
        static void FillRows(SqlToCBulkBuilderFunc (*io_rows)[Support::TDW_TYPE_COUNT], Support::TDWType in_first, Support::TDWType in_last);
    };
}

    /// The factory of the SQL types StartSqlType to EndSqlType. The table is filled once, by the
    /// constructor, and only read afterwards.
    template <typename Generator, Support::TDWType StartSqlType, Support::TDWType EndSqlType>
    class DSISqlToCBulkConverterFactoryForSqlRange : public ISqlToCBulkConverterFactory
    {
    public:
        /// in_connection owns the factory; it is handed to every builder and resolves SQL_C_DEFAULT.
        explicit DSISqlToCBulkConverterFactoryForSqlRange(IConnection& in_connection);

        /// SQL_C_DEFAULT becomes the SQL type's default C type first (a type without one throws
        /// InvalidArgumentException); an SQL type below StartSqlType fails an assertion. No
        /// converter for an empty cell, an SQL type above EndSqlType or a C type outside 0 to 37.
        Support::AutoPtr<Support::ISqlToCBulkConverter> Create(
            const Support::SqlTypeMetadata& in_sqlMetadata,
            const Support::SqlCTypeMetadata& in_cMetadata,
            Support::IWarningListener& in_warningListener) const override;

    private:
        IConnection* m_connection;
        SqlToCBulkBuilderFunc m_builders[EndSqlType - StartSqlType + 1][Support::TDW_TYPE_COUNT];
    };

    /// Routes SQL types up to 60 (FLOAT) to the first range and the others to the second.
    template <typename Generator>
    class DSIMultiPartDefaultSqlToCBulkConverterFactory : public ISqlToCBulkConverterFactory
    {
    public:
        explicit DSIMultiPartDefaultSqlToCBulkConverterFactory(IConnection& in_connection);

        Support::AutoPtr<Support::ISqlToCBulkConverter> Create(
            const Support::SqlTypeMetadata& in_sqlMetadata,
            const Support::SqlCTypeMetadata& in_cMetadata,
            Support::IWarningListener& in_warningListener) const override;

    private:
        Support::AutoPtr<ISqlToCBulkConverterFactory> m_charToFloat;
        Support::AutoPtr<ISqlToCBulkConverterFactory> m_doubleToMax;
    };

    typedef DSIMultiPartDefaultSqlToCBulkConverterFactory<Impl::DefaultSqlToCBulkBuilderFuncGenerator> DSIDefaultSqlToCBulkConverterFactory;

    /// The range factory of SQL types 39 to 60 for in_connection.
    Support::AutoPtr<ISqlToCBulkConverterFactory> InitializeDSIDefaultSqlToCBulkConverterFactory_CharToFloat(IConnection& in_connection);

    /// The range factory of SQL types 61 to 80 for in_connection.
    Support::AutoPtr<ISqlToCBulkConverterFactory> InitializeDSIDefaultSqlToCBulkConverterFactory_DoubleToMax(IConnection& in_connection);

    /// The creation hook that driver start-up installs: a new default factory, owned by the caller.
    ISqlToCBulkConverterFactory* CreateDSIDefaultSqlToCBulkConverterFactory(IConnection& in_connection);
}
}
