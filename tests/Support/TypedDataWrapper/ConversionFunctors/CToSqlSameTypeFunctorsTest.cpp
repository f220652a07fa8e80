// Parameters whose C type is the SQL value's own representation arrive unchanged.

#include "../CToSqlTestSupport.h"

#include <limits>

using namespace ConvTest;

// Sends each row's raw bytes through a parameter conversion whose SQL type has the same layout as
// the C type, then requires an empty state, identical output bytes and a converted length equal to
// the input size. A converter that widened, clamped or normalised a value would fail on one of the
// limits in the table.
TEST(CToSqlSameTypeFunctorsTest, ValuesArriveUnchangedAtEveryBoundary)
{
    struct Case
    {
        talvo_int16 m_cType;
        talvo_int16 m_sqlType;
        bool m_isUnsigned;
        // Byte images let one table hold values of different widths. They also make NaN testable:
        // as a float it compares unequal to itself, while its four bytes match.
        std::vector<std::vector<unsigned char>> m_values;
    };
    // Most values sit at the edges of their type. The bit row shows that the byte is copied and
    // not normalised: 9 arrives as 9, not as 1.
    const Case cases[] = {
        { SQL_C_STINYINT, SQL_TINYINT, false, { CToSqlFixture::BytesOf<signed char>(-128), CToSqlFixture::BytesOf<signed char>(127) } },
        { SQL_C_UTINYINT, SQL_TINYINT, true, { CToSqlFixture::BytesOf<unsigned char>(0), CToSqlFixture::BytesOf<unsigned char>(255) } },
        { SQL_C_TINYINT, SQL_TINYINT, true, { CToSqlFixture::BytesOf<signed char>(-1) } },
        { SQL_C_SSHORT, SQL_SMALLINT, false, { CToSqlFixture::BytesOf<short>(-32768), CToSqlFixture::BytesOf<short>(32767) } },
        { SQL_C_SHORT, SQL_SMALLINT, false, { CToSqlFixture::BytesOf<short>(-1) } },
        { SQL_C_USHORT, SQL_SMALLINT, true, { CToSqlFixture::BytesOf<unsigned short>(65535) } },
        { SQL_C_SLONG, SQL_INTEGER, false, { CToSqlFixture::BytesOf<int>(std::numeric_limits<int>::min()) } },
        { SQL_C_LONG, SQL_INTEGER, false, { CToSqlFixture::BytesOf<int>(std::numeric_limits<int>::max()) } },
        { SQL_C_ULONG, SQL_INTEGER, true, { CToSqlFixture::BytesOf<unsigned int>(4294967295u) } },
        { SQL_C_SBIGINT, SQL_BIGINT, false, { CToSqlFixture::BytesOf<long long>(std::numeric_limits<long long>::min()) } },
        { SQL_C_UBIGINT, SQL_BIGINT, true, { CToSqlFixture::BytesOf<unsigned long long>(~0ULL) } },
        { SQL_C_FLOAT, SQL_REAL, false, { CToSqlFixture::BytesOf<float>(-1.5e38f), CToSqlFixture::BytesOf<float>(std::numeric_limits<float>::quiet_NaN()) } },
        { SQL_C_DOUBLE, SQL_FLOAT, false, { CToSqlFixture::BytesOf<double>(1e308) } },
        { SQL_C_DOUBLE, SQL_DOUBLE, false, { CToSqlFixture::BytesOf<double>(-std::numeric_limits<double>::infinity()) } },
        { SQL_C_BIT, SQL_BIT, false, { { 0 }, { 1 }, { 9 } } },
    };
    CToSqlFixture fx;
    for (const Case& c : cases)
    {
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        if (SQL_C_TINYINT == c.m_cType)
        {
            // The C type factory reads SQL_C_TINYINT as signed; the table also serves the
            // plain TINYINT identifier.
            cMeta->SetTDWType(TDW_C_TINYINT);
        }
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(c.m_sqlType, c.m_isUnsigned);
        for (const std::vector<unsigned char>& value : c.m_values)
        {
            SCOPED_TRACE(c.m_cType);
            CToSqlOutcome out;
            // A throw here ends the whole test, so the rows after it do not run.
            ASSERT_NO_THROW(out = fx.Convert(*cMeta, *column, value));
            EXPECT_EQ("", out.m_state);
            EXPECT_EQ(value, out.m_bytes);
            // The length counts bytes, for example 2 for a short and 8 for a double.
            EXPECT_EQ(static_cast<talvo_int64>(value.size()), out.m_convertedLength);
        }
    }
}
