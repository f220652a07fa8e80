// Integer and SQL_NUMERIC_STRUCT parameters into single-field and SECOND intervals.

#include "../CToSqlTestSupport.h"

#include <cstring>

using namespace ConvTest;

TEST(CToSqlNumberToIntervalTest, NumbersIntoIntervals)
{
    struct Case
    {
        talvo_int16 m_cType;
        std::vector<unsigned char> m_value;
        talvo_int16 m_cScale;
        talvo_int16 m_sqlType;
        talvo_int32 m_leading;
        talvo_int16 m_fractional;
        std::string m_state;
        std::vector<talvo_uint32> m_fields; // value fields, then the negative flag
    };
    const Case cases[] = {
        { SQL_C_SLONG, CToSqlFixture::BytesOf(99), 0, SQL_INTERVAL_DAY, 2, 0, "", { 99, 0 } },
        { SQL_C_SLONG, CToSqlFixture::BytesOf(100), 0, SQL_INTERVAL_DAY, 2, 0, "22015", {} },
        { SQL_C_SLONG, CToSqlFixture::BytesOf(-99), 0, SQL_INTERVAL_DAY, 2, 0, "", { 99, 1 } },
        { SQL_C_SLONG, CToSqlFixture::BytesOf(-100), 0, SQL_INTERVAL_DAY, 2, 0, "22015", {} },
        { SQL_C_SLONG, CToSqlFixture::BytesOf(-100), 0, SQL_INTERVAL_SECOND, 2, 6, "22015", {} },
        { SQL_C_ULONG, CToSqlFixture::BytesOf(100u), 0, SQL_INTERVAL_SECOND, 2, 6, "22015", {} },
        { SQL_C_SBIGINT, CToSqlFixture::BytesOf(1000000000LL), 0, SQL_INTERVAL_SECOND, 9, 6, "22015", {} },
        { SQL_C_SBIGINT, CToSqlFixture::BytesOf(999999999LL), 0, SQL_INTERVAL_SECOND, 9, 6, "", { 999999999, 0, 0 } },
        { SQL_C_SSHORT, CToSqlFixture::BytesOf<short>(15), 1, SQL_INTERVAL_HOUR, 2, 0, "01S07", { 1, 0 } },
        { SQL_C_SSHORT, CToSqlFixture::BytesOf<short>(150), 2, SQL_INTERVAL_HOUR, 2, 0, "22015", {} },
        { SQL_C_SSHORT, CToSqlFixture::BytesOf<short>(15), 1, SQL_INTERVAL_SECOND, 2, 6, "", { 15, 0, 0 } },
        { SQL_C_NUMERIC, CToSqlFixture::BytesOf(CToSqlFixture::NumericStruct(12345, 1)), 3, SQL_INTERVAL_SECOND, 2, 6, "", { 12, 345000, 0 } },
        { SQL_C_NUMERIC, CToSqlFixture::BytesOf(CToSqlFixture::NumericStruct(12345, 1)), 3, SQL_INTERVAL_SECOND, 2, 2, "01S07", { 12, 34, 0 } },
        { SQL_C_NUMERIC, CToSqlFixture::BytesOf(CToSqlFixture::NumericStruct(12345, 1)), 3, SQL_INTERVAL_SECOND, 2, 0, "01S07", { 12, 0, 0 } },
        { SQL_C_NUMERIC, CToSqlFixture::BytesOf(CToSqlFixture::NumericStruct(5, 1)), 3, SQL_INTERVAL_SECOND, 2, 6, "", { 0, 5000, 0 } },
        { SQL_C_NUMERIC, CToSqlFixture::BytesOf(CToSqlFixture::NumericStruct(5, 1)), 3, SQL_INTERVAL_MINUTE, 2, 0, "22015", {} },
        { SQL_C_NUMERIC, CToSqlFixture::BytesOf(CToSqlFixture::NumericStruct(125, 0)), 0, SQL_INTERVAL_YEAR, 3, 0, "", { 125, 1 } },
        { SQL_C_NUMERIC, CToSqlFixture::BytesOf(CToSqlFixture::NumericStruct(0, 0)), 0, SQL_INTERVAL_MONTH, 2, 0, "", { 0, 0 } },
        { SQL_C_UTINYINT, CToSqlFixture::BytesOf<unsigned char>(0), 0, SQL_INTERVAL_SECOND, 2, 6, "", { 0, 0, 0 } },
    };
    CToSqlFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_cType) + " -> " + std::to_string(c.m_sqlType) + " " + c.m_state);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        cMeta->SetScale(c.m_cScale);
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(c.m_sqlType);
        column->SetIntervalPrecision(c.m_leading);
        column->SetPrecision(c.m_fractional);
        AutoPtr<ICToSqlConverter> converter = fx.Converter(*cMeta, *column);
        AutoPtr<SqlData> value = fx.m_dataFactory.CreateNewSqlData(*column);
        std::memset(value->GetBuffer(), 0x77, 8); // a fraction left from before must not survive
        const CToSqlOutcome out = fx.Run(*converter, *cMeta, c.m_value, *value);
        EXPECT_EQ(c.m_state, out.m_state);
        EXPECT_EQ(static_cast<talvo_int64>((SQL_INTERVAL_SECOND == c.m_sqlType) ? 12 : 8), out.m_convertedLength);
        for (size_t i = 0; i + 1 < c.m_fields.size(); ++i)
        {
            talvo_uint32 field = 0;
            std::memcpy(&field, out.m_bytes.data() + 4 * i, 4);
            EXPECT_EQ(c.m_fields[i], field) << i;
        }
        if (!c.m_fields.empty())
        {
            EXPECT_EQ(c.m_fields.back(), out.m_bytes.at(4 * (c.m_fields.size() - 1)));
        }
    }
}
