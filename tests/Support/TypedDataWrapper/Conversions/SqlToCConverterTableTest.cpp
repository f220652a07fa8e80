// The SQL-to-C table as a whole: which cells each source row fills, and every filled cell run
// with every buffer size from 0 up past what it needs, guard bytes around the buffer.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace Talvo::Support;
using namespace ConvTest;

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
