// Text into SQL_C_CHAR and SQL_C_WCHAR in bulk: the copy, optimized or stream converter that the
// two encodings choose, the same as the row path's choice, and cuts that fill the buffer in whole
// code units (inside multi-byte characters and surrogate pairs too) while the length stays that
// of the whole text.

#include "BulkConverterTestSupport.h"

#include "DSI/Client/DSISqlToCBulkConverterFactory.h"
#include "Support/TypedDataWrapper/AbstractColumnSegment.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CharacterConversions.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlToCBulkConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace DSISqlToCBulkConverterTextTestScope
{
using namespace BulkTest;

std::string KindOf(ISqlToCBulkConverter& in_converter)
{
    if (dynamic_cast<SqlToCBulkConverter<CharToCharIdentEncCvtFunctor<1>>*>(&in_converter)) return "copy1";
    if (dynamic_cast<SqlToCBulkConverter<CharToCharIdentEncCvtFunctor<2>>*>(&in_converter)) return "copy2";
    if (dynamic_cast<SqlToCBulkConverter<CharToCharIdentEncCvtFunctor<4>>*>(&in_converter)) return "copy4";
    if (dynamic_cast<SqlToCBulkConverter<CharToFromWCharCvtFunctor>*>(&in_converter)) return "stream";
    return "optimized";
}

std::string KindOf(ISqlToCConverter& in_converter)
{
    if (dynamic_cast<KivSqlToCConverter<CharToCharIdentEncCvtFunctor<1>>*>(&in_converter)) return "copy1";
    if (dynamic_cast<KivSqlToCConverter<CharToCharIdentEncCvtFunctor<2>>*>(&in_converter)) return "copy2";
    if (dynamic_cast<KivSqlToCConverter<CharToCharIdentEncCvtFunctor<4>>*>(&in_converter)) return "copy4";
    if (dynamic_cast<KivSqlToCConverter<CharToFromWCharCvtFunctor>*>(&in_converter)) return "stream";
    return "optimized";
}

class DSISqlToCBulkConverterTextTest : public BulkConverterTest
{
protected:
    AutoPtr<ISqlToCBulkConverter> Make(TDWType in_sql, TDWType in_c, EncodingType in_source, EncodingType in_target)
    {
        m_sql = SqlType(in_sql);
        m_sql->SetEncoding(in_source);
        m_c = CType(in_c);
        m_c->SetEncoding(in_target);
        if (m_factory.IsNull())
        {
            m_factory.Attach(new DSIDefaultSqlToCBulkConverterFactory(*m_connection));
        }
        return m_factory->Create(*m_sql, *m_c, m_warnings);
    }

    /// One value through a bulk converter into a buffer of in_capacity bytes: the bytes up to
    /// and with the terminator of in_unit bytes, and the length.
    std::string Cut(ISqlToCBulkConverter& in_converter, const std::string& in_value, talvo_int64 in_capacity, size_t in_unit,
                    talvo_int64& out_length, bool& out_truncated)
    {
        std::string out(static_cast<size_t>(in_capacity) + 8, '\x7F');
        AbstractColumnSegment::Pair pair = {in_value.data(), static_cast<talvo_int64>(in_value.size())};
        AbstractColumnSegment segment;
        segment.m_kind = AbstractColumnSegment::KIND_PAIRS;
        segment.m_rowCount = 1;
        segment.m_pairs = &pair;
        RecordingBulkListener listener;
        talvo_int64 slot = 0;
        in_converter.Convert(segment, &out[0], in_capacity, in_capacity, &slot, 8, listener);
        out_length = slot;
        out_truncated = !listener.ResultOf(1).empty();
        for (size_t i = static_cast<size_t>(in_capacity); i < out.size(); ++i)
        {
            EXPECT_EQ('\x7F', out[i]) << "written past the buffer";
        }
        // The text ends at the first whole terminator.
        for (size_t end = 0; end + in_unit <= static_cast<size_t>(in_capacity); end += in_unit)
        {
            if (std::string(in_unit, '\0') == out.substr(end, in_unit))
            {
                return out.substr(0, end);
            }
        }
        return "(no terminator)";
    }

    /// Runs every capacity from one terminator to the whole text and a terminator, and checks
    /// that what was written is in_whole's prefix of the whole code units that leave room for
    /// the terminator, a character cut or not.
    void ExpectFilledCuts(ISqlToCBulkConverter& in_converter, const std::string& in_source,
                          const std::string& in_whole, size_t in_unit)
    {
        const talvo_int64 unit = static_cast<talvo_int64>(in_unit);
        const talvo_int64 last = static_cast<talvo_int64>(in_whole.size()) + unit;
        for (talvo_int64 capacity = unit; capacity <= last; ++capacity)
        {
            const size_t fit = static_cast<size_t>((capacity - unit) / unit * unit);
            const std::string expected = in_whole.substr(0, fit);
            talvo_int64 length = 0;
            bool truncated = false;
            EXPECT_EQ(expected, Cut(in_converter, in_source, capacity, in_unit, length, truncated)) << "capacity " << capacity;
            EXPECT_EQ(static_cast<talvo_int64>(in_whole.size()), length) << "capacity " << capacity;
            EXPECT_EQ(expected.size() < in_whole.size(), truncated) << "capacity " << capacity;
        }
    }

    AutoPtr<DSIDefaultSqlToCBulkConverterFactory> m_factory;
    void TearDown() override
    {
        m_factory.Attach(nullptr);
        BulkConverterTest::TearDown();
    }

    RecordingWarningListener m_warnings;
    AutoPtr<SqlTypeMetadata> m_sql;
    AutoPtr<SqlCTypeMetadata> m_c;
};

TEST_F(DSISqlToCBulkConverterTextTest, TheEncodingsChooseTheConverter)
{
    struct Case
    {
        TDWType m_sql;
        TDWType m_c;
        EncodingType m_source;
        EncodingType m_target;
        const char* m_kind;
    };
    const Case cases[] = {
        {TDW_SQL_VARCHAR, TDW_C_CHAR, ENC_UTF8, ENC_UTF8, "copy1"},
        {TDW_SQL_WVARCHAR, TDW_C_WCHAR, ENC_UTF16_LE, ENC_UTF16_LE, "copy2"},
        {TDW_SQL_WCHAR, TDW_C_WCHAR, ENC_UTF32_LE, ENC_UTF32_LE, "copy4"},
        {TDW_SQL_CHAR, TDW_C_CHAR, ENC_CP1252, ENC_IBM_5348, "copy1"},
        {TDW_SQL_CHAR, TDW_C_CHAR, ENC_IBM_5348, ENC_CP1252, "copy1"},
        {TDW_SQL_LONGVARCHAR, TDW_C_CHAR, ENC_US_ASCII, ENC_UTF8, "copy1"},
        {TDW_SQL_LONGVARCHAR, TDW_C_CHAR, ENC_US_ASCII, ENC_LATIN1, "copy1"},
        {TDW_SQL_LONGVARCHAR, TDW_C_CHAR, ENC_US_ASCII, ENC_CP1252, "copy1"},
        {TDW_SQL_LONGVARCHAR, TDW_C_CHAR, ENC_US_ASCII, ENC_CESU8, "copy1"},
        {TDW_SQL_VARCHAR, TDW_C_WCHAR, ENC_US_ASCII, ENC_UTF16_LE, "stream"},
        {TDW_SQL_VARCHAR, TDW_C_CHAR, ENC_US_ASCII, static_cast<EncodingType>(84), "stream"},
        {TDW_SQL_VARCHAR, TDW_C_CHAR, ENC_LATIN1, ENC_CP1252, "optimized"},
        {TDW_SQL_WVARCHAR, TDW_C_CHAR, ENC_UTF16_LE, ENC_UTF8, "optimized"},
        {TDW_SQL_WVARCHAR, TDW_C_WCHAR, ENC_UTF16_LE, ENC_UTF16_BE, "stream"},
        {TDW_SQL_WVARCHAR, TDW_C_WCHAR, ENC_UTF16_LE, ENC_UTF32_LE, "stream"},
        {TDW_SQL_WLONGVARCHAR, TDW_C_CHAR, ENC_UTF32_LE, ENC_UTF8, "stream"},
        // Equal encodings are copied whatever the two types, a wide column bound as narrow text too.
        {TDW_SQL_WCHAR, TDW_C_CHAR, ENC_UTF16_LE, ENC_UTF16_LE, "copy2"},
        // An equal multi-byte page goes through the stream converter, which checks its bytes.
        {TDW_SQL_VARCHAR, TDW_C_CHAR, ENC_CESU8, ENC_CESU8, "stream"},
    };
    for (const Case& c : cases)
    {
        AutoPtr<ISqlToCBulkConverter> converter = Make(c.m_sql, c.m_c, c.m_source, c.m_target);
        ASSERT_FALSE(converter.IsNull());
        EXPECT_EQ(c.m_kind, KindOf(*converter)) << c.m_source << " to " << c.m_target;
    }
}

TEST_F(DSISqlToCBulkConverterTextTest, TheChoiceIsTheRowPathsForEveryPairOfEncodings)
{
    const EncodingType encodings[] = {ENC_UTF8, ENC_UTF16_LE, ENC_UTF16_BE, ENC_UTF32_LE, ENC_UTF32_BE, ENC_LATIN1, ENC_CP1252,
                                      ENC_US_ASCII, static_cast<EncodingType>(84), ENC_IBM_5348, ENC_CESU8};
    int optimized = 0;
    for (EncodingType source : encodings)
    {
        for (EncodingType target : encodings)
        {
            AutoPtr<ISqlToCBulkConverter> bulk = Make(TDW_SQL_WVARCHAR, TDW_C_CHAR, source, target);
            AutoPtr<ISqlToCConverter> row = m_connection->GetSqlConverterFactory().GetSqlToCBuilder(TDW_SQL_WVARCHAR, TDW_C_CHAR)(
                *m_sql, *m_c, m_connection.Get());
            EXPECT_EQ(KindOf(*row), KindOf(*bulk)) << source << " to " << target;
            optimized += ("optimized" == KindOf(*bulk)) ? 1 : 0;
        }
    }
    EXPECT_EQ(30, optimized);
}

TEST_F(DSISqlToCBulkConverterTextTest, CutsFillTheBufferAndKeepTheWholeLength)
{
    // a, e acute, euro sign, U+1F600 (a surrogate pair in UTF-16).
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::string utf16("a\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 10);
    const std::string utf16be("\0a\0\xE9\x20\xAC\xD8\x3D\xDE\x00", 10);
    const std::string utf32("a\0\0\0\xE9\0\0\0\xAC\x20\0\0\x00\xF6\x01\x00", 16);
    // The SQL side is narrow text for a UTF-8 source, wide text otherwise.
    struct Case
    {
        TDWType m_c;
        EncodingType m_source;
        EncodingType m_target;
        const char* m_kind;
        const std::string& m_from;
        const std::string& m_to;
        size_t m_unit;
    };
    const Case cases[] = {
        {TDW_C_CHAR, ENC_UTF8, ENC_UTF8, "copy1", utf8, utf8, 1},
        {TDW_C_WCHAR, ENC_UTF16_LE, ENC_UTF16_LE, "copy2", utf16, utf16, 2},
        {TDW_C_WCHAR, ENC_UTF8, ENC_UTF16_LE, "optimized", utf8, utf16, 2},
        {TDW_C_CHAR, ENC_UTF16_LE, ENC_UTF8, "optimized", utf16, utf8, 1},
        {TDW_C_WCHAR, ENC_UTF16_LE, ENC_UTF16_BE, "stream", utf16, utf16be, 2},
        {TDW_C_WCHAR, ENC_UTF16_LE, ENC_UTF32_LE, "stream", utf16, utf32, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_source) + " to " + std::to_string(c.m_target));
        const TDWType sql = (ENC_UTF8 == c.m_source) ? TDW_SQL_VARCHAR : TDW_SQL_WVARCHAR;
        AutoPtr<ISqlToCBulkConverter> converter = Make(sql, c.m_c, c.m_source, c.m_target);
        ASSERT_EQ(c.m_kind, KindOf(*converter));
        ExpectFilledCuts(*converter, c.m_from, c.m_to, c.m_unit);
    }
}
}
