// SQL-to-SQL conversions of text into numbers and bits, and of bits into text and binary: blanks,
// the special words, ranges by sign, fractions cut toward zero, and wide text.

#include "SqlToSqlTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/CharToNumCvt.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cmath>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    /// Text as code units of in_encoding (ASCII and Latin-1 only).
    std::string Widen(const std::string& in_text, size_t in_width)
    {
        std::string out;
        for (char c : in_text)
        {
            out += c;
            // Puts the low byte first and fills the rest of the unit with zeros, so "42" at width
            // 2 becomes four bytes. The width must be at least 1, since the subtraction is
            // unsigned.
            out.append(in_width - 1, '\0');
        }
        return out;
    }

    // Runs one text through the converter and keeps the target, so that a test can check the state
    // first and then read the value through Stored. Each Run replaces the previous target.
    class CharToNumCvtTest : public ::testing::Test, public ConversionFixture
    {
    public:
        std::string Run(talvo_int16 in_sourceType, const std::string& in_text, talvo_int16 in_targetType, bool in_unsigned = false)
        {
            AutoPtr<SqlTypeMetadata> sourceMeta = SqlType(in_sourceType);
            m_targetMeta = SqlType(in_targetType, in_unsigned);
            // Exact targets here have precision 10 and scale 2, which leaves eight digits before
            // the point. The NUMERIC and DECIMAL expectations below depend on this.
            if (m_targetMeta->IsExactNumericType())
            {
                m_targetMeta->SetPrecision(10);
                m_targetMeta->SetScale(2);
            }
            AutoPtr<SqlData> source = Text(*sourceMeta, in_text);
            m_target = m_dataFactory.CreateNewSqlData(*m_targetMeta);
            AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *m_target, &m_listener);
            AutoPtr<ConversionResult> result = converter->Convert(*source, *m_target);
            // Holds for refused text too: an error must not turn the target into NULL. A fatal
            // ASSERT cannot be used in a function that returns a value.
            EXPECT_FALSE(m_target->IsNull());
            return Describe(result.Get());
        }

        // Reads the buffer as T without checking it against the target type, so the caller must
        // name the matching C type, such as short for SMALLINT or double for FLOAT.
        template <typename T>
        T Stored() { return *static_cast<T*>(m_target->GetBuffer()); }

        // Members are destroyed in reverse order, so declaring the metadata first lets it outlive
        // the value created from it.
        AutoPtr<SqlTypeMetadata> m_targetMeta;
        AutoPtr<SqlData> m_target;
    };
}

// Outer blanks are ignored, but a blank between digits or text with no digits is malformed. The
// infinity word is matched in either case and may be shortened to "inf" but not to "in". Infinity
// has a sign and so is too large or too small; NaN has none and is invalid.
TEST_F(CharToNumCvtTest, TextToIntegers)
{
    struct Case
    {
        const char* m_text;
        talvo_int16 m_target;
        bool m_unsigned;
        const char* m_state;
        // Compared only for rows that store a value; the 0 in refused rows is a filler.
        long long m_stored;
    };
    // The fraction is cut before the range is judged: "-0.9" becomes 0 and fits an unsigned
    // TINYINT, while "-1" is too small. Digits that are all zero, as in "7.000", are dropped
    // without a warning.
    const Case cases[] = {
        { "  42  ", SQL_INTEGER, false, "", 42 },
        { "4 2", SQL_INTEGER, false, "22018", 0 },
        { "", SQL_INTEGER, false, "22018", 0 },
        { "   ", SQL_INTEGER, false, "22018", 0 },
        { "inf", SQL_BIGINT, false, "22003 large", 0 },
        { "INFIN", SQL_BIGINT, false, "22003 large", 0 },
        { " Infinity ", SQL_BIGINT, false, "22003 large", 0 },
        { "in", SQL_BIGINT, false, "22018", 0 },
        { "INFINITY5", SQL_BIGINT, false, "22018", 0 },
        { "-inf", SQL_BIGINT, false, "22003 small", 0 },
        { "nan", SQL_BIGINT, false, "22003 invalid", 0 },
        { "NaN", SQL_BIGINT, false, "22003 invalid", 0 },
        { "255", SQL_TINYINT, true, "", 255 },
        { "256", SQL_TINYINT, true, "22003 large", 0 },
        { "-1", SQL_TINYINT, true, "22003 small", 0 },
        { "-0.9", SQL_TINYINT, true, "01S07 up", 0 },
        { "1e2", SQL_SMALLINT, false, "", 100 },
        { "1.50", SQL_SMALLINT, false, "01S07 down", 1 },
        { "-12.7", SQL_SMALLINT, false, "01S07 up", -12 },
        { "7.000", SQL_SMALLINT, false, "", 7 },
        { "abc", SQL_SMALLINT, false, "22018", 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        EXPECT_EQ(c.m_state, Run(SQL_VARCHAR, c.m_text, c.m_target, c.m_unsigned));
        // The search from position 0 is a prefix test, so it accepts "01S07 up" and "01S07 down"
        // alike. Other states store nothing worth comparing.
        if (std::string(c.m_state).empty() || std::string(c.m_state).rfind("01S07", 0) == 0)
        {
            long long stored = 0;
            // Each type is read at its own width, because a wider read would take in bytes beyond
            // the value. The signedness matters too: 255 read as signed char would be -1.
            switch (c.m_target)
            {
                case SQL_TINYINT: stored = c.m_unsigned ? Stored<unsigned char>() : Stored<signed char>(); break;
                case SQL_SMALLINT: stored = Stored<short>(); break;
                case SQL_INTEGER: stored = Stored<int>(); break;
                default: stored = Stored<long long>();
            }
            EXPECT_EQ(c.m_stored, stored);
        }
    }
}

// Approximate targets accept infinity and NaN as values, whereas exact ones refuse them.
TEST_F(CharToNumCvtTest, TextToApproximateAndExact)
{
    EXPECT_EQ("22003 large", Run(SQL_CHAR, "3.4028234663852886e38", SQL_REAL));
    // Both tiny values lie below the smallest normal number of their type, about 1.2e-38 for float
    // and 2.2e-308 for double. They are stored as zero without a warning, while overflow is an
    // error.
    EXPECT_EQ("", Run(SQL_CHAR, "1e-40", SQL_REAL));
    EXPECT_EQ(0.0f, Stored<float>());
    EXPECT_EQ("", Run(SQL_CHAR, "1e-310", SQL_DOUBLE));
    EXPECT_EQ(0.0, Stored<double>());
    EXPECT_EQ("22003 large", Run(SQL_CHAR, "1e400", SQL_DOUBLE));
    EXPECT_EQ("22003 small", Run(SQL_CHAR, "-1e400", SQL_DOUBLE));
    EXPECT_EQ("", Run(SQL_CHAR, " -inf ", SQL_DOUBLE));
    EXPECT_TRUE(std::isinf(Stored<double>()) && Stored<double>() < 0);
    EXPECT_EQ("", Run(SQL_CHAR, "NaN", SQL_FLOAT));
    // NaN is unequal even to itself, so only isnan can confirm it.
    EXPECT_TRUE(std::isnan(Stored<double>()));
    EXPECT_EQ("", Run(SQL_CHAR, "2.5", SQL_REAL));
    EXPECT_EQ(2.5f, Stored<float>());
    EXPECT_EQ("22018", Run(SQL_CHAR, "2.5x", SQL_DOUBLE));

    EXPECT_EQ("01S07 down", Run(SQL_CHAR, " 123.456 ", SQL_NUMERIC));
    EXPECT_EQ("123.45", Stored<TDWExactNumericType>().ToString(true));
    EXPECT_EQ("22003 large", Run(SQL_CHAR, "Infinity", SQL_NUMERIC));
    EXPECT_EQ("22003 invalid", Run(SQL_CHAR, "NaN", SQL_DECIMAL));
    EXPECT_EQ("22018", Run(SQL_CHAR, "", SQL_DECIMAL));
    // Nine digits before the point do not fit the eight that precision 10 and scale 2 leave.
    EXPECT_EQ("22003 large", Run(SQL_CHAR, "123456789.5", SQL_NUMERIC));
}

// Accepts values from 0 up to but not including 2 and stores the whole part. A negative value is
// refused even when cutting would give 0, as "-0.1" shows, unlike the unsigned integer case. Empty
// text is an invalid value here, not malformed text.
TEST_F(CharToNumCvtTest, TextToBit)
{
    struct Case
    {
        const char* m_text;
        const char* m_state;
        // -1 marks a refused row, for which the stored byte is not checked.
        int m_stored;
    };
    const Case cases[] = {
        { "", "22003 invalid", -1 }, { " 1 ", "", 1 }, { "0", "", 0 }, { "0.00", "", 0 }, { "1.0", "", 1 },
        { "0.5", "01S07 up", 0 }, { "1.5", "01S07 down", 1 }, { "2", "22003 large", -1 }, { "-0.1", "22003 small", -1 },
        { "inf", "22003 invalid", -1 }, { "yes", "22018", -1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        EXPECT_EQ(c.m_state, Run(SQL_VARCHAR, c.m_text, SQL_BIT));
        if (c.m_stored >= 0)
        {
            EXPECT_EQ(c.m_stored, Stored<unsigned char>());
        }
    }
}

// Wide text must give the same states and values as narrow text, so several inputs repeat those of
// the tests above in two-byte units.
TEST_F(CharToNumCvtTest, WideTextReadsAsNarrow)
{
    EXPECT_EQ("", Run(SQL_WVARCHAR, Widen(" 42 ", 2), SQL_INTEGER));
    EXPECT_EQ(42, Stored<int>());
    EXPECT_EQ("01S07 up", Run(SQL_WCHAR, Widen("-12.7", 2), SQL_SMALLINT));
    EXPECT_EQ("22018", Run(SQL_WVARCHAR, std::string("4\0\x01\x01", 4), SQL_INTEGER));  // U+0101
    EXPECT_EQ("01S07 down", Run(SQL_WVARCHAR, Widen("1.5", 2), SQL_BIT));
    EXPECT_EQ("", Run(SQL_WVARCHAR, Widen("2.5", 2), SQL_DOUBLE));
    EXPECT_EQ(2.5, Stored<double>());
    EXPECT_EQ("01S07 down", Run(SQL_WVARCHAR, Widen("1.239", 2), SQL_DECIMAL));
}

TEST_F(CharToNumCvtTest, BitToTextAndBinary)
{
    AutoPtr<SqlTypeMetadata> bitMeta = SqlType(SQL_BIT);
    // A bit byte other than 0 or 1 shows the difference between the targets: text gives "1" for
    // it, while binary receives the byte 5 unchanged.
    const unsigned char five = 5;
    AutoPtr<SqlData> bit = Fixed(*bitMeta, five);
    const struct
    {
        talvo_int16 m_type;
        // A string with its own length is needed because the wide "1" contains a zero byte.
        std::string m_bytes;
    } cases[] = {
        { SQL_VARCHAR, "1" },
        { SQL_WVARCHAR, std::string("1\0", 2) },
        { SQL_VARBINARY, "\x05" },
    };
    for (const auto& c : cases)
    {
        AutoPtr<SqlTypeMetadata> meta = SqlType(c.m_type);
        AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(*meta);
        AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*bit, *target, &m_listener);
        EXPECT_TRUE(converter->Convert(*bit, *target).IsNull());
        EXPECT_EQ(c.m_bytes, std::string(static_cast<const char*>(target->GetBuffer()), target->GetLength()));
        // The converted length counts bytes, not characters, so the wide row expects 2.
        EXPECT_EQ(static_cast<talvo_int64>(c.m_bytes.size()), target->GetConvertedLength());
    }
}
