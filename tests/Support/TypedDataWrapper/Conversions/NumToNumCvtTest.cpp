// SQL-to-SQL conversions among integer and approximate types: range checks by pair, exact
// bounds of floating values, the fraction cut toward zero, and narrowing to REAL.

#include "SqlToSqlTestSupport.h"

#include "Support/TypedDataWrapper/Conversions/NumToNumCvt.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cmath>
#include <limits>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    class NumToNumCvtTest : public ::testing::Test, public ConversionFixture
    {
    public:
        /// Converts in_value of in_sourceType into in_targetType; returns the SQLSTATE and leaves
        /// the target's bytes in out_bytes (pre-filled with 0x5A so an unwritten value shows).
        template <typename S>
        std::string Run(talvo_int16 in_sourceType, bool in_sourceUnsigned, S in_value, talvo_int16 in_targetType, bool in_targetUnsigned,
                        std::vector<unsigned char>& out_bytes)
        {
            AutoPtr<SqlTypeMetadata> sourceMeta = SqlType(in_sourceType, in_sourceUnsigned);
            AutoPtr<SqlTypeMetadata> targetMeta = SqlType(in_targetType, in_targetUnsigned);
            AutoPtr<SqlData> source = Fixed(*sourceMeta, in_value);
            AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(*targetMeta);
            std::memset(target->GetBuffer(), 0x5A, target->GetLength());
            AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *target, &m_listener);
            AutoPtr<ConversionResult> result = converter->Convert(*source, *target);
            const unsigned char* bytes = static_cast<const unsigned char*>(target->GetBuffer());
            out_bytes.assign(bytes, bytes + target->GetLength());
            EXPECT_FALSE(target->IsNull());
            return Describe(result.Get());
        }

        template <typename T>
        static T As(const std::vector<unsigned char>& in_bytes)
        {
            T value;
            std::memcpy(&value, in_bytes.data(), sizeof(T));
            return value;
        }

        static bool Unwritten(const std::vector<unsigned char>& in_bytes)
        {
            for (unsigned char b : in_bytes)
            {
                if (0x5A != b)
                {
                    return false;
                }
            }
            return true;
        }
    };
}

TEST_F(NumToNumCvtTest, IntegerRanges)
{
    struct Case
    {
        talvo_int16 m_source;
        bool m_sourceUnsigned;
        long long m_value;
        talvo_int16 m_target;
        bool m_targetUnsigned;
        const char* m_state;
    };
    const Case cases[] = {
        { SQL_SMALLINT, false, -129, SQL_TINYINT, false, "22003 small" },
        { SQL_SMALLINT, false, 128, SQL_TINYINT, false, "22003 large" },
        { SQL_SMALLINT, false, -128, SQL_TINYINT, false, "" },
        { SQL_SMALLINT, false, 127, SQL_TINYINT, false, "" },
        { SQL_INTEGER, false, -1, SQL_INTEGER, true, "22003 small" },
        { SQL_INTEGER, false, 2147483647, SQL_INTEGER, true, "" },
        { SQL_INTEGER, true, 2147483648LL, SQL_INTEGER, false, "22003 large" },
        { SQL_BIGINT, true, 9223372036854775807LL, SQL_BIGINT, false, "" },
        { SQL_TINYINT, false, -5, SQL_BIGINT, false, "" },
        { SQL_SMALLINT, true, 65535, SQL_TINYINT, true, "22003 large" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_source) + "->" + std::to_string(c.m_target) + " " + std::to_string(c.m_value));
        std::vector<unsigned char> bytes;
        std::string state;
        switch (c.m_source)
        {
            case SQL_TINYINT: state = Run(c.m_source, c.m_sourceUnsigned, static_cast<signed char>(c.m_value), c.m_target, c.m_targetUnsigned, bytes); break;
            case SQL_SMALLINT:
                state = c.m_sourceUnsigned ? Run(c.m_source, true, static_cast<unsigned short>(c.m_value), c.m_target, c.m_targetUnsigned, bytes)
                                           : Run(c.m_source, false, static_cast<short>(c.m_value), c.m_target, c.m_targetUnsigned, bytes);
                break;
            case SQL_INTEGER:
                state = c.m_sourceUnsigned ? Run(c.m_source, true, static_cast<unsigned int>(c.m_value), c.m_target, c.m_targetUnsigned, bytes)
                                           : Run(c.m_source, false, static_cast<int>(c.m_value), c.m_target, c.m_targetUnsigned, bytes);
                break;
            default:
                state = c.m_sourceUnsigned ? Run(c.m_source, true, static_cast<unsigned long long>(c.m_value), c.m_target, c.m_targetUnsigned, bytes)
                                           : Run(c.m_source, false, c.m_value, c.m_target, c.m_targetUnsigned, bytes);
        }
        EXPECT_EQ(c.m_state, state);
        if (!std::string(c.m_state).empty())
        {
            EXPECT_TRUE(Unwritten(bytes));
        }
        else
        {
            long long stored = 0;
            if (1 == bytes.size()) stored = c.m_targetUnsigned ? As<unsigned char>(bytes) : As<signed char>(bytes);
            if (2 == bytes.size()) stored = c.m_targetUnsigned ? As<unsigned short>(bytes) : As<short>(bytes);
            if (4 == bytes.size()) stored = c.m_targetUnsigned ? static_cast<long long>(As<unsigned int>(bytes)) : As<int>(bytes);
            if (8 == bytes.size()) stored = As<long long>(bytes);
            EXPECT_EQ(c.m_value, stored);
        }
    }
}

TEST_F(NumToNumCvtTest, FloatingToInteger)
{
    struct Case
    {
        double m_value;
        talvo_int16 m_target;
        bool m_unsigned;
        const char* m_state;
        long long m_stored;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { 2.5, SQL_INTEGER, false, "01S07 down", 2 },
        { -2.5, SQL_INTEGER, false, "01S07 up", -2 },
        { 2147483647.0, SQL_INTEGER, false, "", 2147483647 },
        { 2147483647.5, SQL_INTEGER, false, "22003 large", 0 },
        { -2147483648.0, SQL_INTEGER, false, "", -2147483648LL },
        { -2147483648.5, SQL_INTEGER, false, "22003 small", 0 },
        { 9223372036854775808.0, SQL_BIGINT, false, "22003 large", 0 },
        { 18446744073709551616.0, SQL_BIGINT, true, "22003 large", 0 },
        { -0.5, SQL_TINYINT, true, "22003 small", 0 },
        { inf, SQL_SMALLINT, false, "22003 large", 0 },
        { -inf, SQL_SMALLINT, false, "22003 small", 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_value);
        std::vector<unsigned char> bytes;
        EXPECT_EQ(c.m_state, Run(SQL_DOUBLE, false, c.m_value, c.m_target, c.m_unsigned, bytes));
        if (std::string(c.m_state).rfind("22003", 0) == 0)
        {
            EXPECT_TRUE(Unwritten(bytes));
        }
        else if (4 == bytes.size())
        {
            EXPECT_EQ(c.m_stored, As<int>(bytes));
        }
    }
    std::vector<unsigned char> bytes;
    EXPECT_EQ("22003 large", Run(SQL_REAL, false, 2147483648.0f, SQL_INTEGER, false, bytes));
}

TEST_F(NumToNumCvtTest, WideningAndNarrowingFloats)
{
    std::vector<unsigned char> bytes;
    EXPECT_EQ("", Run(SQL_BIGINT, false, 9007199254740993LL, SQL_DOUBLE, false, bytes));
    EXPECT_EQ(9007199254740992.0, As<double>(bytes));
    EXPECT_EQ("", Run(SQL_INTEGER, false, 16777217, SQL_REAL, false, bytes));
    EXPECT_EQ(16777216.0f, As<float>(bytes));
    EXPECT_EQ("", Run(SQL_REAL, false, 0.1f, SQL_FLOAT, false, bytes));
    EXPECT_EQ(static_cast<double>(0.1f), As<double>(bytes));

    EXPECT_EQ("22003 large", Run(SQL_DOUBLE, false, 1e39, SQL_REAL, false, bytes));
    EXPECT_EQ("22003 small", Run(SQL_DOUBLE, false, -1e39, SQL_REAL, false, bytes));
    EXPECT_EQ("", Run(SQL_DOUBLE, false, 3.4028234663852886e38, SQL_REAL, false, bytes));
    EXPECT_EQ("", Run(SQL_DOUBLE, false, 1e-50, SQL_REAL, false, bytes));
    EXPECT_EQ(0.0f, As<float>(bytes));
    EXPECT_EQ("", Run(SQL_DOUBLE, false, std::nan(""), SQL_REAL, false, bytes));
    EXPECT_TRUE(std::isnan(As<float>(bytes)));
}
