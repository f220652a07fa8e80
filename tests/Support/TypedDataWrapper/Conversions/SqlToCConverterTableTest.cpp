// The SQL-to-C table as a whole: which cells each source row fills, and every filled cell run
// with every buffer size from 0 up past what it needs, guard bytes around the buffer.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <functional>

using namespace Talvo::Support;
using namespace ConvTest;

namespace SqlToCConverterTableTestScope
{

namespace
{
    int FilledCells(const SqlConverterFactory& in_factory, TDWType in_source)
    {
        int count = 0;
        for (talvo_int32 c = 0; c < TDW_TYPE_COUNT; ++c)
        {
            count += (nullptr != in_factory.GetSqlToCBuilder(in_source, static_cast<TDWType>(c))) ? 1 : 0;
        }
        return count;
    }
}

TEST(SqlToCConverterTableTest, RowSizes)
{
    SqlConverterFactory factory;
    struct Row
    {
        TDWType m_source;
        int m_cells;
    };
    // The interval rows hold their raw copy into SQL_C_BINARY; their other cells come with the
    // interval conversions.
    const Row rows[] = {
        { TDW_SQL_CHAR, 35 }, { TDW_SQL_VARCHAR, 34 }, { TDW_SQL_LONGVARCHAR, 35 }, { TDW_SQL_WCHAR, 34 }, { TDW_SQL_WVARCHAR, 34 },
        { TDW_SQL_WLONGVARCHAR, 34 }, { TDW_SQL_BIT, 31 }, { TDW_SQL_BINARY, 3 }, { TDW_SQL_VARBINARY, 3 }, { TDW_SQL_LONGVARBINARY, 3 },
        { TDW_SQL_NUMERIC, 31 }, { TDW_SQL_DECIMAL, 31 }, { TDW_SQL_STINYINT, 31 }, { TDW_SQL_UTINYINT, 31 }, { TDW_SQL_SSMALLINT, 31 },
        { TDW_SQL_USMALLINT, 31 }, { TDW_SQL_SINTEGER, 30 }, { TDW_SQL_UINTEGER, 31 }, { TDW_SQL_SBIGINT, 31 }, { TDW_SQL_UBIGINT, 31 },
        { TDW_SQL_REAL, 31 }, { TDW_SQL_FLOAT, 31 }, { TDW_SQL_DOUBLE, 31 }, { TDW_SQL_TYPE_DATE, 5 }, { TDW_SQL_TYPE_TIME, 5 },
        { TDW_SQL_TYPE_TIMESTAMP, 6 }, { TDW_SQL_GUID, 4 }, { TDW_SQL_NOTYPE, 0 }, { TDW_SQL_CUSTOM, 0 },
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.m_cells, FilledCells(factory, row.m_source)) << row.m_source;
    }
    for (talvo_int32 s = TDW_SQL_INTERVAL_DAY; s <= TDW_SQL_INTERVAL_YEAR_TO_MONTH; ++s)
    {
        EXPECT_NE(nullptr, factory.GetSqlToCBuilder(static_cast<TDWType>(s), TDW_C_BINARY)) << s;
    }
    EXPECT_EQ(nullptr, factory.GetSqlToCBuilder(TDW_SQL_VARCHAR, TDW_C_LONG));
    EXPECT_NE(nullptr, factory.GetSqlToCBuilder(TDW_SQL_CHAR, TDW_C_LONG));
    EXPECT_EQ(nullptr, factory.GetSqlToCBuilder(TDW_SQL_SINTEGER, TDW_C_INTERVAL_MINUTE_TO_SECOND));
    EXPECT_NE(nullptr, factory.GetSqlToCBuilder(TDW_SQL_UINTEGER, TDW_C_INTERVAL_MINUTE_TO_SECOND));
}

TEST(SqlToCConverterTableTest, NoCellWritesOutsideTheBufferAtAnySize)
{
    ConversionFixture fx;
    struct Source
    {
        talvo_int16 m_sqlType;
        bool m_unsigned;
    };
    const Source sources[] = {
        { SQL_CHAR, false }, { SQL_WVARCHAR, false }, { SQL_BIT, false }, { SQL_VARBINARY, false }, { SQL_DECIMAL, false },
        { SQL_TINYINT, false }, { SQL_SMALLINT, true }, { SQL_INTEGER, false }, { SQL_BIGINT, false }, { SQL_REAL, false },
        { SQL_DOUBLE, false }, { SQL_TYPE_DATE, false }, { SQL_TYPE_TIME, false }, { SQL_TYPE_TIMESTAMP, false }, { SQL_GUID, false },
    };
    const talvo_int16 cTypes[] = {
        SQL_C_CHAR, SQL_C_WCHAR, SQL_C_BINARY, SQL_C_BIT, SQL_C_NUMERIC, SQL_C_STINYINT, SQL_C_UTINYINT, SQL_C_SBIGINT, SQL_C_UBIGINT,
        SQL_C_SSHORT, SQL_C_USHORT, SQL_C_SLONG, SQL_C_ULONG, SQL_C_FLOAT, SQL_C_DOUBLE, SQL_C_TYPE_DATE, SQL_C_TYPE_TIME,
        SQL_C_TYPE_TIMESTAMP, SQL_C_GUID, SQL_C_INTERVAL_DAY, SQL_C_INTERVAL_SECOND, SQL_C_INTERVAL_DAY_TO_SECOND, SQL_C_INTERVAL_YEAR_TO_MONTH,
    };
    size_t cells = 0;
    for (const Source& source : sources)
    {
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(source.m_sqlType, source.m_unsigned);
        AutoPtr<SqlData> value;
        switch (meta->GetTDWType())
        {
        case TDW_SQL_CHAR: value = fx.Text(*meta, "2024-02-29 10:20:30.123456"); break;
        case TDW_SQL_WVARCHAR: value = fx.Text(*meta, std::string("1\0" "2\0.\0" "5\0", 8)); break;
        case TDW_SQL_VARBINARY: value = fx.Text(*meta, "\x01\x02\x03\x04\x05"); break;
        case TDW_SQL_DECIMAL: value = fx.Fixed(*meta, TDWExactNumericType("-12345.678", 10, true)); break;
        case TDW_SQL_TYPE_DATE: { const SQL_DATE_STRUCT d = { 2024, 2, 29 }; value = fx.Value(*meta, &d, sizeof(d)); break; }
        case TDW_SQL_TYPE_TIMESTAMP: value = fx.Fixed(*meta, TDWTimestamp(2024, 2, 29, 10, 20, 30, 123456789)); break;
        case TDW_SQL_GUID: { TDWGuid g; g.Set("01234567-89ab-cdef-0123-456789ABCDEF", 36, true); value = fx.Fixed(*meta, g); break; }
        default:
        {
            // A value with every byte set: the largest or a negative number of each width.
            unsigned char bytes[16];
            std::memset(bytes, 0x41, sizeof(bytes));
            value = fx.m_dataFactory.CreateNewSqlData(*meta);
            std::memcpy(value->GetBuffer(), bytes, value->GetLength());
            value->SetNull(false);
            if (TDW_SQL_TYPE_TIME == meta->GetTDWType())
            {
                *static_cast<TDWTime*>(value->GetBuffer()) = TDWTime(10, 20, 30, 500000000);
            }
            if (TDW_SQL_BIT == meta->GetTDWType())
            {
                *static_cast<unsigned char*>(value->GetBuffer()) = 1;
            }
        }
        }
        for (talvo_int16 cType : cTypes)
        {
            AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(cType);
            if (nullptr == fx.m_converterFactory.GetSqlToCBuilder(meta->GetTDWType(), cMeta->GetTDWType()))
            {
                continue;
            }
            ++cells;
            const bool fixed = cMeta->IsFixedLengthType();
            for (talvo_int64 capacity = (fixed ? cMeta->GetOctetLength() : 0); capacity <= (fixed ? cMeta->GetOctetLength() : 80); ++capacity)
            {
                SCOPED_TRACE(std::to_string(source.m_sqlType) + " -> " + std::to_string(cType) + " cap " + std::to_string(capacity));
                Outcome out = fx.Convert(*value, *cMeta, capacity);
                EXPECT_TRUE(out.m_guardIntact);
                EXPECT_GE(out.m_length, 0);
            }
            Outcome noBuffer = fx.Convert(*value, *cMeta, -1);
            EXPECT_TRUE(noBuffer.m_guardIntact);
        }
    }
    EXPECT_GT(cells, 150u);
}

namespace
{
    /// One code per C column, 0 (SQL_C_CHAR) to 34 (SQL_C_GUID): '.' no converter, 'o' clean,
    /// 'f' 01S07, 'r' 22003, 'i' 22015, '?' anything else.
    char CodeOf(const std::string& in_state)
    {
        if (in_state.empty()) return 'o';
        if ("01S07" == in_state) return 'f';
        if ("22003" == in_state) return 'r';
        if ("22015" == in_state) return 'i';
        return '?';
    }

    const talvo_int16 C_TYPE_OF_COLUMN[35] = {
        SQL_C_CHAR, SQL_C_BIT, SQL_C_WCHAR, SQL_C_BINARY, SQL_C_NUMERIC, SQL_C_STINYINT, SQL_C_UTINYINT, SQL_C_TINYINT, SQL_C_SBIGINT,
        SQL_C_UBIGINT, SQL_C_SSHORT, SQL_C_USHORT, SQL_C_SHORT, SQL_C_SLONG, SQL_C_ULONG, SQL_C_LONG, SQL_C_FLOAT, SQL_C_DOUBLE,
        SQL_C_TYPE_DATE, SQL_C_TYPE_TIME, SQL_C_TYPE_TIMESTAMP, SQL_C_INTERVAL_DAY, SQL_C_INTERVAL_DAY_TO_HOUR, SQL_C_INTERVAL_DAY_TO_MINUTE,
        SQL_C_INTERVAL_DAY_TO_SECOND, SQL_C_INTERVAL_HOUR, SQL_C_INTERVAL_HOUR_TO_MINUTE, SQL_C_INTERVAL_HOUR_TO_SECOND, SQL_C_INTERVAL_MINUTE,
        SQL_C_INTERVAL_MINUTE_TO_SECOND, SQL_C_INTERVAL_MONTH, SQL_C_INTERVAL_SECOND, SQL_C_INTERVAL_YEAR, SQL_C_INTERVAL_YEAR_TO_MONTH, SQL_C_GUID,
    };
}

// The 219 interval-source cells: which (interval type, C type) pairs have a converter, and what
// one value of each interval type gives in each of them (default precisions: leading 2, seconds 6).
TEST(SqlToCConverterTableTest, IntervalSourcePairs)
{
    ConversionFixture fx;
    struct Row
    {
        const char* m_name;
        talvo_int16 m_sqlType;
        std::function<AutoPtr<SqlData>(ConversionFixture&, const SqlTypeMetadata&)> m_value;
        const char* m_codes;
    };
    // Column 7 is SQL_C_TINYINT's own type (no cell for MINUTE); the other converters are run
    // through the standard metadata of each column's C type.
    const Row rows[] = {
        { "YEAR 3", SQL_INTERVAL_YEAR, [](auto& f, auto& m) { return f.Fixed(m, TDWSingleFieldInterval(3, false)); }, "o.oooooooooooooo..............o.oo." },
        { "MONTH -25", SQL_INTERVAL_MONTH, [](auto& f, auto& m) { return f.Fixed(m, TDWSingleFieldInterval(25, true)); }, "o.ooooroororooro..............o.fo." },
        { "DAY -5", SQL_INTERVAL_DAY, [](auto& f, auto& m) { return f.Fixed(m, TDWSingleFieldInterval(5, true)); }, "o.ooooroororooro.....ooooiiiii.i..." },
        { "HOUR 30", SQL_INTERVAL_HOUR, [](auto& f, auto& m) { return f.Fixed(m, TDWSingleFieldInterval(30, false)); }, "o.oooooooooooooo.....fooooooii.i..." },
        { "MINUTE 90", SQL_INTERVAL_MINUTE, [](auto& f, auto& m) { return f.Fixed(m, TDWSingleFieldInterval(90, false)); }, "o.ooooo.oooooooo.....ffoofoooo.i..." },
        { "SECOND 7.25", SQL_INTERVAL_SECOND, [](auto& f, auto& m) { return f.Fixed(m, TDWSecondInterval(7, 250000, false)); }, "o.ooffffffffffff.....fffoffofo.o..." },
        { "YEAR TO MONTH 1-02", SQL_INTERVAL_YEAR_TO_MONTH, [](auto& f, auto& m) { return f.Fixed(m, TDWYearMonthInterval(1, 2, false)); }, "o.oo..........................o.fo." },
        { "DAY TO HOUR 1 02", SQL_INTERVAL_DAY_TO_HOUR, [](auto& f, auto& m) { return f.Fixed(m, TDWDayHourInterval(1, 2, false)); }, "o.oo.................fooooooii.i..." },
        { "DAY TO MINUTE 1 02:03", SQL_INTERVAL_DAY_TO_MINUTE, [](auto& f, auto& m) { return f.Fixed(m, TDWDayMinuteInterval(1, 2, 3, false)); }, "o.oo.................ffoofooii.i..." },
        { "DAY TO SECOND 1 02:03:04.5", SQL_INTERVAL_DAY_TO_SECOND, [](auto& f, auto& m) { return f.Fixed(m, TDWDaySecondInterval(1, 2, 3, 4, 500000, false)); }, "o.oo.................fffoffoii.i..." },
        { "HOUR TO MINUTE 2:03", SQL_INTERVAL_HOUR_TO_MINUTE, [](auto& f, auto& m) { return f.Fixed(m, TDWHourMinuteInterval(2, 3, false)); }, "o.oo.................ffoofooii.i..." },
        { "HOUR TO SECOND 2:03:04", SQL_INTERVAL_HOUR_TO_SECOND, [](auto& f, auto& m) { return f.Fixed(m, TDWHourSecondInterval(2, 3, 4, 0, false)); }, "o.oo.................fffoffoii.i..." },
        { "MINUTE TO SECOND 3:04.5", SQL_INTERVAL_MINUTE_TO_SECOND, [](auto& f, auto& m) { return f.Fixed(m, TDWMinuteSecondInterval(3, 4, 500000, false)); }, "o.oo.................fffoffofo.i..." },
    };
    int cells = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_name);
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(row.m_sqlType);
        AutoPtr<SqlData> value = row.m_value(fx, *meta);
        std::string codes;
        for (talvo_int32 column = 0; column < 35; ++column)
        {
            if (nullptr == fx.m_converterFactory.GetSqlToCBuilder(meta->GetTDWType(), static_cast<TDWType>(column)))
            {
                codes += '.';
                continue;
            }
            ++cells;
            AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(C_TYPE_OF_COLUMN[column]);
            const Outcome out = fx.Convert(*value, *cMeta, 64);
            EXPECT_TRUE(out.m_guardIntact) << "column " << column;
            codes += CodeOf(out.m_state);
        }
        EXPECT_EQ(row.m_codes, codes);
    }
    EXPECT_EQ(219, cells);
}
}
