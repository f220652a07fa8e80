// Single-field SQL intervals into integer C types and SQL_NUMERIC_STRUCT: bounds by sign,
// negative values never unsigned, seconds' fractions cut toward zero, numeric scale and digits.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // Converts single-field intervals into integer C types and SQL_NUMERIC_STRUCT and checks the
    // state, the reported length and the exact bytes. Run makes the whole trip: it describes
    // source and target, builds the converter, converts into a buffer with guard bytes behind it
    // and copies the findings into an Outcome. Two tests feed it from tables and one gives it a
    // target that is too small, while the last test skips conversion and asks the factory which
    // type pairs have a builder.
    class IntervalToNumberTest : public ::testing::Test, public ConversionFixture
    {
    public:
        // in_sourcePrecision is the number of fraction digits of the SQL value; in_precision and
        // in_scale describe the numeric target. For example, 5.012 is passed as whole 5 and
        // fraction 12000 at source precision 6, and may be asked for at target scale 2.
        template <typename T>
        Outcome Run(talvo_int16 in_sqlType, talvo_int16 in_sourcePrecision, const T& in_value, talvo_int16 in_cType, talvo_int64 in_capacity,
                    talvo_int16 in_precision = 0, talvo_int16 in_scale = 0, AutoPtr<ConversionResult>* out_result = nullptr)
        {
            AutoPtr<SqlTypeMetadata> meta = SqlType(in_sqlType);
            meta->SetIntervalPrecision(2);
            meta->SetPrecision(in_sourcePrecision);
            AutoPtr<SqlData> value = Fixed(*meta, in_value);
            AutoPtr<SqlCTypeMetadata> cMeta = CType(in_cType);
            cMeta->SetPrecision(in_precision);
            cMeta->SetScale(in_scale);
            // Set by hand so that a test can describe a two-byte type as having one byte.
            cMeta->SetOctetLength(in_capacity);
            SqlCData target(m_cTypeFactory, *cMeta);
            AutoPtr<ISqlToCConverter> converter = m_converterFactory.CreateNewSqlToCConverter(*value, target, &m_listener);
            std::vector<unsigned char> buffer(static_cast<size_t>(in_capacity) + 16, GUARD);
            target.SetDataPointer(buffer.data());
            target.SetBufferValid(true);
            AutoPtr<ConversionResult> result = converter->Convert(*value, target);
            Outcome o;
            o.m_state = StateOf(result.Get());
            o.m_length = target.GetResultLength();
            o.m_bytes.assign(buffer.begin(), buffer.begin() + in_capacity);
            // The 16 bytes past the capacity must still hold the guard. One changed byte clears
            // the flag and later intact bytes cannot set it again.
            for (size_t i = static_cast<size_t>(in_capacity); i < buffer.size(); ++i)
            {
                o.m_guardIntact = o.m_guardIntact && (GUARD == buffer[i]);
            }
            // The result is moved out last, since the state has to be read from it first.
            if (out_result)
            {
                *out_result = std::move(result);
            }
            return o;
        }
    };

    /// A single-field value with its sign flag as given; the constructor would make a zero positive.
    TDWSingleFieldInterval Raw(talvo_uint32 in_magnitude, bool in_negative)
    {
        TDWSingleFieldInterval value(in_magnitude, false);
        // The unary minus is used for its effect on value itself; what it returns is dropped. This
        // is how a negative zero comes about.
        if (in_negative)
        {
            -value;
        }
        return value;
    }
}

TEST_F(IntervalToNumberTest, IntegerBoundsBySign)
{
    struct Case
    {
        talvo_int16 m_sqlType;
        talvo_uint32 m_magnitude;
        talvo_uint32 m_fraction;
        bool m_negative;
        talvo_int16 m_cType;
        talvo_int64 m_width;
        const char* m_state;
        long long m_value;
    };
    // 128 fits a signed byte only as -128. For unsigned targets the sign flag decides, not the
    // magnitude: a negative zero is refused, and so is -0.5, although cutting its fraction would
    // leave 0. Signed targets cut toward zero, so -2.5 becomes -2 with 01S07.
    const Case cases[] = {
        { SQL_INTERVAL_YEAR, 127, 0, false, SQL_C_STINYINT, 1, "", 127 },
        { SQL_INTERVAL_YEAR, 128, 0, false, SQL_C_STINYINT, 1, "22003", 0 },
        { SQL_INTERVAL_YEAR, 128, 0, true, SQL_C_STINYINT, 1, "", -128 },
        { SQL_INTERVAL_YEAR, 129, 0, true, SQL_C_STINYINT, 1, "22003", 0 },
        { SQL_INTERVAL_MONTH, 0, 0, true, SQL_C_UTINYINT, 1, "22003", 0 },
        { SQL_INTERVAL_MONTH, 0, 0, true, SQL_C_STINYINT, 1, "", 0 },
        { SQL_INTERVAL_DAY, 999999999, 0, false, SQL_C_SLONG, 4, "", 999999999 },
        { SQL_INTERVAL_DAY, 999999999, 0, false, SQL_C_SSHORT, 2, "22003", 0 },
        { SQL_INTERVAL_HOUR, 65535, 0, false, SQL_C_USHORT, 2, "", 65535 },
        { SQL_INTERVAL_MINUTE, 32768, 0, true, SQL_C_SSHORT, 2, "", -32768 },
        { SQL_INTERVAL_MINUTE, 999999999, 0, true, SQL_C_SBIGINT, 8, "", -999999999 },
        { SQL_INTERVAL_SECOND, 2, 5, true, SQL_C_SLONG, 4, "01S07", -2 },
        { SQL_INTERVAL_SECOND, 2, 5, false, SQL_C_SLONG, 4, "01S07", 2 },
        { SQL_INTERVAL_SECOND, 2, 5, true, SQL_C_ULONG, 4, "22003", 0 },
        { SQL_INTERVAL_SECOND, 0, 5, true, SQL_C_USHORT, 2, "22003", 0 },
        { SQL_INTERVAL_SECOND, 300, 0, false, SQL_C_UBIGINT, 8, "", 300 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_sqlType) + "->" + std::to_string(c.m_cType) + " " + (c.m_negative ? "-" : "") + std::to_string(c.m_magnitude));
        // Seconds have a value type of their own, and at source precision 1 the fraction 5 means
        // .5. The other kinds go through Raw so that the negative zero rows keep their sign.
        const Outcome o = (SQL_INTERVAL_SECOND == c.m_sqlType)
            ? Run(c.m_sqlType, 1, TDWSecondInterval(c.m_magnitude, c.m_fraction, c.m_negative), c.m_cType, c.m_width)
            : Run(c.m_sqlType, 0, Raw(c.m_magnitude, c.m_negative), c.m_cType, c.m_width);
        EXPECT_EQ(c.m_state, o.m_state);
        EXPECT_TRUE(o.m_guardIntact);
        if (std::string(c.m_state) != "22003")
        {
            std::vector<unsigned char> expected(static_cast<size_t>(c.m_width));
            // Takes the low-order bytes of the 64-bit value, as many as the target has, which
            // relies on a little-endian machine: -128 in one byte is 0x80.
            std::memcpy(expected.data(), &c.m_value, expected.size());
            EXPECT_EQ(expected, o.m_bytes);
        }
        else
        {
            EXPECT_EQ(std::vector<unsigned char>(static_cast<size_t>(c.m_width), GUARD), o.m_bytes);
        }
    }
}

// The value 1 fits the type, but the two-byte type does not fit the one byte granted. The length
// reported is that capacity and the byte stays untouched.
TEST_F(IntervalToNumberTest, ShortTargetIsInvalid)
{
    const Outcome o = Run(SQL_INTERVAL_DAY, 0, TDWSingleFieldInterval(1, false), SQL_C_SSHORT, 1);
    EXPECT_EQ("22003", o.m_state);
    EXPECT_EQ(1, o.m_length);
    EXPECT_EQ(GUARD, o.m_bytes[0]);
}

TEST_F(IntervalToNumberTest, Numeric)
{
    struct Case
    {
        const char* m_name;
        bool m_seconds;
        talvo_uint32 m_whole, m_fraction;
        bool m_negative;
        talvo_int16 m_sourcePrecision, m_precision, m_scale;
        const char* m_state;
        // The sign follows SQL_NUMERIC_STRUCT: 1 for zero or positive, 0 for negative.
        int m_outPrecision, m_outScale, m_outSign;
        unsigned long long m_val;
    };
    // Hours come back with precision 2 and scale 0 whatever was asked, so 12 stays 12, while
    // seconds take the target's scale: 5 at scale 2 is stored as 500, and -5.012 at scale 1 as 50
    // with sign 0. Precision 4 with scale 2 leaves two whole digits, too few for 123; precision
    // equal to scale leaves none, so even 0 fails. A fraction of 1234 at source precision 3 gives
    // 22015 with a zero value but a filled structure.
    const Case cases[] = {
        { "DAY 0 at P = S", false, 0, 0, false, 0, 2, 2, "22003", 0, 0, 0, 0 },
        { "HOUR 12", false, 12, 0, false, 0, 10, 2, "", 2, 0, 1, 12 },
        { "HOUR -12", false, 12, 0, true, 0, 10, 2, "", 2, 0, 0, 12 },
        { "SECOND 5", true, 5, 0, false, 6, 10, 2, "", 10, 2, 1, 500 },
        { "SECOND 5.012 scale 2", true, 5, 12000, false, 6, 10, 2, "01S07", 10, 2, 1, 501 },
        { "SECOND 5.012 scale 3", true, 5, 12000, false, 6, 10, 3, "", 10, 3, 1, 5012 },
        { "SECOND 5.012 scale 6", true, 5, 12000, false, 6, 10, 6, "", 10, 6, 1, 5012000 },
        { "SECOND -5.012 scale 1", true, 5, 12000, true, 6, 10, 1, "01S07", 10, 1, 0, 50 },
        { "SECOND 123 P4 S2", true, 123, 0, false, 6, 4, 2, "22003", 0, 0, 0, 0 },
        { "SECOND fraction wider than its precision", true, 1, 1234, false, 3, 10, 2, "22015", 10, 2, 1, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const Outcome o = c.m_seconds
            ? Run(SQL_INTERVAL_SECOND, c.m_sourcePrecision, TDWSecondInterval(c.m_whole, c.m_fraction, c.m_negative), SQL_C_NUMERIC, 19, c.m_precision, c.m_scale)
            : Run(SQL_INTERVAL_HOUR, 0, TDWSingleFieldInterval(c.m_whole, c.m_negative), SQL_C_NUMERIC, 19, c.m_precision, c.m_scale);
        EXPECT_EQ(c.m_state, o.m_state);
        EXPECT_TRUE(o.m_guardIntact);
        // With 22003 the structure was not written, so there are no fields to look at.
        if (std::string(c.m_state) == "22003")
        {
            EXPECT_EQ(std::vector<unsigned char>(19, GUARD), o.m_bytes);
            continue;
        }
        EXPECT_EQ(19, o.m_length);
        SQL_NUMERIC_STRUCT n;
        // Copied into a real structure, because the byte buffer promises no alignment for it.
        std::memcpy(&n, o.m_bytes.data(), sizeof(n));
        EXPECT_EQ(c.m_outPrecision, n.precision);
        EXPECT_EQ(c.m_outScale, n.scale);
        EXPECT_EQ(c.m_outSign, n.sign);
        // The 16-byte magnitude is stored lowest byte first. Its lower half is read as one integer
        // and the upper half must be zero.
        unsigned long long val = 0;
        std::memcpy(&val, n.val, sizeof(val));
        EXPECT_EQ(c.m_val, val);
        for (size_t i = 8; i < 16; ++i)
        {
            EXPECT_EQ(0, n.val[i]);
        }
    }
}

// A null builder means the pair is not supported. MINUTE has an entry for TDW_C_STINYINT and none
// for TDW_C_TINYINT, unlike HOUR; intervals of several fields have no numeric targets, and seconds
// have no double.
TEST_F(IntervalToNumberTest, PairTable)
{
    EXPECT_NE(nullptr, m_converterFactory.GetSqlToCBuilder(TDW_SQL_INTERVAL_MINUTE, TDW_C_STINYINT));
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToCBuilder(TDW_SQL_INTERVAL_MINUTE, TDW_C_TINYINT));
    EXPECT_NE(nullptr, m_converterFactory.GetSqlToCBuilder(TDW_SQL_INTERVAL_HOUR, TDW_C_TINYINT));
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToCBuilder(TDW_SQL_INTERVAL_DAY_TO_HOUR, TDW_C_SLONG));
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToCBuilder(TDW_SQL_INTERVAL_YEAR_TO_MONTH, TDW_C_NUMERIC));
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToCBuilder(TDW_SQL_INTERVAL_SECOND, TDW_C_DOUBLE));
}
