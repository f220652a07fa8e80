// CAST, CONVERT, EXTRACT, TIMESTAMPADD, TIMESTAMPDIFF and the one-argument CURRENT_TIME and
// CURRENT_TIMESTAMP: result types, column metadata, expected argument types and refusals.

#include "FnMetadataTestSupport.h"

#include "../AETree/TypedLiteral.h"

#include "SQLEngine/AETree/AEScalarFnMetadataUtils.h"

#include <unicode/locid.h>

#include <sqlext.h>

using namespace FnMetadataTest;

namespace
{
    // Adds nothing to its base but a suite name of its own. Make() runs one function over the
    // given arguments and fills a Made with the result type, the expected argument types and the
    // column metadata. MakeRaised() returns the error's text, which is empty when nothing was
    // raised.
    class ConversionFnMetadataTest : public FnMetadataTestBase
    {
    };

    // A type name reaches the function as a plain character literal, the same node that Text()
    // makes. The separate helper only tells the reader that the argument is read as a type.
    Arg TypeName(const wchar_t* in_name) { return Lit(PS_LITERAL_CHARSTR, in_name); }

    // Takes digits without a sign, since the literal is unsigned; a negative number is written
    // Neg(Number(L"1")).
    Arg Number(const wchar_t* in_text) { return Lit(PS_LITERAL_USINT, in_text); }

    Arg Text(const wchar_t* in_text) { return Lit(PS_LITERAL_CHARSTR, in_text); }

    // An unsigned integer literal too large for a number node: the parser hands such a text on.
    Arg HugeNumber(const wchar_t* in_text)
    {
        // The literal gets its SQL_NUMERIC type here, at its creation. The smallest text used with
        // it, 18446744073709551616, is 2^64, one more than 64 unsigned bits can hold.
        return Arg(new TypedLiteral(PS_LITERAL_USINT, talvo_wstring(in_text), MakeType({SQL_NUMERIC})));
    }

    // How a case's column metadata must come out: none, a copy of argument 0's (named "c") or a
    // fresh one.
    struct ConversionCase
    {
        // A label for the failure message; it is not parsed. What runs is decided by id and args:
        // the row "CAST(-c50 AS WVARCHAR)" calls SE_FN_CONVERT with the name SQL_WVARCHAR.
        const char* call;
        SEScalarFnID id;
        // A function and not a ready list, so that a row's nodes are made when its turn comes. The
        // call can change an argument in place, as it does when it retypes a number literal, and
        // shared nodes would carry that into other rows.
        std::function<std::vector<Arg>()> args;
        const char* result;
        // The expected argument types, parted by spaces. CAST and CONVERT have two: the result
        // type for the value and SQL_VARCHAR(256) for the type name. Length, precision and scale
        // get no entry, so CAST('12.345' AS DECIMAL(10,2)) has four arguments but two types here.
        const char* expected;
        // One of "none", "copy" and "copy null"; any other word, such as "fresh", falls to the
        // last branch of the test, so a misspelt word is checked as fresh metadata.
        const char* column;
    };

    // The name ends up in error texts such as "InvalidScalarFnArgCount CAST", so it must fit the
    // id. An id that is not listed comes out as CURRENT_TIMESTAMP, which is right for
    // SE_FN_CURRENT_TIMESTAMP1; a row for another function needs its own case here.
    const char* NameOf(SEScalarFnID in_id)
    {
        switch (in_id)
        {
            case SE_FN_CAST: return "CAST";
            case SE_FN_CONVERT: return "CONVERT";
            case SE_FN_EXTRACT: return "EXTRACT";
            case SE_FN_TIMESTAMPADD: return "TIMESTAMPADD";
            case SE_FN_TIMESTAMPDIFF: return "TIMESTAMPDIFF";
            case SE_FN_CURRENT_TIME1: return "CURRENT_TIME";
            default: return "CURRENT_TIMESTAMP";
        }
    }

    // When the type is written without numbers, the value supplies them if it can. A VARCHAR(50)
    // column cast to VARCHAR keeps 50, ' 12.345 ' cast to DECIMAL has three fraction digits and
    // gives (38,3), and '12:30:45.123' gives TIME(3). An integer column or a marker tells no text
    // length, so VARCHAR falls back to 256. Written numbers win: '12.345' AS DECIMAL(10,2) stays
    // (10,2).
    TEST_F(ConversionFnMetadataTest, ResultColumnAndExpectedArguments)
    {
        const TypeSpec varchar50{SQL_VARCHAR, 50};
        const TypeSpec integer{SQL_INTEGER};
        // The 6 counts fraction digits; -1 fills the place where varchar50 has its length.
        // EXTRACT(SECOND) adds two digits for the whole seconds: 6 gives SQL_NUMERIC(8,6), the
        // literal ending in 00.12 gives (4,2), and a text column, whose digits are not known,
        // counts as 9 and gives (11,9). In INTERVAL SECOND(4,3) the seconds are the leading field,
        // so its 4 digits replace the two: (7,3).
        const TypeSpec timestamp6{SQL_TYPE_TIMESTAMP, -1, 6};
        // Column metadata goes with the character results: the VARCHAR and WVARCHAR rows have a
        // copy or a fresh one, while numeric, binary, date-time and interval results have none.
        // EXTRACT expects text or NULL as a timestamp, with 9 fraction digits unless a literal
        // shows fewer, and leaves date and interval columns at their own type. TIMESTAMPDIFF
        // expects SQL_TYPE_TIMESTAMP(9) for both values, even for a date.
        const ConversionCase cases[] = {
            // Approximate numbers read nothing of the value.
            {"CAST(c AS DOUBLE PRECISION)", SE_FN_CAST,
             [=] { return std::vector<Arg>{Col(varchar50), TypeName(L"DOUBLE PRECISION")}; },
             "SQL_DOUBLE", "SQL_DOUBLE SQL_VARCHAR(256)", "none"},
            {"CONVERT(c, SQL_DOUBLE)", SE_FN_CONVERT,
             [=] { return std::vector<Arg>{Col(integer), TypeName(L"SQL_DOUBLE")}; }, "SQL_DOUBLE",
             "SQL_DOUBLE SQL_VARCHAR(256)", "none"},
            {"CAST(c50 AS VARCHAR(20))", SE_FN_CAST,
             [=] { return std::vector<Arg>{Col(varchar50), TypeName(L"VARCHAR"), Number(L"20")}; }, "SQL_VARCHAR(20)",
             "SQL_VARCHAR(20) SQL_VARCHAR(256)", "copy"},
            {"CAST(c50 AS VARCHAR)", SE_FN_CAST, [=] { return std::vector<Arg>{Col(varchar50), TypeName(L"VARCHAR")}; },
             "SQL_VARCHAR(50)", "SQL_VARCHAR(50) SQL_VARCHAR(256)", "copy"},
            {"CAST(-c50 AS WVARCHAR)", SE_FN_CONVERT,
             [=] { return std::vector<Arg>{Neg(Col(varchar50)), TypeName(L"SQL_WVARCHAR")}; }, "SQL_WVARCHAR(50)",
             "SQL_WVARCHAR(50) SQL_VARCHAR(256)", "copy"},
            {"CAST(int AS VARCHAR)", SE_FN_CAST, [=] { return std::vector<Arg>{Col(integer), TypeName(L"VARCHAR")}; },
             "SQL_VARCHAR(256)", "SQL_VARCHAR(256) SQL_VARCHAR(256)", "fresh"},
            // A marker gives no type: text of the unspecified length, with a column of its own.
            {"CAST(? AS VARCHAR)", SE_FN_CAST,
             [] { return std::vector<Arg>{Param(), TypeName(L"VARCHAR")}; }, "SQL_VARCHAR(256)",
             "SQL_VARCHAR(256) SQL_VARCHAR(256)", "fresh"},
            {"CAST(? AS DECIMAL(20,5))", SE_FN_CAST,
             [] {
                 // The marker itself tells nothing, but the written precision and scale are enough
                 // for a full result type.
                 return std::vector<Arg>{Param(), TypeName(L"DECIMAL"), Number(L"20"),
                                         Number(L"5")};
             },
             "SQL_DECIMAL(20,5)", "SQL_DECIMAL(20,5) SQL_VARCHAR(256)", "none"},
            {"CONVERT(bin, SQL_BINARY)", SE_FN_CONVERT,
             [] { return std::vector<Arg>{Col({SQL_VARBINARY, 8}), TypeName(L"SQL_BINARY")}; }, "SQL_BINARY(8)",
             "SQL_BINARY(8) SQL_VARCHAR(256)", "none"},
            {"CAST('12.345' AS DECIMAL)", SE_FN_CAST, [] { return std::vector<Arg>{Text(L" 12.345 "), TypeName(L"DECIMAL")}; },
             "SQL_DECIMAL(38,3)", "SQL_DECIMAL(38,3) SQL_VARCHAR(256)", "none"},
            {"CAST('12.345' AS DECIMAL(10,2))", SE_FN_CAST,
             [] { return std::vector<Arg>{Text(L"12.345"), TypeName(L"DECIMAL"), Number(L"10"), Number(L"2")}; },
             "SQL_DECIMAL(10,2)", "SQL_DECIMAL(10,2) SQL_VARCHAR(256)", "none"},
            {"CAST(123 AS DECIMAL(5,2))", SE_FN_CAST,
             [] { return std::vector<Arg>{Number(L"123"), TypeName(L"DECIMAL"), Number(L"5"), Number(L"2")}; },
             "SQL_DECIMAL(5,2)", "SQL_DECIMAL(5,2) SQL_VARCHAR(256)", "none"},
            {"CAST(int AS NUMERIC)", SE_FN_CAST, [=] { return std::vector<Arg>{Col(integer), TypeName(L"NUMERIC")}; },
             "SQL_NUMERIC(38,0)", "SQL_NUMERIC(38,0) SQL_VARCHAR(256)", "none"},
            {"CAST('12:30:45.123' AS TIME)", SE_FN_CAST,
             [] { return std::vector<Arg>{Text(L"12:30:45.123"), TypeName(L"TIME")}; }, "SQL_TYPE_TIME(3)",
             "SQL_TYPE_TIME(3) SQL_VARCHAR(256)", "none"},
            {"CAST(c AS TIMESTAMP)", SE_FN_CAST, [=] { return std::vector<Arg>{Col(integer), TypeName(L"TIMESTAMP")}; },
             "SQL_TYPE_TIMESTAMP(9)", "SQL_TYPE_TIMESTAMP(9) SQL_VARCHAR(256)", "none"},
            {"CAST(c AS TIMESTAMP(3))", SE_FN_CAST,
             [=] { return std::vector<Arg>{Col(varchar50), TypeName(L"TIMESTAMP"), Number(L"3")}; },
             "SQL_TYPE_TIMESTAMP(3)", "SQL_TYPE_TIMESTAMP(3) SQL_VARCHAR(256)", "none"},
            {"CONVERT(c, SQL_INTERVAL_DAY)", SE_FN_CONVERT,
             [=] { return std::vector<Arg>{Col(integer), TypeName(L"SQL_INTERVAL_DAY")}; }, "SQL_INTERVAL_DAY(9,0)",
             "SQL_INTERVAL_DAY(9,0) SQL_VARCHAR(256)", "none"},
            {"CONVERT('1.25', SQL_INTERVAL_SECOND)", SE_FN_CONVERT,
             [] { return std::vector<Arg>{Text(L"1.25"), TypeName(L"sql_interval_second")}; },
             "SQL_INTERVAL_SECOND(9,2)", "SQL_INTERVAL_SECOND(9,2) SQL_VARCHAR(256)", "none"},
            {"CAST(NULL AS VARCHAR(5))", SE_FN_CAST,
             [] { return std::vector<Arg>{Null(), TypeName(L"VARCHAR"), Number(L"5")}; }, "SQL_VARCHAR(5)",
             "SQL_VARCHAR(5) SQL_VARCHAR(256)", "copy null"},
            {"EXTRACT(MONTH FROM NULL)", SE_FN_EXTRACT, [] { return std::vector<Arg>{Text(L"MONTH"), Null()}; },
             "SQL_INTEGER", "SQL_VARCHAR(256) SQL_TYPE_TIMESTAMP(9)", "none"},
            {"EXTRACT(YEAR FROM d)", SE_FN_EXTRACT, [] { return std::vector<Arg>{Text(L"YEAR"), Col({SQL_TYPE_DATE})}; },
             "SQL_INTEGER", "SQL_VARCHAR(256) SQL_TYPE_DATE", "none"},
            {"EXTRACT(second FROM ts6)", SE_FN_EXTRACT, [=] { return std::vector<Arg>{Text(L"second"), Col(timestamp6)}; },
             "SQL_NUMERIC(8,6)", "SQL_VARCHAR(256) SQL_TYPE_TIMESTAMP(6)", "none"},
            {"EXTRACT(SECOND FROM INTERVAL SECOND(4,3))", SE_FN_EXTRACT,
             [] { return std::vector<Arg>{Text(L"SECOND"), Col({SQL_INTERVAL_SECOND, -1, 3, -1, 4})}; },
             "SQL_NUMERIC(7,3)", "SQL_VARCHAR(256) SQL_INTERVAL_SECOND(4,3)", "none"},
            {"EXTRACT(SECOND FROM INTERVAL DAY TO SECOND(6))", SE_FN_EXTRACT,
             [] { return std::vector<Arg>{Text(L"SECOND"), Col({SQL_INTERVAL_DAY_TO_SECOND, -1, 6, -1, 5})}; },
             "SQL_NUMERIC(8,6)", "SQL_VARCHAR(256) SQL_INTERVAL_DAY_TO_SECOND(5,6)", "none"},
            {"EXTRACT(SECOND FROM '2020-01-01 10:00:00.12')", SE_FN_EXTRACT,
             [] { return std::vector<Arg>{Text(L"SECOND"), Text(L"2020-01-01 10:00:00.12")}; }, "SQL_NUMERIC(4,2)",
             "SQL_VARCHAR(256) SQL_TYPE_TIMESTAMP(2)", "none"},
            {"EXTRACT(SECOND FROM c)", SE_FN_EXTRACT, [=] { return std::vector<Arg>{Text(L"SECOND"), Col(varchar50)}; },
             "SQL_NUMERIC(11,9)", "SQL_VARCHAR(256) SQL_TYPE_TIMESTAMP(9)", "none"},
            {"EXTRACT(DAY FROM w)", SE_FN_EXTRACT, [] { return std::vector<Arg>{Text(L"DAY"), Col({SQL_WVARCHAR, 30})}; },
             "SQL_INTEGER", "SQL_VARCHAR(256) SQL_TYPE_TIMESTAMP(9)", "none"},
            {"TIMESTAMPADD(SQL_TSI_FRAC_SECOND, 5, ts6)", SE_FN_TIMESTAMPADD,
             [=] { return std::vector<Arg>{Text(L"SQL_TSI_FRAC_SECOND"), Number(L"5"), Col(timestamp6)}; },
             "SQL_TYPE_TIMESTAMP(9)", "SQL_VARCHAR(256) SQL_BIGINT SQL_TYPE_TIMESTAMP(6)", "none"},
            {"TIMESTAMPADD(SQL_TSI_DAY, 1, {ts '...00.5'})", SE_FN_TIMESTAMPADD,
             [] {
                 // Adding whole days keeps the fraction digits of the value: 00.5 has one, so the
                 // result is SQL_TYPE_TIMESTAMP(1). Adding SQL_TSI_FRAC_SECOND, as in the row
                 // before, raises them to 9 whatever the column has.
                 return std::vector<Arg>{Text(L"SQL_TSI_DAY"), Number(L"1"),
                                         Lit(PS_LITERAL_TIMESTAMP, L"2020-01-01 10:00:00.5")};
             },
             "SQL_TYPE_TIMESTAMP(1)", "SQL_VARCHAR(256) SQL_BIGINT SQL_TYPE_TIMESTAMP(1)", "none"},
            {"TIMESTAMPADD(sql_tsi_day, 1, ts6)", SE_FN_TIMESTAMPADD,
             [=] { return std::vector<Arg>{Text(L"sql_tsi_day"), Number(L"1"), Col(timestamp6)}; },
             "SQL_TYPE_TIMESTAMP(6)", "SQL_VARCHAR(256) SQL_BIGINT SQL_TYPE_TIMESTAMP(6)", "none"},
            {"TIMESTAMPDIFF(SQL_TSI_HOUR, a, b)", SE_FN_TIMESTAMPDIFF,
             [=] { return std::vector<Arg>{Text(L"SQL_TSI_HOUR"), Col(timestamp6), Col({SQL_TYPE_DATE})}; },
             "SQL_BIGINT", "SQL_VARCHAR(256) SQL_TYPE_TIMESTAMP(9) SQL_TYPE_TIMESTAMP(9)", "none"},
            {"CURRENT_TIMESTAMP(3)", SE_FN_CURRENT_TIMESTAMP1, [] { return std::vector<Arg>{Number(L"3")}; },
             "SQL_TYPE_TIMESTAMP(3)", "SQL_INTEGER", "none"},
            {"CURRENT_TIMESTAMP(?)", SE_FN_CURRENT_TIMESTAMP1, [] { return std::vector<Arg>{Param()}; },
             "SQL_TYPE_TIMESTAMP(9)", "SQL_INTEGER", "none"},
            {"CURRENT_TIME(0)", SE_FN_CURRENT_TIME1, [] { return std::vector<Arg>{Number(L"0")}; }, "SQL_TYPE_TIME(0)",
             "SQL_INTEGER", "none"},
        };
        for (const ConversionCase& c : cases)
        {
            SCOPED_TRACE(c.call);
            Made made;
            Make(c.id, NameOf(c.id), c.args(), made);
            // Stops before a null type is dereferenced below. ASSERT leaves the whole test, so the
            // rows after a failing one are not run.
            ASSERT_FALSE(made.m_type.IsNull());
            EXPECT_EQ(c.result, Describe(*made.m_type));
            EXPECT_EQ(c.expected, DescribeArgs(made.m_args));
            // Held as a std::string so that the comparisons below look at the characters and not
            // at two addresses.
            const std::string column = c.column;
            if ("none" == column)
            {
                EXPECT_TRUE(made.m_column.IsNull());
            }
            else if ("copy" == column)
            {
                ASSERT_FALSE(made.m_column.IsNull());
                // The name is what tells a copy from fresh metadata, whose name is empty. For the
                // value with a minus sign it has to come through the negation.
                EXPECT_EQ("c", TextOf(made.m_column->m_name));
            }
            else if ("copy null" == column)
            {
                // NULL's own column metadata, not a fresh one.
                ASSERT_FALSE(made.m_column.IsNull());
                EXPECT_EQ(m_list->GetChild(0)->GetAsValueExpr()->GetColumnMetadata()->m_collatingCoercibility,
                          made.m_column->m_collatingCoercibility);
            }
            else
            {
                // Coercibility 0 and an empty name together show that nothing was taken over from
                // the argument.
                ASSERT_FALSE(made.m_column.IsNull());
                EXPECT_EQ(0, made.m_column->m_collatingCoercibility);
                EXPECT_EQ(0, made.m_column->m_name.GetLength());
            }
        }
    }

    // The literal's own node is changed, so the test keeps a handle on it and reads its type after
    // Make(). In the second call the literal stands under a minus sign and is still reached, and
    // the one fraction digit of 1.5 becomes the scale of SQL_NUMERIC(38,1).
    TEST_F(ConversionFnMetadataTest, ANumberCastToAnExactTypeIsRetypedFirst)
    {
        const Arg number = Number(L"123");
        Made made;
        Make(SE_FN_CAST, "CAST", {number, TypeName(L"DECIMAL"), Number(L"5"), Number(L"2")}, made);
        EXPECT_EQ(SQL_DECIMAL, number->GetMetadata()->GetSqlType());
        const Arg negated = Lit(PS_LITERAL_DECIMAL, L"1.5");
        Made other;
        Make(SE_FN_CAST, "CAST", {Neg(negated), TypeName(L"NUMERIC")}, other);
        EXPECT_EQ(SQL_NUMERIC, negated->GetMetadata()->GetSqlType());
        EXPECT_EQ("SQL_NUMERIC(38,1)", Describe(*other.m_type));
    }

    // CAST finds a name among the data engine's rows, the SQL-92 names and the ODBC names. CONVERT
    // reads the ODBC names alone, so it refuses VARCHAR, BIGINT and the engine's longtext. Letter
    // case does not matter: sql_bigint, Sql_VarChar and longtext are all found.
    TEST_F(ConversionFnMetadataTest, TypeNamesOfTheDataEngineThenSql92ThenOdbc)
    {
        const TypeSpec integer{SQL_INTEGER};
        // LONGTEXT is a name that just the engine's rows supply. INTEGER is mapped to SQL_BIGINT
        // on purpose, so the result type tells which map answered: SQL_BIGINT for the engine's,
        // SQL_INTEGER for the SQL-92 one.
        m_engine.m_typeRows = {TalvoTest::TypeRow("LONGTEXT", SQL_WLONGVARCHAR), TalvoTest::TypeRow("INTEGER", SQL_BIGINT)};
        // Neither map lists BIGINT; the ODBC map has SQL_BIGINT, and CONVERT reads only that one.
        EXPECT_EQ("InvalidSqlDataTypeSpecified BIGINT", MakeRaised(SE_FN_CAST, "CAST", {Col(integer), TypeName(L"BIGINT")}));
        // A name must match as a whole: DOUBLE PRECISION is accepted by CAST, DOUBLE alone is not.
        EXPECT_EQ("InvalidSqlDataTypeSpecified DOUBLE", MakeRaised(SE_FN_CAST, "CAST", {Col(integer), TypeName(L"DOUBLE")}));
        // The empty text means that no error was raised, so CAST does accept a name in the ODBC
        // spelling.
        EXPECT_EQ("", MakeRaised(SE_FN_CAST, "CAST", {Col(integer), TypeName(L"sql_bigint")}));
        EXPECT_EQ("InvalidSecondArgForConvertFn", MakeRaised(SE_FN_CONVERT, "CONVERT", {Col(integer), TypeName(L"VARCHAR")}));
        EXPECT_EQ("InvalidSecondArgForConvertFn", MakeRaised(SE_FN_CONVERT, "CONVERT", {Col(integer), TypeName(L"BIGINT")}));
        Made convert;
        Make(SE_FN_CONVERT, "CONVERT", {Col(integer), TypeName(L"Sql_VarChar")}, convert);
        EXPECT_EQ("SQL_VARCHAR(256)", Describe(*convert.m_type));

        Made engineName;
        Make(SE_FN_CAST, "CAST", {Col(integer), TypeName(L"longtext")}, engineName);
        EXPECT_EQ("SQL_WLONGVARCHAR(256)", Describe(*engineName.m_type));
        // The data engine's own name wins over the SQL-92 one.
        Made engineFirst;
        Make(SE_FN_CAST, "CAST", {Col(integer), TypeName(L"INTEGER")}, engineFirst);
        EXPECT_EQ("SQL_BIGINT", Describe(*engineFirst.m_type));
        // CAST accepted this same name above. The error carries no parameter, unlike CAST's, which
        // repeats the name.
        EXPECT_EQ("InvalidSecondArgForConvertFn", MakeRaised(SE_FN_CONVERT, "CONVERT", {Col(integer), TypeName(L"longtext")}));
    }

    // Two checks bound the numbers written in a type. One is the width of the attribute: 32768 is
    // one past a signed 16-bit value and 2^64 is past a 64-bit length, and the error repeats the
    // number. The other is the type's own limit of 9 fraction digits: TIMESTAMP(12) and the ten
    // digits of '12:00:00.1234567890' both give MaxPrecisionExceeded.
    TEST_F(ConversionFnMetadataTest, RefusalsOfTheUsersStatement)
    {
        const TypeSpec integer{SQL_INTEGER};
        const TypeSpec timestamp{SQL_TYPE_TIMESTAMP, -1, 6};
        struct Refusal
        {
            const char* call;
            SEScalarFnID id;
            std::function<std::vector<Arg>()> args;
            // The message key and its parameters, compared in full.
            // "IncompatibleArgTypeForScalarFn SQL_INTEGER 2 EXTRACT" gives the argument's type,
            // its place counted from 1 and the function. Names and keywords keep the spelling of
            // the statement, as in NoSuch and year.
            const char* error;
        } const cases[] = {
            {"CAST(c)", SE_FN_CAST, [=] { return std::vector<Arg>{Col(integer)}; }, "InvalidScalarFnArgCount CAST"},
            {"CAST with five", SE_FN_CAST,
             [=] {
                 // CAST takes the value, the type name and at most two numbers, so two to four
                 // arguments; this is one too many, and the row before is one too few.
                 return std::vector<Arg>{Col(integer), TypeName(L"DECIMAL"), Number(L"1"), Number(L"1"), Number(L"1")};
             },
             "InvalidScalarFnArgCount CAST"},
            {"CONVERT(c)", SE_FN_CONVERT, [=] { return std::vector<Arg>{Col(integer)}; }, "InvalidScalarFnArgCount CONVERT"},
            // Lengths past 64 bits, precisions and scales past 16 bits: the attribute cannot hold them.
            {"VARCHAR(2^64)", SE_FN_CAST,
             [=] { return std::vector<Arg>{Col(integer), TypeName(L"VARCHAR"), HugeNumber(L"18446744073709551616")}; },
             "InvalidTypeParamForCastOrConvert 18446744073709551616 CAST"},
            {"SQL_WCHAR(2^64)", SE_FN_CONVERT,
             [=] { return std::vector<Arg>{Col(integer), TypeName(L"SQL_WCHAR"), HugeNumber(L"99999999999999999999")}; },
             "InvalidTypeParamForCastOrConvert 99999999999999999999 CONVERT"},
            {"DECIMAL(40000)", SE_FN_CAST,
             [=] { return std::vector<Arg>{Col(integer), TypeName(L"DECIMAL"), Number(L"40000")}; },
             "InvalidTypeParamForCastOrConvert 40000 CAST"},
            {"SQL_NUMERIC(10, 32768)", SE_FN_CONVERT,
             [=] { return std::vector<Arg>{Col(integer), TypeName(L"SQL_NUMERIC"), Number(L"10"), Number(L"32768")}; },
             "InvalidTypeParamForCastOrConvert 32768 CONVERT"},
            {"TIMESTAMP(65536)", SE_FN_CAST,
             [=] { return std::vector<Arg>{Col(integer), TypeName(L"TIMESTAMP"), Number(L"65536")}; },
             "InvalidTypeParamForCastOrConvert 65536 CAST"},
            // Within 16 bits, the type's own limit on fraction digits.
            {"TIMESTAMP(12)", SE_FN_CAST,
             [=] { return std::vector<Arg>{Col(integer), TypeName(L"TIMESTAMP"), Number(L"12")}; }, "MaxPrecisionExceeded"},
            {"'12:00:00.1234567890' AS TIME", SE_FN_CAST,
             [] { return std::vector<Arg>{Text(L"12:00:00.1234567890"), TypeName(L"TIME")}; }, "MaxPrecisionExceeded"},
            {"CAST(c AS NOSUCH)", SE_FN_CAST, [=] { return std::vector<Arg>{Col(integer), TypeName(L"NoSuch")}; },
             "InvalidSqlDataTypeSpecified NoSuch"},
            {"CAST(c AS ?)", SE_FN_CAST, [=] { return std::vector<Arg>{Col(integer), Param()}; }, "InvalidArgument"},
            {"EXTRACT(HOUR FROM d)", SE_FN_EXTRACT, [] { return std::vector<Arg>{Text(L"HOUR"), Col({SQL_TYPE_DATE})}; },
             "InvalidExtractType SQL_TYPE_DATE HOUR"},
            {"EXTRACT(year FROM t)", SE_FN_EXTRACT, [] { return std::vector<Arg>{Text(L"year"), Col({SQL_TYPE_TIME})}; },
             "InvalidExtractType SQL_TYPE_TIME year"},
            {"EXTRACT(CENTURY FROM ts)", SE_FN_EXTRACT, [=] { return std::vector<Arg>{Text(L"CENTURY"), Col(timestamp)}; },
             "InvalidExtractType SQL_TYPE_TIMESTAMP CENTURY"},
            {"EXTRACT(DAY FROM INTERVAL HOUR TO MINUTE)", SE_FN_EXTRACT,
             [] { return std::vector<Arg>{Text(L"DAY"), Col({SQL_INTERVAL_HOUR_TO_MINUTE})}; },
             "InvalidExtractType SQL_INTERVAL_HOUR_TO_MINUTE DAY"},
            {"EXTRACT(YEAR FROM int)", SE_FN_EXTRACT, [=] { return std::vector<Arg>{Text(L"YEAR"), Col(integer)}; },
             "IncompatibleArgTypeForScalarFn SQL_INTEGER 2 EXTRACT"},
            {"EXTRACT(YEAR)", SE_FN_EXTRACT, [] { return std::vector<Arg>{Text(L"YEAR")}; },
             "InvalidScalarFnArgCount EXTRACT"},
            {"TIMESTAMPADD(DAY, 1, ts)", SE_FN_TIMESTAMPADD,
             [=] { return std::vector<Arg>{Text(L"DAY"), Number(L"1"), Col(timestamp)}; }, "InvalidFirstArgForTSAddFn"},
            // Reachable through a quoted function name: a parameter or a column for the keyword.
            {"TIMESTAMPADD(?, 1, ts)", SE_FN_TIMESTAMPADD,
             [=] { return std::vector<Arg>{Param(), Number(L"1"), Col(timestamp)}; }, "InvalidFirstArgForTSAddFn"},
            {"TIMESTAMPADD(c, 1, ts)", SE_FN_TIMESTAMPADD,
             [=] { return std::vector<Arg>{Col({SQL_VARCHAR, 20}), Number(L"1"), Col(timestamp)}; },
             "InvalidFirstArgForTSAddFn"},
            {"TIMESTAMPADD(SQL_TSI_DAY, 1, 'x')", SE_FN_TIMESTAMPADD,
             [] { return std::vector<Arg>{Text(L"SQL_TSI_DAY"), Number(L"1"), Text(L"x")}; }, "ScalarFnLiteralConvError x"},
            {"TIMESTAMPADD(SQL_TSI_DAY, 1)", SE_FN_TIMESTAMPADD,
             [] { return std::vector<Arg>{Text(L"SQL_TSI_DAY"), Number(L"1")}; }, "InvalidScalarFnArgCount TIMESTAMPADD"},
            {"TIMESTAMPDIFF(SQL_TSI_CENTURY, a, b)", SE_FN_TIMESTAMPDIFF,
             [=] { return std::vector<Arg>{Text(L"SQL_TSI_CENTURY"), Col(timestamp), Col(timestamp)}; },
             "InvalidFirstArgForTSDiffFn"},
            {"TIMESTAMPDIFF(?, a, b)", SE_FN_TIMESTAMPDIFF,
             [=] { return std::vector<Arg>{Param(), Col(timestamp), Col(timestamp)}; }, "InvalidFirstArgForTSDiffFn"},
            {"TIMESTAMPDIFF(SQL_TSI_DAY, a)", SE_FN_TIMESTAMPDIFF,
             [=] { return std::vector<Arg>{Text(L"SQL_TSI_DAY"), Col(timestamp)}; }, "InvalidScalarFnArgCount TIMESTAMPDIFF"},
            {"CURRENT_TIME(-1)", SE_FN_CURRENT_TIME1, [] { return std::vector<Arg>{Neg(Number(L"1"))}; },
             "PrecLessThanZero"},
            {"CURRENT_TIMESTAMP(12)", SE_FN_CURRENT_TIMESTAMP1, [] { return std::vector<Arg>{Number(L"12")}; },
             "MaxPrecisionExceeded"},
            // Past 16 bits the precision is refused as too large, not wrapped into range.
            {"CURRENT_TIMESTAMP(65539)", SE_FN_CURRENT_TIMESTAMP1, [] { return std::vector<Arg>{Number(L"65539")}; },
             "MaxPrecisionExceeded"},
        };
        // The last row relies on 65539 - 65536 = 3: cut down to 16 bits, the precision would read
        // as 3, which CURRENT_TIMESTAMP accepts, and no error would be raised.
        for (const Refusal& c : cases)
        {
            SCOPED_TRACE(c.call);
            // A call that raises nothing gives an empty text, which no row expects, so it fails.
            // EXPECT lets the remaining rows run.
            EXPECT_EQ(c.error, MakeRaised(c.id, NameOf(c.id), c.args()));
        }
    }

    // Restores the process's default locale.
    class DefaultLocale
    {
    public:
        // m_saved is filled in the initialiser list, before the body changes the default. Saved
        // afterwards, it would hold the new locale and the destructor would restore nothing.
        explicit DefaultLocale(const icu::Locale& in_locale) : m_saved(icu::Locale::getDefault())
        {
            // ICU functions return without doing their work when the status passed in already
            // holds a failure, so it has to start as U_ZERO_ERROR.
            UErrorCode status = U_ZERO_ERROR;
            icu::Locale::setDefault(in_locale, status);
        }
        // Runs on each way out of the scope, also when an ASSERT returns early. The default locale
        // belongs to the whole process, so tests that run later would otherwise work under the
        // changed one.
        ~DefaultLocale()
        {
            UErrorCode status = U_ZERO_ERROR;
            icu::Locale::setDefault(m_saved, status);
        }

    private:
        // A copy and not a reference, so that it does not depend on what setDefault() does to the
        // current default.
        icu::Locale m_saved;
    };

    // The words are chosen to hold an i: minute, sql_tsi_minute, integer, sql_timestamp.
    // Upper-cased by the Turkish rule they would get a dotted capital and miss their entries, so
    // the matching must follow a rule that does not depend on the default locale.
    TEST_F(ConversionFnMetadataTest, KeywordsAndTypeNamesMatchUnderATurkishLocale)
    {
        // The object needs a name: an unnamed temporary would restore the old locale at the end of
        // this statement.
        const DefaultLocale turkish(icu::Locale("tr", "TR"));
        // The locale's own rule upper-cases i to a dotted capital, which no keyword holds.
        talvo_wstring sample(L"minute");
        // Makes sure that the Turkish rule is in force. Without it the checks below could pass and
        // prove nothing, so the test stops here if the locale did not take effect.
        ASSERT_NE(talvo_wstring(L"MINUTE"), sample.ToUpper());

        EXPECT_TRUE(ValidateIntervalType(talvo_wstring(L"sql_tsi_minute")));
        EXPECT_TRUE(ValidateIntervalType(talvo_wstring(L"Sql_Tsi_Quarter")));
        EXPECT_FALSE(ValidateIntervalType(talvo_wstring(L"SQL_TSI_CENTURY")));
        // An empty keyword is refused like an unknown one.
        EXPECT_FALSE(ValidateIntervalType(talvo_wstring()));

        Made extract;
        Make(SE_FN_EXTRACT, "EXTRACT", {Text(L"minute"), Col({SQL_TYPE_TIMESTAMP})}, extract);
        // A minute is a whole number, hence SQL_INTEGER; it is SECOND, with its fraction, that
        // gives SQL_NUMERIC.
        EXPECT_EQ("SQL_INTEGER", Describe(*extract.m_type));
        Made add;
        Make(SE_FN_TIMESTAMPADD, "TIMESTAMPADD", {Text(L"sql_tsi_minute"), Number(L"1"), Col({SQL_TYPE_TIMESTAMP})}, add);
        EXPECT_EQ(SQL_TYPE_TIMESTAMP, add.m_type->GetSqlType());
        Made cast;
        Make(SE_FN_CAST, "CAST", {Col({SQL_VARCHAR, 5}), TypeName(L"integer")}, cast);
        EXPECT_EQ("SQL_INTEGER", Describe(*cast.m_type));
        Made convert;
        Make(SE_FN_CONVERT, "CONVERT", {Col({SQL_VARCHAR, 5}), TypeName(L"sql_timestamp")}, convert);
        // The ODBC name sql_timestamp yields the type SQL_TYPE_TIMESTAMP, the same type that CAST
        // gives for TIMESTAMP.
        EXPECT_EQ(SQL_TYPE_TIMESTAMP, convert.m_type->GetSqlType());
    }
}
