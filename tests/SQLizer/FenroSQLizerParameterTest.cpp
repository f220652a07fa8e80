// Parameter values written into the text: one table of SQL type x value -> text or error.

#include "FenroSQLizerTestSupport.h"

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <limits>

using namespace SQLizerTest;
using Talvo::Support::TDWDate;
using Talvo::Support::TDWExactNumericType;
using Talvo::Support::TDWTimestamp;

namespace FenroSQLizerParameterTestScope
{
using Parameter = std::shared_ptr<FixtureParameter>;

// The length of in_bytes, not a terminating NUL, decides what is passed on, so values with
// embedded zero bytes must arrive as a std::string built with an explicit length. A bare literal
// such as "a\0b" would already be cut to "a" at the call.
Parameter Bytes(talvo_int16 in_type, const std::string& in_bytes)
{
    return std::make_shared<FixtureParameter>(in_type, in_bytes);
}

// Signedness is a flag beside the SQL type, not a type of its own. With it set, the SQL_INTEGER
// whose four bytes are all FF is written as 4294967295; read as signed, the same bytes would be
// -1. The parameter is changed in place and the same pointer is handed back, so calls can be
// nested.
Parameter Unsigned(Parameter in_parameter)
{
    in_parameter->m_isUnsigned = true;
    return in_parameter;
}

// Only the declared length shrinks; the stored value is left as it was. A four-byte SQL_INTEGER
// then claims three, which is how the refusal of short values is provoked. The length must be at
// least 1 on entry.
Parameter Shortened(Parameter in_parameter)
{
    in_parameter->m_length -= 1;
    return in_parameter;
}

// A row of the table. The parameter is made by a function, so each one is built only when its row
// is run. The expected text is a std::string because some rows hold NUL characters, which a const
// char* comparison would stop at.
struct Case
{
    const char* name;
    std::function<Parameter()> make;
    std::string text;  // or "error <key> [operation]"
};

/// The marker of "... WHERE a = ?" written with one value, on in_spark.
std::string Written(const Parameter& in_value, talvo_uint16 in_spark = 3)
{
    // A fresh world for each call keeps the server version and the values of one row from reaching
    // the next.
    FenroWorld world;
    world.m_settings.m_serverMajorVersion = in_spark;
    // PrepareFenro answers with an empty string on success. The fixed text returned otherwise
    // equals no expected value, so a statement that fails to build shows up as a failed row and
    // not as a crash on a missing tree.
    if (!world.PrepareFenro("SELECT a FROM t WHERE a = ?").empty())
    {
        return "not built";
    }
    world.SetValues({in_value});
    // The cast relies on the node type asked for in the search. The statement has a single marker,
    // so the first one found is the one that takes the value.
    auto* marker = static_cast<Talvo::SQLEngine::AEParameter*>(FirstOf(world.m_built.Get(), AE_NT_VX_PARAMETER));
    // Outcome yields either the text or an "error ..." string, which lets a refusal be compared in
    // the same way as a literal. The marker is handled directly, so the result is the literal
    // alone, without the statement around it.
    return FenroWorld::Outcome([&] {
        std::string text;
        world.m_fenro->HandleParameter(marker, text);
        return text;
    });
}

TEST(FenroSQLizerParameterTest, EachTypesValueAsTheServerReadsIt)
{
    // The NaN and infinity rows capture these two by reference. They have to outlive the loop at
    // the end of the test, where the functions are finally called.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // For text, the content picks the delimiters: it's holds a single quote and becomes r"it's",
    // a\b holds only a backslash and becomes r'a\b', and text with neither stays in plain single
    // quotes, line feeds and NULs included. Exponents have at least three digits, so 0.1 as a
    // double gives 1e-001. A REAL goes through a quoted cast to FLOAT, but its NaN is cast to
    // DOUBLE like that of the other approximate types.
    const Case cases[] = {
        {"NULL", [] { return std::make_shared<FixtureParameter>(SQL_INTEGER, "", true); }, "NULL"},
        {"NULL text", [] { return std::make_shared<FixtureParameter>(SQL_VARCHAR, "x", true); }, "NULL"},
        {"integer min", [] { return FixtureParameter::Of(SQL_INTEGER, std::numeric_limits<talvo_int32>::min()); },
         "-2147483648"},
        {"integer unsigned max",
         [] { return Unsigned(FixtureParameter::Of(SQL_INTEGER, std::numeric_limits<talvo_uint32>::max())); },
         "4294967295"},
        {"bigint min", [] { return FixtureParameter::Of(SQL_BIGINT, std::numeric_limits<talvo_int64>::min()); },
         "-9223372036854775808"},
        {"bigint unsigned max",
         [] { return Unsigned(FixtureParameter::Of(SQL_BIGINT, std::numeric_limits<talvo_uint64>::max())); },
         "18446744073709551615"},
        {"smallint min", [] { return FixtureParameter::Of(SQL_SMALLINT, std::numeric_limits<talvo_int16>::min()); },
         "-32768"},
        {"tinyint min", [] { return FixtureParameter::Of(SQL_TINYINT, std::numeric_limits<talvo_int8>::min()); }, "-128"},
        {"tinyint unsigned", [] { return Unsigned(FixtureParameter::Of(SQL_TINYINT, static_cast<talvo_uint8>(255))); },
         "255"},
        {"decimal", [] { return FixtureParameter::Of(SQL_DECIMAL, TDWExactNumericType("-0.50", 5, true)); }, "-0.50"},
        {"numeric", [] { return FixtureParameter::Of(SQL_NUMERIC, TDWExactNumericType("12345678901234567890.1", 22, true)); },
         "12345678901234567890.1"},
        // Approximate values always carry an exponent, from their shortest round-trip text: plain
        // digits would reach Spark as a BIGINT or a DECIMAL.
        {"double", [] { return FixtureParameter::Of(SQL_DOUBLE, 1.5); }, "1.5e+000"},
        {"double 1e16", [] { return FixtureParameter::Of(SQL_DOUBLE, 1e16); }, "1e+016"},
        {"double 0.1", [] { return FixtureParameter::Of(SQL_DOUBLE, 0.1); }, "1e-001"},
        {"double below 0.1", [] { return FixtureParameter::Of(SQL_DOUBLE, 1.5041323464075795e-05); },
         "1.5041323464075795e-005"},
        {"double 17 digits", [] { return FixtureParameter::Of(SQL_DOUBLE, -174263143383.10547); },
         "-1.7426314338310547e+011"},
        {"double negative zero", [] { return FixtureParameter::Of(SQL_DOUBLE, -0.0); }, "-0e+000"},
        {"float", [] { return FixtureParameter::Of(SQL_FLOAT, 2.0); }, "2e+000"},
        {"double NaN", [&] { return FixtureParameter::Of(SQL_DOUBLE, nan); }, "CAST('NaN' AS DOUBLE)"},
        {"double infinity", [&] { return FixtureParameter::Of(SQL_DOUBLE, infinity); }, "CAST('Infinity' AS DOUBLE)"},
        {"float -infinity", [&] { return FixtureParameter::Of(SQL_FLOAT, -infinity); }, "CAST('-Infinity' AS DOUBLE)"},
        // A REAL is a FLOAT from the float's own digits.
        {"real", [] { return FixtureParameter::Of(SQL_REAL, 0.25f); }, "CAST('0.25' AS FLOAT)"},
        {"real 0.1", [] { return FixtureParameter::Of(SQL_REAL, 0.1f); }, "CAST('0.1' AS FLOAT)"},
        {"real below 0.1", [] { return FixtureParameter::Of(SQL_REAL, 1.50413234e-05f); }, "CAST('1.5041323e-005' AS FLOAT)"},
        {"real negative zero", [] { return FixtureParameter::Of(SQL_REAL, -0.0f); }, "CAST('-0' AS FLOAT)"},
        {"real zero", [] { return FixtureParameter::Of(SQL_REAL, 0.0f); }, "CAST('0' AS FLOAT)"},
        {"real NaN", [] { return FixtureParameter::Of(SQL_REAL, std::numeric_limits<float>::quiet_NaN()); },
         "CAST('NaN' AS DOUBLE)"},
        {"bit 1", [] { return FixtureParameter::Of(SQL_BIT, static_cast<talvo_uint8>(1)); }, "TRUE"},
        {"bit 7", [] { return FixtureParameter::Of(SQL_BIT, static_cast<talvo_uint8>(7)); }, "TRUE"},
        {"bit 0", [] { return FixtureParameter::Of(SQL_BIT, static_cast<talvo_uint8>(0)); }, "FALSE"},
        // Raw literals: no escape.
        {"quote", [] { return Bytes(SQL_VARCHAR, "it's"); }, "r\"it's\""},
        {"backslash", [] { return Bytes(SQL_CHAR, "a\\b"); }, "r'a\\b'"},
        {"NUL and line feed", [] { return Bytes(SQL_LONGVARCHAR, std::string("a\0b\nc", 5)); },
         std::string("'a\0b\nc'", 7)},
        // As they are: an escape \0 before two octal digits would read as one character.
        {"NUL before digits", [] { return Bytes(SQL_VARCHAR, std::string("\0" "12\0" "7", 5)); },
         std::string("'\0" "12\0" "7'", 7)},
        {"multibyte", [] { return Bytes(SQL_WVARCHAR, "\xc3\xa9t\xc3\xa9"); }, "'\xc3\xa9t\xc3\xa9'"},
        {"UTF-16 text",
         [] {
             // Four bytes, two UTF-16 units in little-endian order: E9 00 is é and 27 00 is the
             // single quote. The expected text holds é as the UTF-8 bytes C3 A9, and the quote
             // calls for the double-quoted raw form.
             auto value = Bytes(SQL_WCHAR, std::string("\xe9\0'\0", 4));
             // The wide SQL type does not settle the encoding: the multibyte row passes UTF-8
             // bytes as SQL_WVARCHAR without setting this field.
             value->m_encoding = Talvo::Support::ENC_UTF16_LE;
             return value;
         },
         "r\"\xc3\xa9'\""},
        {"empty text", [] { return Bytes(SQL_VARCHAR, ""); }, "''"},
        // Bytes, whatever they hold, as hexadecimal digits: never a string of them.
        {"binary", [] { return Bytes(SQL_VARBINARY, std::string("\x00\x27\x5c\xff", 4)); }, "X'00275CFF'"},
        {"long binary", [] { return Bytes(SQL_LONGVARBINARY, "\x01"); }, "X'01'"},
        {"date", [] { return FixtureParameter::Of(SQL_TYPE_DATE, TDWDate(2020, 1, 31)); }, "DATE '2020-01-31'"},
        {"timestamp", [] { return FixtureParameter::Of(SQL_TYPE_TIMESTAMP, TDWTimestamp(2020, 1, 31, 10, 20, 30, 500000000)); },
         "TIMESTAMP '2020-01-31 10:20:30.500000000'"},
        {"timestamp without fraction",
         [] { return FixtureParameter::Of(SQL_TIMESTAMP, TDWTimestamp(2020, 1, 31, 10, 20, 30, 0)); },
         "TIMESTAMP '2020-01-31 10:20:30'"},
        {"time", [] { return Bytes(SQL_TYPE_TIME, "10:20:30"); }, "error FenroUnknownType"},
        {"guid", [] { return Bytes(SQL_GUID, "0123456789abcdef"); }, "error FenroUnknownType"},
        {"interval month", [] { return FixtureParameter::Of(SQL_INTERVAL_MONTH, 0); }, "error FenroUnknownType"},
        {"interval day to second", [] { return Bytes(SQL_INTERVAL_DAY_TO_SECOND, "1"); }, "error FenroUnknownType"},
        // A value shorter than its type is refused, not read.
        {"short integer", [] { return Shortened(FixtureParameter::Of(SQL_INTEGER, 7)); },
         "error InvalidOperation FenroSQLizer::HandleParameter"},
        {"short double", [] { return Shortened(FixtureParameter::Of(SQL_DOUBLE, 1.0)); },
         "error InvalidOperation FenroSQLizer::HandleParameter"},
        {"short timestamp", [] { return Shortened(FixtureParameter::Of(SQL_TYPE_TIMESTAMP, TDWTimestamp(2020, 1, 31, 0, 0, 0, 0))); },
         "error InvalidOperation FenroSQLizer::HandleParameter"},
        {"short decimal", [] { return Shortened(FixtureParameter::Of(SQL_DECIMAL, TDWExactNumericType())); },
         "error InvalidOperation FenroSQLizer::HandleParameter"},
        {"empty bit", [] { return Bytes(SQL_BIT, ""); }, "error InvalidOperation FenroSQLizer::HandleParameter"},
    };
    for (const Case& c : cases)
    {
        // The name is printed on failure because several rows share one expected text, such as
        // NULL or the InvalidOperation error.
        EXPECT_EQ(c.text, Written(c.make())) << c.name;
    }
}

// Covers strings and timestamps as well as binary, with the server's major version passed as the
// second argument of Written.
TEST(FenroSQLizerParameterTest, BinaryBeforeSpark2)
{
    // Before Spark 3, which reads raw literals, one literal with escapes.
    EXPECT_EQ("'it\\'s a\\\\b'", Written(Bytes(SQL_VARCHAR, "it's a\\b"), 2));
    // Two digits for each byte, 00 27 5C FF, as in the X'00275CFF' of version 3, but wrapped in a
    // function call.
    EXPECT_EQ("unhex('00275CFF')", Written(Bytes(SQL_BINARY, std::string("\x00\x27\x5c\xff", 4)), 1));
    EXPECT_EQ("from_utc_timestamp('2020-01-31 10:20:30', 'UTC+00:00')",
              Written(FixtureParameter::Of(SQL_TYPE_TIMESTAMP, TDWTimestamp(2020, 1, 31, 10, 20, 30, 0)), 1));
}

// Here the whole statement is generated, to show that the literal is the same in a comparison, in
// the select list and as a LIKE pattern. The value contains a quote so that the raw form has to
// appear in each place.
TEST(FenroSQLizerParameterTest, ValuesInEveryPlace)
{
    FenroWorld world;
    const struct
    {
        const char* sql;
        const char* part;
    } cases[] = {
        {"SELECT a FROM t WHERE a = ?", "WHERE (C_735f74.`a` = r\"it's\") "},
        {"SELECT ?, a FROM t", "SELECT r\"it's\" AS "},
        {"SELECT a FROM t WHERE c LIKE ?", "LIKE r\"it's\""},
    };
    for (const auto& c : cases)
    {
        // An assertion and not an expectation: without a built statement the steps below have
        // nothing to generate from. The world is shared by the rows, so the values are set anew
        // after each preparation.
        ASSERT_EQ("", world.PrepareFenro(c.sql)) << c.sql;
        world.SetValues({Bytes(SQL_VARCHAR, "it's")});
        const std::string text = world.GenerateFenro();
        EXPECT_TRUE(HasText(text, c.part)) << c.sql << ": " << text;
        // Catches a marker left behind anywhere in the statement, which the search for the
        // fragment alone would miss.
        EXPECT_FALSE(HasText(text, "?")) << text;
    }
}

// Values never set and values set to an empty list are different states. In the first the marker
// is written as ?, in the second it is refused like any marker beyond the end of the list.
TEST(FenroSQLizerParameterTest, MarkersWithoutValuesAndPastTheValues)
{
    FenroWorld world;
    ASSERT_EQ("", world.PrepareFenro("SELECT a FROM t WHERE a = ? AND b = ?"));
    const std::string prepared = world.GenerateFenro();
    EXPECT_TRUE(HasText(prepared, "= ?)")) << prepared;
    // One value for two markers: nothing past the values is read.
    world.SetValues({FixtureParameter::Of(SQL_INTEGER, 1)});
    // The first marker has its value, yet the result is the error alone: no partly filled
    // statement comes back.
    EXPECT_EQ("error FenroUntranslatableConstruct a parameter marker", world.GenerateFenro());
    // A new list replaces the former one, and the same built statement is generated again without
    // another preparation.
    world.SetValues({FixtureParameter::Of(SQL_INTEGER, 1), FixtureParameter::Of(SQL_INTEGER, 2)});
    const std::string text = world.GenerateFenro();
    EXPECT_TRUE(HasText(text, "= 1)") && HasText(text, "= 2)")) << text;
    world.SetValues({});
    EXPECT_EQ("error FenroUntranslatableConstruct a parameter marker", world.GenerateFenro());
}
}
