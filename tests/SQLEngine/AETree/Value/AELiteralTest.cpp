// Literals, interval literals, NULL and DEFAULT: the types their kinds and texts give, the
// refusals, retyping with the text checked for the new kind, equality, logs and copies.

#include "ValueNodeTestSupport.h"

#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AEIntervalLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AENull.h"

#include <memory>
#include <type_traits>

namespace ValueNodeTest
{
namespace
{
    // TEST_F needs just a class name, so an alias serves as the suite. The tests share constant
    // tables and no changing state: each builds its own literals. The table tests put the row's
    // text into SCOPED_TRACE, so a failure names the row it came from.
    typedef WithValueTypes AELiteralTest;

    // One row for the typing constructor: four inputs, then the outcome. A row with an error key
    // is read no further than that key, because no literal exists to compare.
    struct LiteralCase
    {
        // The kind asked for, which may differ from finalKind: "25E-3" goes in as an approximate
        // number and comes out as a decimal, and a data type name comes out as a character string.
        PSLiteralType kind;
        // A bare pointer, so the strings behind the computed rows must live as long as the table.
        const char* text;
        // Chooses between SQL_CHAR and SQL_WCHAR for a character string.
        bool wide;
        // Moves the limits between integer types: "255" is a SMALLINT when unsigned and an INTEGER
        // when signed.
        bool isUnsigned;
        // The outcome: the error key, or "" and the type.
        const char* error;
        talvo_int16 sqlType;
        PSLiteralType finalKind;
        // The text the literal keeps: outer quotes and the 0x prefix are gone, but a doubled quote
        // inside stays doubled, so 'it''s' keeps 5 characters.
        const char* value;
        // For times and timestamps this counts fraction digits: 12:30:00.50 gives 2, while a
        // fraction of zeros such as .00 gives 0.
        talvo_int16 precision;
        talvo_int16 scale;
        // Bytes for binary, so the four hex digits of 0x1A2B give 2.
        talvo_uint64 length;

        // The defaults let a refusal row stop after its error key, and let types without precision
        // or length leave those out.
        LiteralCase(PSLiteralType in_kind, const char* in_text, bool in_wide, bool in_isUnsigned, const char* in_error,
                    talvo_int16 in_sqlType = 0, PSLiteralType in_finalKind = PS_LITERAL_NULL, const char* in_value = "",
                    talvo_int16 in_precision = 0, talvo_int16 in_scale = 0, talvo_uint64 in_length = 0)
            : kind(in_kind), text(in_text), wide(in_wide), isUnsigned(in_isUnsigned), error(in_error), sqlType(in_sqlType),
              finalKind(in_finalKind), value(in_value), precision(in_precision), scale(in_scale), length(in_length)
        {
        }
    };

    // One digit more than the limit of 134 that ErrorsNameTheText expects in the message. These
    // strings must stay above the tables: objects at namespace scope in one unit are initialized
    // in order of definition, and LITERAL_CASES takes their c_str().
    const std::string DIGITS_135(135, '7');
    // Longer than the usual precision of 38 but within the limit, so the literal gets precision
    // 60.
    const std::string DIGITS_60 = std::string(60, '9');
    // A literal keeps every fraction digit it is written with, past the scale of results.
    const std::string FRACTION_40 = "0." + std::string(39, '0') + "1";

    // Neighbouring rows pin both sides of a limit: signed 127 is a SMALLINT and 128 an INTEGER,
    // unsigned 65535 an INTEGER and 65536 a BIGINT. For decimals the precision is 38 unless the
    // text needs more. An exponent shifts the scale: 25E-3 is 0.025, scale 3, and 1.5E3 is 1500,
    // scale 0. 1E200 would need 201 digits, past the decimal limit, so it stays a double. A quote
    // without its partner is kept as text, as in 'open with length 5.
    const LiteralCase LITERAL_CASES[] = {
        {PS_LITERAL_CHARSTR, "'abc'", false, true, "", SQL_CHAR, PS_LITERAL_CHARSTR, "abc", 0, 0, 3},
        {PS_LITERAL_CHARSTR, "'abc'", true, true, "", SQL_WCHAR, PS_LITERAL_CHARSTR, "abc", 0, 0, 3},
        {PS_LITERAL_CHARSTR, "''", false, true, "", SQL_CHAR, PS_LITERAL_CHARSTR, "", 0, 0, 0},
        {PS_LITERAL_CHARSTR, "'", false, true, "", SQL_CHAR, PS_LITERAL_CHARSTR, "", 0, 0, 0},
        {PS_LITERAL_CHARSTR, "'it''s'", false, true, "", SQL_CHAR, PS_LITERAL_CHARSTR, "it''s", 0, 0, 5},
        {PS_LITERAL_CHARSTR, "'open", false, true, "", SQL_CHAR, PS_LITERAL_CHARSTR, "'open", 0, 0, 5},
        {PS_LITERAL_DATATYPE, "INTEGER", false, true, "", SQL_CHAR, PS_LITERAL_CHARSTR, "INTEGER", 0, 0, 7},
        {PS_LITERAL_BINARY, "0x1A2B", false, true, "", SQL_BINARY, PS_LITERAL_BINARY, "1A2B", 0, 0, 2},
        {PS_LITERAL_BINARY, "0x", false, true, "", SQL_BINARY, PS_LITERAL_BINARY, "", 0, 0, 0},
        {PS_LITERAL_BINARY, "0x1A2", false, true, "OddNumberHexDigitsNotSupported"},
        {PS_LITERAL_USINT, "127", false, false, "", SQL_SMALLINT, PS_LITERAL_USINT, "127"},
        {PS_LITERAL_USINT, "128", false, false, "", SQL_INTEGER, PS_LITERAL_USINT, "128"},
        {PS_LITERAL_USINT, "255", false, true, "", SQL_SMALLINT, PS_LITERAL_USINT, "255"},
        {PS_LITERAL_USINT, "256", false, true, "", SQL_INTEGER, PS_LITERAL_USINT, "256"},
        {PS_LITERAL_USINT, "255", false, false, "", SQL_INTEGER, PS_LITERAL_USINT, "255"},
        {PS_LITERAL_USINT, "65535", false, true, "", SQL_INTEGER, PS_LITERAL_USINT, "65535"},
        {PS_LITERAL_USINT, "65536", false, true, "", SQL_BIGINT, PS_LITERAL_USINT, "65536"},
        {PS_LITERAL_USINT, "65535", false, false, "", SQL_BIGINT, PS_LITERAL_USINT, "65535"},
        {PS_LITERAL_USINT, "18446744073709551615", false, true, "", SQL_BIGINT, PS_LITERAL_USINT, "18446744073709551615"},
        {PS_LITERAL_USINT, "18446744073709551616", false, true, "StrToNumConvFailedOverflow"},
        {PS_LITERAL_USINT, "1x", false, true, "StrToNumConvFailed"},
        {PS_LITERAL_DECIMAL, "1.5", false, true, "", SQL_DECIMAL, PS_LITERAL_DECIMAL, "1.5", 38, 1},
        {PS_LITERAL_DECIMAL, "0.001", false, true, "", SQL_DECIMAL, PS_LITERAL_DECIMAL, "0.001", 38, 3},
        {PS_LITERAL_DECIMAL, FRACTION_40.c_str(), false, true, "", SQL_DECIMAL, PS_LITERAL_DECIMAL, FRACTION_40.c_str(), 40,
         40},
        {PS_LITERAL_APPROXNUM, "25E-3", false, true, "", SQL_DECIMAL, PS_LITERAL_DECIMAL, "25E-3", 38, 3},
        {PS_LITERAL_APPROXNUM, "1.5E3", false, true, "", SQL_DECIMAL, PS_LITERAL_DECIMAL, "1.5E3", 38, 0},
        {PS_LITERAL_APPROXNUM, "1E200", false, true, "", SQL_DOUBLE, PS_LITERAL_APPROXNUM, "1E200"},
        {PS_LITERAL_DECIMAL, DIGITS_60.c_str(), false, true, "", SQL_DECIMAL, PS_LITERAL_DECIMAL, DIGITS_60.c_str(), 60, 0},
        {PS_LITERAL_DECIMAL, DIGITS_135.c_str(), false, true, "MaxPrecisionExceeded"},
        {PS_LITERAL_DECIMAL, "1.2.3", false, true, "TDWNumericStringError"},
        {PS_LITERAL_DATE, "'2020-02-29'", false, true, "", SQL_TYPE_DATE, PS_LITERAL_DATE, "2020-02-29"},
        {PS_LITERAL_DATE, "'2021-02-29'", false, true, "InvalidDateValue"},
        {PS_LITERAL_TIME, "'12:30:00.50'", false, true, "", SQL_TYPE_TIME, PS_LITERAL_TIME, "12:30:00.50", 2},
        {PS_LITERAL_TIME, "'12:30:00.00'", false, true, "", SQL_TYPE_TIME, PS_LITERAL_TIME, "12:30:00.00", 0},
        {PS_LITERAL_TIME, "'25:00:00'", false, true, "InvalidTimeValue"},
        {PS_LITERAL_TIME, "'noon'", false, true, "InvalidTimeFormat"},
        {PS_LITERAL_TIMESTAMP, "'2020-01-02 03:04:05.000'", false, true, "", SQL_TYPE_TIMESTAMP, PS_LITERAL_TIMESTAMP,
         "2020-01-02 03:04:05.000", 0},
        {PS_LITERAL_TIMESTAMP, "'2020-01-02 03:04:05.125'", false, true, "", SQL_TYPE_TIMESTAMP, PS_LITERAL_TIMESTAMP,
         "2020-01-02 03:04:05.125", 3},
        {PS_LITERAL_GUID, "'01234567-89ab-cdef-0123-456789abcdef'", false, true, "", SQL_GUID, PS_LITERAL_GUID,
         "01234567-89ab-cdef-0123-456789abcdef"},
        {PS_LITERAL_GUID, "'01234567'", false, true, "InvalidGuidValue"},
        {PS_LITERAL_CAST_TEMPLATE, "x", false, true, "InvalidArgument"},
        {PS_LITERAL_INTERVAL_DAY, "'1'", false, true, "InvalidArgument"},
        {PS_LITERAL_NULL, "NULL", false, true, "InvalidArgument"},
        {PS_LITERAL_CHARSTR, "", false, true, "InvalidArgument"},
    };
}

// Builds a literal from each row and compares either the error key or the resulting type, kind and
// text.
TEST_F(AELiteralTest, KindAndTextGiveTheType)
{
    for (const LiteralCase& c : LITERAL_CASES)
    {
        SCOPED_TRACE(std::string(c.text) + (c.wide ? " wide" : "") + (c.isUnsigned ? "" : " signed"));
        // Stays null when the constructor throws, since reset is then not reached; the loop uses
        // that to tell a refusal from a literal.
        std::unique_ptr<AELiteral> literal;
        const Raised raised = RaisedBy([&] {
            literal.reset(new AELiteral(c.kind, talvo_wstring(c.text), c.wide, c.isUnsigned));
        });
        // Compared before the null test, so a row that was refused without expecting it fails here
        // and is not just skipped.
        EXPECT_EQ(c.error, raised.key);
        if (nullptr == literal)
        {
            continue;
        }
        const Support::SqlTypeMetadata& type = *literal->GetMetadata();
        EXPECT_EQ(c.sqlType, type.GetSqlType());
        EXPECT_EQ(c.finalKind, literal->GetLiteralType());
        EXPECT_EQ(c.value, Text(literal->GetLiteralValue()));
        // Precision and scale are compared for these types alone; a row such as 1E200 leaves them
        // at their defaults, which say nothing about a double.
        if (type.IsExactNumericType() || type.IsDatetimeType())
        {
            EXPECT_EQ(c.precision, type.GetPrecision());
            EXPECT_EQ(c.scale, type.GetScale());
        }
        if (type.IsCharacterOrBinaryType())
        {
            EXPECT_EQ(c.length, type.GetLength());
        }
        // The sign of the type is compared for integers only, where isUnsigned also decided which
        // type was chosen.
        if (type.IsIntegerType())
        {
            EXPECT_EQ(c.isUnsigned, type.IsUnsigned());
        }
        // Holds for every accepted row, whatever its kind.
        EXPECT_EQ(0, literal->GetCollatingCoercibility());
        EXPECT_EQ(DSI::DSI_NULLABLE_UNKNOWN, literal->IsNullable());
        EXPECT_FALSE(literal->IsAlwaysNull());
    }
}

// Only test doubles can give a literal a type its kind and text do not give: a literal built in
// the engine always has the kind its text reads as.
TEST_F(AELiteralTest, NoPublicConstructorTakesATypeAsGiven)
{
    // The work is done at compile time. is_constructible judges from outside the class, so a
    // protected or private constructor counts as not there, which leaves room for test doubles
    // that derive from the literal.
    static_assert(!std::is_constructible<AELiteral, PSLiteralType, const talvo_wstring&,
                                         Support::AutoPtr<Support::SqlTypeMetadata>>::value,
                  "a literal typed as given");
    // The same rule for the form that also takes column metadata.
    static_assert(!std::is_constructible<AELiteral, PSLiteralType, const talvo_wstring&, Support::AutoPtr<Support::SqlTypeMetadata>,
                                         Support::AutoPtr<DSI::DSIColumnMetadata>>::value,
                  "a literal typed as given");
    // Keeps the two checks above meaningful: if the class could not be constructed from outside at
    // all, they would hold for the wrong reason.
    static_assert(std::is_constructible<AELiteral, PSLiteralType, const talvo_wstring&, bool, bool>::value,
                  "the typing constructor stays public");
}

TEST_F(AELiteralTest, ErrorsNameTheText)
{
    // The parameters are the full text and the limit: 135 digits against 134.
    EXPECT_EQ((std::vector<std::string>{DIGITS_135, "134"}),
              RaisedBy([] { AELiteral(PS_LITERAL_DECIMAL, talvo_wstring(DIGITS_135.c_str()), false, true); }).params);
    // The text goes in with quotes and is reported without them. It is refused because 1A2 has
    // three hex digits, and a byte takes two.
    EXPECT_EQ((std::vector<std::string>{"0x1A2"}),
              RaisedBy([] { AELiteral(PS_LITERAL_BINARY, talvo_wstring("'0x1A2'"), false, true); }).params);
}

namespace
{
    // One row for UpdateSqlType. Unlike in LiteralCase, the type and kind are read after an error
    // as well, because a refused retyping must leave the literal as it was.
    struct RetypeCase
    {
        PSLiteralType kind;
        const char* text;
        // The type asked for. After success sqlType repeats it; after an error sqlType is the type
        // the literal had before.
        talvo_int16 target;
        const char* error;
        // After the retyping, or unchanged after an error.
        talvo_int16 sqlType;
        // The kind follows the new type: the integer 5 becomes a decimal literal for SQL_DECIMAL
        // and a character string for SQL_VARCHAR.
        PSLiteralType finalKind;
        talvo_int16 precision;
        talvo_int16 scale;
        talvo_uint64 length;

        // Type and kind have no defaults here, so a refusal row has to state what the literal must
        // still be.
        RetypeCase(PSLiteralType in_kind, const char* in_text, talvo_int16 in_target, const char* in_error,
                   talvo_int16 in_sqlType, PSLiteralType in_finalKind, talvo_int16 in_precision = 0,
                   talvo_int16 in_scale = 0, talvo_uint64 in_length = 0)
            : kind(in_kind), text(in_text), target(in_target), error(in_error), sqlType(in_sqlType),
              finalKind(in_finalKind), precision(in_precision), scale(in_scale), length(in_length)
        {
        }
    };

    // The whole text must read as a value of the new type: '12' becomes an integer, but '1; x' is
    // refused, and so is a date followed by more text. Trailing spaces are accepted, as '2.50  '
    // gives scale 2. Precision of a retyped time or timestamp does not follow the digits written:
    // 12:00:00.5 gives 0 and a timestamp ending in .000 gives 3. ABCD read as hex is 2 bytes,
    // while 0xAB turned into characters has length 2.
    const RetypeCase RETYPE_CASES[] = {
        {PS_LITERAL_USINT, "5", SQL_DECIMAL, "", SQL_DECIMAL, PS_LITERAL_DECIMAL, 38, 0},
        {PS_LITERAL_USINT, "5", SQL_DOUBLE, "", SQL_DOUBLE, PS_LITERAL_APPROXNUM},
        {PS_LITERAL_USINT, "5", SQL_BIGINT, "", SQL_BIGINT, PS_LITERAL_USINT},
        {PS_LITERAL_USINT, "5", SQL_VARCHAR, "", SQL_VARCHAR, PS_LITERAL_CHARSTR, 0, 0, 1},
        {PS_LITERAL_DECIMAL, "1.5", SQL_DOUBLE, "", SQL_DOUBLE, PS_LITERAL_APPROXNUM},
        {PS_LITERAL_DECIMAL, "1.5", SQL_DECIMAL, "", SQL_DECIMAL, PS_LITERAL_DECIMAL, 38, 1},
        {PS_LITERAL_DECIMAL, "123.4567", SQL_NUMERIC, "", SQL_NUMERIC, PS_LITERAL_DECIMAL, 38, 4},
        {PS_LITERAL_APPROXNUM, "1E200", SQL_DECIMAL, "MaxPrecisionExceeded", SQL_DOUBLE, PS_LITERAL_APPROXNUM},
        {PS_LITERAL_CHARSTR, "'12'", SQL_INTEGER, "", SQL_INTEGER, PS_LITERAL_USINT},
        {PS_LITERAL_CHARSTR, "'1; x'", SQL_INTEGER, "StrToNumConvFailed", SQL_CHAR, PS_LITERAL_CHARSTR, 0, 0, 4},
        {PS_LITERAL_CHARSTR, "'1 OR 1=1'", SQL_DECIMAL, "TDWNumericStringError", SQL_CHAR, PS_LITERAL_CHARSTR, 0, 0, 8},
        {PS_LITERAL_CHARSTR, "'2.50  '", SQL_DECIMAL, "", SQL_DECIMAL, PS_LITERAL_DECIMAL, 38, 2},
        {PS_LITERAL_CHARSTR, "'2020-01-02'", SQL_TYPE_DATE, "", SQL_TYPE_DATE, PS_LITERAL_DATE},
        {PS_LITERAL_CHARSTR, "'2020-01-02' OR '1'='1'", SQL_TYPE_DATE, "InvalidDateFormat", SQL_CHAR, PS_LITERAL_CHARSTR, 0,
         0, 21},
        {PS_LITERAL_CHARSTR, "'12:00:00.5'", SQL_TYPE_TIME, "", SQL_TYPE_TIME, PS_LITERAL_TIME, 0},
        {PS_LITERAL_CHARSTR, "'2020-01-02 03:04:05.000'", SQL_TYPE_TIMESTAMP, "", SQL_TYPE_TIMESTAMP,
         PS_LITERAL_TIMESTAMP, 3},
        {PS_LITERAL_CHARSTR, "'now'", SQL_TYPE_TIMESTAMP, "InvalidTimestampFormat", SQL_CHAR, PS_LITERAL_CHARSTR, 0, 0, 3},
        {PS_LITERAL_CHARSTR, "'ABCD'", SQL_BINARY, "", SQL_BINARY, PS_LITERAL_BINARY, 0, 0, 2},
        {PS_LITERAL_CHARSTR, "'ABC'", SQL_BINARY, "OddNumberHexDigitsNotSupported", SQL_CHAR, PS_LITERAL_CHARSTR, 0, 0, 3},
        {PS_LITERAL_CHARSTR, "'WXYZ'", SQL_VARBINARY, "InvalidCharValForCast", SQL_CHAR, PS_LITERAL_CHARSTR, 0, 0, 4},
        {PS_LITERAL_CHARSTR, "'x'", SQL_GUID, "InvalidGuidValue", SQL_CHAR, PS_LITERAL_CHARSTR, 0, 0, 1},
        {PS_LITERAL_DATE, "'2020-01-02'", SQL_INTEGER, "StrToNumConvFailed", SQL_TYPE_DATE, PS_LITERAL_DATE},
        {PS_LITERAL_BINARY, "0xAB", SQL_CHAR, "", SQL_CHAR, PS_LITERAL_CHARSTR, 0, 0, 2},
    };
}

// Each row starts from a narrow, unsigned literal, so a refused character string must still be
// SQL_CHAR.
TEST_F(AELiteralTest, RetypingChecksTheTextForTheNewKind)
{
    for (const RetypeCase& c : RETYPE_CASES)
    {
        SCOPED_TRACE(std::string(c.text) + " to " + std::to_string(c.target));
        AELiteral literal(c.kind, talvo_wstring(c.text), false, true);
        // Used for the error rows alone: after a successful retyping this pointer may refer to a
        // type that has been replaced.
        const Support::SqlTypeMetadata* before = literal.GetMetadata();
        EXPECT_EQ(c.error, RaisedBy([&] { literal.UpdateSqlType(c.target); }).key);
        // Fetched after the update for the same reason; a reference taken earlier could be out of
        // date.
        const Support::SqlTypeMetadata& type = *literal.GetMetadata();
        if (0 != std::string(c.error).size())
        {
            // The same address means that the refused update did not even rebuild an equal type.
            EXPECT_EQ(before, &type) << "the literal keeps its type";
        }
        EXPECT_EQ(c.sqlType, type.GetSqlType());
        EXPECT_EQ(c.finalKind, literal.GetLiteralType());
        if (type.IsExactNumericType() || type.IsDatetimeType())
        {
            EXPECT_EQ(c.precision, type.GetPrecision());
            EXPECT_EQ(c.scale, type.GetScale());
        }
        if (type.IsCharacterOrBinaryType())
        {
            EXPECT_EQ(c.length, type.GetLength());
        }
    }

    // The same type again changes nothing, not even the metadata object.
    AELiteral same(PS_LITERAL_DECIMAL, talvo_wstring("1.5"), false, true);
    const Support::SqlTypeMetadata* type = same.GetMetadata();
    // The literal is a decimal already, so pointers handed out earlier stay good.
    same.UpdateSqlType(SQL_DECIMAL);
    EXPECT_EQ(type, same.GetMetadata());
}

// The length of a character type counts code units of its encoding, not letters, so one text gives
// different lengths as the encodings change.
TEST_F(AELiteralTest, CharacterLengthsCountInTheTypesEncoding)
{
    // The accented letter is two bytes in UTF-8. The escape \xA9 ends at the following l, which is
    // not a hex digit.
    const char* text = "'h\xC3\xA9llo'";
    // Five letters, one of them two bytes long: 1 + 2 + 1 + 1 + 1 = 6 for the narrow type.
    EXPECT_EQ(6u, AELiteral(PS_LITERAL_CHARSTR, talvo_wstring(text), false, true).GetMetadata()->GetLength());
    // In UTF-16 each of these five letters is a single code unit.
    EXPECT_EQ(5u, AELiteral(PS_LITERAL_CHARSTR, talvo_wstring(text), true, true).GetMetadata()->GetLength());
    // A letter outside the basic plane: two UTF-16 code units, one UTF-32 code unit.
    const char* astral = "'a\xF0\x9F\x98\x80'";
    // One unit for the a and a surrogate pair for the other character.
    EXPECT_EQ(3u, AELiteral(PS_LITERAL_CHARSTR, talvo_wstring(astral), true, true).GetMetadata()->GetLength());
    // Switches narrow to UTF-16 and wide to UTF-32. The lengths below come from literals built
    // after this call, so its place between the checks matters.
    InstallTypes(Support::ENC_UTF16_LE, Support::ENC_UTF32_LE);
    // The narrow type now counts 5 where it counted 6, since the accented letter is one UTF-16
    // unit.
    EXPECT_EQ(5u, AELiteral(PS_LITERAL_CHARSTR, talvo_wstring(text), false, true).GetMetadata()->GetLength());
    // The pair has become a single UTF-32 unit, so 3 turns into 2.
    EXPECT_EQ(2u, AELiteral(PS_LITERAL_CHARSTR, talvo_wstring(astral), true, true).GetMetadata()->GetLength());
}

// Equality goes by kind and text, not by the value the text stands for.
TEST_F(AELiteralTest, EqualityByKindAndText)
{
    struct EqualCase
    {
        PSLiteralType leftKind;
        const char* left;
        PSLiteralType rightKind;
        const char* right;
        bool equal;
    };
    // Letter case is ignored where it carries no meaning, in hex digits, GUIDs and exponents, but
    // not in character strings. 1.50 and 1.5 are the same number and still differ, as their texts
    // do. The number 1 and the string '1' keep the same text and differ by kind.
    const EqualCase cases[] = {
        {PS_LITERAL_CHARSTR, "'abc'", PS_LITERAL_CHARSTR, "'abc'", true},
        {PS_LITERAL_CHARSTR, "'abc'", PS_LITERAL_CHARSTR, "'ABC'", false},
        {PS_LITERAL_BINARY, "0xab", PS_LITERAL_BINARY, "0xAB", true},
        {PS_LITERAL_GUID, "'01234567-89ab-cdef-0123-456789abcdef'", PS_LITERAL_GUID,
         "'01234567-89AB-CDEF-0123-456789ABCDEF'", true},
        {PS_LITERAL_APPROXNUM, "1E200", PS_LITERAL_APPROXNUM, "1e200", true},
        {PS_LITERAL_DATATYPE, "INTEGER", PS_LITERAL_DATATYPE, "INTEGER", true},
        {PS_LITERAL_DECIMAL, "1.50", PS_LITERAL_DECIMAL, "1.5", false},
        {PS_LITERAL_USINT, "1", PS_LITERAL_CHARSTR, "'1'", false},
    };
    for (const EqualCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.left) + " and " + c.right);
        AELiteral left(c.leftKind, talvo_wstring(c.left), false, true);
        AELiteral right(c.rightKind, talvo_wstring(c.right), false, true);
        EXPECT_EQ(c.equal, left.IsEqual(&right));
        // IsEquivalent must give the same answer as IsEqual for literals, in both directions of
        // the table.
        EXPECT_EQ(c.equal, left.IsEquivalent(&right));
    }
    AELiteral one(PS_LITERAL_USINT, talvo_wstring("1"), false, true);
    AENull null;
    // A node of another class compares as unequal and does not raise.
    EXPECT_FALSE(one.IsEqual(&null));
}

// A log string is the class name, the kept text and the name of the final kind.
TEST_F(AELiteralTest, LogStringsNameTextAndKind)
{
    EXPECT_EQ("AELiteral: abc; Character String Literal",
              Text(AELiteral(PS_LITERAL_CHARSTR, talvo_wstring("'abc'"), false, true).GetLogString()));
    EXPECT_EQ("AELiteral: 7; Unsigned Integer Literal",
              Text(AELiteral(PS_LITERAL_USINT, talvo_wstring("7"), false, true).GetLogString()));
    // The same text as above; the sign given to the constructor changes the wording.
    EXPECT_EQ("AELiteral: 7; Signed Integer Literal",
              Text(AELiteral(PS_LITERAL_USINT, talvo_wstring("7"), false, false).GetLogString()));
    // Built as an approximate number but logged as a decimal, because the kind shown is the one
    // the text led to.
    EXPECT_EQ("AELiteral: 1.5E3; Decimal Numeric Literal",
              Text(AELiteral(PS_LITERAL_APPROXNUM, talvo_wstring("1.5E3"), false, true).GetLogString()));
    // The quotes appear here, as an interval literal keeps its text as written.
    EXPECT_EQ("AEIntervalLiteral: '3'; Day Interval",
              Text(AEIntervalLiteral(PS_LITERAL_INTERVAL_DAY, talvo_wstring("'3'"), 2, 0).GetLogString()));
    // NULL and DEFAULT have no text or kind, so the class name stands alone.
    EXPECT_EQ("AENull", Text(AENull().GetLogString()));
    EXPECT_EQ("AEDefault", Text(AEDefault().GetLogString()));
}

TEST_F(AELiteralTest, IntervalKindsGiveTheirTypes)
{
    // Indexed by the distance of a kind from PS_LITERAL_INTERVAL_YEAR, so the 13 types must stand
    // in the order of the enumeration. A kind added to that range needs its type at the same
    // position, or the loop would read wrong entries or run past the end.
    const talvo_int16 types[] = {SQL_INTERVAL_YEAR,          SQL_INTERVAL_YEAR_TO_MONTH,   SQL_INTERVAL_MONTH,
                                 SQL_INTERVAL_DAY,           SQL_INTERVAL_DAY_TO_HOUR,     SQL_INTERVAL_DAY_TO_MINUTE,
                                 SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_HOUR,            SQL_INTERVAL_HOUR_TO_MINUTE,
                                 SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_MINUTE,         SQL_INTERVAL_MINUTE_TO_SECOND,
                                 SQL_INTERVAL_SECOND};
    for (int kind = PS_LITERAL_INTERVAL_YEAR; kind <= PS_LITERAL_INTERVAL_SECOND; ++kind)
    {
        SCOPED_TRACE(kind);
        // The two numbers differ so that a swap would show: 5 must come back as the interval
        // precision and 3 as the precision.
        AEIntervalLiteral literal(static_cast<PSLiteralType>(kind), talvo_wstring("'1'"), 5, 3);
        EXPECT_EQ(types[kind - PS_LITERAL_INTERVAL_YEAR], literal.GetMetadata()->GetSqlType());
        EXPECT_EQ(5, literal.GetMetadata()->GetIntervalPrecision());
        EXPECT_EQ(3, literal.GetMetadata()->GetPrecision());
        // AELiteral strips the outer quotes, while this class leaves them in the text.
        EXPECT_EQ("'1'", Text(literal.GetLiteralValue())) << "kept as written";
        EXPECT_EQ(0, literal.GetCollatingCoercibility());
    }
    // A kind outside the interval range is refused, and so is an empty text with a valid kind.
    EXPECT_EQ("InvalidArgument", RaisedBy([] { AEIntervalLiteral(PS_LITERAL_USINT, talvo_wstring("1"), 2, 0); }).key);
    EXPECT_EQ("InvalidArgument", RaisedBy([] { AEIntervalLiteral(PS_LITERAL_NULL, talvo_wstring("1"), 2, 0); }).key);
    EXPECT_EQ("InvalidArgument", RaisedBy([] { AEIntervalLiteral(PS_LITERAL_INTERVAL_DAY, talvo_wstring(""), 2, 0); }).key);

    AEIntervalLiteral day(PS_LITERAL_INTERVAL_DAY, talvo_wstring("'3'"), 2, 0);
    EXPECT_TRUE(day.IsEqual(&day));
    AEIntervalLiteral hour(PS_LITERAL_INTERVAL_HOUR, talvo_wstring("'3'"), 2, 0);
    // '03' names the same number of days as '3', yet the literals differ because the text is
    // compared.
    AEIntervalLiteral otherText(PS_LITERAL_INTERVAL_DAY, talvo_wstring("'03'"), 2, 0);
    EXPECT_FALSE(day.IsEqual(&hour));
    EXPECT_FALSE(day.IsEqual(&otherText));
}

// NULL has no type of its own in SQL, so the node presents one, and it must be the same through
// both views.
TEST_F(AELiteralTest, NullIsAOneCharacterWideStringAlwaysNull)
{
    AENull null;
    const DSI::IColumn& column = null;
    // An assertion and not an expectation, so the test ends here if there is no type to look into
    // below.
    ASSERT_NE(nullptr, column.GetMetadata());
    EXPECT_EQ(null.GetMetadata(), column.GetMetadata());
    EXPECT_EQ(SQL_WCHAR, null.GetMetadata()->GetSqlType());
    EXPECT_EQ(1u, null.GetMetadata()->GetLength());
    // This sets the node apart from AELiteral, which answers false for its accepted kinds.
    EXPECT_TRUE(null.IsAlwaysNull());
    EXPECT_EQ(0, null.GetCollatingCoercibility());
    EXPECT_EQ(DSI::DSI_NULLABLE_UNKNOWN, null.IsNullable());
    EXPECT_TRUE(null.IsEquivalent(&null));
}

// DEFAULT has no type until SetMetadata names a column's type. The node keeps the address it is
// given and not a copy.
TEST_F(AELiteralTest, DefaultTakesTheTargetColumnsType)
{
    // Asking for the type too early raises, and the first parameter names the method that was
    // called.
    std::unique_ptr<AEDefault> source(new AEDefault());
    EXPECT_EQ((std::vector<std::string>{"GetMetadata"}),
              std::vector<std::string>{RaisedBy([&] { source->GetMetadata(); }).params.at(0)});
    // Has to outlive the nodes that point at it, as neither the source nor its clone takes
    // ownership.
    AutoPtr<Support::SqlTypeMetadata> target = TypeOf(SQL_INTEGER);
    source->SetMetadata(*target);
    EXPECT_EQ(target.Get(), source->GetMetadata());
    EXPECT_EQ(target.Get(), static_cast<const DSI::IColumn&>(*source).GetMetadata());
    EXPECT_EQ(source.get(), source->GetAsDefault());

    AutoPtr<AEValueExpr> copy(source->Clone());
    source.reset();
    // Still the same address after the source is gone, unlike the other value nodes here, whose
    // copies own their types.
    EXPECT_EQ(target.Get(), copy->GetMetadata()) << "the copy points at the same column type";
    // A copied statement points its copy at its own target.
    AutoPtr<Support::SqlTypeMetadata> copiedTarget = TypeOf(SQL_VARCHAR);
    // Clone returns the general expression class, so the cast is needed to reach SetMetadata.
    copy->GetAsDefault()->SetMetadata(*copiedTarget);
    EXPECT_EQ(SQL_VARCHAR, copy->GetMetadata()->GetSqlType());
}

// AEDefault is not among the sources: its copy shares the type, so the check for a separate one
// would not hold.
TEST_F(AELiteralTest, ClonesKeepKindTextAndTypeAndOutliveTheirSource)
{
    std::vector<std::unique_ptr<AEValueExpr>> sources;
    sources.emplace_back(new AELiteral(PS_LITERAL_DECIMAL, talvo_wstring("2.25"), false, false));
    sources.emplace_back(new AELiteral(PS_LITERAL_CHARSTR, talvo_wstring("'x'"), true, true));
    sources.emplace_back(new AEIntervalLiteral(PS_LITERAL_INTERVAL_MINUTE_TO_SECOND, talvo_wstring("'1:02.5'"), 3, 1));
    sources.emplace_back(new AENull());
    for (std::unique_ptr<AEValueExpr>& source : sources)
    {
        SCOPED_TRACE(Text(source->GetLogString()));
        // A label that cannot be derived from the text, so finding it on the copy shows that the
        // column data was carried over.
        source->GetColumnMetadata()->m_label = talvo_wstring("given");
        const std::string log = Text(source->GetLogString());
        const talvo_int16 type = source->GetMetadata()->GetSqlType();
        const talvo_int16 precision = source->GetMetadata()->GetPrecision();
        AutoPtr<AEValueExpr> copy(source->Clone());
        EXPECT_TRUE(copy->IsEquivalent(source.get()));
        EXPECT_EQ(nullptr, copy->GetParent());
        EXPECT_NE(source->GetMetadata(), copy->GetMetadata()) << "the copy owns its type";
        // What is compared after this was saved beforehand; the copy must not reach into its
        // source.
        source.reset();
        EXPECT_EQ(log, Text(copy->GetLogString()));
        EXPECT_EQ(type, copy->GetMetadata()->GetSqlType());
        EXPECT_EQ(precision, copy->GetMetadata()->GetPrecision());
        talvo_wstring label;
        copy->GetLabel(label);
        EXPECT_EQ("given", Text(label)) << "copied, not computed again";
    }
    // A copied literal retypes by its own sign.
    AELiteral signedLiteral(PS_LITERAL_USINT, talvo_wstring("200"), false, false);
    AutoPtr<AELiteral> copy(signedLiteral.Clone());
    EXPECT_EQ(SQL_INTEGER, copy->GetMetadata()->GetSqlType());
    copy->UpdateSqlType(SQL_DECIMAL);
    // The sign also has to reach a type made after copying, not just the one that was copied.
    EXPECT_FALSE(copy->GetMetadata()->IsUnsigned());
}
TEST_F(AELiteralTest, AColumnIsMadeOnRequestWithALiteralsDefaults)
{
    // A literal reads as a column of coercibility 0 before its column is made, when it is made,
    // in a clone made before, and after a name is set on it.
    const DSI::DSIColumnMetadata defaults;
    // If the default were 0 as well, the checks for 0 below would pass even for a literal that
    // sets nothing.
    ASSERT_NE(0, defaults.m_collatingCoercibility) << "the fixture shows nothing";
    // Coercibility and name have their own expected values; the other four fields must equal the
    // defaults.
    const auto expectLiteralColumn = [&](const DSI::DSIColumnMetadata& in_column, const char* in_name) {
        EXPECT_EQ(0, in_column.m_collatingCoercibility);
        EXPECT_EQ(defaults.m_nullable, in_column.m_nullable);
        EXPECT_EQ(defaults.m_searchable, in_column.m_searchable);
        EXPECT_EQ(defaults.m_updatable, in_column.m_updatable);
        EXPECT_EQ(defaults.m_caseSensitive, in_column.m_caseSensitive);
        EXPECT_EQ(talvo_wstring(in_name), in_column.m_name);
    };
    for (const char* text : {"1.5E0", "'abc'"})
    {
        SCOPED_TRACE(text);
        // The first character picks the kind, so the loop covers a number and a string with the
        // same steps.
        AELiteral literal('\'' == text[0] ? PS_LITERAL_CHARSTR : PS_LITERAL_APPROXNUM, talvo_wstring(text), false,
                          true);
        // Cloned before a column has been asked for, so the copy starts without one.
        Support::AutoPtr<AEValueExpr> before(literal.Clone());
        // This read must come before GetColumnMetadata, which makes the column; afterwards the
        // state under test is gone.
        expectLiteralColumn(literal.ReadColumnMetadata(), "");
        DSI::DSIColumnMetadata* made = literal.GetColumnMetadata();
        expectLiteralColumn(*made, "");
        EXPECT_EQ(made, &literal.ReadColumnMetadata()) << "once made, the column read is the literal's own";
        // A second request returns the same object, so changes made through the first pointer are
        // kept.
        EXPECT_EQ(made, literal.GetColumnMetadata());
        // The clone makes a column of its own here, so the next copy is taken from a literal that
        // already has one.
        expectLiteralColumn(*before->GetColumnMetadata(), "");
        Support::AutoPtr<AEValueExpr> named(before->Clone());
        named->SetName(talvo_wstring("c"));
        expectLiteralColumn(*named->GetColumnMetadata(), "c");
        EXPECT_EQ(0, named->GetCollatingCoercibility());
        // Naming the copy must leave the column of the literal it came from unnamed.
        expectLiteralColumn(*before->GetColumnMetadata(), "");
    }
}
// For numbers, dates and times the type waits until GetMetadata needs it. The test compares the
// type reached in four ways: by MakeType, by the literal, by a twin and by a clone.
TEST_F(AELiteralTest, ATypeItsTextDoesNotMeasureIsMadeOnRequest)
{
    // A number, a date or a time is typed on the first request, as it would have been at once;
    // literals of one key are made the same type; a text's type is made at once.
    const struct
    {
        PSLiteralType kind;
        const char* text;
        // False for strings and binaries, whose length is measured from the text in the
        // constructor.
        bool isDeferred;
    } cases[] = {
        {PS_LITERAL_USINT, "100000", true},        {PS_LITERAL_DECIMAL, "2.25", true},
        {PS_LITERAL_APPROXNUM, "1.5E3", true},     {PS_LITERAL_DATE, "2020-01-02", true},
        {PS_LITERAL_TIMESTAMP, "2020-01-02 03:04:05.125", true},
        {PS_LITERAL_CHARSTR, "'abc'", false},      {PS_LITERAL_BINARY, "0x0A0B", false},
    };
    // Compares the contents, since the types come from different literals and have different
    // addresses.
    const auto same = [](const Support::SqlTypeMetadata& in_left, const Support::SqlTypeMetadata& in_right) {
        EXPECT_EQ(in_left.GetSqlType(), in_right.GetSqlType());
        EXPECT_EQ(in_left.GetPrecision(), in_right.GetPrecision());
        EXPECT_EQ(in_left.GetScale(), in_right.GetScale());
        EXPECT_EQ(in_left.GetLength(), in_right.GetLength());
        EXPECT_EQ(in_left.IsUnsigned(), in_right.IsUnsigned());
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        AELiteral literal(c.kind, talvo_wstring(c.text), false, true);
        // Built from the same arguments and left untyped until its key has been compared.
        AELiteral twin(c.kind, talvo_wstring(c.text), false, true);
        EXPECT_EQ(c.isDeferred, literal.IsTypeDeferred());
        // Taken before the literal is typed, so the copy has to carry the deferred state along.
        Support::AutoPtr<AELiteral> before(literal.Clone());
        const Support::AutoPtr<Support::SqlTypeMetadata> made = literal.MakeType();
        // Equal keys promise equal types; the comparison with the type of the twin further down
        // holds them to it.
        EXPECT_EQ(literal.TypeKey(), twin.TypeKey());
        const Support::SqlTypeMetadata* type = literal.GetMetadata();
        EXPECT_FALSE(literal.IsTypeDeferred());
        EXPECT_EQ(type, literal.GetMetadata()) << "made once";
        same(*made, *type);
        same(*type, *twin.GetMetadata());
        // Typing the original does not type a clone made earlier.
        EXPECT_EQ(c.isDeferred, before->IsTypeDeferred());
        same(*type, *before->GetMetadata());
        EXPECT_NE(type, before->GetMetadata()) << "the copy owns its type";
    }
    // Retyped after its type was made, a number is typed anew on request.
    AELiteral number(PS_LITERAL_USINT, talvo_wstring("200"), false, true);
    // Forces the integer type to be made first, so the update below has an existing type to
    // discard.
    EXPECT_TRUE(number.GetMetadata()->IsIntegerType());
    number.UpdateSqlType(SQL_DECIMAL);
    // Retyping puts the literal back into the deferred state; the decimal type is made by the next
    // GetMetadata.
    EXPECT_TRUE(number.IsTypeDeferred());
    EXPECT_EQ(SQL_DECIMAL, number.GetMetadata()->GetSqlType());
    EXPECT_EQ(PS_LITERAL_DECIMAL, number.GetLiteralType());
    // Kind and text are the same and just the sign differs, so the sign must be part of the key.
    // Otherwise a signed and an unsigned literal would pass as having one type.
    EXPECT_NE(AELiteral(PS_LITERAL_DECIMAL, talvo_wstring("2.25"), false, true).TypeKey(),
              AELiteral(PS_LITERAL_DECIMAL, talvo_wstring("2.25"), false, false).TypeKey());
}
}
