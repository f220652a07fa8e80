// UTF-8 text of SQL values: one row per SQL type, then the refusals (no value, NULL, storage that
// does not match the type, identifiers without a text form).

#include "Support/PlatformAbstraction/TypeConverter.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

using namespace Talvo::Support;

namespace
{
typedef std::function<void(SqlData&)> Setter;

// Stores a fixed-size value.
template <typename T>
Setter Value(T in_value)
{
    return [in_value](SqlData& io_data) { dynamic_cast<SqlFixedLengthType<T>&>(io_data).GetValue() = in_value; };
}

// Stores character or binary bytes.
Setter Bytes(const std::string& in_bytes)
{
    return [in_bytes](SqlData& io_data) {
        io_data.SetLength(static_cast<talvo_uint32>(in_bytes.size()));
        if (!in_bytes.empty())
        {
            std::memcpy(io_data.GetBuffer(), in_bytes.data(), in_bytes.size());
        }
    };
}

const talvo_int16 KEEP_PRECISION = -1;

class TypeConverterUTF8Test : public ::testing::Test
{
protected:
    TypeConverterUTF8Test() : m_metadataFactory(&m_utilities, ENC_UTF8, ENC_UTF16_LE) {}

    // A non-NULL value of in_sqlType filled by in_set.
    AutoPtr<SqlData> MakeValue(SqlTypeMetadata& in_metadata, const Setter& in_set)
    {
        AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(in_metadata);
        in_set(*data);
        data->SetNull(false);
        return data;
    }

    SqlDataTypeUtilities m_utilities;
    SqlTypeMetadataFactory m_metadataFactory;
    SqlDataFactory m_dataFactory;
};

TEST_F(TypeConverterUTF8Test, TextOfEverySqlType)
{
    struct Case
    {
        const char* label;
        talvo_int16 sqlType;
        bool isUnsigned;
        EncodingType encoding; // ENC_INVALID: the factory's default
        talvo_int16 precision; // KEEP_PRECISION: the type's default
        Setter set;
        std::string expected;
    };
    const std::string utf16Text("h\0\xE9\0\x34\xD8\x1E\xDD", 8); // h, e-acute, U+1D11E
    const Case cases[] = {
        {"char utf8", SQL_CHAR, false, ENC_INVALID, KEEP_PRECISION, Bytes("caf\xC3\xA9 "), "caf\xC3\xA9 "},
        {"varchar latin1", SQL_VARCHAR, false, ENC_ISO_8859_1, KEEP_PRECISION, Bytes("caf\xE9"), "caf\xC3\xA9"},
        {"varchar ill-formed utf8", SQL_VARCHAR, false, ENC_INVALID, KEEP_PRECISION, Bytes("a\xFF" "b"), "a\xEF\xBF\xBD" "b"},
        {"varchar truncated utf8 sequence", SQL_VARCHAR, false, ENC_INVALID, KEEP_PRECISION, Bytes("a\xE2\x82"), "a\xEF\xBF\xBD"},
        {"varchar empty", SQL_VARCHAR, false, ENC_INVALID, KEEP_PRECISION, Bytes(""), ""},
        {"longvarchar us-ascii", SQL_LONGVARCHAR, false, ENC_US_ASCII, KEEP_PRECISION, Bytes("plain"), "plain"},
        {"wchar utf16le", SQL_WCHAR, false, ENC_INVALID, KEEP_PRECISION, Bytes(utf16Text), "h\xC3\xA9\xF0\x9D\x84\x9E"},
        {"wvarchar utf16be", SQL_WVARCHAR, false, ENC_UTF16_BE, KEEP_PRECISION, Bytes(std::string("\0h\0\xE9", 4)), "h\xC3\xA9"},
        {"wlongvarchar utf32le", SQL_WLONGVARCHAR, false, ENC_UTF32_LE, KEEP_PRECISION, Bytes(std::string("\x1E\xD1\x01\0", 4)), "\xF0\x9D\x84\x9E"},
        {"bit 0", SQL_BIT, false, ENC_INVALID, KEEP_PRECISION, Value<talvo_uint8>(0), "0"},
        {"bit 1", SQL_BIT, false, ENC_INVALID, KEEP_PRECISION, Value<talvo_uint8>(1), "1"},
        {"bit non-zero byte", SQL_BIT, false, ENC_INVALID, KEEP_PRECISION, Value<talvo_uint8>(2), "1"},
        {"binary", SQL_BINARY, false, ENC_INVALID, KEEP_PRECISION, Bytes(std::string("\x00\xAB\x0F\xFF", 4)), "00AB0FFF"},
        {"varbinary empty", SQL_VARBINARY, false, ENC_INVALID, KEEP_PRECISION, Bytes(""), ""},
        {"longvarbinary", SQL_LONGVARBINARY, false, ENC_INVALID, KEEP_PRECISION, Bytes("\x01\x80"), "0180"},
        {"numeric fraction only", SQL_NUMERIC, false, ENC_INVALID, KEEP_PRECISION, Value(TDWExactNumericType("0.05", 4, true)), "0.05"},
        {"decimal negative", SQL_DECIMAL, false, ENC_INVALID, KEEP_PRECISION, Value(TDWExactNumericType("-123.45", 7, true)), "-123.45"},
        {"tinyint min", SQL_TINYINT, false, ENC_INVALID, KEEP_PRECISION, Value<signed char>(-128), "-128"},
        {"tinyint unsigned max", SQL_TINYINT, true, ENC_INVALID, KEEP_PRECISION, Value<unsigned char>(255), "255"},
        {"smallint min", SQL_SMALLINT, false, ENC_INVALID, KEEP_PRECISION, Value<talvo_int16>(-32768), "-32768"},
        {"smallint unsigned max", SQL_SMALLINT, true, ENC_INVALID, KEEP_PRECISION, Value<talvo_uint16>(65535), "65535"},
        {"integer min", SQL_INTEGER, false, ENC_INVALID, KEEP_PRECISION,
         Value<talvo_int32>(std::numeric_limits<talvo_int32>::min()), "-2147483648"},
        {"integer unsigned max", SQL_INTEGER, true, ENC_INVALID, KEEP_PRECISION, Value<talvo_uint32>(4294967295u), "4294967295"},
        {"bigint min", SQL_BIGINT, false, ENC_INVALID, KEEP_PRECISION,
         Value<talvo_int64>(std::numeric_limits<talvo_int64>::min()), "-9223372036854775808"},
        {"bigint unsigned max", SQL_BIGINT, true, ENC_INVALID, KEEP_PRECISION,
         Value<talvo_uint64>(std::numeric_limits<talvo_uint64>::max()), "18446744073709551615"},
        {"real", SQL_REAL, false, ENC_INVALID, KEEP_PRECISION, Value<float>(0.1f), "0.1"},
        {"float", SQL_FLOAT, false, ENC_INVALID, KEEP_PRECISION, Value<double>(-1.5), "-1.5"},
        {"double", SQL_DOUBLE, false, ENC_INVALID, KEEP_PRECISION, Value<double>(1e20), "1e+020"},
        {"double below 0.1", SQL_DOUBLE, false, ENC_INVALID, KEEP_PRECISION, Value<double>(1.5041323464075795e-05), "1.5041323464075795e-005"},
        {"date", SQL_TYPE_DATE, false, ENC_INVALID, KEEP_PRECISION, Value(TDWDate(2024, 2, 29)), "2024-02-29"},
        {"date negative year", SQL_TYPE_DATE, false, ENC_INVALID, KEEP_PRECISION, Value(TDWDate(-44, 3, 15)), "-0044-03-15"},
        {"time precision 0 drops the fraction", SQL_TYPE_TIME, false, ENC_INVALID, KEEP_PRECISION,
         Value(TDWTime(12, 34, 56, 500000000)), "12:34:56"},
        {"time precision 3", SQL_TYPE_TIME, false, ENC_INVALID, 3, Value(TDWTime(1, 2, 3, 456789000)), "01:02:03.456"},
        {"timestamp zero fraction", SQL_TYPE_TIMESTAMP, false, ENC_INVALID, KEEP_PRECISION,
         Value(TDWTimestamp(2020, 1, 2, 3, 4, 5, 0)), "2020-01-02 03:04:05"},
        {"timestamp precision 6", SQL_TYPE_TIMESTAMP, false, ENC_INVALID, KEEP_PRECISION,
         Value(TDWTimestamp(2020, 1, 2, 3, 4, 5, 123456789)), "2020-01-02 03:04:05.123456"},
        {"interval year", SQL_INTERVAL_YEAR, false, ENC_INVALID, KEEP_PRECISION, Value(TDWSingleFieldInterval(5, false)), "5"},
        {"interval month negative", SQL_INTERVAL_MONTH, false, ENC_INVALID, KEEP_PRECISION, Value(TDWSingleFieldInterval(3, true)), "-3"},
        {"interval day", SQL_INTERVAL_DAY, false, ENC_INVALID, KEEP_PRECISION, Value(TDWSingleFieldInterval(12, false)), "12"},
        {"interval hour", SQL_INTERVAL_HOUR, false, ENC_INVALID, KEEP_PRECISION, Value(TDWSingleFieldInterval(7, false)), "7"},
        {"interval minute", SQL_INTERVAL_MINUTE, false, ENC_INVALID, KEEP_PRECISION, Value(TDWSingleFieldInterval(90, false)), "90"},
        {"interval year to month", SQL_INTERVAL_YEAR_TO_MONTH, false, ENC_INVALID, KEEP_PRECISION,
         Value(TDWYearMonthInterval(1, 2, true)), "-1-02"},
        {"interval day to hour", SQL_INTERVAL_DAY_TO_HOUR, false, ENC_INVALID, KEEP_PRECISION,
         Value(TDWDayHourInterval(3, 4, false)), "3 04"},
        {"interval day to minute", SQL_INTERVAL_DAY_TO_MINUTE, false, ENC_INVALID, KEEP_PRECISION,
         Value(TDWDayMinuteInterval(3, 4, 5, false)), "3 04:05"},
        {"interval hour to minute", SQL_INTERVAL_HOUR_TO_MINUTE, false, ENC_INVALID, KEEP_PRECISION,
         Value(TDWHourMinuteInterval(4, 5, false)), "4:05"},
        {"interval day to second", SQL_INTERVAL_DAY_TO_SECOND, false, ENC_INVALID, KEEP_PRECISION,
         Value(TDWDaySecondInterval(1, 2, 3, 4, 500000, false)), "1 02:03:04.500000"},
        {"interval day to second precision 3", SQL_INTERVAL_DAY_TO_SECOND, false, ENC_INVALID, 3,
         Value(TDWDaySecondInterval(1, 2, 3, 4, 5, false)), "1 02:03:04.005"},
        {"interval hour to second zero fraction", SQL_INTERVAL_HOUR_TO_SECOND, false, ENC_INVALID, KEEP_PRECISION,
         Value(TDWHourSecondInterval(2, 3, 4, 0, false)), "2:03:04"},
        {"interval minute to second", SQL_INTERVAL_MINUTE_TO_SECOND, false, ENC_INVALID, KEEP_PRECISION,
         Value(TDWMinuteSecondInterval(3, 4, 250000, true)), "-3:04.250000"},
        {"interval second", SQL_INTERVAL_SECOND, false, ENC_INVALID, 2, Value(TDWSecondInterval(4, 5, false)), "4.05"},
        {"guid", SQL_GUID, false, ENC_INVALID, KEEP_PRECISION,
         Value(TDWGuid("{6F9619FF-8B86-D011-B42D-00C04FC964FF}", true)), "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        AutoPtr<SqlTypeMetadata> metadata = m_metadataFactory.CreateNewSqlTypeMetadata(c.sqlType, c.isUnsigned);
        if (ENC_INVALID != c.encoding)
        {
            metadata->SetEncoding(c.encoding);
        }
        if (KEEP_PRECISION != c.precision)
        {
            metadata->SetPrecision(c.precision);
        }
        AutoPtr<SqlData> data = MakeValue(*metadata, c.set);

        // The caller's scratch text holds an earlier cell; it must be replaced, not appended to.
        std::string text = "stale text from an earlier value";
        TypeConverter::ConvertToUTF8String(m_utilities, data.Get(), text);
        EXPECT_EQ(c.expected, text);
    }
}

// A data store's own SQL type that its utilities call character is written as text, although
// its storage is a binary buffer.
TEST_F(TypeConverterUTF8Test, CharacterAndBinaryFollowTheUtilities)
{
    const talvo_int16 CUSTOM_TEXT_TYPE = -150;
    class TextTypeUtilities : public SqlDataTypeUtilities
    {
    public:
        bool IsAnyCharacterType(talvo_int16 in_sqlType) const override
        {
            return (-150 == in_sqlType) || SqlDataTypeUtilities::IsAnyCharacterType(in_sqlType);
        }
    };
    TextTypeUtilities utilities;

    AutoPtr<SqlTypeMetadata> metadata = m_metadataFactory.CreateNewSqlTypeMetadata(SQL_VARBINARY);
    metadata->SetEncoding(ENC_UTF8);
    AutoPtr<SqlData> data = MakeValue(*metadata, Bytes("AB"));

    std::string text;
    TypeConverter::ConvertToUTF8String(utilities, data.Get(), text);
    EXPECT_EQ("4142", text) << "a standard binary type stays hexadecimal";

    metadata->SetSqlType(CUSTOM_TEXT_TYPE);
    TypeConverter::ConvertToUTF8String(utilities, data.Get(), text);
    EXPECT_EQ("AB", text);
}

TEST_F(TypeConverterUTF8Test, RefusesWhatHasNoText)
{
    AutoPtr<SqlTypeMetadata> integerMetadata = m_metadataFactory.CreateNewSqlTypeMetadata(SQL_INTEGER);
    AutoPtr<SqlData> nullValue = m_dataFactory.CreateNewSqlData(*integerMetadata);
    nullValue->SetNull(true);

    struct Case
    {
        const char* label;
        std::function<void(std::string&)> convert;
    };
    const Case assertions[] = {
        {"no value", [this](std::string& out) { TypeConverter::ConvertToUTF8String(m_utilities, nullptr, out); }},
        {"NULL value", [&](std::string& out) { TypeConverter::ConvertToUTF8String(m_utilities, nullValue.Get(), out); }},
    };
    for (const Case& c : assertions)
    {
        SCOPED_TRACE(c.label);
        std::string text;
        EXPECT_THROW(c.convert(text), std::runtime_error);
    }
}

// A value whose storage is smaller than its type identifier says must be refused, not read past.
TEST_F(TypeConverterUTF8Test, StorageThatDoesNotMatchTheTypeIsRefused)
{
    AutoPtr<SqlTypeMetadata> metadata = m_metadataFactory.CreateNewSqlTypeMetadata(SQL_INTEGER);
    AutoPtr<SqlData> data = MakeValue(*metadata, Value<talvo_int32>(7));
    metadata->SetTDWType(TDW_SQL_SBIGINT);

    std::string text;
    try
    {
        TypeConverter::ConvertToUTF8String(m_utilities, data.Get(), text);
        ADD_FAILURE() << "read an 8-byte value out of 4 bytes: " << text;
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Assertion Failed at")) << e.what();
    }
}

TEST_F(TypeConverterUTF8Test, CustomAndNoTypeIdentifiersRaiseTheTypeError)
{
    for (const TDWType tdwType : {TDW_SQL_CUSTOM, TDW_SQL_NOTYPE})
    {
        SCOPED_TRACE(tdwType);
        AutoPtr<SqlTypeMetadata> metadata = m_metadataFactory.CreateNewSqlTypeMetadata(SQL_INTEGER);
        AutoPtr<SqlData> data = MakeValue(*metadata, Value<talvo_int32>(7));
        metadata->SetTDWType(tdwType);
        std::string text;
        EXPECT_THROW(TypeConverter::ConvertToUTF8String(m_utilities, data.Get(), text), ErrorException);
    }
}
}
