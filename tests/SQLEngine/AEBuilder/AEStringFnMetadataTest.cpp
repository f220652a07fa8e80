// The string functions' result types, column metadata and expected argument types, and the
// string type that every function family describes text with.

#include "FnMetadataTestSupport.h"

#include "SQLEngine/AETree/AEScalarFnMetadataUtils.h"
#include "Support/PlatformAbstraction/EncodingType.h"

#include <sqlext.h>

using namespace FnMetadataTest;

namespace
{
    const long long LARGEST = 2147483647;

    TEST(CreateStringMetadataTest, VaryingUpTo4097AndWideTextOrTextOfOtherTypes)
    {
        TalvoTest::InstallEngineTypes();
        struct Case
        {
            talvo_int16 sqlType;
            talvo_uint64 length;
            const char* expected;
        } const cases[] = {
            {SQL_CHAR, 4097, "SQL_VARCHAR(4097)"},
            {SQL_VARCHAR, 4098, "SQL_LONGVARCHAR(4098)"},
            {SQL_LONGVARCHAR, 0, "SQL_VARCHAR(0)"},
            {SQL_WCHAR, 10, "SQL_WVARCHAR(10)"},
            {SQL_WLONGVARCHAR, 4098, "SQL_WLONGVARCHAR(4098)"},
            {SQL_INTEGER, 0, "SQL_WVARCHAR(256)"},
            // The long type still follows the length given, whatever the text's length.
            {SQL_BINARY, 5000, "SQL_WLONGVARCHAR(256)"},
            {SQL_TYPE_DATE, 4097, "SQL_WVARCHAR(256)"},
            {12345, 1, "SQL_WVARCHAR(256)"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.sqlType) + "/" + std::to_string(c.length));
            const AutoPtr<SqlTypeMetadata> type = CreateStringMetadata(c.sqlType, c.length);
            EXPECT_EQ(c.expected, Describe(*type));
        }
        EXPECT_EQ(Support::ENC_UTF16_LE, CreateStringMetadata(SQL_WCHAR, 10)->GetEncoding());
        EXPECT_EQ(Support::ENC_UTF16_LE, CreateStringMetadata(SQL_WVARCHAR, 5000)->GetEncoding());
        Support::Platform::UninitializePlatform();
    }

    class StringFnMetadataTest : public FnMetadataTestBase
    {
    };

    // How a case's column metadata must come out: none, a copy of the first argument's (named "c"
    // or "n"), a fresh one, or one merged from two arguments of which the first is nullable.
    struct Case
    {
        const char* call;
        SEScalarFnID id;
        const char* name;
        std::function<std::vector<Arg>()> args;
        const char* result;
        const char* expected;
        const char* column;
    };

    void CheckColumn(const Case& in_case, const Made& in_made)
    {
        const std::string column = in_case.column;
        if ("none" == column)
        {
            EXPECT_TRUE(in_made.m_column.IsNull());
            return;
        }
        ASSERT_FALSE(in_made.m_column.IsNull());
        if ("fresh" == column)
        {
            EXPECT_TRUE(in_made.m_column->m_name.IsNull() || (0 == in_made.m_column->m_name.GetLength()));
            EXPECT_EQ(0, in_made.m_column->m_collatingCoercibility);
        }
        else if ("merged" == column)
        {
            EXPECT_EQ(DSI::DSI_NULLABLE, in_made.m_column->m_nullable);
        }
        else
        {
            EXPECT_EQ(column, "copy " + TextOf(in_made.m_column->m_name));
        }
    }

    TEST_F(StringFnMetadataTest, ResultColumnAndExpectedArgumentsPerFamily)
    {
        const TypeSpec varchar40{SQL_VARCHAR, 40};
        const TypeSpec varchar10{SQL_VARCHAR, 10};
        const TypeSpec integer{SQL_INTEGER};
        const auto intLit = [] { return Lit(PS_LITERAL_USINT, L"3"); };
        const Case cases[] = {
            {"ASCII(c)", SE_FN_ASCII, "ASCII", [=] { return std::vector<Arg>{Col(varchar40)}; }, "SQL_INTEGER",
             "SQL_VARCHAR(40)", "none"},
            {"LENGTH(?)", SE_FN_LENGTH, "LENGTH", [] { return std::vector<Arg>{Param()}; }, "SQL_INTEGER",
             "SQL_VARCHAR(255)", "none"},
            {"LENGTH(wide)", SE_FN_LENGTH, "LENGTH", [] { return std::vector<Arg>{Col({SQL_WCHAR, 7})}; },
             "SQL_INTEGER", "SQL_WVARCHAR(7)", "none"},
            {"UCASE(c)", SE_FN_UCASE, "ucase", [=] { return std::vector<Arg>{Col(varchar40)}; }, "SQL_VARCHAR(40)",
             "SQL_VARCHAR(40)", "copy c"},
            {"UPPER(int)", SE_FN_UPPER, "Upper", [=] { return std::vector<Arg>{Col(integer)}; }, "SQL_WVARCHAR(256)",
             "SQL_WVARCHAR(256)", "copy c"},
            {"LCASE(c)", SE_FN_LCASE, "LCASE", [=] { return std::vector<Arg>{Col(varchar40)}; }, "SQL_VARCHAR(40)",
             "SQL_VARCHAR(256)", "copy c"},
            {"LOWER(?)", SE_FN_LOWER, "lower", [] { return std::vector<Arg>{Param()}; }, "SQL_VARCHAR(255)",
             "SQL_VARCHAR(255)", "fresh"},
            // An INTEGER's display size is 11, and a number reads as wide text.
            {"LCASE(int)", SE_FN_LCASE, "LCASE", [=] { return std::vector<Arg>{Col(integer)}; }, "SQL_WVARCHAR(256)",
             "SQL_WVARCHAR(256)", "copy c"},
            {"LTRIM(?)", SE_FN_LTRIM, "LTRIM", [] { return std::vector<Arg>{Param()}; }, "SQL_VARCHAR(255)",
             "SQL_VARCHAR(255)", "fresh"},
            {"RTRIM(-n)", SE_FN_RTRIM, "RTRIM", [=] { return std::vector<Arg>{Neg(Col(varchar10, "n"))}; },
             "SQL_VARCHAR(10)", "SQL_VARCHAR(10)", "copy n"},
            {"LEFT(?, 3)", SE_FN_LEFT, "LEFT", [=] { return std::vector<Arg>{Param(), intLit()}; }, "SQL_VARCHAR(255)",
             "SQL_VARCHAR(255) SQL_INTEGER", "copy "},
            {"RIGHT(c, 3)", SE_FN_RIGHT, "RIGHT", [=] { return std::vector<Arg>{Col(varchar40), intLit()}; },
             "SQL_VARCHAR(40)", "SQL_VARCHAR(40) SQL_INTEGER", "copy c"},
            {"SUBSTRING(c, 1)", SE_FN_SUBSTRING2, "SUBSTRING", [=] { return std::vector<Arg>{Col(varchar40), intLit()}; },
             "SQL_VARCHAR(40)", "SQL_VARCHAR(40) SQL_INTEGER", "copy c"},
            // A literal length shorter than the operand's types the result.
            {"SUBSTRING(c, 3, 3)", SE_FN_SUBSTRING3, "SUBSTRING",
             [=] { return std::vector<Arg>{Col({SQL_WVARCHAR, 9}), intLit(), intLit()}; }, "SQL_WVARCHAR(3)",
             "SQL_WVARCHAR(9) SQL_INTEGER SQL_INTEGER", "copy c"},
            {"SUBSTRING(c7000, 3, 20)", SE_FN_SUBSTRING3, "SUBSTRING",
             [=] { return std::vector<Arg>{Col({SQL_VARCHAR, 7000}), intLit(), Lit(PS_LITERAL_USINT, L"20")}; },
             "SQL_VARCHAR(20)", "SQL_LONGVARCHAR(7000) SQL_INTEGER SQL_INTEGER", "copy c"},
            {"SUBSTRING(c, 3, 9)", SE_FN_SUBSTRING3, "SUBSTRING",
             [=] { return std::vector<Arg>{Col({SQL_WVARCHAR, 9}), intLit(), Lit(PS_LITERAL_USINT, L"9")}; },
             "SQL_WVARCHAR(9)", "SQL_WVARCHAR(9) SQL_INTEGER SQL_INTEGER", "copy c"},
            {"SUBSTRING(c, 3, 0)", SE_FN_SUBSTRING3, "SUBSTRING",
             [=] { return std::vector<Arg>{Col({SQL_WVARCHAR, 9}), intLit(), Lit(PS_LITERAL_USINT, L"0")}; },
             "SQL_WVARCHAR(1)", "SQL_WVARCHAR(9) SQL_INTEGER SQL_INTEGER", "copy c"},
            {"SUBSTRING(c, 3, ?)", SE_FN_SUBSTRING3, "SUBSTRING",
             [=] { return std::vector<Arg>{Col({SQL_WVARCHAR, 9}), intLit(), Param()}; }, "SQL_WVARCHAR(9)",
             "SQL_WVARCHAR(9) SQL_INTEGER SQL_INTEGER", "copy c"},
            {"SOUNDEX(int)", SE_FN_SOUNDEX, "SOUNDEX", [=] { return std::vector<Arg>{Col(integer)}; }, "SQL_VARCHAR(4)",
             "SQL_WVARCHAR(256)", "copy c"},
            {"REPEAT(c, 3)", SE_FN_REPEAT, "REPEAT",
             [=] { return std::vector<Arg>{Col(varchar10), Lit(PS_LITERAL_USINT, L"3")}; }, "SQL_VARCHAR(30)",
             "SQL_VARCHAR(10) SQL_INTEGER", "copy c"},
            {"REPEAT(c, 0)", SE_FN_REPEAT, "REPEAT",
             [=] { return std::vector<Arg>{Col(varchar10), Lit(PS_LITERAL_USINT, L"0")}; }, "SQL_VARCHAR(1)",
             "SQL_VARCHAR(10) SQL_INTEGER", "copy c"},
            {"REPEAT(c4096, 3)", SE_FN_REPEAT, "REPEAT",
             [=] { return std::vector<Arg>{Col({SQL_VARCHAR, 4096}), Lit(PS_LITERAL_USINT, L"3")}; },
             "SQL_LONGVARCHAR(12288)", "SQL_VARCHAR(4096) SQL_INTEGER", "copy c"},
            {"REPEAT(c5000, 99999999999)", SE_FN_REPEAT, "REPEAT",
             [=] { return std::vector<Arg>{Col({SQL_VARCHAR, 5000}), Lit(PS_LITERAL_USINT, L"99999999999")}; },
             "SQL_LONGVARCHAR(2147483647)", "SQL_LONGVARCHAR(5000) SQL_INTEGER", "copy c"},
            {"REPEAT(c, int)", SE_FN_REPEAT, "REPEAT", [=] { return std::vector<Arg>{Col(varchar10), Col(integer)}; },
             "SQL_LONGVARCHAR(2147483647)", "SQL_VARCHAR(10) SQL_INTEGER", "copy c"},
            {"REPEAT(?, 3)", SE_FN_REPEAT, "REPEAT",
             [=] { return std::vector<Arg>{Param(), Lit(PS_LITERAL_USINT, L"3")}; }, "SQL_LONGVARCHAR(2147483647)",
             "SQL_VARCHAR(255) SQL_INTEGER", "copy "},
            {"CONCAT(3000, 1096)", SE_FN_CONCAT, "CONCAT",
             [] { return std::vector<Arg>{Col({SQL_VARCHAR, 3000}, "n", DSI::DSI_NULLABLE), Col({SQL_VARCHAR, 1096})}; },
             "SQL_VARCHAR(4096)", "SQL_VARCHAR(3000) SQL_VARCHAR(1096)", "merged"},
            {"CONCAT(3000, 1097)", SE_FN_CONCAT, "CONCAT",
             [] { return std::vector<Arg>{Col({SQL_VARCHAR, 3000}, "n", DSI::DSI_NULLABLE), Col({SQL_VARCHAR, 1097})}; },
             "SQL_VARCHAR(4097)", "SQL_VARCHAR(3000) SQL_VARCHAR(1097)", "merged"},
            {"CONCAT(3000, 1098)", SE_FN_CONCAT, "CONCAT",
             [] { return std::vector<Arg>{Col({SQL_VARCHAR, 3000}, "n", DSI::DSI_NULLABLE), Col({SQL_VARCHAR, 1098})}; },
             "SQL_LONGVARCHAR(4098)", "SQL_VARCHAR(3000) SQL_VARCHAR(1098)", "merged"},
            {"CONCAT(narrow, wide)", SE_FN_CONCAT, "CONCAT",
             [=] { return std::vector<Arg>{Col(varchar10, "n", DSI::DSI_NULLABLE), Col({SQL_WVARCHAR, 10})}; },
             "SQL_WVARCHAR(20)", "SQL_WVARCHAR(10) SQL_WVARCHAR(10)", "merged"},
            {"CONCAT(int, c5)", SE_FN_CONCAT, "CONCAT",
             [=] { return std::vector<Arg>{Col(integer, "n", DSI::DSI_NULLABLE), Col({SQL_VARCHAR, 5})}; },
             "SQL_VARCHAR(16)", "SQL_VARCHAR(11) SQL_VARCHAR(5)", "merged"},
            {"CONCAT(largest, largest)", SE_FN_CONCAT, "CONCAT",
             [] {
                 return std::vector<Arg>{Col({SQL_VARCHAR, LARGEST}, "n", DSI::DSI_NULLABLE), Col({SQL_VARCHAR, LARGEST})};
             },
             "SQL_LONGVARCHAR(2147483647)", "SQL_LONGVARCHAR(2147483647) SQL_LONGVARCHAR(2147483647)", "merged"},
            {"INSERT(c10, 1, 2, c7)", SE_FN_INSERT, "INSERT",
             [=] {
                 return std::vector<Arg>{Col(varchar10, "n", DSI::DSI_NULLABLE), intLit(), intLit(), Col({SQL_VARCHAR, 7})};
             },
             "SQL_VARCHAR(17)", "SQL_VARCHAR(10) SQL_INTEGER SQL_INTEGER SQL_VARCHAR(7)", "merged"},
            // A plain sum of the two lengths would pass the largest result length.
            {"INSERT(largest, 1, 2, largest)", SE_FN_INSERT, "INSERT",
             [=] {
                 return std::vector<Arg>{Col({SQL_VARCHAR, LARGEST}, "n", DSI::DSI_NULLABLE), intLit(), intLit(),
                                         Col({SQL_VARCHAR, LARGEST})};
             },
             "SQL_LONGVARCHAR(2147483647)",
             "SQL_LONGVARCHAR(2147483647) SQL_INTEGER SQL_INTEGER SQL_LONGVARCHAR(2147483647)", "merged"},
            // A parameter's own type, which it takes from the literal beside it, is the common type.
            {"INSERT(?, 1, 2, c7)", SE_FN_INSERT, "INSERT",
             [=] { return std::vector<Arg>{Param(), intLit(), intLit(), Col({SQL_VARCHAR, 7}, "n", DSI::DSI_NULLABLE)}; },
             "SQL_WVARCHAR(256)", "SQL_WVARCHAR(256) SQL_INTEGER SQL_INTEGER SQL_WVARCHAR(256)", "merged"},
            {"REPLACE(c100, c100, c100)", SE_FN_REPLACE, "REPLACE",
             [] {
                 return std::vector<Arg>{Col({SQL_VARCHAR, 100}, "n", DSI::DSI_NULLABLE), Col({SQL_VARCHAR, 100}),
                                         Col({SQL_VARCHAR, 100})};
             },
             "SQL_VARCHAR(4096)", "SQL_VARCHAR(100) SQL_VARCHAR(100) SQL_VARCHAR(100)", "merged"},
            {"REPLACE(c5000, c100, c100)", SE_FN_REPLACE, "REPLACE",
             [] {
                 return std::vector<Arg>{Col({SQL_VARCHAR, 5000}, "n", DSI::DSI_NULLABLE), Col({SQL_VARCHAR, 100}),
                                         Col({SQL_VARCHAR, 100})};
             },
             "SQL_LONGVARCHAR(2147483647)", "SQL_LONGVARCHAR(5000) SQL_VARCHAR(100) SQL_VARCHAR(100)", "merged"},
            {"REPLACE(c, w, c)", SE_FN_REPLACE, "REPLACE",
             [] {
                 return std::vector<Arg>{Col({SQL_VARCHAR, 10}, "n", DSI::DSI_NULLABLE), Col({SQL_WVARCHAR, 5}),
                                         Col({SQL_VARCHAR, 3})};
             },
             "SQL_WVARCHAR(4096)", "SQL_WVARCHAR(10) SQL_WVARCHAR(5) SQL_WVARCHAR(3)", "merged"},
            {"CONCAT(NULL, c5)", SE_FN_CONCAT, "CONCAT",
             [] { return std::vector<Arg>{Null(), Col({SQL_VARCHAR, 5}, "n", DSI::DSI_NULLABLE)}; }, "SQL_WVARCHAR(6)",
             "SQL_WVARCHAR(1) SQL_WVARCHAR(5)", "merged"},
            {"UCASE(NULL)", SE_FN_UCASE, "UCASE", [] { return std::vector<Arg>{Null()}; }, "SQL_WVARCHAR(1)",
             "SQL_WVARCHAR(1)", "copy "},
            {"LOCATE(char1, c20)", SE_FN_LOCATE2, "LOCATE",
             [] { return std::vector<Arg>{Col({SQL_CHAR, 1}), Col({SQL_VARCHAR, 20})}; }, "SQL_INTEGER",
             "SQL_VARCHAR(1) SQL_VARCHAR(20)", "none"},
            // The table combines INTEGER and VARCHAR into INTEGER, which reads as wide text.
            {"LOCATE(int, c20)", SE_FN_LOCATE2, "LOCATE",
             [=] { return std::vector<Arg>{Col(integer), Col({SQL_VARCHAR, 20})}; }, "SQL_INTEGER",
             "SQL_WVARCHAR(256) SQL_WVARCHAR(256)", "none"},
            {"LOCATE(?, c20, 2)", SE_FN_LOCATE3, "LOCATE",
             [=] { return std::vector<Arg>{Param(), Col({SQL_VARCHAR, 20}), intLit()}; }, "SQL_INTEGER",
             "SQL_VARCHAR(255) SQL_VARCHAR(20) SQL_INTEGER", "none"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.call);
            Made made;
            Make(c.id, c.name, c.args(), made);
            ASSERT_FALSE(made.m_type.IsNull());
            EXPECT_EQ(c.result, Describe(*made.m_type));
            EXPECT_EQ(c.expected, DescribeArgs(made.m_args));
            CheckColumn(c, made);
        }
    }

    TEST_F(StringFnMetadataTest, CountsAreCheckedFirstAndNamedAsTheFamilySays)
    {
        const auto one = [] { return std::vector<Arg>{Col({SQL_VARCHAR, 5})}; };
        const auto two = [] { return std::vector<Arg>{Col({SQL_VARCHAR, 5}), Col({SQL_VARCHAR, 5})}; };
        struct CountCase
        {
            SEScalarFnID id;
            const char* name;
            std::function<std::vector<Arg>()> args;
            const char* error;
        } const cases[] = {
            {SE_FN_ASCII, "ASCII", two, "InvalidScalarFnArgCount ASCII"},
            {SE_FN_LENGTH, "length", two, "InvalidScalarFnArgCount LENGTH"},
            // LCASE, LOWER, UCASE and UPPER name the function as written.
            {SE_FN_LOWER, "Lower", two, "InvalidScalarFnArgCount Lower"},
            {SE_FN_UCASE, "ucase", two, "InvalidScalarFnArgCount ucase"},
            {SE_FN_LTRIM, "LTRIM", two, "InvalidScalarFnArgCount LTRIM"},
            {SE_FN_RTRIM, "RTRIM", two, "InvalidScalarFnArgCount RTRIM"},
            {SE_FN_SOUNDEX, "SOUNDEX", two, "InvalidScalarFnArgCount SOUNDEX"},
            {SE_FN_LEFT, "LEFT", one, "InvalidScalarFnArgCount LEFT"},
            {SE_FN_RIGHT, "RIGHT", one, "InvalidScalarFnArgCount RIGHT"},
            {SE_FN_SUBSTRING2, "SUBSTRING", one, "InvalidScalarFnArgCount SUBSTRING"},
            {SE_FN_SUBSTRING3, "SUBSTRING", two, "InvalidScalarFnArgCount SUBSTRING"},
            {SE_FN_REPEAT, "REPEAT", one, "InvalidScalarFnArgCount REPEAT"},
            {SE_FN_CONCAT, "CONCAT", one, "InvalidScalarFnArgCount CONCAT"},
            {SE_FN_INSERT, "INSERT", two, "InvalidScalarFnArgCount INSERT"},
            {SE_FN_REPLACE, "REPLACE", two, "InvalidScalarFnArgCount REPLACE"},
            {SE_FN_LOCATE2, "LOCATE", one, "InvalidScalarFnArgCount LOCATE"},
            {SE_FN_LOCATE3, "LOCATE", two, "InvalidScalarFnArgCount LOCATE"},
        };
        for (const CountCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.error, MakeRaised(c.id, c.name, c.args()));
        }
        // Two types the table does not combine.
        EXPECT_EQ("IncompatibleBinaryOperandTypes SQL_BINARY SQL_BINARY boolean operation",
                  MakeRaised(SE_FN_LOCATE2, "LOCATE", {Col({SQL_BINARY, 5}), Col({SQL_BINARY, 5})}));
        EXPECT_EQ("IncompatibleBinaryOperandTypes SQL_BINARY SQL_BINARY boolean operation",
                  MakeRaised(SE_FN_INSERT, "INSERT",
                             {Col({SQL_BINARY, 5}), Lit(PS_LITERAL_USINT, L"1"), Lit(PS_LITERAL_USINT, L"1"),
                              Col({SQL_BINARY, 5})}));
    }

    TEST_F(StringFnMetadataTest, TheDataEnginesCommonTypeAndColumnMergeComeFirst)
    {
        Handler().m_answers = {SQL_WVARCHAR};
        {
            SCOPED_TRACE("LOCATE");
            Made made;
            Make(SE_FN_LOCATE2, "LOCATE", {Col({SQL_CHAR, 3}), Col({SQL_VARCHAR, 20})}, made);
            EXPECT_EQ("SQL_WVARCHAR(3) SQL_WVARCHAR(20)", DescribeArgs(made.m_args));
        }
        Handler().m_answers = {SQL_WVARCHAR};
        {
            SCOPED_TRACE("CONCAT");
            Made made;
            Make(SE_FN_CONCAT, "CONCAT", {Col({SQL_VARCHAR, 3}), Col({SQL_VARCHAR, 5})}, made);
            EXPECT_EQ("SQL_WVARCHAR(8)", Describe(*made.m_type));
            EXPECT_EQ("SQL_WVARCHAR(3) SQL_WVARCHAR(5)", DescribeArgs(made.m_args));
            EXPECT_EQ("handled", TextOf(made.m_column->m_label));
        }
        Handler().m_answers = {SQL_CHAR};
        {
            SCOPED_TRACE("INSERT");
            Made made;
            Make(SE_FN_INSERT, "INSERT",
                 {Col({SQL_WVARCHAR, 3}), Lit(PS_LITERAL_USINT, L"1"), Lit(PS_LITERAL_USINT, L"1"), Col({SQL_WVARCHAR, 5})},
                 made);
            EXPECT_EQ("SQL_VARCHAR(8)", Describe(*made.m_type));
            EXPECT_EQ("handled", TextOf(made.m_column->m_label));
        }
        // REPLACE asks twice: the first two arguments, then that answer with the third.
        Handler().m_answers = {SQL_WVARCHAR, SQL_CHAR};
        {
            SCOPED_TRACE("REPLACE, both answered");
            Made made;
            const int columnCalls = Handler().m_columnCalls;
            Make(SE_FN_REPLACE, "REPLACE", {Col({SQL_VARCHAR, 10}), Col({SQL_VARCHAR, 4}), Col({SQL_VARCHAR, 6})}, made);
            EXPECT_EQ("SQL_VARCHAR(4096)", Describe(*made.m_type));
            EXPECT_EQ("SQL_VARCHAR(10) SQL_VARCHAR(4) SQL_VARCHAR(6)", DescribeArgs(made.m_args));
            EXPECT_EQ(columnCalls + 1, Handler().m_columnCalls);
        }
        // No answer for the third argument: the table combines the first answer with it.
        Handler().m_answers = {SQL_WVARCHAR, 0};
        {
            SCOPED_TRACE("REPLACE, second unanswered");
            Made made;
            Make(SE_FN_REPLACE, "REPLACE", {Col({SQL_VARCHAR, 10}), Col({SQL_VARCHAR, 4}), Col({SQL_VARCHAR, 6})}, made);
            EXPECT_EQ("SQL_WVARCHAR(4096)", Describe(*made.m_type));
            EXPECT_EQ("SQL_WVARCHAR(10) SQL_WVARCHAR(4) SQL_WVARCHAR(6)", DescribeArgs(made.m_args));
            EXPECT_EQ("handled", TextOf(made.m_column->m_label));
        }
        EXPECT_TRUE(Handler().m_answers.empty());
    }
}
