// The C-to-SQL builder table: one row per filled cell, ordered by C type then SQL type.

#include "Support/TypedDataWrapper/ConversionFunctors/CCharToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlBinaryFunctors.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlBitFunctors.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlCharacterFunctors.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlSameTypeFunctors.h"
#include "Support/TypedDataWrapper/Conversions/ConverterTableRows.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"
#include "Support/TypedDataWrapper/ICToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"

namespace Talvo
{
namespace Support
{
namespace
{
    typedef ConverterTableRow<CToSqlConverterBuilder> Row;

    constexpr Row C_TO_SQL_ROWS[] = {
        { TDW_C_CHAR, TDW_SQL_CHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_CHAR, TDW_SQL_VARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_CHAR, TDW_SQL_LONGVARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_CHAR, TDW_SQL_WCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_CHAR, TDW_SQL_WVARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_CHAR, TDW_SQL_WLONGVARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_CHAR, TDW_SQL_BIT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_BIT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_NUMERIC, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_NUMERIC>>::Builder },
        { TDW_C_CHAR, TDW_SQL_DECIMAL, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_DECIMAL>>::Builder },
        { TDW_C_CHAR, TDW_SQL_STINYINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_STINYINT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_UTINYINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_UTINYINT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_SSMALLINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_SSMALLINT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_USMALLINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_USMALLINT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_SINTEGER, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_SINTEGER>>::Builder },
        { TDW_C_CHAR, TDW_SQL_UINTEGER, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_UINTEGER>>::Builder },
        { TDW_C_CHAR, TDW_SQL_SBIGINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_SBIGINT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_UBIGINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_UBIGINT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_REAL, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_REAL>>::Builder },
        { TDW_C_CHAR, TDW_SQL_FLOAT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_FLOAT>>::Builder },
        { TDW_C_CHAR, TDW_SQL_DOUBLE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_CHAR, TDW_SQL_DOUBLE>>::Builder },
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
        { TDW_C_WCHAR, TDW_SQL_CHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_WCHAR, TDW_SQL_VARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_WCHAR, TDW_SQL_LONGVARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_WCHAR, TDW_SQL_WCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_WCHAR, TDW_SQL_WVARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_WCHAR, TDW_SQL_WLONGVARCHAR, &CToSqlIdentCharCvtBuilder },
        { TDW_C_WCHAR, TDW_SQL_BIT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_BIT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_NUMERIC, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_NUMERIC>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_DECIMAL, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_DECIMAL>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_STINYINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_STINYINT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_UTINYINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_UTINYINT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_SSMALLINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_SSMALLINT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_USMALLINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_USMALLINT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_SINTEGER, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_SINTEGER>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_UINTEGER, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_UINTEGER>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_SBIGINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_SBIGINT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_UBIGINT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_UBIGINT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_REAL, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_REAL>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_FLOAT, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_FLOAT>>::Builder },
        { TDW_C_WCHAR, TDW_SQL_DOUBLE, &KivCToSqlDefaultBuilder<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_DOUBLE>>::Builder },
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
        { TDW_C_STINYINT, TDW_SQL_STINYINT, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<signed char>>::Builder },
        { TDW_C_UTINYINT, TDW_SQL_UTINYINT, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<unsigned char>>::Builder },
        { TDW_C_TINYINT, TDW_SQL_UTINYINT, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<unsigned char>>::Builder },
        { TDW_C_SBIGINT, TDW_SQL_SBIGINT, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<talvo_int64>>::Builder },
        { TDW_C_UBIGINT, TDW_SQL_UBIGINT, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<talvo_uint64>>::Builder },
        { TDW_C_SSHORT, TDW_SQL_SSMALLINT, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<talvo_int16>>::Builder },
        { TDW_C_USHORT, TDW_SQL_USMALLINT, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<talvo_uint16>>::Builder },
        { TDW_C_SHORT, TDW_SQL_SSMALLINT, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<talvo_int16>>::Builder },
        { TDW_C_SLONG, TDW_SQL_SINTEGER, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<talvo_int32>>::Builder },
        { TDW_C_ULONG, TDW_SQL_UINTEGER, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<talvo_uint32>>::Builder },
        { TDW_C_LONG, TDW_SQL_SINTEGER, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<talvo_int32>>::Builder },
        { TDW_C_FLOAT, TDW_SQL_REAL, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<float>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_FLOAT, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<double>>::Builder },
        { TDW_C_DOUBLE, TDW_SQL_DOUBLE, &KivCToSqlDefaultBuilder<CToSqlSameTypeFunctor<double>>::Builder },
    };

    static_assert(AreRowsInOrder(C_TO_SQL_ROWS), "rows ordered by C type, then SQL type, each cell once");
}

    void InitializeCToSqlConverterTable(IConversionFlagsSource*, CToSqlConverterTable& io_table)
    {
        StoreRows(C_TO_SQL_ROWS, io_table);
    }
}
}
