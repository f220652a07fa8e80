// Numbers, dates and times as SQL_C_WCHAR text in every unit width: one code unit per character
// with the character in the unit's low-order byte (last for the big-endian encodings), a zero
// unit after it, the length in bytes; one byte short of that, numbers and dates refuse (22003)
// and the texts with a fraction are cut in it (01S07).

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/TDWTime.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <limits>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlValueToWideTextTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    template <typename T>
    std::vector<unsigned char> BytesOf(const T& in_value)
    {
        std::vector<unsigned char> bytes(sizeof(T));
        std::memcpy(bytes.data(), &in_value, sizeof(T));
        return bytes;
    }

    struct Case
    {
        talvo_int16 m_sqlType;
        bool m_unsigned;
        talvo_int16 m_precision;  // TIME and TIMESTAMP columns
        std::vector<unsigned char> m_value;
        std::string m_text;
        const char* m_stateOneShort;
    };

    const SQL_DATE_STRUCT DATE = { 2024, 2, 29 };
    const SQL_TIMESTAMP_STRUCT STAMP = { 2024, 1, 2, 3, 4, 5, 123456789 };

    std::vector<Case> Cases()
    {
        return {
            { SQL_INTEGER, true, 0, BytesOf(123u), "123", "22003" },
            { SQL_BIGINT, false, 0, BytesOf(std::numeric_limits<long long>::min()), "-9223372036854775808", "22003" },
            { SQL_DOUBLE, false, 0, BytesOf(123.456), "123.456", "01S07" },
            { SQL_REAL, false, 0, BytesOf(0.1f), "0.1", "01S07" },
            { SQL_TYPE_DATE, false, 0, BytesOf(DATE), "2024-02-29", "22003" },
            { SQL_TYPE_TIME, false, 3, BytesOf(TDWTime(10, 20, 30, 123456789)), "10:20:30.123", "01S07" },
            { SQL_TYPE_TIMESTAMP, false, 6, BytesOf(STAMP), "2024-01-02 03:04:05.123456", "01S07" },
        };
    }
}

TEST(SqlValueToWideTextTest, EveryUnitWidth)
{
    for (const Case& c : Cases())
    {
        for (EncodingType encoding : { ENC_UTF16_LE, ENC_UTF16_BE, ENC_UTF32_LE, ENC_UTF32_BE, ENC_UTF8 })
        {
            SCOPED_TRACE(c.m_text + " in encoding " + std::to_string(encoding));
            ConversionFixture fx;
            AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType, c.m_unsigned);
            if (0 != c.m_precision)
            {
                meta->SetPrecision(c.m_precision);
            }
            AutoPtr<SqlData> value = fx.Value(*meta, c.m_value.data(), static_cast<talvo_uint32>(c.m_value.size()));
            AutoPtr<SqlCTypeMetadata> wide = fx.CType(SQL_C_WCHAR);
            wide->SetEncoding(encoding);
            const std::string expected = InEncoding(c.m_text, encoding);
            const talvo_int64 unit = static_cast<talvo_int64>(expected.size() / c.m_text.size());
            const talvo_int64 exact = static_cast<talvo_int64>(expected.size()) + unit;

            const Outcome out = fx.Convert(*value, *wide, exact);
            EXPECT_EQ("", out.m_state);
            EXPECT_EQ(static_cast<talvo_int64>(expected.size()), out.m_length);
            EXPECT_EQ(expected + std::string(static_cast<size_t>(unit), '\0'), std::string(out.m_bytes.begin(), out.m_bytes.end()));

            const Outcome shorter = fx.Convert(*value, *wide, exact - 1);
            EXPECT_EQ(c.m_stateOneShort, shorter.m_state);
            EXPECT_TRUE(shorter.m_guardIntact);
            if ("01S07" == std::string(c.m_stateOneShort))
            {
                EXPECT_EQ(static_cast<talvo_int64>(expected.size()), shorter.m_length);  // the whole text's length
            }
        }
    }
}
}  // namespace SqlValueToWideTextTestScope
