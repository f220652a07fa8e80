// Raw copies into SQL_C_BINARY (every fixed-size value without uninitialised bytes), binary
// values as hexadecimal text, GUIDs as text and as the ODBC structure.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"

#include <gtest/gtest.h>
#include <sqlext.h>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlBinaryToCFunctorTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // One conversion of the fixed three-byte value, with the expected state, full length and text.
    struct Case
    {
        talvo_int16 m_sqlType;
        talvo_int16 m_cType;
        talvo_int64 m_capacity;
        const char* m_state;
        // The bytes the whole result would take without a terminator, also when it is cut: 6 for
        // hexadecimal SQL_C_CHAR, 12 for the same digits in UTF-16 and 3 for the raw copy.
        talvo_int64 m_length;
        const char* m_text;
    };

    // The value 01 AB FF.
    const Case BINARY_CASES[] = {
        { SQL_VARBINARY, SQL_C_CHAR, 7, "", 6, "01ABFF" },
        { SQL_VARBINARY, SQL_C_CHAR, 6, "01004", 6, "01AB" },
        { SQL_VARBINARY, SQL_C_CHAR, 5, "01004", 6, "01AB" },
        { SQL_VARBINARY, SQL_C_CHAR, 0, "01004", 6, nullptr },
        { SQL_VARBINARY, SQL_C_WCHAR, 14, "", 12, nullptr },
        { SQL_VARBINARY, SQL_C_WCHAR, 13, "01004", 12, nullptr },
        { SQL_VARBINARY, SQL_C_BINARY, 3, "", 3, nullptr },
        { SQL_VARBINARY, SQL_C_BINARY, 2, "01004", 3, nullptr },
        { SQL_VARCHAR, SQL_C_BINARY, 2, "01004", 3, nullptr },
    };
}

// Hexadecimal text is cut between source bytes, never inside one. A capacity of 6 has room for
// five digits and the terminator, but "01ABF" would end in half a byte, so "01AB" is expected with
// 01004, the same as at capacity 5.
TEST(SqlBinaryToCFunctorTest, BinaryAndTextValues)
{
    for (const Case& c : BINARY_CASES)
    {
        SCOPED_TRACE(std::to_string(c.m_sqlType) + " -> " + std::to_string(c.m_cType) + " cap " + std::to_string(c.m_capacity));
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType);
        // VARCHAR gets the same bytes as VARBINARY, and its row shows that text goes into
        // SQL_C_BINARY as raw bytes too.
        AutoPtr<SqlData> value = fx.Text(*meta, "\x01\xAB\xFF");
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        ExpectOutcome(fx.Convert(*value, *cMeta, c.m_capacity), c.m_state, c.m_length, c.m_text);
    }
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_VARBINARY);
    AutoPtr<SqlData> empty = fx.Text(*meta, "");
    AutoPtr<SqlCTypeMetadata> chars = fx.CType(SQL_C_CHAR);
    // An empty value still needs one byte for the terminator, and with it gives length 0 and no
    // warning.
    ExpectOutcome(fx.Convert(*empty, *chars, 1), "", 0, "");
    AutoPtr<SqlCTypeMetadata> wide = fx.CType(SQL_C_WCHAR);
    Outcome w = fx.Convert(*fx.Text(*meta, "\x01\xAB\xFF"), *wide, 13);
    // 13 bytes hold six UTF-16 units; without the terminator five digits remain, and the odd one
    // is dropped. That leaves four digits and a terminator, 10 bytes. The literal is split because
    // "\01" would be read as a single octal escape, and the explicit length keeps the zeros inside
    // it.
    EXPECT_EQ(std::string("0\0" "1\0" "A\0" "B\0\0\0", 10), std::string(w.m_bytes.begin(), w.m_bytes.begin() + 10));
}

TEST(SqlBinaryToCFunctorTest, FixedSizeValuesCarryNoUninitialisedBytes)
{
    ConversionFixture fx;
    AutoPtr<SqlCTypeMetadata> binary = fx.CType(SQL_C_BINARY);

    AutoPtr<SqlTypeMetadata> integer = fx.SqlType(SQL_INTEGER);
    AutoPtr<SqlData> v = fx.Fixed(*integer, 0x01020304);
    // A fixed-size value is refused with 22003 when it does not fit, unlike the binary string
    // above, which is cut with 01004: part of an integer would be a different number.
    ExpectOutcome(fx.Convert(*v, *binary, 3), "22003", 0, nullptr);
    Outcome four = fx.Convert(*v, *binary, 4);
    ExpectOutcome(four, "", 4, nullptr);
    // The lowest byte comes first, so the copy has the machine's little-endian order.
    EXPECT_EQ(0x04, four.m_bytes[0]);

    // Values whose objects have padding: the bytes delivered are the fields and zeros.
    AutoPtr<SqlTypeMetadata> time = fx.SqlType(SQL_TYPE_TIME);
    AutoPtr<SqlData> t = fx.Fixed(*time, TDWTime(1, 2, 3, 0x0A0B0C0D));
    // The three 16-bit fields end at offset 6 and the 32-bit fraction starts at 8. Filling the gap
    // with 0xEE makes a plain copy of the object visible: the result must be 10 packed bytes, with
    // the fraction right after the seconds.
    std::memset(static_cast<unsigned char*>(t->GetBuffer()) + 6, 0xEE, 2);  // whatever the padding holds
    Outcome tOut = fx.Convert(*t, *binary, 16);
    ExpectOutcome(tOut, "", 10, nullptr);
    const unsigned char timeBytes[10] = { 1, 0, 2, 0, 3, 0, 0x0D, 0x0C, 0x0B, 0x0A };
    EXPECT_EQ(0, std::memcmp(timeBytes, tOut.m_bytes.data(), 10));

    AutoPtr<SqlTypeMetadata> day = fx.SqlType(SQL_INTERVAL_DAY);
    AutoPtr<SqlData> d = fx.m_dataFactory.CreateNewSqlData(*day);
    // No value is stored here, so the null mark is cleared by hand to have the object converted as
    // a value. Only the length and the padding are checked afterwards.
    d->SetNull(false);
    std::memset(static_cast<unsigned char*>(d->GetBuffer()) + 5, 0xEE, 3);
    Outcome dOut = fx.Convert(*d, *binary, 16);
    ExpectOutcome(dOut, "", 8, nullptr);
    // Here the padding stays in the result, 8 bytes in all, but has to arrive as zeros. The
    // combined bytes are 0 only if each of the three is.
    EXPECT_EQ(0, dOut.m_bytes[5] | dOut.m_bytes[6] | dOut.m_bytes[7]);

    AutoPtr<SqlTypeMetadata> guidType = fx.SqlType(SQL_GUID);
    AutoPtr<SqlData> g = fx.m_dataFactory.CreateNewSqlData(*guidType);
    g->SetNull(false);
    // The 20-byte object has its padding in the last three bytes, from offset 17.
    std::memset(static_cast<unsigned char*>(g->GetBuffer()) + 17, 0xEE, 3);
    Outcome gOut = fx.Convert(*g, *binary, 32);
    ExpectOutcome(gOut, "", 20, nullptr);
    EXPECT_EQ(0, gOut.m_bytes[17] | gOut.m_bytes[18] | gOut.m_bytes[19]);
}

TEST(SqlBinaryToCFunctorTest, GuidsAsTextAndStructure)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> guidType = fx.SqlType(SQL_GUID);
    TDWGuid guid;
    const char* text = "00000001-0203-0405-0607-08090A0B0C0D";
    guid.Set(text, 36, true);
    AutoPtr<SqlData> g = fx.Fixed(*guidType, guid);
    AutoPtr<SqlCTypeMetadata> chars = fx.CType(SQL_C_CHAR);
    ExpectOutcome(fx.Convert(*g, *chars, 37), "", 36, text);
    // One byte short of the terminator refuses the whole text, as a shortened GUID would identify
    // nothing.
    ExpectOutcome(fx.Convert(*g, *chars, 36), "22003", 0, nullptr);
    AutoPtr<SqlCTypeMetadata> wide = fx.CType(SQL_C_WCHAR);
    // This setting is static and so shared by every test in the process. It has to change before
    // wide32 is created and the conversions below run.
    talvo_wstring::s_driverManagerEncoding = ENC_UTF32_LE;
    AutoPtr<SqlCTypeMetadata> wide32 = fx.CType(SQL_C_WCHAR);
    // Units are now four bytes: 36 characters take 144, and the terminator brings the need to 148.
    ExpectOutcome(fx.Convert(*g, *wide32, 148), "", 144, nullptr);
    ExpectOutcome(fx.Convert(*g, *wide32, 147), "22003", 0, nullptr);
    // Puts UTF-16 back, because tests that run later count two bytes per wide character.
    talvo_wstring::s_driverManagerEncoding = ENC_UTF16_LE;
    AutoPtr<SqlCTypeMetadata> structure = fx.CType(SQL_C_GUID);
    Outcome s = fx.Convert(*g, *structure, 16);
    SQLGUID out;
    std::memcpy(&out, s.m_bytes.data(), sizeof(out));
    // The structure holds numbers, not text order: the first group 00000001 is read as 1 and the
    // second as 0x0203. Data4 keeps single bytes, so its last one is the final pair of the text,
    // 0D.
    EXPECT_EQ(1u, out.Data1);
    EXPECT_EQ(0x0203, out.Data2);
    EXPECT_EQ(0x0D, out.Data4[7]);
}
}  // namespace SqlBinaryToCFunctorTestScope
