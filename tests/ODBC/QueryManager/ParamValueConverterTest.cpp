/*
 * Checks how a bound C value, with its length and indicator entries, becomes a SQL value, a NULL,
 * a default or a request for data at execution. The first test runs a table of cases, each through
 * a converter of its own; the second tries the length rules alone through the static method. The
 * last keeps one converter over several calls to show that errors name row and parameter and that
 * the cached converter survives failures and a move. The fixture's listener collects warnings,
 * while errors arrive as exceptions.
 */
#include "ODBC/QueryManager/ParamValueConverter.h"

#include "Support/TypedDataWrapper/CToSqlTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Talvo::ODBC;
using namespace ConvTest;

namespace
{
    constexpr SQLLEN NONE = 0x7FFFFFFF; // no entry at all

    // One call and its outcome. Returns is false when the value is still to come at execution.
    // With a State set, the other expected fields are not looked at, and after a default or data
    // at execution the target is not read.
    struct Case
    {
        const char* Name;
        talvo_int16 CType;
        EncodingType CEncoding;
        talvo_int16 SqlType;
        talvo_uint64 ColumnSize;
        bool HasBuffer;
        std::vector<unsigned char> Bytes;
        SQLLEN OctetLength;
        SQLLEN Indicator;
        // Expected:
        bool Returns;
        std::string State;     // "" success, else the SQLSTATE of the error thrown
        bool IsNull;
        bool IsDefault;
        talvo_uint32 TargetLength; // set for variable-length targets
        std::vector<unsigned char> Value;
    };

    // Sources get the zero byte that SQL_NTS needs to find the end; expected values are built with
    // false, because a converted value holds only its own bytes.
    std::vector<unsigned char> B(const std::string& in_text, bool in_terminate = true)
    {
        std::vector<unsigned char> bytes(in_text.begin(), in_text.end());
        if (in_terminate)
        {
            bytes.push_back(0);
        }
        return bytes;
    }

    // ASCII only: each character becomes its byte and a zero, low byte first, and two zero bytes
    // end the text. "0A" gives 30 00 41 00 00 00.
    std::vector<unsigned char> W16(const std::string& in_text)
    {
        std::vector<unsigned char> bytes;
        for (char c : in_text)
        {
            bytes.push_back(static_cast<unsigned char>(c));
            bytes.push_back(0);
        }
        bytes.push_back(0);
        bytes.push_back(0);
        return bytes;
    }

    // The bytes are in the machine's own order, as an application's integer variable would hold
    // them.
    std::vector<unsigned char> Int32(talvo_int32 in_value)
    {
        std::vector<unsigned char> bytes(sizeof(in_value));
        std::memcpy(bytes.data(), &in_value, sizeof(in_value));
        return bytes;
    }

    // CToSqlFixture is the first base, so the listener, factory and type information exist before
    // m_converter is given their addresses.
    class ParamValueConverterTest : public CToSqlFixture, public ::testing::Test
    {
    protected:
        ParamValueConverterTest() : m_converter(&m_listener, &m_converterFactory, &m_typeInfo) {}

        ParamValueConverter m_converter;
    };

    TEST_F(ParamValueConverterTest, LengthsIndicatorsAndTargetCapacity)
    {
        // Lengths are bytes, not characters: the UTF-16 text "0A1B" is passed with 8 and gives two
        // binary bytes, since every two hex digits make one. The indicator is looked at first, so
        // SQL_NULL_DATA there wins over SQL_DATA_AT_EXEC in the length and needs no buffer.
        const Case cases[] = {
            {"NULL indicator wins over data at execution", SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, true, B("x"),
             SQL_DATA_AT_EXEC, SQL_NULL_DATA, true, "", true, false, 0, {}},
            {"NULL indicator without a buffer", SQL_C_LONG, ENC_UTF8, SQL_INTEGER, 0, false, {}, NONE, SQL_NULL_DATA,
             true, "", true, false, 0, {}},
            {"default parameter", SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, true, B("x"), SQL_DEFAULT_PARAM, 0, true, "",
             false, true, 0, {}},
            {"data at execution", SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, true, B("x"), SQL_DATA_AT_EXEC, 0, false, "",
             false, false, 0, {}},
            {"data at execution of a length", SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, false, {}, SQL_LEN_DATA_AT_EXEC(10),
             NONE, false, "", false, false, 0, {}},
            {"NTS text into a wider column", SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, true, B("abc"), SQL_NTS, NONE,
             true, "", false, false, 3, B("abc", false)},
            {"explicit length into a wider column", SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, true, B("abcdef"), 2, NONE,
             true, "", false, false, 2, B("ab", false)},
            {"no length entry is NTS", SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, true, B("hello"), NONE, NONE, true, "",
             false, false, 5, B("hello", false)},
            {"hexadecimal text into BINARY", SQL_C_CHAR, ENC_UTF8, SQL_BINARY, 10, true, B("0A1B"), SQL_NTS, NONE,
             true, "", false, false, 2, {0x0A, 0x1B}},
            {"UTF-16 hexadecimal text into BINARY", SQL_C_WCHAR, ENC_UTF16_LE, SQL_BINARY, 10, true, W16("0A1B"), 8, NONE,
             true, "", false, false, 2, {0x0A, 0x1B}},
            {"UTF-16 hexadecimal pair into VARBINARY without a length", SQL_C_WCHAR, ENC_UTF16_LE, SQL_VARBINARY, 0, true, W16("0A"), 4, NONE,
             true, "", false, false, 1, {0x0A}},
            {"binary NTS stops at the first zero byte", SQL_C_BINARY, ENC_UTF8, SQL_VARBINARY, 10, true, {1, 2, 0, 3},
             SQL_NTS, NONE, true, "", false, false, 2, {1, 2}},
            {"UTF-16 text NTS into a wide column", SQL_C_WCHAR, ENC_UTF16_LE, SQL_WVARCHAR, 10, true, W16("ab"),
             SQL_NTS, NONE, true, "", false, false, 4, {'a', 0, 'b', 0}},
            {"fixed C type ignores NTS", SQL_C_SLONG, ENC_UTF8, SQL_INTEGER, 0, true, Int32(-42), SQL_NTS, NONE, true,
             "", false, false, 4, Int32(-42)},
            {"C default takes the column's default C type", SQL_C_DEFAULT, ENC_UTF8, SQL_INTEGER, 0, true, Int32(7),
             4, NONE, true, "", false, false, 4, Int32(7)},
            {"negative length", SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, true, B("abc"), -7, NONE, true, "HY090",
             false, false, 0, {}},
            {"no buffer, no entries", SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, false, {}, NONE, NONE, true, "HY009",
             false, false, 0, {}},
            {"no buffer with an indicator of 5", SQL_C_SLONG, ENC_UTF8, SQL_INTEGER, 0, false, {}, NONE, 5, true,
             "HY009", false, false, 0, {}},
            // SQL_NO_TOTAL says nothing of NULL: without a buffer there is no value to send.
            {"no buffer with SQL_NO_TOTAL", SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, false, {}, NONE, SQL_NO_TOTAL, true,
             "HY009", false, false, 0, {}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            AutoPtr<SqlTypeMetadata> sqlMeta = Column(c.SqlType, c.ColumnSize, ENC_UTF16_LE);
            if (!sqlMeta->IsWideCharacterType())
            {
                // The column is created as UTF-16, which suits only the wide types; the others are
                // compared as UTF-8 bytes.
                sqlMeta->SetEncoding(ENC_UTF8);
            }
            AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(*sqlMeta);
            if (sqlMeta->IsCharacterOrBinaryType())
            {
                // This sets the declared capacity before the call. The conversion has to replace
                // it with the real length: "abc" into a column of 10 must leave 3, not 10.
                target->SetLength(static_cast<talvo_uint32>(c.ColumnSize));
            }
            AutoPtr<SqlCTypeMetadata> cMeta = CType(c.CType);
            cMeta->SetEncoding(c.CEncoding);
            SqlCData cData(m_cTypeFactory, *cMeta);
            // The copy provides writable memory that lives until the checks are done.
            std::vector<unsigned char> buffer(c.Bytes);
            cData.SetDataPointer(c.HasBuffer ? buffer.data() : nullptr);
            SQLLEN octetLength = c.OctetLength;
            SQLLEN indicator = c.Indicator;

            // Converters are cached by parameter number, and every case uses parameter 2. A new
            // object per case keeps the converter of one type pair from meeting the next.
            ParamValueConverter converter(&m_listener, &m_converterFactory, &m_typeInfo);
            // Starts as true so that a call that leaves the flag untouched fails in the cases that
            // expect false.
            bool isDefault = true;
            std::string state;
            bool returned = false;
            try
            {
                // NONE stands for a null pointer here, which differs from an entry holding 0: a
                // missing length means zero-terminated text, a length of 0 means an empty value.
                returned = converter.ConvertInputParamValue((NONE == c.OctetLength) ? nullptr : &octetLength,
                                                            (NONE == c.Indicator) ? nullptr : &indicator, cData, 4, 2,
                                                            *target, isDefault);
            }
            catch (const ErrorException& e)
            {
                state = SQLState(e.GetStateKey()).c_str();
                EXPECT_EQ(4, e.GetRowNumber());
                EXPECT_EQ(2, e.GetColumnNumber());
            }
            EXPECT_EQ(c.State, state);
            if (!c.State.empty())
            {
                continue;
            }
            EXPECT_EQ(c.Returns, returned);
            EXPECT_EQ(c.IsDefault, isDefault);
            if (!c.Returns || c.IsDefault)
            {
                continue;
            }
            EXPECT_EQ(c.IsNull, target->IsNull());
            if (c.IsNull)
            {
                continue;
            }
            if (sqlMeta->IsCharacterOrBinaryType())
            {
                // Only character and binary targets have a length to compare; for fixed types such
                // as INTEGER the bytes below are the check.
                EXPECT_EQ(c.TargetLength, target->GetLength());
            }
            const unsigned char* bytes = static_cast<const unsigned char*>(target->GetBuffer());
            ASSERT_NE(nullptr, bytes);
            const size_t shown = static_cast<size_t>(target->GetConvertedLength());
            EXPECT_EQ(c.Value, std::vector<unsigned char>(bytes, bytes + shown));
        }
        // Checked once after the loop: no case may have left a warning, and the failing ones must
        // only throw.
        EXPECT_TRUE(m_listener.m_records.empty()) << ::testing::PrintToString(m_listener.m_records);
    }

    TEST_F(ParamValueConverterTest, SourceDataLength)
    {
        char data = 'x';
        struct LengthCase
        {
            bool HasData;
            SQLLEN Entry;
            talvo_int64 Length; // -100: HY090
        };
        // Without data only a length of 0 passes, as an empty value needs no buffer. With data, a
        // missing entry counts as SQL_NTS. The entry -1, which is SQL_NULL_DATA, is refused even
        // with data, so NULL has to be recognised before this method is called.
        const LengthCase cases[] = {
            {false, 0, 0},      {false, 5, -100}, {true, 5, 5},           {true, -1, -100},
            {false, SQL_NTS, -100}, {true, SQL_NTS, SQL_NTS}, {true, NONE, SQL_NTS}, {false, NONE, -100},
        };
        for (const LengthCase& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.HasData << " " << c.Entry);
            SQLLEN entry = c.Entry;
            const void* pointer = c.HasData ? &data : nullptr;
            const SQLLEN* entryPointer = (NONE == c.Entry) ? nullptr : &entry;
            // -100 is only a marker in this table for an expected exception and is never compared
            // with a returned length.
            if (-100 == c.Length)
            {
                EXPECT_THROW(ParamValueConverter::GetLengthOfSourceData(pointer, entryPointer, 1, 1), ErrorException);
            }
            else
            {
                EXPECT_EQ(c.Length, ParamValueConverter::GetLengthOfSourceData(pointer, entryPointer, 1, 1));
            }
        }
    }

    TEST_F(ParamValueConverterTest, ConversionErrorsNameTheRowAndParameterAndConvertersAreKept)
    {
        AutoPtr<SqlTypeMetadata> sqlMeta = SqlType(SQL_INTEGER);
        AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(*sqlMeta);
        AutoPtr<SqlCTypeMetadata> cMeta = CType(SQL_C_CHAR);
        SqlCData cData(m_cTypeFactory, *cMeta);
        std::vector<unsigned char> text = B("12");
        cData.SetDataPointer(text.data());
        SQLLEN length = SQL_NTS;
        bool isDefault = false;

        ASSERT_TRUE(m_converter.ConvertInputParamValue(&length, nullptr, cData, 3, 2, *target, isDefault));
        talvo_int32 value = 0;
        std::memcpy(&value, target->GetBuffer(), sizeof(value));
        EXPECT_EQ(12, value);
        EXPECT_TRUE(m_listener.m_records.empty());

        // The address of the converter made by the first call, kept to compare with later ones.
        ICToSqlConverter* first = &m_converter.GetConverter(2, cData, *target);
        struct Bad
        {
            const char* Text;
            const char* State;
        };
        // "x" is no number at all, 22018; 2147483648 is a valid number but one above the largest
        // 32-bit integer, 22003.
        for (const Bad& bad : {Bad{"x", "22018"}, Bad{"2147483648", "22003"}})
        {
            SCOPED_TRACE(bad.Text);
            text = B(bad.Text);
            // Assigning to text may move its storage, so the pointer is set again after each
            // change.
            cData.SetDataPointer(text.data());
            try
            {
                m_converter.ConvertInputParamValue(&length, nullptr, cData, 5, 2, *target, isDefault);
                ADD_FAILURE() << "converted";
            }
            catch (const ErrorException& e)
            {
                EXPECT_STREQ(bad.State, SQLState(e.GetStateKey()).c_str());
                EXPECT_EQ(5, e.GetRowNumber());
                EXPECT_EQ(2, e.GetColumnNumber());
            }
        }
        // The same address shows that the two failures neither dropped nor replaced the cached
        // converter.
        EXPECT_EQ(first, &m_converter.GetConverter(2, cData, *target));

        // A dropped fraction converts, with a warning naming the row and the parameter.
        text = B("12.5");
        cData.SetDataPointer(text.data());
        ASSERT_TRUE(m_converter.ConvertInputParamValue(&length, nullptr, cData, 6, 2, *target, isDefault));
        std::memcpy(&value, target->GetBuffer(), sizeof(value));
        EXPECT_EQ(12, value);
        // The single record is the warning of this call; the two errors before it were thrown and
        // left nothing with the listener.
        ASSERT_EQ(1u, m_listener.m_records.size());
        // rfind with position 0 can only match at the start, so 0 means that the record begins
        // with this text.
        EXPECT_EQ(0u, m_listener.m_records[0].rfind("W 01S07 ", 0)) << m_listener.m_records[0];
        EXPECT_NE(std::string::npos, m_listener.m_records[0].find(" r6 c2")) << m_listener.m_records[0];

        // The moved-to converter owns the cached converters; the source has none left.
        ParamValueConverter moved(std::move(m_converter));
        // An equal address shows that the move handed over the existing converter instead of
        // making a new one for parameter 2.
        EXPECT_EQ(first, &moved.GetConverter(2, cData, *target));
    }
}
