// SQL-to-SQL conversions into and out of binary types: hexadecimal text both ways (odd or
// non-hex text refused whole), fixed-size images, and the complete pair matrix.

#include "SqlToSqlTestSupport.h"

#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // Drives SQL-to-SQL converters from the fixture's factory and checks the SQLSTATE they report
    // together with the bytes and lengths left in the target. Most tests build a source value and
    // hand it to Run, which makes a fresh target and converter, then read the outcome back through
    // m_target. Each run replaces that target, so anything needed from it must be read or copied
    // before the next one. Tests that need a prefilled or size-limited target set up the source,
    // target and converter themselves. An expected state of "" means that Convert returned no
    // result object at all.
    class BinaryCvtTest : public ::testing::Test, public ConversionFixture
    {
    public:
        // Hides the fixture's five-argument Run, which serves SQL-to-C converters. The target goes
        // into a member because callers inspect it after the converter is gone.
        std::string Run(SqlData& in_source, talvo_int16 in_targetType)
        {
            AutoPtr<SqlTypeMetadata> targetMeta = SqlType(in_targetType);
            m_target = m_dataFactory.CreateNewSqlData(*targetMeta);
            AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(in_source, *m_target, &m_listener);
            return StateOf(converter->Convert(in_source, *m_target).Get());
        }

        // The length comes from the string object, so embedded zero bytes reach the source; wide
        // text must be passed as UTF-16LE bytes.
        std::string RunText(talvo_int16 in_sourceType, const std::string& in_text, talvo_int16 in_targetType)
        {
            AutoPtr<SqlTypeMetadata> meta = SqlType(in_sourceType);
            AutoPtr<SqlData> source = Text(*meta, in_text);
            return Run(*source, in_targetType);
        }

        // Takes GetLength() bytes instead of stopping at a zero, which wide text and binary values
        // contain. It needs an earlier Run, since m_target is empty until then.
        std::string Bytes() { return std::string(static_cast<const char*>(m_target->GetBuffer()), m_target->GetLength()); }

        AutoPtr<SqlData> m_target;
    };
}

TEST_F(BinaryCvtTest, BinaryToHexText)
{
    EXPECT_EQ("", RunText(SQL_BINARY, std::string("\x00\x1F\xAB", 3), SQL_CHAR));
    EXPECT_EQ("001FAB", Bytes());
    EXPECT_EQ(6, m_target->GetConvertedLength());
    EXPECT_EQ("", RunText(SQL_VARBINARY, std::string("\x00\x1F\xAB", 3), SQL_WVARCHAR));
    EXPECT_EQ(12u, m_target->GetLength());
    // The literal is split after each \0 because a digit directly behind it would be read as part
    // of the octal escape.
    EXPECT_EQ(std::string("0\0" "0\0" "1\0" "F\0" "A\0" "B\0", 12), Bytes());
    // A long value is widened in pieces; it reads as the narrow text does.
    std::string bytes(300, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // 7 is odd, so the first 256 entries take each byte value once; i = 37 gives 259, stored
        // as 3. The 300 bytes become 600 hex digits, or 1200 bytes when wide.
        bytes[i] = static_cast<char>(i * 7);
    }
    EXPECT_EQ("", RunText(SQL_VARBINARY, bytes, SQL_VARCHAR));
    // Copied because the next RunText replaces m_target.
    const std::string narrow = Bytes();
    EXPECT_EQ("", RunText(SQL_VARBINARY, bytes, SQL_WVARCHAR));
    std::string widened;
    for (char c : narrow)
    {
        widened += c;
        widened += '\0';
    }
    EXPECT_EQ(widened, Bytes());
    // An empty value must become empty text and not SQL NULL.
    EXPECT_EQ("", RunText(SQL_VARBINARY, "", SQL_VARCHAR));
    EXPECT_FALSE(m_target->IsNull());
    EXPECT_EQ(0u, m_target->GetLength());
}

TEST_F(BinaryCvtTest, HexTextToBinary)
{
    EXPECT_EQ("", RunText(SQL_VARCHAR, "0aFf", SQL_VARBINARY));
    EXPECT_EQ(std::string("\x0A\xFF", 2), Bytes());
    EXPECT_EQ(2, m_target->GetConvertedLength());
    EXPECT_EQ("", RunText(SQL_VARCHAR, "", SQL_VARBINARY));
    EXPECT_EQ(0u, m_target->GetLength());
    // Odd or non-hexadecimal text is refused whole: no partial value reaches the target.
    const char* bad[] = { "0aF", "12G4", "0x12", " 12", "1" };
    // These cover an odd digit count, a bad digit after a good pair, a 0x prefix and a leading
    // space.
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        AutoPtr<SqlTypeMetadata> textMeta = SqlType(SQL_VARCHAR);
        AutoPtr<SqlData> source = Text(*textMeta, text);
        AutoPtr<SqlTypeMetadata> binMeta = SqlType(SQL_VARBINARY);
        // The target starts with known bytes and a known converted length, so a partial write
        // shows: storing the good pair of "12G4" would turn the first 5A into 12.
        AutoPtr<SqlData> target = Value(*binMeta, "\x5A\x5A", 2);
        target->SetConvertedLength(2);
        AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *target, &m_listener);
        EXPECT_EQ("22018", StateOf(converter->Convert(*source, *target).Get()));
        EXPECT_EQ(std::string("\x5A\x5A", 2), std::string(static_cast<const char*>(target->GetBuffer()), target->GetLength()));
        EXPECT_EQ(2, target->GetConvertedLength());
    }
    EXPECT_EQ("", RunText(SQL_WVARCHAR, std::string("0\0a\0", 4), SQL_BINARY));
    EXPECT_EQ(std::string("\x0A", 1), Bytes());
    // The second code unit is 0x0101, which is no hexadecimal digit.
    EXPECT_EQ("22018", RunText(SQL_WVARCHAR, std::string("0\0\x01\x01", 4), SQL_BINARY));
}

TEST_F(BinaryCvtTest, FixedImages)
{
    AutoPtr<SqlTypeMetadata> intMeta = SqlType(SQL_INTEGER);
    // Fixed copies sizeof(T) bytes, so the literal's type must match the column's width: int here,
    // long long for the BIGINT below.
    AutoPtr<SqlData> one = Fixed(*intMeta, 1);
    EXPECT_EQ("", Run(*one, SQL_BINARY));
    EXPECT_EQ(std::string("\x01\x00\x00\x00", 4), Bytes());
    AutoPtr<SqlTypeMetadata> bigMeta = SqlType(SQL_BIGINT);
    AutoPtr<SqlData> big = Fixed(*bigMeta, 7LL);
    EXPECT_EQ("", Run(*big, SQL_VARBINARY));
    EXPECT_EQ(8u, m_target->GetLength());

    AutoPtr<SqlTypeMetadata> timeMeta = SqlType(SQL_TYPE_TIME);
    AutoPtr<SqlData> time = Fixed(*timeMeta, TDWTime(10, 20, 30, 500000000));
    EXPECT_EQ("", Run(*time, SQL_VARBINARY));
    // Asserted, not just expected, because the copy below reads bytes 6 to 9 and would run past a
    // shorter value.
    ASSERT_EQ(10u, m_target->GetLength());
    talvo_uint32 fraction = 0;
    std::memcpy(&fraction, static_cast<const char*>(m_target->GetBuffer()) + 6, sizeof(fraction));
    EXPECT_EQ(500000000u, fraction);

    AutoPtr<SqlTypeMetadata> dsMeta = SqlType(SQL_INTERVAL_DAY_TO_SECOND);
    AutoPtr<SqlData> ds = Fixed(*dsMeta, TDWDaySecondInterval(1, 2, 3, 4, 5, false));
    EXPECT_EQ("", Run(*ds, SQL_BINARY));
    EXPECT_EQ(24u, m_target->GetLength());
}

TEST_F(BinaryCvtTest, TheMatrixHasItsPairs)
{
    int filled = 0;
    for (int s = TDW_SQL_CHAR; s <= TDW_SQL_CUSTOM; ++s)
    {
        for (int t = TDW_SQL_CHAR; t <= TDW_SQL_CUSTOM; ++t)
        {
            // Counts the ordered pairs that have a builder; the casts rely on the enumerators
            // between the two bounds being consecutive.
            filled += (nullptr != m_converterFactory.GetSqlToSqlBuilder(static_cast<TDWType>(s), static_cast<TDWType>(t))) ? 1 : 0;
        }
    }
    // Adding or removing a builder changes this total. One pair gained and another lost would
    // cancel out, so some pairs that must stay absent are named below.
    EXPECT_EQ(1168, filled);
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToSqlBuilder(TDW_SQL_BINARY, TDW_SQL_BIT));
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToSqlBuilder(TDW_SQL_BINARY, TDW_SQL_SINTEGER));
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToSqlBuilder(TDW_SQL_GUID, TDW_SQL_BINARY));
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToSqlBuilder(TDW_SQL_INTERVAL_DAY, TDW_SQL_DOUBLE));
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToSqlBuilder(TDW_SQL_INTERVAL_DAY, TDW_SQL_BIT));
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToSqlBuilder(TDW_SQL_BIT, TDW_SQL_TYPE_DATE));
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToSqlBuilder(TDW_SQL_TYPE_DATE, TDW_SQL_SINTEGER));
}

// A target that grants less room than the value: hex text keeps whole bytes (one character of
// the room left free), binary from hex text keeps the bytes that fit, re-encoded text keeps
// whole characters; each reports 01004 and writes nothing past the room. A fixed image that
// does not fit is refused before a byte is written.
TEST_F(BinaryCvtTest, CutToTheRoomTheTargetGrants)
{
    struct Case
    {
        const char* m_name;
        talvo_int16 m_sourceType;
        std::string m_source;
        talvo_int16 m_targetType;
        // Room in bytes, not characters, also for wide targets.
        talvo_uint32 m_room;
        std::string m_bytes;
        // The length the whole value would need, in bytes, even though it was cut; -1 skips the
        // check.
        talvo_int64 m_converted;
    };
    // With room 5, one character stays free and the other 4 hold "001F"; with room 2 the single
    // remaining character cannot hold a byte's two digits. Wide room 7 leaves 5 bytes after the
    // free character, enough for "A" and "B", and the expected bytes include the zero unit behind
    // them. In the last case "a" takes 2 of 3 bytes, so the next character does not fit.
    const Case cases[] = {
        { "binary to hex", SQL_VARBINARY, std::string("\x00\x1F\xAB", 3), SQL_VARCHAR, 5, "001F", 6 },
        { "binary to hex, no whole byte", SQL_VARBINARY, std::string("\x00\x1F\xAB", 3), SQL_VARCHAR, 2, "", 6 },
        { "binary to wide hex", SQL_VARBINARY, std::string("\xAB\xCD", 2), SQL_WVARCHAR, 7, std::string("A\0B\0\0\0", 6), 8 },
        { "hex to binary", SQL_VARCHAR, "0aFf12", SQL_VARBINARY, 2, "\x0A\xFF", 3 },
        { "text re-encoded", SQL_VARCHAR, "a\xC3\xA9z", SQL_WVARCHAR, 3, std::string("a\0", 2), -1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AutoPtr<SqlTypeMetadata> sourceMeta = SqlType(c.m_sourceType);
        AutoPtr<SqlTypeMetadata> targetMeta = SqlType(c.m_targetType);
        AutoPtr<SqlData> source = Text(*sourceMeta, c.m_source);
        AutoPtr<SqlData> sizing = m_dataFactory.CreateNewSqlData(*targetMeta);
        CappedSqlData target(*targetMeta, c.m_room);
        // The converter is created against an ordinary value of the same type and then run on the
        // capped one.
        AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *sizing, &m_listener);
        EXPECT_EQ("01004", StateOf(converter->Convert(*source, target).Get()));
        // Compares only as many bytes as the case lists, since the target may hold more behind
        // them.
        EXPECT_EQ(c.m_bytes, target.Bytes().substr(0, c.m_bytes.size()));
        if (c.m_converted >= 0)
        {
            EXPECT_EQ(c.m_converted, target.GetConvertedLength());
        }
        EXPECT_TRUE(target.GuardIntact());
    }

    AutoPtr<SqlTypeMetadata> intMeta = SqlType(SQL_INTEGER);
    AutoPtr<SqlTypeMetadata> binaryMeta = SqlType(SQL_VARBINARY);
    AutoPtr<SqlData> source = Fixed(*intMeta, 1);
    AutoPtr<SqlData> sizing = m_dataFactory.CreateNewSqlData(*binaryMeta);
    // The INTEGER image takes 4 bytes, twice this room.
    CappedSqlData two(*binaryMeta, 2);
    AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *sizing, &m_listener);
    // This refusal arrives as an exception, not as a ConversionResult with a SQLSTATE.
    EXPECT_THROW(converter->Convert(*source, two), std::exception);
    EXPECT_TRUE(two.GuardIntact());
    // Both bytes of the room still hold the guard value, so nothing was written before the throw.
    EXPECT_EQ(std::string(2, static_cast<char>(ConversionFixture::GUARD)), two.Bytes());
}
