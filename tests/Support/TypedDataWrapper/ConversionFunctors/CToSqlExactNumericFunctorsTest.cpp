// Integer and SQL_NUMERIC_STRUCT parameters into integers, exact and approximate numbers and
// bits, at the boundaries of every width.

#include "../CToSqlTestSupport.h"

#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cmath>
#include <limits>

using namespace ConvTest;

namespace
{
    /// A parameter value as a long double, and its C type.
    struct Source
    {
        talvo_int16 m_cType;
        // Wide enough for both signed and unsigned 64-bit values only where long double has at
        // least 64 significant bits. With fewer, 18446744073709551615 would round to the next
        // power of two and the boundary tests would lose their meaning.
        long double m_value;
    };

    // Builds the bytes an application would bind, in the width of the C type. The value must lie
    // in that type's range, because converting an out-of-range floating value to an integer is
    // undefined in C++. The default branch serves SQL_C_UBIGINT, and a C type not listed would
    // also be written as eight bytes.
    std::vector<unsigned char> Image(const Source& in_source)
    {
        switch (in_source.m_cType)
        {
            case SQL_C_STINYINT:
            case SQL_C_TINYINT: return CToSqlFixture::BytesOf(static_cast<signed char>(in_source.m_value));
            case SQL_C_UTINYINT: return CToSqlFixture::BytesOf(static_cast<unsigned char>(in_source.m_value));
            case SQL_C_SSHORT:
            case SQL_C_SHORT: return CToSqlFixture::BytesOf(static_cast<short>(in_source.m_value));
            case SQL_C_USHORT: return CToSqlFixture::BytesOf(static_cast<unsigned short>(in_source.m_value));
            case SQL_C_SLONG:
            case SQL_C_LONG: return CToSqlFixture::BytesOf(static_cast<int>(in_source.m_value));
            case SQL_C_ULONG: return CToSqlFixture::BytesOf(static_cast<unsigned int>(in_source.m_value));
            case SQL_C_SBIGINT: return CToSqlFixture::BytesOf(static_cast<long long>(in_source.m_value));
            default: return CToSqlFixture::BytesOf(static_cast<unsigned long long>(in_source.m_value));
        }
    }

    /// The target integer read back as a long double.
    long double ReadInteger(const std::vector<unsigned char>& in_bytes, bool in_isUnsigned)
    {
        long long s = 0;
        unsigned long long u = 0;
        // Copies the bytes into the low end of a zeroed integer, which is right on a little-endian
        // machine and for at most eight bytes.
        std::memcpy(&u, in_bytes.data(), in_bytes.size());
        // The narrowing casts restore the sign: the single byte FF is 255 in u, and becomes -1
        // through signed char. Without them a negative number of fewer than eight bytes would read
        // as a large positive one.
        switch (in_bytes.size())
        {
            case 1: s = static_cast<signed char>(u); break;
            case 2: s = static_cast<short>(u); break;
            case 4: s = static_cast<int>(u); break;
            default: s = static_cast<long long>(u); break;
        }
        return in_isUnsigned ? static_cast<long double>(u) : static_cast<long double>(s);
    }

}

// Pairs the listed C integer types with signed and unsigned targets of each width. The expected
// state comes from the target's range alone, so a narrowing that wraps instead of failing is
// caught at the first value outside.
TEST(CToSqlExactNumericFunctorsTest, IntegersIntoIntegersAtEveryBoundary)
{
    struct Target
    {
        // The column's type and signedness, with the smallest and largest value it can store.
        talvo_int16 m_sqlType;
        bool m_isUnsigned;
        long double m_min;
        long double m_max;
    };
    const Target targets[] = {
        { SQL_TINYINT, false, -128, 127 }, { SQL_TINYINT, true, 0, 255 },
        { SQL_SMALLINT, false, -32768, 32767 }, { SQL_SMALLINT, true, 0, 65535 },
        { SQL_INTEGER, false, -2147483648.0L, 2147483647 }, { SQL_INTEGER, true, 0, 4294967295.0L },
        { SQL_BIGINT, false, -9223372036854775808.0L, 9223372036854775807.0L }, { SQL_BIGINT, true, 0, 18446744073709551615.0L },
    };
    // What the C type itself can hold. It limits which of the target's boundary values can be
    // tried from this source.
    struct SourceRange
    {
        talvo_int16 m_cType;
        long double m_min;
        long double m_max;
    };
    const SourceRange sources[] = {
        { SQL_C_STINYINT, -128, 127 }, { SQL_C_UTINYINT, 0, 255 }, { SQL_C_SSHORT, -32768, 32767 }, { SQL_C_SHORT, -32768, 32767 },
        { SQL_C_USHORT, 0, 65535 }, { SQL_C_SLONG, -2147483648.0L, 2147483647 }, { SQL_C_LONG, -2147483648.0L, 2147483647 },
        { SQL_C_ULONG, 0, 4294967295.0L }, { SQL_C_SBIGINT, -9223372036854775808.0L, 9223372036854775807.0L },
        { SQL_C_UBIGINT, 0, 18446744073709551615.0L },
    };
    CToSqlFixture fx;
    for (const SourceRange& s : sources)
    {
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(s.m_cType);
        for (const Target& t : targets)
        {
            AutoPtr<SqlTypeMetadata> column = fx.SqlType(t.m_sqlType, t.m_isUnsigned);
            // Each bound of the target and its neighbours, where the source can hold them.
            const long double values[] = { t.m_min - 1, t.m_min, 0, 1, t.m_max, t.m_max + 1, s.m_min, s.m_max };
            for (long double v : values)
            {
                // Keeps Image within its precondition. For an unsigned SQL_TINYINT target, 256 is
                // skipped for SQL_C_UTINYINT, which cannot hold it, but tried from SQL_C_USHORT,
                // where it must give 22003.
                if ((v < s.m_min) || (v > s.m_max))
                {
                    continue;
                }
                SCOPED_TRACE(std::to_string(s.m_cType) + " -> " + std::to_string(t.m_sqlType) + (t.m_isUnsigned ? "u " : " ") + std::to_string(static_cast<double>(v)));
                const CToSqlOutcome out = fx.Convert(*cMeta, *column, Image({ s.m_cType, v }));
                const std::string expected = (v < t.m_min) || (v > t.m_max) ? "22003" : "";
                EXPECT_EQ(expected, out.m_state);
                if (expected.empty())
                {
                    // Compared exactly, without tolerance, since both sides are whole numbers.
                    // After 22003 the target's content is not examined.
                    EXPECT_EQ(v, ReadInteger(out.m_bytes, t.m_isUnsigned));
                }
            }
        }
    }
}

// The C type that does not state its signedness skips the range test: -1 goes into an unsigned
// SQL_INTEGER as 4294967295 with no state. SQL_C_STINYINT, in the boundary test above, gives 22003
// for negative values and unsigned targets.
TEST(CToSqlExactNumericFunctorsTest, PlainTinyintIsNeverRangeTested)
{
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(SQL_C_TINYINT);
    // Sets the internal type explicitly, so that the source is the plain tiny integer and not one
    // of the signed or unsigned variants.
    cMeta->SetTDWType(TDW_C_TINYINT);
    AutoPtr<SqlTypeMetadata> uinteger = fx.SqlType(SQL_INTEGER, true);
    const CToSqlOutcome out = fx.Convert(*cMeta, *uinteger, CToSqlFixture::BytesOf<signed char>(-1));
    EXPECT_EQ("", out.m_state);
    EXPECT_EQ(CToSqlFixture::BytesOf<unsigned int>(4294967295u), out.m_bytes);
    AutoPtr<SqlTypeMetadata> real = fx.SqlType(SQL_REAL);
    // A floating target can hold the sign, so here the same byte arrives as -1.
    EXPECT_EQ(CToSqlFixture::BytesOf<float>(-1.0f), fx.Convert(*cMeta, *real, CToSqlFixture::BytesOf<signed char>(-1)).m_bytes);
}

// Covers three things: rounding when an integer has more digits than the floating type, the narrow
// range of a bit, and a NaN passing through a widening conversion.
TEST(CToSqlExactNumericFunctorsTest, IntegersIntoApproximateNumbersAndBits)
{
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> sbigint = fx.CType(SQL_C_SBIGINT);
    AutoPtr<SqlCTypeMetadata> ubigint = fx.CType(SQL_C_UBIGINT);
    AutoPtr<SqlCTypeMetadata> sshort = fx.CType(SQL_C_SSHORT);
    AutoPtr<SqlTypeMetadata> dbl = fx.SqlType(SQL_DOUBLE);
    AutoPtr<SqlTypeMetadata> flt = fx.SqlType(SQL_FLOAT);
    AutoPtr<SqlTypeMetadata> real = fx.SqlType(SQL_REAL);
    AutoPtr<SqlTypeMetadata> bit = fx.SqlType(SQL_BIT);
    // 2^53 + 1 lies halfway between two doubles and rounds to the even one, 2^53. The next lines
    // do the same for a float at 2^24 + 1, and for the largest unsigned 64-bit value, which rounds
    // up to 2^64.
    EXPECT_EQ(CToSqlFixture::BytesOf<double>(9007199254740992.0), fx.Convert(*sbigint, *dbl, CToSqlFixture::BytesOf<long long>(9007199254740993LL)).m_bytes);
    EXPECT_EQ(CToSqlFixture::BytesOf<float>(16777216.0f), fx.Convert(*sbigint, *real, CToSqlFixture::BytesOf<long long>(16777217LL)).m_bytes);
    EXPECT_EQ(CToSqlFixture::BytesOf<double>(18446744073709551616.0), fx.Convert(*ubigint, *flt, CToSqlFixture::BytesOf<unsigned long long>(~0ULL)).m_bytes);

    struct BitCase
    {
        talvo_int16 m_cType;
        long double m_value;
        std::string m_state;
        // The byte expected in the value afterwards. 0xEE is the filler placed there beforehand,
        // so it means that nothing was written.
        unsigned char m_bit;
    };
    const BitCase bits[] = {
        { SQL_C_SSHORT, 0, "", 0 }, { SQL_C_SSHORT, 1, "", 1 }, { SQL_C_SSHORT, 2, "22003", 0xEE }, { SQL_C_SSHORT, -1, "22003", 0xEE },
        { SQL_C_UBIGINT, 2, "22003", 0xEE }, { SQL_C_ULONG, 1, "", 1 },
    };
    for (const BitCase& c : bits)
    {
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        AutoPtr<ICToSqlConverter> converter = fx.Converter(*cMeta, *bit);
        // Created here and not inside Convert, so that its byte can be preset before the run. The
        // filler must be neither 0 nor 1, or an untouched value would look like a converted one.
        AutoPtr<SqlData> value = fx.m_dataFactory.CreateNewSqlData(*bit);
        *static_cast<unsigned char*>(value->GetBuffer()) = 0xEE;
        const CToSqlOutcome out = fx.Run(*converter, *cMeta, Image({ c.m_cType, c.m_value }), *value);
        EXPECT_EQ(c.m_state, out.m_state) << c.m_cType << " " << static_cast<double>(c.m_value);
        EXPECT_EQ(c.m_bit, out.m_bytes.at(0));
        // Reported as 1 for the rejected values too, although their byte stays unchanged.
        EXPECT_EQ(1, out.m_convertedLength);
    }

    AutoPtr<SqlCTypeMetadata> cfloat = fx.CType(SQL_C_FLOAT);
    const CToSqlOutcome nan = fx.Convert(*cfloat, *dbl, CToSqlFixture::BytesOf(std::numeric_limits<float>::quiet_NaN()));
    double widened = 0;
    std::memcpy(&widened, nan.m_bytes.data(), 8);
    // A NaN is unequal to itself and its bits may vary, so it is tested with isnan and not by
    // comparing bytes.
    EXPECT_TRUE(std::isnan(widened));
    EXPECT_EQ(8, nan.m_convertedLength);
}

// Checks digits before and after the decimal point separately. A 22003 here still leaves a value
// in the target, so the text is compared for failures as well as successes.
TEST(CToSqlExactNumericFunctorsTest, IntegersAndNumericStructsIntoNumericAndDecimal)
{
    CToSqlFixture fx;
    auto column = [&](talvo_int16 in_type, talvo_int16 in_precision, talvo_int16 in_scale) {
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(in_type);
        meta->SetPrecision(in_precision);
        meta->SetScale(in_scale);
        return meta;
    };
    // Copies the stored bytes back into a TDWExactNumericType to print them. The outcome must
    // therefore hold at least a whole object, which is also needed after an error state.
    auto text = [](const CToSqlOutcome& in_out) {
        TDWExactNumericType value;
        std::memcpy(static_cast<void*>(&value), in_out.m_bytes.data(), sizeof(value));
        return value.ToString(true);
    };
    AutoPtr<SqlCTypeMetadata> slong = fx.CType(SQL_C_SLONG);
    AutoPtr<SqlTypeMetadata> numeric4 = column(SQL_NUMERIC, 4, 0);
    CToSqlOutcome out = fx.Convert(*slong, *numeric4, CToSqlFixture::BytesOf<int>(12345));
    EXPECT_EQ("22003", out.m_state);
    // Five digits exceed the precision of 4, yet the full number is stored unshortened. The sign
    // does not count as a digit, so -9999 fits.
    EXPECT_EQ("12345", text(out));
    EXPECT_EQ("", fx.Convert(*slong, *numeric4, CToSqlFixture::BytesOf<int>(-9999)).m_state);
    AutoPtr<SqlCTypeMetadata> sshort = fx.CType(SQL_C_SSHORT);
    AutoPtr<SqlTypeMetadata> decimal2 = column(SQL_DECIMAL, 5, 2);
    out = fx.Convert(*sshort, *decimal2, CToSqlFixture::BytesOf<short>(7));
    EXPECT_EQ("", out.m_state);
    // An integer source keeps scale 0 and is not padded to the column's two decimals. A numeric
    // structure holding 5 is printed as 5.00 for a column of scale 2 below.
    EXPECT_EQ("7", text(out));
    EXPECT_EQ(68, out.m_convertedLength);
    AutoPtr<SqlCTypeMetadata> ubigint = fx.CType(SQL_C_UBIGINT);
    // The largest unsigned 64-bit value, 18446744073709551615, has 20 digits: precision 19 refuses
    // it and 20 accepts it.
    EXPECT_EQ("22003", fx.Convert(*ubigint, *column(SQL_DECIMAL, 19, 0), CToSqlFixture::BytesOf(~0ULL)).m_state);
    EXPECT_EQ("", fx.Convert(*ubigint, *column(SQL_DECIMAL, 20, 0), CToSqlFixture::BytesOf(~0ULL)).m_state);

    struct Case
    {
        // The digits without a decimal point. The value is this divided by ten to the power of
        // m_cScale, so 125 with scale 2 is 1.25.
        unsigned long long m_magnitude;
        // As in ODBC, 1 is positive and 0 is negative.
        unsigned char m_sign;
        talvo_int16 m_cPrecision;
        talvo_int16 m_cScale;
        talvo_int16 m_type;
        talvo_int16 m_precision;
        talvo_int16 m_scale;
        std::string m_state;
        std::string m_value;
    };
    // 1.25 into scale 1 is cut to 1.2, not rounded, and the lost 5 gives 22003; 1.20 loses only a
    // zero and passes. A column of (5,2) leaves three digits before the point, too few for 12345.
    // The stated C precision matters too: 12345 described as precision 4 enters NUMERIC(4,0)
    // without a state, but as precision 10 it fails. Zero with a negative sign prints as plain
    // "0".
    const Case cases[] = {
        { 125, 1, 10, 2, SQL_DECIMAL, 10, 1, "22003", "1.2" },
        { 125, 0, 10, 2, SQL_DECIMAL, 10, 1, "22003", "-1.2" },
        { 120, 1, 10, 2, SQL_DECIMAL, 10, 1, "", "1.2" },
        { 5, 1, 10, 0, SQL_NUMERIC, 10, 2, "", "5.00" },
        { 12345, 1, 10, 0, SQL_NUMERIC, 4, 0, "22003", "12345" },
        { 12345, 1, 4, 0, SQL_NUMERIC, 4, 0, "", "12345" },
        { 12345, 1, 10, 0, SQL_NUMERIC, 5, 2, "22003", "12345.00" },
        { 12345, 1, 10, 0, SQL_DECIMAL, 4, 0, "22003", "12345" },
        { 0, 0, 10, 0, SQL_NUMERIC, 4, 0, "", "0" },
    };
    AutoPtr<SqlCTypeMetadata> numeric = fx.CType(SQL_C_NUMERIC);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_magnitude) + " " + std::to_string(c.m_type) + "(" + std::to_string(c.m_precision) + "," + std::to_string(c.m_scale) + ")");
        // The source metadata is shared by the rows, so precision and scale are set again before
        // each conversion.
        numeric->SetPrecision(c.m_cPrecision);
        numeric->SetScale(c.m_cScale);
        AutoPtr<SqlTypeMetadata> target = column(c.m_type, c.m_precision, c.m_scale);
        out = fx.Convert(*numeric, *target, CToSqlFixture::BytesOf(CToSqlFixture::NumericStruct(c.m_magnitude, c.m_sign)));
        EXPECT_EQ(c.m_state, out.m_state);
        EXPECT_EQ(c.m_value, text(out));
    }
}

// Shows how a scaled decimal loses its fraction. Integers drop it without a state, bits report it
// with 01S07, and approximate types keep it as far as they can represent it.
TEST(CToSqlExactNumericFunctorsTest, NumericStructsIntoIntegersApproximatesAndBits)
{
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> numeric = fx.CType(SQL_C_NUMERIC);
    struct Case
    {
        unsigned long long m_magnitude;
        unsigned char m_sign;
        talvo_int16 m_scale;
        talvo_int16 m_type;
        bool m_isUnsigned;
        std::string m_state;
        long double m_value;
    };
    // 12.7 becomes 12 in an integer. The fraction goes before the range test, so -0.5 enters an
    // unsigned integer as 0, while -1 fails. A bit is stricter: 0.5 and 1.5 are cut to 0 and 1
    // with 01S07, but 2 and even -0.5 give 22003. 1e-50 is below the smallest float and fails for
    // SQL_REAL, yet a double holds it.
    const Case cases[] = {
        { 127, 1, 1, SQL_INTEGER, false, "", 12 },
        { 127, 0, 1, SQL_INTEGER, false, "", -12 },
        { 127, 2, 1, SQL_INTEGER, false, "", -12 },
        { 300, 1, 0, SQL_TINYINT, true, "22003", 0 },
        { 300, 0, 0, SQL_TINYINT, true, "22003", 0 },
        { 5, 0, 1, SQL_INTEGER, true, "", 0 },
        { 1, 0, 0, SQL_INTEGER, true, "22003", 0 },
        { 15, 1, 1, SQL_DOUBLE, false, "", 1.5 },
        { 1, 1, 50, SQL_REAL, false, "22003", 0 },
        { 1, 1, 50, SQL_DOUBLE, false, "", 1e-50L },
        { 5, 1, 1, SQL_BIT, false, "01S07", 0 },
        { 15, 1, 1, SQL_BIT, false, "01S07", 1 },
        { 2, 1, 0, SQL_BIT, false, "22003", -1 },
        { 5, 0, 1, SQL_BIT, false, "22003", -1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_magnitude) + " sign " + std::to_string(c.m_sign) + " scale " + std::to_string(c.m_scale) + " -> " + std::to_string(c.m_type));
        numeric->SetScale(c.m_scale);
        AutoPtr<SqlTypeMetadata> target = fx.SqlType(c.m_type, c.m_isUnsigned);
        const CToSqlOutcome out = fx.Convert(*numeric, *target, CToSqlFixture::BytesOf(CToSqlFixture::NumericStruct(c.m_magnitude, c.m_sign)));
        EXPECT_EQ(c.m_state, out.m_state);
        if (c.m_value < 0)
        {
            continue;
        }
        if (SQL_DOUBLE == c.m_type)
        {
            double d = 0;
            std::memcpy(&d, out.m_bytes.data(), 8);
            // Allows a few units in the last place, because a value such as 1e-50 has no exact
            // binary form.
            EXPECT_DOUBLE_EQ(static_cast<double>(c.m_value), d);
        }
        else if (SQL_REAL == c.m_type)
        {
            // Starts at 1 so that the 0 expected below can only come from the target: the number
            // too small for a float is stored as zero along with its 22003.
            float f = 1;
            std::memcpy(&f, out.m_bytes.data(), 4);
            EXPECT_EQ(0.0f, f);
        }
        else if (("" == c.m_state) || (SQL_BIT == c.m_type))
        {
            // A bit is read as unsigned whatever the row says. It is compared after 01S07 as well,
            // since the truncated bit is still stored; integers are compared only when there is no
            // state.
            EXPECT_EQ(c.m_value, ReadInteger(out.m_bytes, c.m_isUnsigned || (SQL_BIT == c.m_type)));
        }
    }
}
