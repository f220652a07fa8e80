// Text into SQL_C_CHAR and SQL_C_WCHAR in bulk: the copy, optimized or stream converter that the
// two encodings choose, the same as the row path's choice, and cuts that end on whole characters
// (multi-byte and surrogate pairs) while the length stays that of the whole text.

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

    /// Runs every capacity from 0 to the whole text and a terminator, and checks that what was
    /// written is the longest prefix of whole characters that leaves room for the terminator.
    void ExpectCutsOnWholeCharacters(ISqlToCBulkConverter& in_converter, const std::string& in_source,
                                     const std::vector<std::string>& in_targetCharacters, size_t in_unit)
    {
        std::string whole;
        for (const std::string& character : in_targetCharacters)
        {
            whole += character;
        }
        for (talvo_int64 capacity = static_cast<talvo_int64>(in_unit); capacity <= static_cast<talvo_int64>(whole.size() + in_unit); ++capacity)
        {
            std::string expected;
            for (const std::string& character : in_targetCharacters)
            {
                if (expected.size() + character.size() + in_unit > static_cast<size_t>(capacity))
                {
                    break;
                }
                expected += character;
            }
            talvo_int64 length = 0;
            bool truncated = false;
            EXPECT_EQ(expected, Cut(in_converter, in_source, capacity, in_unit, length, truncated)) << "capacity " << capacity;
            EXPECT_EQ(static_cast<talvo_int64>(whole.size()), length) << "capacity " << capacity;
            EXPECT_EQ(expected.size() < whole.size(), truncated) << "capacity " << capacity;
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
        // An equal multi-byte page cannot be cut byte by byte: the stream converter cuts it.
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

TEST_F(DSISqlToCBulkConverterTextTest, CutsEndOnWholeCharactersAndKeepTheWholeLength)
{
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::vector<std::string> utf8Characters = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    const std::vector<std::string> utf16Characters = {std::string("a\0", 2), std::string("\xE9\0", 2), std::string("\xAC\x20", 2),
                                                      std::string("\x3D\xD8\x00\xDE", 4)};
    std::string utf16;
    for (const std::string& character : utf16Characters)
    {
        utf16 += character;
    }
    {
        SCOPED_TRACE("UTF-8 copied");
        AutoPtr<ISqlToCBulkConverter> converter = Make(TDW_SQL_VARCHAR, TDW_C_CHAR, ENC_UTF8, ENC_UTF8);
        ExpectCutsOnWholeCharacters(*converter, utf8, utf8Characters, 1);
    }
    {
        SCOPED_TRACE("UTF-16 copied, a surrogate pair");
        AutoPtr<ISqlToCBulkConverter> converter = Make(TDW_SQL_WVARCHAR, TDW_C_WCHAR, ENC_UTF16_LE, ENC_UTF16_LE);
        ExpectCutsOnWholeCharacters(*converter, utf16, utf16Characters, 2);
    }
    {
        SCOPED_TRACE("UTF-8 into UTF-16, optimized");
        AutoPtr<ISqlToCBulkConverter> converter = Make(TDW_SQL_VARCHAR, TDW_C_WCHAR, ENC_UTF8, ENC_UTF16_LE);
        ASSERT_EQ("optimized", KindOf(*converter));
        ExpectCutsOnWholeCharacters(*converter, utf8, utf16Characters, 2);
    }
    {
        SCOPED_TRACE("UTF-16 into UTF-8, optimized");
        AutoPtr<ISqlToCBulkConverter> converter = Make(TDW_SQL_WVARCHAR, TDW_C_CHAR, ENC_UTF16_LE, ENC_UTF8);
        ExpectCutsOnWholeCharacters(*converter, utf16, utf8Characters, 1);
    }
    {
        SCOPED_TRACE("UTF-16 into UTF-32, the stream converter");
        AutoPtr<ISqlToCBulkConverter> converter = Make(TDW_SQL_WVARCHAR, TDW_C_WCHAR, ENC_UTF16_LE, ENC_UTF32_LE);
        ASSERT_EQ("stream", KindOf(*converter));
        ExpectCutsOnWholeCharacters(*converter, utf16, {std::string("a\0\0\0", 4), std::string("\xE9\0\0\0", 4), std::string("\xAC\x20\0\0", 4),
                                                        std::string("\x00\xF6\x01\x00", 4)}, 4);
    }
}
}
