#pragma once
// The bulk policy over the shared SQL-to-C rows, for the files that instantiate the bulk
// converters of one list each (see SqlToCConverterRows.h).

#include "DSI/Client/DSISqlToCBulkConverterFactory.h"
#include "DSI/Core/IConnection.h"
#include "Support/TypedDataWrapper/Conversions/ConverterTableRows.h"
#include "Support/TypedDataWrapper/SqlToCBulkConverter.h"

#include <cstddef>

namespace Talvo
{
namespace DSI
{
namespace Impl
{
    typedef Support::ConverterTableRow<SqlToCBulkBuilderFunc> SqlToCBulkRow;

    struct SqlToCBulkRowList
    {
        const SqlToCBulkRow* m_rows;
        std::size_t m_count;
    };

    /// The lists of the shared rows, one per source file.
    SqlToCBulkRowList GetCharacterSqlToCBulkRows();
    SqlToCBulkRowList GetOtherSqlToCBulkRows();
    SqlToCBulkRowList GetIntegerSqlToCBulkRows();
    SqlToCBulkRowList GetIntervalDayHourSqlToCBulkRows();
    SqlToCBulkRowList GetIntervalMinuteYearSqlToCBulkRows();

    /// The bulk converter of a text-to-text cell, chosen as the single-value one is.
    Support::AutoPtr<Support::ISqlToCBulkConverter> BuildTextSqlToCBulkConverter(
        IConnection& in_connection, const Support::SqlTypeMetadata& in_sqlMetadata, const Support::SqlCTypeMetadata& in_cMetadata);

    /// The builder of a cell whose routine is F: the routine is built as the single-value
    /// builder builds it, the connection being the source of the conversion switches.
    template <typename F>
    struct SqlToCBulkBuilderFuncGenerator
    {
        static Support::AutoPtr<Support::ISqlToCBulkConverter> Builder(
            IConnection& in_connection, const Support::SqlTypeMetadata& in_sqlMetadata, const Support::SqlCTypeMetadata& in_cMetadata)
        {
            return Support::AutoPtr<Support::ISqlToCBulkConverter>(
                new Support::SqlToCBulkConverter<F>(in_sqlMetadata, in_cMetadata, &in_connection));
        }
    };

    struct SqlToCBulkPolicy
    {
        typedef SqlToCBulkBuilderFunc BuilderFunc;

        template <typename F>
        using Of = SqlToCBulkBuilderFuncGenerator<F>;

        static Support::AutoPtr<Support::ISqlToCBulkConverter> TextBuilder(
            IConnection& in_connection, const Support::SqlTypeMetadata& in_sqlMetadata, const Support::SqlCTypeMetadata& in_cMetadata)
        {
            return BuildTextSqlToCBulkConverter(in_connection, in_sqlMetadata, in_cMetadata);
        }
    };

    template <typename Rows, std::size_t N>
    SqlToCBulkRowList ListOf(const Rows (&in_rows)[N])
    {
        return SqlToCBulkRowList{in_rows, N};
    }
}
}
}
