// The C-to-SQL table as a whole: how many cells each C source fills, across the files that
// hold the rows of each family.

#include "../ConversionTestSupport.h"

#include <gtest/gtest.h>

using namespace Talvo::Support;

namespace
{
    // Asks the factory for a builder at each possible target of a C source, counts the non-null
    // answers and compares the counts with a fixed table. The scan starts at 0 instead of
    // TDW_FIRST_SQL_TYPE, so a cell filled at a target outside the SQL types would also show up as
    // a wrong count.
    int FilledCells(const SqlConverterFactory& in_factory, TDWType in_source)
    {
        int count = 0;
        for (talvo_int32 s = 0; s < TDW_TYPE_COUNT; ++s)
        {
            count += (nullptr != in_factory.GetCToSqlBuilder(in_source, static_cast<TDWType>(s))) ? 1 : 0;
        }
        return count;
    }
}

TEST(CToSqlConverterTableTest, RowSizes)
{
    SqlConverterFactory factory;
    struct Row
    {
        TDWType m_source;
        int m_cells;
    };
    const Row rows[] = {
        { TDW_C_CHAR, 40 }, { TDW_C_BIT, 26 }, { TDW_C_WCHAR, 40 }, { TDW_C_BINARY, 40 }, { TDW_C_NUMERIC, 26 },
        { TDW_C_STINYINT, 26 }, { TDW_C_UTINYINT, 26 }, { TDW_C_TINYINT, 26 }, { TDW_C_SBIGINT, 26 }, { TDW_C_UBIGINT, 26 },
        { TDW_C_SSHORT, 26 }, { TDW_C_USHORT, 26 }, { TDW_C_SHORT, 26 }, { TDW_C_SLONG, 26 }, { TDW_C_ULONG, 26 },
        { TDW_C_LONG, 26 }, { TDW_C_FLOAT, 26 }, { TDW_C_DOUBLE, 26 }, { TDW_C_TYPE_DATE, 8 }, { TDW_C_TYPE_TIME, 8 },
        { TDW_C_TYPE_TIMESTAMP, 9 }, { TDW_C_INTERVAL_DAY, 26 }, { TDW_C_INTERVAL_DAY_TO_HOUR, 16 }, { TDW_C_INTERVAL_DAY_TO_MINUTE, 16 },
        { TDW_C_INTERVAL_DAY_TO_SECOND, 16 }, { TDW_C_INTERVAL_HOUR, 26 }, { TDW_C_INTERVAL_HOUR_TO_MINUTE, 16 }, { TDW_C_INTERVAL_HOUR_TO_SECOND, 16 },
        { TDW_C_INTERVAL_MINUTE, 26 }, { TDW_C_INTERVAL_MINUTE_TO_SECOND, 16 }, { TDW_C_INTERVAL_MONTH, 19 }, { TDW_C_INTERVAL_SECOND, 26 },
        { TDW_C_INTERVAL_YEAR, 19 }, { TDW_C_INTERVAL_YEAR_TO_MONTH, 9 }, { TDW_C_GUID, 7 }, { TDW_C_DEFAULT, 0 }, { TDW_C_XML, 0 }, { TDW_C_CUSTOM, 0 },
        { TDW_C_NOTYPE, 0 },
    };
    int total = 0;
    for (const Row& row : rows)
    {
        // The streamed number names the source type whose row differs, and the loop goes on to the
        // next row.
        EXPECT_EQ(row.m_cells, FilledCells(factory, row.m_source)) << row.m_source;
        total += row.m_cells;
    }
    // SQL types must have no cells when used as a source in this table.
    for (talvo_int32 s = TDW_FIRST_SQL_TYPE; s < TDW_TYPE_COUNT; ++s)
    {
        EXPECT_EQ(0, FilledCells(factory, static_cast<TDWType>(s))) << s;
    }
    // The total adds up the expected column, not the counted cells, so it guards the table above:
    // changing one row's number means changing this one too.
    EXPECT_EQ(789, total);
}
