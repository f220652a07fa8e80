#pragma once
// The C-to-SQL builder table is filled from one row list per family of C sources, each in its
// own file so that no one file instantiates every converter.

#include "Support/TypedDataWrapper/Conversions/ConverterTableRows.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"

namespace Talvo
{
namespace Support
{
    typedef ConverterTableRow<CToSqlConverterBuilder> CToSqlRow;

    void StoreCToSqlCharacterRows(CToSqlConverterTable& io_table);
    void StoreCToSqlBitBinaryRows(CToSqlConverterTable& io_table);
    void StoreCToSqlNumericTinyRows(CToSqlConverterTable& io_table);
    void StoreCToSqlBigintShortRows(CToSqlConverterTable& io_table);
    void StoreCToSqlShortLongRows(CToSqlConverterTable& io_table);
    void StoreCToSqlApproxRows(CToSqlConverterTable& io_table);
    void StoreCToSqlDateTimeGuidRows(CToSqlConverterTable& io_table);
    void StoreCToSqlIntervalDayHourRows(CToSqlConverterTable& io_table);
    void StoreCToSqlIntervalMinuteYearRows(CToSqlConverterTable& io_table);
}
}
