// SQL_C_GUID parameters into GUID values and text.

#include "../CToSqlTestSupport.h"

#include "Support/TypedDataWrapper/TDWGuid.h"

using namespace ConvTest;

namespace
{
    SQLGUID Sample()
    {
        SQLGUID guid{};
        guid.Data1 = 1;
        guid.Data2 = 171;
        guid.Data3 = 3;
        const unsigned char tail[8] = { 4, 5, 6, 7, 8, 9, 16, 17 };
        std::memcpy(guid.Data4, tail, 8);
        return guid;
    }
}

TEST(CToSqlGuidFunctorsTest, GuidIntoText)
{
    struct Case
    {
        talvo_int16 m_sqlType;
        talvo_uint64 m_columnSize;
        EncodingType m_encoding;
        std::string m_state;
        std::vector<unsigned char> m_text;
    };
    const std::string text = "00000001-00AB-0003-0405-060708091011";
    const Case cases[] = {
        { SQL_VARCHAR, 36, ENC_UTF8, "", CToSqlFixture::Bytes(text) },
        { SQL_CHAR, 100, ENC_UTF8, "", CToSqlFixture::Bytes(text) },
        { SQL_LONGVARCHAR, 35, ENC_UTF8, "22003", {} },
        // A column size of 0 states none (a marker described as of unknown length): the whole text.
        { SQL_VARCHAR, 0, ENC_UTF8, "", CToSqlFixture::Bytes(text) },
        { SQL_WVARCHAR, 36, ENC_UTF16_LE, "", CToSqlFixture::Wide(text, 2) },
        { SQL_WCHAR, 35, ENC_UTF16_LE, "22003", {} },
        { SQL_WLONGVARCHAR, 40, ENC_UTF32_LE, "", CToSqlFixture::Wide(text, 4) },
    };
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> guid = fx.CType(SQL_C_GUID);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_sqlType) + " " + std::to_string(c.m_columnSize));
        AutoPtr<SqlTypeMetadata> column = fx.Column(c.m_sqlType, c.m_columnSize, c.m_encoding);
        const CToSqlOutcome out = fx.Convert(*guid, *column, CToSqlFixture::BytesOf(Sample()));
        EXPECT_EQ(c.m_state, out.m_state);
        if (c.m_state.empty())
        {
            EXPECT_EQ(c.m_text, out.m_bytes);
        }
    }
    AutoPtr<SqlTypeMetadata> column = fx.Column(SQL_VARCHAR, 36, ENC_UTF8);
    EXPECT_EQ(CToSqlFixture::Bytes("00000000-0000-0000-0000-000000000000"), fx.Convert(*guid, *column, CToSqlFixture::BytesOf(SQLGUID{})).m_bytes);
}

TEST(CToSqlGuidFunctorsTest, GuidIntoGuidAndBackAsText)
{
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> guid = fx.CType(SQL_C_GUID);
    AutoPtr<SqlTypeMetadata> column = fx.SqlType(SQL_GUID);
    AutoPtr<ICToSqlConverter> converter = fx.Converter(*guid, *column);
    AutoPtr<SqlData> value = fx.m_dataFactory.CreateNewSqlData(*column);
    const CToSqlOutcome out = fx.Run(*converter, *guid, CToSqlFixture::BytesOf(Sample()), *value);
    EXPECT_EQ("", out.m_state);
    EXPECT_EQ(20, out.m_convertedLength);
    const TDWGuid& stored = static_cast<SqlFixedLengthType<TDWGuid>&>(*value).GetValue();
    EXPECT_TRUE(stored.IsValid());
    EXPECT_EQ("00000001-00AB-0003-0405-060708091011", stored.ToString());

    // The text form reads back through the text parameter path to the same GUID.
    const CToSqlOutcome back = fx.ConvertText(stored.ToString(), *column);
    EXPECT_EQ("", back.m_state);
    EXPECT_EQ(CToSqlFixture::BytesOf(Sample()), std::vector<unsigned char>(back.m_bytes.begin(), back.m_bytes.begin() + 16));
}
