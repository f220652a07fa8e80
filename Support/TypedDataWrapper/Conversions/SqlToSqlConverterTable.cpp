// The SQL-to-SQL builder table used by the SQL engine: one row per filled cell, ordered by source
// then target type.

#include "Support/TypedDataWrapper/Conversions/ConverterTableRows.h"
#include "Support/TypedDataWrapper/Conversions/IdentCvt.h"
#include "Support/TypedDataWrapper/Conversions/SqlToSqlBuilder.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

namespace Talvo
{
namespace Support
{
namespace
{
    // Maps pairs of SQL types to the functions that build their converters and copies that mapping
    // into the table the caller passes. The rows are compile-time constants holding function
    // pointers, so no converter exists until a stored builder is called with the metadata of both
    // types and a flags source. Character pairs share one builder that looks at the metadata,
    // while the other rows name their converter class through SqlToSqlBuilder. The order of the
    // rows is checked during compilation, before InitializeSqlToSqlConverterTable can use them.
    typedef ConverterTableRow<SqlToSqlConverterBuilder> Row;

    // The rows cover pairs whose two sides have the same kind of value: 36 for the six character
    // types, 9 for the three binary types, and 4 for FLOAT and DOUBLE, which are both held as a
    // C++ double. REAL is held as a float, so it pairs with itself alone. BIT, the integer types,
    // DATE and GUID also have just their own pair. A pair such as SBIGINT to SINTEGER has no row,
    // so nothing is stored for it here. The template argument names the C++ type of the value and
    // has to match the SQL type in the row.
    constexpr Row SQL_TO_SQL_ROWS[] = {
        { TDW_SQL_CHAR, TDW_SQL_CHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_CHAR, TDW_SQL_VARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_CHAR, TDW_SQL_LONGVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_CHAR, TDW_SQL_WCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_CHAR, TDW_SQL_WVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_CHAR, TDW_SQL_WLONGVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_VARCHAR, TDW_SQL_CHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_VARCHAR, TDW_SQL_VARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_VARCHAR, TDW_SQL_LONGVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_VARCHAR, TDW_SQL_WCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_VARCHAR, TDW_SQL_WVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_VARCHAR, TDW_SQL_WLONGVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_LONGVARCHAR, TDW_SQL_CHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_LONGVARCHAR, TDW_SQL_VARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_LONGVARCHAR, TDW_SQL_LONGVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_LONGVARCHAR, TDW_SQL_WCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_LONGVARCHAR, TDW_SQL_WVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_LONGVARCHAR, TDW_SQL_WLONGVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WCHAR, TDW_SQL_CHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WCHAR, TDW_SQL_VARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WCHAR, TDW_SQL_LONGVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WCHAR, TDW_SQL_WCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WCHAR, TDW_SQL_WVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WCHAR, TDW_SQL_WLONGVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WVARCHAR, TDW_SQL_CHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WVARCHAR, TDW_SQL_VARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WVARCHAR, TDW_SQL_LONGVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WVARCHAR, TDW_SQL_WCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WVARCHAR, TDW_SQL_WVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WVARCHAR, TDW_SQL_WLONGVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WLONGVARCHAR, TDW_SQL_CHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WLONGVARCHAR, TDW_SQL_VARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WLONGVARCHAR, TDW_SQL_LONGVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WLONGVARCHAR, TDW_SQL_WCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WLONGVARCHAR, TDW_SQL_WVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_WLONGVARCHAR, TDW_SQL_WLONGVARCHAR, &SqlToSqlIdentCharCvtBuilder },
        { TDW_SQL_BIT, TDW_SQL_BIT, &SqlToSqlBuilder<IdentFixedLenCvt<unsigned char>> },
        { TDW_SQL_BINARY, TDW_SQL_BINARY, &SqlToSqlBuilder<IdentVarLenCvt> },
        { TDW_SQL_BINARY, TDW_SQL_VARBINARY, &SqlToSqlBuilder<IdentVarLenCvt> },
        { TDW_SQL_BINARY, TDW_SQL_LONGVARBINARY, &SqlToSqlBuilder<IdentVarLenCvt> },
        { TDW_SQL_VARBINARY, TDW_SQL_BINARY, &SqlToSqlBuilder<IdentVarLenCvt> },
        { TDW_SQL_VARBINARY, TDW_SQL_VARBINARY, &SqlToSqlBuilder<IdentVarLenCvt> },
        { TDW_SQL_VARBINARY, TDW_SQL_LONGVARBINARY, &SqlToSqlBuilder<IdentVarLenCvt> },
        { TDW_SQL_LONGVARBINARY, TDW_SQL_BINARY, &SqlToSqlBuilder<IdentVarLenCvt> },
        { TDW_SQL_LONGVARBINARY, TDW_SQL_VARBINARY, &SqlToSqlBuilder<IdentVarLenCvt> },
        { TDW_SQL_LONGVARBINARY, TDW_SQL_LONGVARBINARY, &SqlToSqlBuilder<IdentVarLenCvt> },
        { TDW_SQL_STINYINT, TDW_SQL_STINYINT, &SqlToSqlBuilder<IdentFixedLenCvt<signed char>> },
        { TDW_SQL_UTINYINT, TDW_SQL_UTINYINT, &SqlToSqlBuilder<IdentFixedLenCvt<unsigned char>> },
        { TDW_SQL_SSMALLINT, TDW_SQL_SSMALLINT, &SqlToSqlBuilder<IdentFixedLenCvt<short>> },
        { TDW_SQL_USMALLINT, TDW_SQL_USMALLINT, &SqlToSqlBuilder<IdentFixedLenCvt<unsigned short>> },
        { TDW_SQL_SINTEGER, TDW_SQL_SINTEGER, &SqlToSqlBuilder<IdentFixedLenCvt<int>> },
        { TDW_SQL_UINTEGER, TDW_SQL_UINTEGER, &SqlToSqlBuilder<IdentFixedLenCvt<unsigned int>> },
        { TDW_SQL_SBIGINT, TDW_SQL_SBIGINT, &SqlToSqlBuilder<IdentFixedLenCvt<long long>> },
        { TDW_SQL_UBIGINT, TDW_SQL_UBIGINT, &SqlToSqlBuilder<IdentFixedLenCvt<unsigned long long>> },
        { TDW_SQL_REAL, TDW_SQL_REAL, &SqlToSqlBuilder<IdentFixedLenCvt<float>> },
        { TDW_SQL_FLOAT, TDW_SQL_FLOAT, &SqlToSqlBuilder<IdentFixedLenCvt<double>> },
        { TDW_SQL_FLOAT, TDW_SQL_DOUBLE, &SqlToSqlBuilder<IdentFixedLenCvt<double>> },
        { TDW_SQL_DOUBLE, TDW_SQL_FLOAT, &SqlToSqlBuilder<IdentFixedLenCvt<double>> },
        { TDW_SQL_DOUBLE, TDW_SQL_DOUBLE, &SqlToSqlBuilder<IdentFixedLenCvt<double>> },
        { TDW_SQL_TYPE_DATE, TDW_SQL_TYPE_DATE, &SqlToSqlBuilder<IdentFixedLenCvt<TDWDate>> },
        { TDW_SQL_GUID, TDW_SQL_GUID, &SqlToSqlBuilder<IdentFixedLenCvt<TDWGuid>> },
    };

    // A row added in the wrong place or a second row for the same pair stops the build here
    // instead of silently replacing a builder at run time. A new target goes inside the block of
    // its source type, in the order of the type constants: VARBINARY to LONGVARBINARY, for
    // example, stands after VARBINARY to VARBINARY and before the first LONGVARBINARY row.
    static_assert(AreRowsInOrder(SQL_TO_SQL_ROWS), "rows ordered by source, then target type, each cell once");
}

    // The flags source is unnamed because filling the table reads no switch. A converter class
    // that depends on one gets it later, when SqlToSqlBuilder finds a constructor taking the flags
    // source and passes it on.
    void InitializeSqlToSqlConverterTable(IConversionFlagsSource*, SqlToSqlConverterTable& io_table)
    {
        // One call stores all the rows, since this table is a single array.
        StoreRows(SQL_TO_SQL_ROWS, io_table);
    }
}
}
