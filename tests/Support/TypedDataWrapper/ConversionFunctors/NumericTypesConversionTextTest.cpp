// Exact numerics written as text, and integer and SQL_NUMERIC_STRUCT parameters into character
// columns.

#include "../CToSqlTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace ConvTest;

// Each row builds a value from a signed magnitude and a scale, converts it into a buffer of the
// stated length, and checks the SQLSTATE, the return value, the text, the reported length and the
// byte just past the end. An empty state means nothing was lost, 01004 means fraction digits were
// cut, and 22003 means the part before the point did not fit, so the call returns false.
TEST(NumericTypesConversionTextTest, ExactNumericToChar)
{
    struct Case
    {
        long long m_magnitude;
        // Digits after the point. A negative scale appends zeros instead, so 5 at scale -2 is 500.
        int m_scale;
        // Room in bytes, the NUL included when one is asked for. With a NUL, "123.45" needs 7; at
        // 6 one digit is lost and the text is "123.4".
        talvo_int64 m_length;
        bool m_keepLeadingZero;
        // Exercised here with a zero value: 0 at scale 2 becomes "0" instead of ".00".
        bool m_truncateZero;
        bool m_nul;
        std::string m_state;
        std::string m_text;
    };
    // With 123.45, room for 5 gives "123.4". Room for 4 would end in a bare point, so the point
    // goes too and "123" remains. Room for 2 cannot hold 123 and fails with 22003. The sign takes
    // a place as well, so -123.45 needs 4 to keep its whole part. Values below one fall back to a
    // lone "0" when too little room is left: 0.125 gives ".12" at 3 but "0" at 2, and -0.125 gives
    // "-.12" at 4 but "0" at 3. A zero value keeps its point when cut, as in "0." at 2 with the
    // leading zero kept.
    const Case cases[] = {
        { 12345, 2, 6, false, false, false, "", "123.45" },
        { 12345, 2, 7, false, false, true, "", "123.45" },
        { 12345, 2, 5, false, false, false, "01004", "123.4" },
        { 12345, 2, 4, false, false, false, "01004", "123" },
        { 12345, 2, 3, false, false, false, "01004", "123" },
        { 12345, 2, 2, false, false, false, "22003", "" },
        { 12345, 2, 5, false, false, true, "01004", "123" },
        { 12345, 2, 6, false, false, true, "01004", "123.4" },
        { 12345, 2, 3, false, false, true, "22003", "" },
        { -12345, 2, 4, false, false, false, "01004", "-123" },
        { -12345, 2, 5, false, false, false, "01004", "-123" },
        { -12345, 2, 3, false, false, false, "22003", "" },
        { 5, 3, 10, false, false, false, "", ".005" },
        { 5, 3, 10, true, false, false, "", "0.005" },
        { -5, 3, 6, true, false, false, "", "-0.005" },
        { 125, 3, 3, false, false, false, "01004", ".12" },
        { 125, 3, 3, true, false, false, "01004", "0.1" },
        { 125, 3, 2, false, false, false, "01004", "0" },
        { -125, 3, 3, false, false, false, "01004", "0" },
        { -125, 3, 4, false, false, false, "01004", "-.12" },
        { -5, 3, 6, true, false, true, "01004", "-0.00" },
        { 0, 2, 4, false, false, false, "", ".00" },
        { 0, 2, 4, true, false, false, "", "0.00" },
        { 0, 2, 4, false, true, false, "", "0" },
        { 0, 2, 1, false, false, false, "01004", "0" },
        { 0, 2, 2, false, false, false, "01004", ".0" },
        { 0, 2, 2, true, false, false, "01004", "0." },
        { 0, 0, 1, false, false, false, "", "0" },
        { 0, 0, 1, false, false, true, "22003", "" },
        { 5, -2, 3, false, false, false, "", "500" },
        { -5, -2, 3, false, false, false, "22003", "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_magnitude) + " scale " + std::to_string(c.m_scale) + " L " + std::to_string(c.m_length));
        // The magnitude goes in unsigned, so the sign travels as its own argument; zero gets the
        // positive sign.
        const TDWExactNumericType value(static_cast<unsigned long long>(c.m_magnitude < 0 ? -c.m_magnitude : c.m_magnitude), c.m_scale, static_cast<short>(c.m_magnitude < 0 ? -1 : 1));
        // One byte more than the converter is told about, filled with '#' so that a write past the
        // stated length shows up.
        std::vector<char> buffer(static_cast<size_t>(c.m_length) + 1, '#');
        // The length is in and out: it enters as the room and leaves as the text's size without
        // the NUL. It is a copy, so the row still holds the room for the later checks.
        talvo_int64 length = c.m_length;
        SingleRowConversionListener listener;
        const bool ok = NumericTypesConversion::ConvertExactNumericToChar(&value, 0, buffer.data(), length, listener, c.m_keepLeadingZero, c.m_truncateZero, c.m_nul);
        EXPECT_EQ(c.m_state, StateOf(listener.GetResult()));
        // Truncation still counts as success; of the states used here, 22003 alone makes the call
        // return false.
        EXPECT_EQ("22003" != c.m_state, ok);
        if (ok)
        {
            EXPECT_EQ(c.m_text, std::string(buffer.data(), static_cast<size_t>(length)));
            if (c.m_nul)
            {
                EXPECT_EQ('\0', buffer[static_cast<size_t>(length)]);
            }
        }
        else
        {
            // A failed conversion leaves the caller's length as it was.
            EXPECT_EQ(c.m_length, length);
        }
        EXPECT_EQ('#', buffer[static_cast<size_t>(c.m_length)]) << "wrote past the length";
    }

    // A null target asks only for the digits before the point.
    const TDWExactNumericType value(12345ULL, 2, static_cast<short>(1));
    SingleRowConversionListener listener;
    talvo_int64 length = 3;
    // For 123.45 that is 3 digits, which the length of 3 just covers, so the call succeeds.
    EXPECT_TRUE(NumericTypesConversion::ConvertExactNumericToChar(&value, 0, nullptr, length, listener, false, false, false));
    EXPECT_EQ(3, length);
}

// Magnitudes within 64 bits and scales up to 38 take a short road of their own; the text is the
// same on either side of those limits.
TEST(NumericTypesConversionTextTest, ExactNumericToCharOnBothSidesOfTheShortRoad)
{
    // A 5 at scale 38 has 37 zeros between the point and the digit, and one at scale 39 has 38.
    // With negative scales the zeros follow the digit instead, one for each step of the scale.
    const std::string zeros37(37, '0');
    const std::string zeros38(38, '0');
    const std::string zeros39(39, '0');
    struct Case
    {
        TDWExactNumericType m_value;
        // The loop asks for a NUL in every row, so the text gets one character less than this. At
        // 18 there are 17 places, just enough for "-1844674407370955"; at 19 there are 18, enough
        // for "1844674407370955.1".
        talvo_int64 m_length;
        bool m_keepLeadingZero;
        std::string m_state;
        std::string m_text;
    };
    // The neighbours 2^64 - 1 and 2^64 are paired at the same rooms so that a difference between
    // the two roads shows as a difference in text or state. At 15 the 14 places left cannot hold
    // the 16 digits before the point, hence 22003. In the last row 12 at scale 39 has 9 places,
    // which the point and eight zeros fill; the digits that carry the value are cut, and that is
    // reported as 01004 rather than as a failure.
    const Case cases[] = {
        // 2^64 - 1 and 2^64 at scale 4.
        {TDWExactNumericType("1844674407370955.1615", 21, true), 40, false, "", "1844674407370955.1615"},
        {TDWExactNumericType("1844674407370955.1616", 21, true), 40, false, "", "1844674407370955.1616"},
        {TDWExactNumericType("-1844674407370955.1615", 22, true), 40, false, "", "-1844674407370955.1615"},
        {TDWExactNumericType("-1844674407370955.1616", 22, true), 40, false, "", "-1844674407370955.1616"},
        {TDWExactNumericType("-1844674407370955.1615", 22, true), 18, false, "01004", "-1844674407370955"},
        {TDWExactNumericType("-1844674407370955.1616", 22, true), 18, false, "01004", "-1844674407370955"},
        {TDWExactNumericType("1844674407370955.1615", 21, true), 19, false, "01004", "1844674407370955.1"},
        {TDWExactNumericType("1844674407370955.1616", 21, true), 19, false, "01004", "1844674407370955.1"},
        {TDWExactNumericType("1844674407370955.1616", 21, true), 15, false, "22003", ""},
        // Zeros inside and at the end of eight-digit groups.
        {TDWExactNumericType(100000001ULL, 0, 1), 40, false, "", "100000001"},
        {TDWExactNumericType(10000000000000000000ULL, 2, 1), 40, false, "", "100000000000000000.00"},
        {TDWExactNumericType(99999999ULL, 0, 1), 40, false, "", "99999999"},
        // Scales 38 and 39, both signs of the exponent.
        {TDWExactNumericType(5ULL, 38, 1), 60, false, "", "." + zeros37 + "5"},
        {TDWExactNumericType(5ULL, 39, 1), 60, false, "", "." + zeros38 + "5"},
        {TDWExactNumericType(5ULL, 38, -1), 60, true, "", "-0." + zeros37 + "5"},
        {TDWExactNumericType(5ULL, 39, -1), 60, true, "", "-0." + zeros38 + "5"},
        {TDWExactNumericType(5ULL, -38, 1), 60, false, "", "5" + zeros38},
        {TDWExactNumericType(5ULL, -39, 1), 60, false, "", "5" + zeros39},
        {TDWExactNumericType(12ULL, 39, 1), 10, false, "01004", ".00000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text + " L " + std::to_string(c.m_length));
        std::vector<char> buffer(static_cast<size_t>(c.m_length) + 1, '#');
        talvo_int64 length = c.m_length;
        SingleRowConversionListener listener;
        const bool ok = NumericTypesConversion::ConvertExactNumericToChar(&c.m_value, 0, buffer.data(), length, listener,
                                                                          c.m_keepLeadingZero, false, true);
        EXPECT_EQ(c.m_state, StateOf(listener.GetResult()));
        EXPECT_EQ("22003" != c.m_state, ok);
        if (ok)
        {
            EXPECT_EQ(c.m_text, std::string(buffer.data(), static_cast<size_t>(length)));
            // The NUL sits right after the text and is not counted in the length.
            EXPECT_EQ('\0', buffer[static_cast<size_t>(length)]);
        }
        EXPECT_EQ('#', buffer[static_cast<size_t>(c.m_length)]) << "wrote past the length";
    }
}

// The one-pass writer of whole texts against the value's general text writer, at every room
// around the text's length: it writes exactly that text or declines without touching the buffer,
// and declines only where the text with its NUL does not fit (ConvertExactNumericToChar then
// handles the value), a value below one included.
TEST(NumericTypesConversionTextTest, WholeTextWriterMatchesTheGeneralText)
{
    const char* const texts[] = {
        "7", "-7", "1200.", "12345.6789", "-12345.6789", "-0.0001", "0.0001", ".5", "-.5", "1.0000", "000123.4500",
        "10.0100", "123456789012345678", "-12345678901234.5678", "1234567890123456789", "12345678901234567891",
        "18446744073709551615", "-1844674407370955.1615", "0.00000000000000000000000000000000000005",
    };
    for (const char* text : texts)
    {
        const TDWExactNumericType value(text, std::strlen(text), true);
        for (const bool keepLeadingZero : {false, true})
        {
            // The general writer's text serves as the expected result, so this test compares two
            // implementations rather than a fixed string.
            const std::string whole = value.ToString(keepLeadingZero);
            const talvo_int64 size = static_cast<talvo_int64>(whole.size());
            for (const bool nul : {false, true})
            {
                // Running from no room to two places to spare covers both sides of the exact fit,
                // with and without the NUL. For "-7" the capacities are 0 to 4; the text first
                // fits at 2 without a NUL and at 3 with one.
                for (talvo_int64 capacity = 0; capacity <= size + 2; ++capacity)
                {
                    SCOPED_TRACE(std::string(text) + (keepLeadingZero ? " keep" : "") + (nul ? " nul" : "") + " cap " + std::to_string(capacity));
                    // Eight spare bytes beyond the capacity. At the tightest fit without a NUL the
                    // text ends at the capacity, and the '#' checks below then cover exactly these
                    // eight.
                    std::vector<char> buffer(static_cast<size_t>(capacity) + 8, '#');
                    const talvo_int64 length = NumericTypesConversion::WriteWholeExactNumericText(value, buffer.data(), capacity, keepLeadingZero, nul);
                    const bool fits = size + (nul ? 1 : 0) <= capacity;
                    if (!fits)
                    {
                        EXPECT_EQ(-1, length);
                        // Declining must leave no partial text behind, because the general road
                        // then starts from the same buffer.
                        EXPECT_EQ(std::string(buffer.size(), '#'), std::string(buffer.data(), buffer.size()));
                        continue;
                    }
                    // Stops the test on a mismatch, since the lines below use the length as an
                    // index and -1 would reach before the buffer.
                    ASSERT_EQ(size, length);
                    EXPECT_EQ(whole, std::string(buffer.data(), static_cast<size_t>(length)));
                    // Without a NUL requested, the byte after the text must stay untouched.
                    EXPECT_EQ(nul ? '\0' : '#', buffer[static_cast<size_t>(length)]);
                    EXPECT_EQ(std::string(7, '#'), std::string(buffer.data() + length + 1, 7));
                }
            }
        }
    }

    // Every digit count of a 64-bit magnitude at the scales around it, the limit 38 included:
    // the text at the exact room with its NUL, and nothing written past the NUL.
    const std::string digits = "17946794963719551615";
    // The 20 digits together are still below 2^64, so each prefix stays in the range the one-pass
    // writer takes. The leading 1 keeps every prefix from being zero.
    for (size_t count = 1; count <= digits.size(); ++count)
    {
        for (const int scale : {0, 1, 2, 4, 7, 8, 9, 15, 16, 17, 19, 20, 21, 24, 38})
        {
            // The exponent form sets the scale apart from the digit count: "179" with scale 2
            // becomes 1.79, and with scale 8 it becomes .00000179, where zeros have to be filled
            // in after the point.
            const std::string text = digits.substr(0, count) + "e-" + std::to_string(scale);
            SCOPED_TRACE(text);
            const TDWExactNumericType value(text.data(), text.size(), true);
            for (const bool keepLeadingZero : {false, true})
            {
                const std::string whole = value.ToString(keepLeadingZero);
                std::vector<char> buffer(whole.size() + 8, '#');
                // The exact fit: the text and its NUL, with nothing to spare.
                const talvo_int64 room = static_cast<talvo_int64>(whole.size()) + 1;
                EXPECT_EQ(static_cast<talvo_int64>(whole.size()),
                          NumericTypesConversion::WriteWholeExactNumericText(value, buffer.data(), room, keepLeadingZero, true));
                // Adding the single character '\0' appends a real NUL, so the comparison spans
                // text, NUL and seven untouched bytes, which is the entire buffer.
                EXPECT_EQ(whole + '\0' + std::string(7, '#'), std::string(buffer.data(), buffer.size()));
            }
        }
    }

    // Zeros, negative scales, scales past 38 and magnitudes past 64 bits are left to the
    // general road whatever the room.
    for (const char* text : {"0", "-0", "0.000", "12e3", "5e-39", "18446744073709551616", "-99999999999999999999.5"})
    {
        SCOPED_TRACE(text);
        const TDWExactNumericType value(text, std::strlen(text), true);
        char buffer[64];
        // The longest text among these that would need writing is 5e-39, a point and 39 digits, 40
        // characters and a NUL. It fits in 64 bytes, so -1 here cannot come from lack of room.
        EXPECT_EQ(-1, NumericTypesConversion::WriteWholeExactNumericText(value, buffer, sizeof(buffer), false, true));
    }
}

// The wide converter takes its length in bytes and the encoding as an argument, so the same 6
// characters need 12 bytes in UTF-16 and 24 in UTF-32.
TEST(NumericTypesConversionTextTest, ExactNumericToWChar)
{
    const TDWExactNumericType value(12345ULL, 2, static_cast<short>(1));
    SingleRowConversionListener listener;
    std::vector<char> buffer(24, '#');
    // An odd number of bytes: six UTF-16 units use 12, and the byte left over is neither written
    // nor counted.
    talvo_int64 length = 13;
    NumericTypesConversion::ConvertExactNumericToWChar(&value, 0, buffer.data(), length, ENC_UTF16_LE, listener, false, false, false);
    EXPECT_EQ(12, length);
    EXPECT_EQ(CToSqlFixture::Wide("123.45", 2), std::vector<unsigned char>(buffer.begin(), buffer.begin() + 12));
    EXPECT_EQ('#', buffer[12]);
    length = 24;
    NumericTypesConversion::ConvertExactNumericToWChar(&value, 0, buffer.data(), length, ENC_UTF32_BE, listener, false, false, false);
    EXPECT_EQ(24, length);
    // In big-endian UTF-32 the character's value is in the last of its four bytes, so '1' is at
    // index 3 and index 0 is zero.
    EXPECT_EQ('1', buffer[3]);
    EXPECT_EQ(0, buffer[0]);
    // Must come before the failing call below, which posts to the same listener; here it shows
    // that the two conversions above reported nothing.
    EXPECT_FALSE(listener.HasResult());
    // Five bytes hold two whole UTF-16 units, too few for the three digits before the point, so
    // the result is 22003 and the length stays 5.
    length = 5;
    NumericTypesConversion::ConvertExactNumericToWChar(&value, 0, buffer.data(), length, ENC_UTF16_LE, listener, false, false, false);
    EXPECT_EQ("22003", StateOf(listener.GetResult()));
    EXPECT_EQ(5, length);

    // Targets too large for a scratch block on the stack take one from the heap, freed again
    // (the leak checker watches), with the same text.
    SingleRowConversionListener quiet;
    std::vector<char> large(8192, '#');
    length = static_cast<talvo_int64>(large.size());
    NumericTypesConversion::ConvertExactNumericToWChar(&value, 0, large.data(), length, ENC_UTF16_LE, quiet, false, false, true);
    // The NUL asked for here is not part of the length, which is still 6 characters of 2 bytes.
    EXPECT_EQ(12, length);
    EXPECT_EQ(CToSqlFixture::Wide("123.45", 2), std::vector<unsigned char>(large.begin(), large.begin() + 12));
    EXPECT_FALSE(quiet.HasResult());
}

// These rows go through the fixture's complete conversion, from C type metadata and raw bytes to a
// column, instead of calling the converter directly.
TEST(NumericTypesConversionTextTest, IntegerAndNumericParametersIntoCharacterColumns)
{
    CToSqlFixture fx;
    struct Case
    {
        talvo_int16 m_cType;
        // The raw bytes of the C value. Narrow types are named explicitly in BytesOf, as a plain
        // literal such as 255 is an int and would give too many bytes.
        std::vector<unsigned char> m_value;
        // Set on the C type's metadata. It moves the point for SQL_C_SSHORT, where 1234 at scale 2
        // is "12.34", but not for SQL_C_SLONG, where 1234 at scale 2 stays "1234".
        talvo_int16 m_cScale;
        talvo_int16 m_sqlType;
        // Counted in characters, not bytes: 65535 fits a UTF-32 column of size 5 although its text
        // takes 20 bytes. No place is set aside for a NUL, so "123456" fits a size of 6.
        talvo_uint64 m_columnSize;
        EncodingType m_encoding;
        std::string m_state;
        std::vector<unsigned char> m_text;
    };
    SQL_NUMERIC_STRUCT numeric{};
    // In SQL_NUMERIC_STRUCT a sign of 0 means negative and 1 positive, which is why the expected
    // texts start with a minus.
    numeric.sign = 0;
    const unsigned long long magnitude = 123456789;
    // The value array is little-endian, so on a little-endian host the integer's bytes can be
    // copied as they are; the initialiser has already zeroed the upper half. The struct's own
    // scale stays 0, and the 4 that yields -12345.6789 comes from the metadata.
    std::memcpy(numeric.val, &magnitude, sizeof(magnitude));
    // Integers without a fraction fit whole or fail: 123456 into 5 characters is 22003, never a
    // shortened number. Where there is a fraction, its digits may be dropped with 01004, so
    // -12345.6789 becomes "-12345.678" at 10, while at 5 the sign and five whole digits need 6
    // places and the conversion fails.
    const Case cases[] = {
        { SQL_C_SBIGINT, CToSqlFixture::BytesOf(std::numeric_limits<long long>::min()), 0, SQL_VARCHAR, 30, ENC_UTF8, "", CToSqlFixture::Bytes("-9223372036854775808") },
        { SQL_C_UBIGINT, CToSqlFixture::BytesOf(~0ULL), 0, SQL_CHAR, 19, ENC_UTF8, "22003", {} },
        { SQL_C_UBIGINT, CToSqlFixture::BytesOf(~0ULL), 0, SQL_CHAR, 20, ENC_UTF8, "", CToSqlFixture::Bytes("18446744073709551615") },
        { SQL_C_SLONG, CToSqlFixture::BytesOf(123456), 0, SQL_CHAR, 5, ENC_UTF8, "22003", {} },
        { SQL_C_SLONG, CToSqlFixture::BytesOf(123456), 0, SQL_CHAR, 6, ENC_UTF8, "", CToSqlFixture::Bytes("123456") },
        { SQL_C_SLONG, CToSqlFixture::BytesOf(1234), 2, SQL_VARCHAR, 10, ENC_UTF8, "", CToSqlFixture::Bytes("1234") },
        { SQL_C_UTINYINT, CToSqlFixture::BytesOf<unsigned char>(255), 0, SQL_VARCHAR, 100, ENC_UTF8, "", CToSqlFixture::Bytes("255") },
        { SQL_C_SSHORT, CToSqlFixture::BytesOf<short>(1234), 2, SQL_VARCHAR, 4, ENC_UTF8, "01004", CToSqlFixture::Bytes("12.3") },
        { SQL_C_SSHORT, CToSqlFixture::BytesOf<short>(1234), 2, SQL_VARCHAR, 10, ENC_UTF8, "", CToSqlFixture::Bytes("12.34") },
        { SQL_C_SSHORT, CToSqlFixture::BytesOf<short>(-32768), 2, SQL_VARCHAR, 100, ENC_UTF8, "01004", CToSqlFixture::Bytes("-327.6") },
        { SQL_C_STINYINT, CToSqlFixture::BytesOf<signed char>(-5), 1, SQL_VARCHAR, 4, ENC_UTF8, "", CToSqlFixture::Bytes("-.5") },
        // A value below one is a lone "0" only where its whole text does not fit.
        { SQL_C_STINYINT, CToSqlFixture::BytesOf<signed char>(-5), 1, SQL_VARCHAR, 3, ENC_UTF8, "", CToSqlFixture::Bytes("-.5") },
        { SQL_C_STINYINT, CToSqlFixture::BytesOf<signed char>(-5), 1, SQL_VARCHAR, 2, ENC_UTF8, "01004", CToSqlFixture::Bytes("0") },
        { SQL_C_STINYINT, CToSqlFixture::BytesOf<signed char>(5), 1, SQL_VARCHAR, 2, ENC_UTF8, "", CToSqlFixture::Bytes(".5") },
        { SQL_C_NUMERIC, CToSqlFixture::BytesOf(numeric), 4, SQL_VARCHAR, 11, ENC_UTF8, "", CToSqlFixture::Bytes("-12345.6789") },
        { SQL_C_NUMERIC, CToSqlFixture::BytesOf(numeric), 4, SQL_VARCHAR, 10, ENC_UTF8, "01004", CToSqlFixture::Bytes("-12345.678") },
        { SQL_C_NUMERIC, CToSqlFixture::BytesOf(numeric), 4, SQL_VARCHAR, 5, ENC_UTF8, "22003", {} },
        { SQL_C_SLONG, CToSqlFixture::BytesOf(std::numeric_limits<int>::min()), 0, SQL_WVARCHAR, 50, ENC_UTF16_LE, "", CToSqlFixture::Wide("-2147483648", 2) },
        { SQL_C_USHORT, CToSqlFixture::BytesOf<unsigned short>(65535), 0, SQL_WCHAR, 3, ENC_UTF32_LE, "22003", {} },
        { SQL_C_USHORT, CToSqlFixture::BytesOf<unsigned short>(65535), 0, SQL_WCHAR, 5, ENC_UTF32_LE, "", CToSqlFixture::Wide("65535", 4) },
        // A column size of 0 states none (a marker described as of unknown length): the whole text.
        { SQL_C_SBIGINT, CToSqlFixture::BytesOf(std::numeric_limits<long long>::min()), 0, SQL_VARCHAR, 0, ENC_UTF8, "", CToSqlFixture::Bytes("-9223372036854775808") },
        { SQL_C_NUMERIC, CToSqlFixture::BytesOf(numeric), 4, SQL_WVARCHAR, 0, ENC_UTF16_LE, "", CToSqlFixture::Wide("-12345.6789", 2) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_cType) + " -> " + std::to_string(c.m_sqlType) + "(" + std::to_string(c.m_columnSize) + ")");
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        cMeta->SetScale(c.m_cScale);
        AutoPtr<SqlTypeMetadata> column = fx.Column(c.m_sqlType, c.m_columnSize, c.m_encoding);
        const CToSqlOutcome out = fx.Convert(*cMeta, *column, c.m_value);
        EXPECT_EQ(c.m_state, out.m_state);
        // After 22003 the output is left unchecked, since the rows state no text for it.
        if ("22003" != c.m_state)
        {
            EXPECT_EQ(c.m_text, out.m_bytes);
            // The reported length is in bytes, so wide texts count 2 or 4 for each character.
            EXPECT_EQ(c.m_text.size(), out.m_length);
        }
    }

    // The flags come from the switches of the SQL description's factory.
    fx.m_flags.m_keepLeadingZero = true;
    AutoPtr<SqlCTypeMetadata> stiny = fx.CType(SQL_C_STINYINT);
    stiny->SetScale(1);
    AutoPtr<SqlTypeMetadata> column = fx.Column(SQL_VARCHAR, 10, ENC_UTF8);
    EXPECT_EQ(CToSqlFixture::Bytes("-0.5"), fx.Convert(*stiny, *column, CToSqlFixture::BytesOf<signed char>(-5)).m_bytes);
}
