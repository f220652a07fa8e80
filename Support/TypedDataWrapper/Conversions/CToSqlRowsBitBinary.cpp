// C-to-SQL builder rows of the SQL_C_BIT and SQL_C_BINARY sources.
// One row per filled cell, ordered by C type then SQL type.

#include "Support/TypedDataWrapper/Conversions/CToSqlConverterTableRows.h"

#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlBinaryFunctors.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlBitFunctors.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlSameTypeFunctors.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"

namespace Talvo
{
namespace Support
{
namespace
{
    // BIT has 26 rows and BINARY 40. For a binary source the kind of target decides: the character
    // and binary types, whose length the type does not fix, take CToSqlBinaryBytesFunctor, and
    // fixed-size types take CToSqlBinaryImageFunctor with a number that goes with the type, such
    // as 2 for both smallints, 4 for both integers and REAL, 8 for both bigints, FLOAT and DOUBLE.
    // TYPE_TIME has its own functor for a packed value; BinaryCvt.h describes the opposite
    // direction as four fields in 10 bytes. BIT to BIT is a same-type row on unsigned char.
    constexpr CToSqlRow ROWS[] = {
        { TDW_C_BIT, TDW_SQL_CHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_CHAR>>::Builder },
        { TDW_C_BIT, TDW_SQL_VARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_VARCHAR>>::Builder },
        { TDW_C_BIT, TDW_SQL_LONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_LONGVARCHAR>>::Builder },
        { TDW_C_BIT, TDW_SQL_WCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_WCHAR>>::Builder },
        { TDW_C_BIT, TDW_SQL_WVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_WVARCHAR>>::Builder },
        { TDW_C_BIT, TDW_SQL_WLONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_WLONGVARCHAR>>::Builder },
        { TDW_C_BIT, TDW_SQL_BIT, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<unsigned char>>::Builder },
        { TDW_C_BIT, TDW_SQL_NUMERIC, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_NUMERIC>>::Builder },
        { TDW_C_BIT, TDW_SQL_DECIMAL, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_DECIMAL>>::Builder },
        { TDW_C_BIT, TDW_SQL_STINYINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_STINYINT>>::Builder },
        { TDW_C_BIT, TDW_SQL_UTINYINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_UTINYINT>>::Builder },
        { TDW_C_BIT, TDW_SQL_SSMALLINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_SSMALLINT>>::Builder },
        { TDW_C_BIT, TDW_SQL_USMALLINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_USMALLINT>>::Builder },
        { TDW_C_BIT, TDW_SQL_SINTEGER, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_SINTEGER>>::Builder },
        { TDW_C_BIT, TDW_SQL_UINTEGER, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_UINTEGER>>::Builder },
        { TDW_C_BIT, TDW_SQL_SBIGINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_SBIGINT>>::Builder },
        { TDW_C_BIT, TDW_SQL_UBIGINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_UBIGINT>>::Builder },
        { TDW_C_BIT, TDW_SQL_REAL, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_REAL>>::Builder },
        { TDW_C_BIT, TDW_SQL_FLOAT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_FLOAT>>::Builder },
        { TDW_C_BIT, TDW_SQL_DOUBLE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_DOUBLE>>::Builder },
        { TDW_C_BIT, TDW_SQL_INTERVAL_DAY, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_INTERVAL_DAY>>::Builder },
        { TDW_C_BIT, TDW_SQL_INTERVAL_HOUR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_INTERVAL_HOUR>>::Builder },
        { TDW_C_BIT, TDW_SQL_INTERVAL_MINUTE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_INTERVAL_MINUTE>>::Builder },
        { TDW_C_BIT, TDW_SQL_INTERVAL_MONTH, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_INTERVAL_MONTH>>::Builder },
        { TDW_C_BIT, TDW_SQL_INTERVAL_SECOND, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_INTERVAL_SECOND>>::Builder },
        { TDW_C_BIT, TDW_SQL_INTERVAL_YEAR, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_BIT, TDW_SQL_INTERVAL_YEAR>>::Builder },
        { TDW_C_BINARY, TDW_SQL_CHAR, &KivCToSqlDefaultBuilder<CToSqlBinaryBytesFunctor>::Builder },
        { TDW_C_BINARY, TDW_SQL_VARCHAR, &KivCToSqlDefaultBuilder<CToSqlBinaryBytesFunctor>::Builder },
        { TDW_C_BINARY, TDW_SQL_LONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlBinaryBytesFunctor>::Builder },
        { TDW_C_BINARY, TDW_SQL_WCHAR, &KivCToSqlDefaultBuilder<CToSqlBinaryBytesFunctor>::Builder },
        { TDW_C_BINARY, TDW_SQL_WVARCHAR, &KivCToSqlDefaultBuilder<CToSqlBinaryBytesFunctor>::Builder },
        { TDW_C_BINARY, TDW_SQL_WLONGVARCHAR, &KivCToSqlDefaultBuilder<CToSqlBinaryBytesFunctor>::Builder },
        { TDW_C_BINARY, TDW_SQL_BIT, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<1>>::Builder },
        { TDW_C_BINARY, TDW_SQL_BINARY, &KivCToSqlDefaultBuilder<CToSqlBinaryBytesFunctor>::Builder },
        { TDW_C_BINARY, TDW_SQL_VARBINARY, &KivCToSqlDefaultBuilder<CToSqlBinaryBytesFunctor>::Builder },
        { TDW_C_BINARY, TDW_SQL_LONGVARBINARY, &KivCToSqlDefaultBuilder<CToSqlBinaryBytesFunctor>::Builder },
        { TDW_C_BINARY, TDW_SQL_NUMERIC, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<68>>::Builder },
        { TDW_C_BINARY, TDW_SQL_DECIMAL, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<68>>::Builder },
        { TDW_C_BINARY, TDW_SQL_STINYINT, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<1>>::Builder },
        { TDW_C_BINARY, TDW_SQL_UTINYINT, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<1>>::Builder },
        { TDW_C_BINARY, TDW_SQL_SSMALLINT, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<2>>::Builder },
        { TDW_C_BINARY, TDW_SQL_USMALLINT, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<2>>::Builder },
        { TDW_C_BINARY, TDW_SQL_SINTEGER, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<4>>::Builder },
        { TDW_C_BINARY, TDW_SQL_UINTEGER, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<4>>::Builder },
        { TDW_C_BINARY, TDW_SQL_SBIGINT, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<8>>::Builder },
        { TDW_C_BINARY, TDW_SQL_UBIGINT, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<8>>::Builder },
        { TDW_C_BINARY, TDW_SQL_REAL, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<4>>::Builder },
        { TDW_C_BINARY, TDW_SQL_FLOAT, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<8>>::Builder },
        { TDW_C_BINARY, TDW_SQL_DOUBLE, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<8>>::Builder },
        { TDW_C_BINARY, TDW_SQL_TYPE_DATE, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<6>>::Builder },
        { TDW_C_BINARY, TDW_SQL_TYPE_TIME, &KivCToSqlDefaultBuilder<CToSqlBinaryPackedTimeFunctor>::Builder },
        { TDW_C_BINARY, TDW_SQL_TYPE_TIMESTAMP, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<16>>::Builder },
        { TDW_C_BINARY, TDW_SQL_INTERVAL_DAY, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<8>>::Builder },
        { TDW_C_BINARY, TDW_SQL_INTERVAL_DAY_TO_HOUR, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<12>>::Builder },
        { TDW_C_BINARY, TDW_SQL_INTERVAL_DAY_TO_MINUTE, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<16>>::Builder },
        { TDW_C_BINARY, TDW_SQL_INTERVAL_DAY_TO_SECOND, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<24>>::Builder },
        { TDW_C_BINARY, TDW_SQL_INTERVAL_HOUR, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<8>>::Builder },
        { TDW_C_BINARY, TDW_SQL_INTERVAL_HOUR_TO_MINUTE, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<12>>::Builder },
        { TDW_C_BINARY, TDW_SQL_INTERVAL_HOUR_TO_SECOND, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<20>>::Builder },
        { TDW_C_BINARY, TDW_SQL_INTERVAL_MINUTE, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<8>>::Builder },
        { TDW_C_BINARY, TDW_SQL_INTERVAL_MINUTE_TO_SECOND, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<16>>::Builder },
        { TDW_C_BINARY, TDW_SQL_INTERVAL_MONTH, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<8>>::Builder },
        { TDW_C_BINARY, TDW_SQL_INTERVAL_SECOND, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<12>>::Builder },
        { TDW_C_BINARY, TDW_SQL_INTERVAL_YEAR, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<8>>::Builder },
        { TDW_C_BINARY, TDW_SQL_INTERVAL_YEAR_TO_MONTH, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<12>>::Builder },
        { TDW_C_BINARY, TDW_SQL_GUID, &KivCToSqlDefaultBuilder<CToSqlBinaryImageFunctor<20>>::Builder },
    };

    // Position and repeats are what this check states; the number given to
    // CToSqlBinaryImageFunctor is not part of it and has to be kept right by hand. The interval
    // numbers follow a pattern that helps: a lone DAY, HOUR, MINUTE, MONTH or YEAR has 8, a
    // further hour, minute or month adds 4, and a closing second adds 8. DAY_TO_SECOND is then 8 +
    // 4 + 4 + 8 = 24 and HOUR_TO_SECOND 8 + 4 + 8 = 20. A lone SECOND has 12.
    static_assert(AreRowsInOrder(ROWS), "rows ordered by C type, then SQL type, each cell once");
}

    // InitializeCToSqlConverterTable calls this right after the character sources are stored. The
    // two C types of the list differ in reach: BIT goes to text, numbers, BIT and single-field
    // intervals, whereas BINARY also covers the binary types, dates, times, timestamps,
    // multi-field intervals and GUID. A pair such as BIT to TYPE_DATE has no row, so this call
    // passes nothing for it and its cell is not set from here. Supporting such a pair means adding
    // a row at its ordered place, with no change to this function or its declaration.
    void StoreCToSqlBitBinaryRows(CToSqlConverterTable& io_table)
    {
        // Nine BINARY rows carry the same address, that of the CToSqlBinaryBytesFunctor builder,
        // so that builder cannot tell from its template arguments whether it serves TDW_SQL_CHAR
        // or TDW_SQL_VARBINARY. The same holds for image rows with equal numbers: BINARY to BIT,
        // STINYINT and UTINYINT all point to the builder for 1. A BIT row, by contrast, names its
        // SQL type in CToSqlFunctor, except for BIT to BIT. Giving one binary target special
        // treatment therefore takes a functor of its own, as TYPE_TIME has, and not a change to
        // the shared one.
        StoreRows(ROWS, io_table);
    }
}
}
