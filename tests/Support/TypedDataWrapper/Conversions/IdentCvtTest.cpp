// Identity SQL-to-SQL conversions: fixed-size copies, byte copies of text and binary, the
// choice between copy and re-encoding for character pairs, and NULL handling.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/Conversions/CharToCharCvt.h"
#include "Support/TypedDataWrapper/Conversions/IdentCvt.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // Checks conversions that should leave a value unchanged, along with the nearby cases where
    // text must be re-encoded, the source is NULL or no converter exists. ConvertTo creates a
    // target and a converter for the requested type and hands back the converted data, while state
    // and metadata come out through references. Bytes then exposes the stored content for an exact
    // comparison. The NULL test builds its objects by hand, because it has to prepare the target
    // before converting.
    class IdentCvtTest : public ::testing::Test, public ConversionFixture
    {
    public:
        /// Converts in_source into a new value of in_targetType; out_state gets the result's SQLSTATE.
        AutoPtr<SqlData> ConvertTo(SqlData& in_source, talvo_int16 in_targetType, std::string& out_state, AutoPtr<SqlTypeMetadata>& out_meta)
        {
            // The metadata goes to the caller because a local one would be released on return,
            // while the data created from it lives on.
            out_meta = SqlType(in_targetType);
            AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(*out_meta);
            AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(in_source, *target, &m_listener);
            AutoPtr<ConversionResult> result = converter->Convert(in_source, *target);
            out_state = StateOf(result.Get());
            return target;
        }

        std::string Bytes(SqlData& in_data)
        {
            // Uses the stored length, so zero bytes inside wide text survive the copy.
            return std::string(static_cast<const char*>(in_data.GetBuffer()), in_data.GetLength());
        }
    };
}

// CHAR and VARCHAR share an encoding here, so the bytes are copied as they are. The trailing
// blanks of the CHAR value count as content and are not trimmed, which gives a length of 6.
TEST_F(IdentCvtTest, TextOfOneEncodingIsCopiedWhole)
{
    AutoPtr<SqlTypeMetadata> meta = SqlType(SQL_CHAR);
    AutoPtr<SqlData> value = Text(*meta, "abc   ");
    std::string state;
    AutoPtr<SqlTypeMetadata> targetMeta;
    AutoPtr<SqlData> target = ConvertTo(*value, SQL_VARCHAR, state, targetMeta);
    EXPECT_EQ("", state);
    EXPECT_EQ("abc   ", Bytes(*target));
    EXPECT_EQ(6, target->GetConvertedLength());
    EXPECT_FALSE(target->IsNull());
}

TEST_F(IdentCvtTest, TextOfAnotherEncodingIsReEncoded)
{
    AutoPtr<SqlTypeMetadata> meta = SqlType(SQL_CHAR);
    // The accented letter takes two bytes in UTF-8 but one two-byte unit in the wide form, so four
    // bytes become six. A plain byte copy could not pass this test.
    AutoPtr<SqlData> value = Text(*meta, "a\xC3\xA9z");  // a, e-acute, z in UTF-8
    std::string state;
    AutoPtr<SqlTypeMetadata> targetMeta;
    AutoPtr<SqlData> target = ConvertTo(*value, SQL_WVARCHAR, state, targetMeta);
    EXPECT_EQ("", state);
    EXPECT_EQ(std::string("a\0\xE9\0z\0", 6), Bytes(*target));
    EXPECT_EQ(6, target->GetConvertedLength());

    // And back, with the same converter object used twice.
    AutoPtr<SqlTypeMetadata> narrowMeta = SqlType(SQL_VARCHAR);
    AutoPtr<SqlData> narrow = m_dataFactory.CreateNewSqlData(*narrowMeta);
    AutoPtr<ISqlToSqlConverter> back = m_converterFactory.CreateNewSqlToSqlConverter(*target, *narrow, &m_listener);
    // Pins down which converter class the factory picks for this pair, which the converted text
    // alone would not reveal.
    EXPECT_NE(nullptr, dynamic_cast<WCharToWCharCvt<wchar_t*>*>(back.Get()));
    // The second pass writes over an already filled target and must give the same text, so nothing
    // may pile up in the converter or the target.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(back->Convert(*target, *narrow).IsNull());
        EXPECT_EQ("a\xC3\xA9z", Bytes(*narrow));
    }
}

TEST_F(IdentCvtTest, BinaryAndFixedCopies)
{
    AutoPtr<SqlTypeMetadata> binMeta = SqlType(SQL_BINARY);
    // A value of length zero is not NULL, and the copy has to keep that difference.
    AutoPtr<SqlData> empty = Value(*binMeta, "", 0);
    std::string state;
    AutoPtr<SqlTypeMetadata> targetMeta;
    AutoPtr<SqlData> target = ConvertTo(*empty, SQL_VARBINARY, state, targetMeta);
    EXPECT_FALSE(target->IsNull());
    EXPECT_EQ(0u, target->GetLength());

    AutoPtr<SqlTypeMetadata> floatMeta = SqlType(SQL_FLOAT);
    const double pi = 3.141592653589793;
    AutoPtr<SqlData> f = Fixed(*floatMeta, pi);
    AutoPtr<SqlData> d = ConvertTo(*f, SQL_DOUBLE, state, targetMeta);
    // Compares the bytes rather than the numbers, so even a change in the last bit would show.
    EXPECT_EQ(0, std::memcmp(&pi, d->GetBuffer(), sizeof(pi)));
    EXPECT_EQ(8, d->GetConvertedLength());

    AutoPtr<SqlTypeMetadata> bigMeta = SqlType(SQL_BIGINT);
    // The value does not fit in 32 bits, so a copy that is too narrow would be noticed.
    AutoPtr<SqlData> big = Fixed(*bigMeta, static_cast<long long>(-9000000000LL));
    AutoPtr<SqlData> big2 = ConvertTo(*big, SQL_BIGINT, state, targetMeta);
    EXPECT_EQ(-9000000000LL, *static_cast<long long*>(big2->GetBuffer()));

    AutoPtr<SqlTypeMetadata> guidMeta = SqlType(SQL_GUID);
    AutoPtr<SqlData> guid = Fixed(*guidMeta, TDWGuid("01234567-89AB-CDEF-0123-456789ABCDEF", true));
    AutoPtr<SqlData> guid2 = ConvertTo(*guid, SQL_GUID, state, targetMeta);
    // Covers the 16 bytes of the GUID; whether the copy also counts as valid is asked separately.
    EXPECT_EQ(0, std::memcmp(guid->GetBuffer(), guid2->GetBuffer(), 16));
    EXPECT_TRUE(static_cast<TDWGuid*>(guid2->GetBuffer())->IsValid());
}

TEST_F(IdentCvtTest, NullSourceKeepsTheTargetLengths)
{
    AutoPtr<SqlTypeMetadata> meta = SqlType(SQL_VARCHAR);
    AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(*meta);
    value->SetNull(true);
    AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(*meta);
    // Lengths other than zero are set beforehand, so the checks can tell lengths left alone from
    // lengths reset to 0. A NULL source sets only the NULL mark of the target and reports nothing.
    target->SetLength(3);
    target->SetConvertedLength(3);
    AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*value, *target, &m_listener);
    EXPECT_TRUE(converter->Convert(*value, *target).IsNull());
    EXPECT_TRUE(target->IsNull());
    EXPECT_EQ(3u, target->GetLength());
    EXPECT_EQ(3, target->GetConvertedLength());
}

TEST_F(IdentCvtTest, PairsWithoutConverter)
{
    // Each pair is source, then target. The builders are looked up by type alone, so no data has
    // to be created for pairs that cannot be converted.
    const TDWType none[][2] = {
        { TDW_SQL_BINARY, TDW_SQL_BIT },
        { TDW_SQL_GUID, TDW_SQL_BINARY },
        { TDW_SQL_INTERVAL_DAY, TDW_SQL_DOUBLE },
        { TDW_SQL_TYPE_DATE, TDW_SQL_TYPE_TIME },
        { TDW_SQL_CUSTOM, TDW_SQL_CHAR },
        { TDW_SQL_NOTYPE, TDW_SQL_NOTYPE },
    };
    for (const auto& pair : none)
    {
        // All pairs share this line, so the message adds the two type numbers to identify the
        // failing one.
        EXPECT_EQ(nullptr, m_converterFactory.GetSqlToSqlBuilder(pair[0], pair[1])) << pair[0] << "," << pair[1];
    }
}
