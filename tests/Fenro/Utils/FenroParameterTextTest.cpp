// Native parameters as the server's type name and value text: one table of SQL type x value.

#include "Fenro/Utils/FenroUtils.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "common/ParameterStandIns.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <functional>
#include <memory>

using Talvo::Fenro::FenroUtils;
using namespace Talvo::Support;

namespace
{
using TalvoTest::ParameterStandIn;

/// A source of in_value's bytes as in_type.
template <typename T>
std::shared_ptr<ParameterStandIn> Value(talvo_int16 in_type, const T& in_value)
{
    return ParameterStandIn::Of(in_type, in_value);
}

/// A source of in_bytes as in_type in in_encoding.
std::shared_ptr<ParameterStandIn> Value(talvo_int16 in_type, const std::string& in_bytes, EncodingType in_encoding)
{
    auto source = std::make_shared<ParameterStandIn>(in_type, in_bytes);
    source->m_encoding = in_encoding;
    return source;
}

// One row of the table. The source is made by a function, so it is built inside the loop under the
// row's trace, and a row can set precision, scale or sign before it is handed over.
struct Case
{
    const char* name;
    std::function<std::shared_ptr<ParameterStandIn>()> make;
    const char* typeName;
    /// The value text, or the message key of the error.
    const char* value;
};

// Folds the two outcomes into one string, so a single column can hold either a value or "error "
// plus the message key. An exception of another type is not caught and fails the test.
std::string ValueOrError(ParameterStandIn& io_source)
{
    try
    {
        return FenroUtils::GetParameterValueAsString(io_source);
    }
    catch (const ErrorException& e)
    {
        return "error " + e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8);
    }
}

TEST(FenroParameterTextTest, TypeNameAndValueText)
{
    // The value stays -0.50 with scale 2 while the precision varies: 10 gives "DECIMAL(10,2)", and
    // 0 gives the bare name "DECIMAL".
    const auto decimal = [](talvo_int16 in_precision) {
        auto source = Value(SQL_DECIMAL, TDWExactNumericType("-0.50", 5, true));
        source->m_precision = in_precision;
        source->m_scale = 2;
        return source;
    };
    // The same byte is read both ways. 200 does not fit a signed byte, so it becomes 200 - 256 =
    // -56 unless the source is marked unsigned.
    const auto tinyint = [](bool in_isUnsigned) {
        auto source = Value(SQL_TINYINT, static_cast<talvo_uint8>(200));
        source->m_isUnsigned = in_isUnsigned;
        return source;
    };
    // Must live as long as the table, since the row that uses it captures it by reference. The
    // last character is one UTF-16 unit but two bytes, c3 a9, in the UTF-8 result.
    const std::u16string wide = u"it's \u00e9";
    // The value text is unquoted and unescaped: "it's" comes back as it is. Exponents have at
    // least three digits (1e+016), negative zero keeps its sign, and a non-zero fraction of a
    // second is written with nine digits while a zero one is dropped. The type name is checked
    // even in rows whose value is an error.
    const Case cases[] = {
        { "decimal(10,2)", [&] { return decimal(10); }, "DECIMAL(10,2)", "-0.50" },
        { "decimal precision 0", [&] { return decimal(0); }, "DECIMAL", "-0.50" },
        { "numeric", [] { return Value(SQL_NUMERIC, TDWExactNumericType("12.5", 4, true)); }, "STRING", "12.5" },
        { "unsigned tinyint 200", [&] { return tinyint(true); }, "TINYINT", "200" },
        { "signed tinyint 200", [&] { return tinyint(false); }, "TINYINT", "-56" },
        { "smallint", [] { return Value(SQL_SMALLINT, static_cast<talvo_int16>(-32768)); }, "SMALLINT", "-32768" },
        { "integer", [] { return Value(SQL_INTEGER, static_cast<talvo_int32>(-7)); }, "INTEGER", "-7" },
        { "bigint", [] { return Value(SQL_BIGINT, static_cast<talvo_int64>(INT64_MIN)); }, "BIGINT",
          "-9223372036854775808" },
        { "bit 2", [] { return Value(SQL_BIT, static_cast<talvo_uint8>(2)); }, "BOOLEAN", "TRUE" },
        { "bit 0", [] { return Value(SQL_BIT, static_cast<talvo_uint8>(0)); }, "BOOLEAN", "FALSE" },
        { "double", [] { return Value(SQL_DOUBLE, 0.25); }, "DOUBLE", "0.25" },
        { "real", [] { return Value(SQL_REAL, 1.5f); }, "FLOAT", "1.5" },
        // Every digit the value needs to read back as itself.
        { "double below 0.1", [] { return Value(SQL_DOUBLE, 1.5041323464075795e-05); }, "DOUBLE", "1.5041323464075795e-005" },
        { "double 1e16", [] { return Value(SQL_DOUBLE, 1e16); }, "DOUBLE", "1e+016" },
        { "real below 0.1", [] { return Value(SQL_REAL, 1.50413234e-05f); }, "FLOAT", "1.5041323e-005" },
        { "double negative zero", [] { return Value(SQL_DOUBLE, -0.0); }, "DOUBLE", "-0" },
        { "real negative zero", [] { return Value(SQL_REAL, -0.0f); }, "FLOAT", "-0" },
        { "real zero", [] { return Value(SQL_REAL, 0.0f); }, "FLOAT", "0" },
        { "char with a quote", [] { return Value(SQL_CHAR, std::string("it's"), ENC_UTF8); }, "CHAR", "it's" },
        { "varchar", [] { return Value(SQL_VARCHAR, std::string("a\\b"), ENC_UTF8); }, "STRING", "a\\b" },
        { "wide text converted",
          [&] {
              // The length is in bytes, two for each of the six units, so 12. The units are in the
              // host's byte order, which matches the stated encoding on a little-endian machine.
              return Value(SQL_WVARCHAR,
                                 std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2), ENC_UTF16_LE);
          },
          "STRING", "it's \xc3\xa9" },
        { "binary, not UTF-8", [] { return Value(SQL_VARBINARY, std::string("\xff\x00\x80'", 4), ENC_UTF8); },
          "BINARY", nullptr },
        { "date", [] { return Value(SQL_TYPE_DATE, TDWDate(2024, 2, 29)); }, "DATE", "2024-02-29" },
        { "timestamp", [] { return Value(SQL_TYPE_TIMESTAMP, TDWTimestamp(2024, 2, 29, 13, 5, 9, 120000000)); },
          "TIMESTAMP", "2024-02-29 13:05:09.120000000" },
        { "timestamp, zero fraction", [] { return Value(SQL_TYPE_TIMESTAMP, TDWTimestamp(2024, 1, 2, 3, 4, 5, 0)); },
          "TIMESTAMP", "2024-01-02 03:04:05" },
        { "interval month", [] { return Value(SQL_INTERVAL_MONTH, TDWSingleFieldInterval(14, true)); },
          "INTERVAL MONTH", "INTERVAL '-14' MONTH" },
        { "interval day", [] { return Value(SQL_INTERVAL_DAY, TDWSingleFieldInterval(3, false)); },
          "INTERVAL DAY", "INTERVAL '3' DAY" },
        { "interval hour", [] { return Value(SQL_INTERVAL_HOUR, TDWSingleFieldInterval(3, false)); },
          "INTERVAL DAY", "error FenroUnknownType" },
        { "time", [] { return Value(SQL_TYPE_TIME, static_cast<talvo_int64>(0)); }, "STRING",
          "error FenroUnknownType" },
        { "guid", [] { return Value(SQL_GUID, static_cast<talvo_int64>(0)); }, "STRING",
          "error FenroUnknownType" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Holds the source for the whole pass; the reference below would dangle without it.
        std::shared_ptr<ParameterStandIn> made = c.make();
        ParameterStandIn& source = *made;
        EXPECT_EQ(c.typeName, FenroUtils::GetParameterTypeAsString(source));
        if (nullptr != c.value)
        {
            EXPECT_EQ(c.value, ValueOrError(source));
        }
        else
        {
            // These bytes contain a NUL, so they can't stand in the table as a C string:
            // comparison would stop after the first byte. The explicit length keeps all four, and
            // they must come back without any conversion.
            EXPECT_EQ(std::string("\xff\x00\x80'", 4), ValueOrError(source));
        }
    }
}
}
