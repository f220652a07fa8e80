// SQL-to-SQL conversions between BIT and numbers: bits read as numbers, numbers from 0 to below
// 2 as bits with their fraction cut, everything else out of range with the byte untouched.

#include "SqlToSqlTestSupport.h"

#include "Support/TypedDataWrapper/Conversions/BitNumCvt.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <limits>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // Converts single values through factory-made converters and checks both the reported state
    // and the stored value. ToBit builds the source and a BIT target, converts, and leaves the
    // target in m_target, so Bit() has meaning only after a ToBit call and reads the byte of the
    // latest one. BitToNumbers goes the other way and drives the factories directly, since its
    // targets differ in type and metadata.
    class BitNumCvtTest : public ::testing::Test, public ConversionFixture
    {
    public:
        /// Converts into BIT (pre-set to 7); returns "<state>[ up|down|large|small]".
        template <typename S>
        std::string ToBit(talvo_int16 in_sourceType, const S& in_value, bool in_unsigned = false)
        {
            AutoPtr<SqlTypeMetadata> sourceMeta = SqlType(in_sourceType, in_unsigned);
            AutoPtr<SqlTypeMetadata> bitMeta = SqlType(SQL_BIT);
            AutoPtr<SqlData> source = Fixed(*sourceMeta, in_value);
            m_target = m_dataFactory.CreateNewSqlData(*bitMeta);
            *static_cast<unsigned char*>(m_target->GetBuffer()) = 7;
            AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *m_target, &m_listener);
            AutoPtr<ConversionResult> result = converter->Convert(*source, *m_target);
            return Describe(result.Get());
        }

        int Bit() { return *static_cast<unsigned char*>(m_target->GetBuffer()); }

        AutoPtr<SqlData> m_target;
    };

    // The length is passed explicitly, so a text such as "1.000" goes in whole, trailing zeros
    // included.
    TDWExactNumericType Exact(const char* in_text) { return TDWExactNumericType(in_text, std::strlen(in_text), true); }
}

TEST_F(BitNumCvtTest, BitToNumbers)
{
    AutoPtr<SqlTypeMetadata> bitMeta = SqlType(SQL_BIT);
    const unsigned char one = 1;
    AutoPtr<SqlData> bit = Fixed(*bitMeta, one);
    AutoPtr<SqlTypeMetadata> doubleMeta = SqlType(SQL_DOUBLE);
    AutoPtr<SqlData> d = m_dataFactory.CreateNewSqlData(*doubleMeta);
    EXPECT_TRUE(m_converterFactory.CreateNewSqlToSqlConverter(*bit, *d, &m_listener)->Convert(*bit, *d).IsNull());
    EXPECT_EQ(1.0, *static_cast<double*>(d->GetBuffer()));
    // The converter must also set the length, here the size of a double.
    EXPECT_EQ(8, d->GetConvertedLength());

    AutoPtr<SqlTypeMetadata> decMeta = SqlType(SQL_DECIMAL);
    // Scale 2 does not show in the expected text: the value reads back as "1", not "1.00".
    decMeta->SetPrecision(10);
    decMeta->SetScale(2);
    AutoPtr<SqlData> dec = m_dataFactory.CreateNewSqlData(*decMeta);
    EXPECT_TRUE(m_converterFactory.CreateNewSqlToSqlConverter(*bit, *dec, &m_listener)->Convert(*bit, *dec).IsNull());
    EXPECT_EQ("1", static_cast<TDWExactNumericType*>(dec->GetBuffer())->ToString(true));

    // The same source is reused as NULL, so this step comes last. NULL must pass to the target
    // without any diagnostic.
    bit->SetNull(true);
    AutoPtr<SqlTypeMetadata> intMeta = SqlType(SQL_INTEGER);
    AutoPtr<SqlData> i = m_dataFactory.CreateNewSqlData(*intMeta);
    EXPECT_TRUE(m_converterFactory.CreateNewSqlToSqlConverter(*bit, *i, &m_listener)->Convert(*bit, *i).IsNull());
    EXPECT_TRUE(i->IsNull());
}

TEST_F(BitNumCvtTest, NumbersToBit)
{
    EXPECT_EQ("", ToBit(SQL_INTEGER, 1));
    EXPECT_EQ(1, Bit());
    EXPECT_EQ("22003 large", ToBit(SQL_INTEGER, 2));
    EXPECT_EQ("22003 small", ToBit(SQL_INTEGER, -1));
    // ToBit writes 7 anew on each call, so this proves the point for the -1 conversion just above.
    EXPECT_EQ(7, Bit());
    // All 64 bits are set. Read as signed this would be -1 and come out "small", so "large" shows
    // that the unsigned flag is honoured.
    EXPECT_EQ("22003 large", ToBit(SQL_BIGINT, std::numeric_limits<unsigned long long>::max(), true));

    EXPECT_EQ("01S07 up", ToBit(SQL_NUMERIC, Exact("0.5")));
    EXPECT_EQ(0, Bit());
    EXPECT_EQ("01S07 down", ToBit(SQL_NUMERIC, Exact("1.5")));
    EXPECT_EQ(1, Bit());
    EXPECT_EQ("22003 large", ToBit(SQL_NUMERIC, Exact("2.0")));
    // The range is judged before the fraction is cut: -0.1 would become 0, yet it is refused.
    EXPECT_EQ("22003 small", ToBit(SQL_NUMERIC, Exact("-0.1")));
    EXPECT_EQ("", ToBit(SQL_NUMERIC, Exact("1.000")));

    EXPECT_EQ("01S07 down", ToBit(SQL_DOUBLE, 0.5));
    EXPECT_EQ(0, Bit());
    // The fraction is cut, never rounded; rounding 1.999 would give 2 and an out-of-range state.
    EXPECT_EQ("01S07 down", ToBit(SQL_DOUBLE, 1.999));
    EXPECT_EQ(1, Bit());
    EXPECT_EQ("22003 large", ToBit(SQL_DOUBLE, 2.0));
    // Negative zero equals zero, so it is neither "small" nor a truncation.
    EXPECT_EQ("", ToBit(SQL_DOUBLE, -0.0));
    EXPECT_EQ(0, Bit());
    EXPECT_EQ("22003 large", ToBit(SQL_DOUBLE, std::numeric_limits<double>::infinity()));
    EXPECT_EQ("22003 small", ToBit(SQL_DOUBLE, -std::numeric_limits<double>::infinity()));
    // NaN is expected as 1 with a truncation state, unlike the infinities, which are out of range.
    EXPECT_EQ("01S07 down", ToBit(SQL_DOUBLE, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(1, Bit());
    EXPECT_EQ("", ToBit(SQL_REAL, 1.0f));
    EXPECT_EQ(1, Bit());
}
