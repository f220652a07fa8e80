// The SQL-to-C builder table of the single-value converters, filled from the shared rows.

#include "Support/TypedDataWrapper/Conversions/SqlToCConverterRows.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"

namespace Talvo
{
namespace Support
{
namespace
{
    // Fills the SQL-to-C converter table with builders of converters that take one value at a
    // time. The policy supplies the builder signature, the default builder for a routine and a
    // separate builder for text. The shared rows are instantiated with it, checked for order at
    // compile time, and copied into the table by InitializeSqlToCConverterTable.
    struct SingleValuePolicy
    {
        typedef SqlToCConverterBuilder BuilderFunc;

        template <typename F>
        using Of = KivSqlToCDefaultBuilder<F>;

        static AutoPtr<ISqlToCConverter> TextBuilder(
            const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource* in_flagsSource)
        {
            return SqlToCIdentCharCvtBuilder(in_sqlMetadata, in_cMetadata, in_flagsSource);
        }
    };

    typedef SqlToCConverterRows<SingleValuePolicy> Rows;

    static_assert(AreRowsInOrder(Rows::CHARACTER), "rows ordered by SQL type, then C type, each cell once");
    static_assert(AreRowsInOrder(Rows::OTHER), "rows ordered by SQL type, then C type, each cell once");
    static_assert(AreRowsInOrder(Rows::INTEGER), "rows ordered by SQL type, then C type, each cell once");
    static_assert(AreRowsInOrder(Rows::INTERVAL_DAY_HOUR), "rows ordered by SQL type, then C type, each cell once");
    static_assert(AreRowsInOrder(Rows::INTERVAL_MINUTE_YEAR), "rows ordered by SQL type, then C type, each cell once");
}

    // The flags source stays unnamed because storing the rows needs no conversion switch: a
    // builder receives its own flags source when it is called, as TextBuilder shows.
    void InitializeSqlToCConverterTable(IConversionFlagsSource*, SqlToCConverterTable& io_table)
    {
        StoreRows(Rows::CHARACTER, io_table);
        StoreRows(Rows::OTHER, io_table);
        StoreRows(Rows::INTEGER, io_table);
        StoreRows(Rows::INTERVAL_DAY_HOUR, io_table);
        StoreRows(Rows::INTERVAL_MINUTE_YEAR, io_table);
    }
}
}
