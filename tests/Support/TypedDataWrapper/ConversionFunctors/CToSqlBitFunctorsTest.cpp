// SQL_C_BIT parameters into text, numbers and single-field intervals.

#include "../CToSqlTestSupport.h"

#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"

using namespace ConvTest;

// A row gives the raw SQL_C_BIT byte, the column and the bytes expected back. The digit follows
// the column's encoding and not the SQL type: SQL_WCHAR with ENC_UTF8 takes the single byte '1',
// with ENC_UTF16_LE it takes '1', 0.
TEST(CToSqlBitFunctorsTest, BitIntoText)
{
    struct Case
    {
        talvo_int16 m_sqlType;
        EncodingType m_encoding;
        // Need not be 0 or 1: the row with 7 expects the text '1', so a non-zero byte is not
        // printed as its own number.
        unsigned char m_bit;
        std::vector<unsigned char> m_value;
    };
    const Case cases[] = {
        { SQL_CHAR, ENC_UTF8, 1, { '1' } },
        { SQL_VARCHAR, ENC_UTF8, 0, { '0' } },
        { SQL_LONGVARCHAR, ENC_LATIN1, 7, { '1' } },
        { SQL_WCHAR, ENC_UTF16_LE, 1, { '1', 0 } },
        { SQL_WVARCHAR, ENC_UTF32_BE, 1, { 0, 0, 0, '1' } },
        { SQL_WLONGVARCHAR, ENC_UTF16_BE, 0, { 0, '0' } },
        { SQL_WCHAR, ENC_UTF8, 1, { '1' } },
    };
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> bit = fx.CType(SQL_C_BIT);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_sqlType) + " " + std::to_string(c.m_encoding));
        AutoPtr<SqlTypeMetadata> column = fx.Column(c.m_sqlType, 10, c.m_encoding);
        const CToSqlOutcome out = fx.Convert(*bit, *column, { c.m_bit });
        EXPECT_EQ("", out.m_state);
        EXPECT_EQ(c.m_value, out.m_bytes);
        // The converted length counts bytes, not characters, so the one digit in UTF-32 gives 4.
        EXPECT_EQ(static_cast<talvo_int64>(c.m_value.size()), out.m_convertedLength);
    }
}

TEST(CToSqlBitFunctorsTest, BitIntoNumbersAndIntervals)
{
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> bit = fx.CType(SQL_C_BIT);
    struct Case
    {
        talvo_int16 m_sqlType;
        bool m_isUnsigned;
        std::vector<unsigned char> m_value; // for byte 1
    };
    // Whole byte vectors are compared, so a row fixes the width of the stored number as well as
    // its value: SQL_REAL must hold a float, SQL_FLOAT and SQL_DOUBLE a double.
    const Case cases[] = {
        { SQL_BIT, false, { 1 } },
        { SQL_TINYINT, false, { 1 } },
        { SQL_TINYINT, true, { 1 } },
        { SQL_SMALLINT, false, CToSqlFixture::BytesOf<short>(1) },
        { SQL_SMALLINT, true, CToSqlFixture::BytesOf<unsigned short>(1) },
        { SQL_INTEGER, false, CToSqlFixture::BytesOf<int>(1) },
        { SQL_INTEGER, true, CToSqlFixture::BytesOf<unsigned int>(1) },
        { SQL_BIGINT, false, CToSqlFixture::BytesOf<long long>(1) },
        { SQL_BIGINT, true, CToSqlFixture::BytesOf<unsigned long long>(1) },
        { SQL_REAL, false, CToSqlFixture::BytesOf<float>(1.0f) },
        { SQL_FLOAT, false, CToSqlFixture::BytesOf<double>(1.0) },
        { SQL_DOUBLE, false, CToSqlFixture::BytesOf<double>(1.0) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_sqlType) + (c.m_isUnsigned ? " unsigned" : ""));
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(c.m_sqlType, c.m_isUnsigned);
        const CToSqlOutcome out = fx.Convert(*bit, *column, { 1 });
        EXPECT_EQ("", out.m_state);
        EXPECT_EQ(c.m_value, out.m_bytes);
    }

    // Not checked: a byte of 2 is the number 2.
    AutoPtr<SqlTypeMetadata> integer = fx.SqlType(SQL_INTEGER);
    // Differs from the text targets, where a byte of 7 still becomes '1'.
    EXPECT_EQ(CToSqlFixture::BytesOf<int>(2), fx.Convert(*bit, *integer, { 2 }).m_bytes);

    AutoPtr<SqlTypeMetadata> decimal = fx.SqlType(SQL_DECIMAL);
    // The value object is created here and handed to Run, so that it can be read afterwards
    // through its own type and not just as bytes. The static_cast below is unchecked at run time
    // and holds only while the column type and the template argument agree.
    AutoPtr<SqlData> number = fx.m_dataFactory.CreateNewSqlData(*decimal);
    AutoPtr<ICToSqlConverter> toDecimal = fx.Converter(*bit, *decimal);
    EXPECT_EQ(68, fx.Run(*toDecimal, *bit, { 1 }, *number).m_convertedLength);
    const TDWExactNumericType& exact = static_cast<SqlFixedLengthType<TDWExactNumericType>&>(*number).GetValue();
    EXPECT_TRUE(exact == TDWExactNumericType(1));
    EXPECT_EQ(0, exact.GetScale());

    // These five types share TDWSingleFieldInterval and a converted length of 8, so one cast
    // serves the whole loop. A type stored in another class must not be added here.
    for (talvo_int16 type : { SQL_INTERVAL_DAY, SQL_INTERVAL_HOUR, SQL_INTERVAL_MINUTE, SQL_INTERVAL_MONTH, SQL_INTERVAL_YEAR })
    {
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(type);
        AutoPtr<SqlData> value = fx.m_dataFactory.CreateNewSqlData(*column);
        AutoPtr<ICToSqlConverter> converter = fx.Converter(*bit, *column);
        EXPECT_EQ(8, fx.Run(*converter, *bit, { 1 }, *value).m_convertedLength);
        const TDWSingleFieldInterval& interval = static_cast<SqlFixedLengthType<TDWSingleFieldInterval>&>(*value).GetValue();
        EXPECT_EQ(1u, interval.GetValue());
        EXPECT_FALSE(interval.IsNegative());
    }
    // Seconds stay out of the loop because their value is a TDWSecondInterval, with a converted
    // length of 12 instead of 8.
    AutoPtr<SqlTypeMetadata> second = fx.SqlType(SQL_INTERVAL_SECOND);
    AutoPtr<SqlData> seconds = fx.m_dataFactory.CreateNewSqlData(*second);
    AutoPtr<ICToSqlConverter> toSecond = fx.Converter(*bit, *second);
    EXPECT_EQ(12, fx.Run(*toSecond, *bit, { 1 }, *seconds).m_convertedLength);
    EXPECT_EQ("1", static_cast<SqlFixedLengthType<TDWSecondInterval>&>(*seconds).GetValue().ToString(0, false));

    // No converter to the binary, date-time, multi-field interval and GUID types.
    for (talvo_int16 type : { SQL_VARBINARY, SQL_TYPE_DATE, SQL_INTERVAL_DAY_TO_HOUR, SQL_GUID })
    {
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(type);
        // The refusal comes while the converter is being built, before a parameter value is
        // involved. The type is streamed into the message because this loop sets no trace.
        EXPECT_THROW(fx.Converter(*bit, *column), ErrorException) << type;
    }
}
