// Function calls built from parsed statements: the function-name table in every letter case and
// under a Turkish default locale, the data engine's own functions before the built-in ones, the
// checks of CAST and CONVERT attributes, and the errors raised before the function rules.

#include "SQLEngine/AEBuilder/BuilderTestSupport.h"
#include "SQLEngine/AEBuilder/ValueShape.h"
#include "SQLEngine/AETree/Value/FunctionTestSupport.h"

#include "SQLEngine/AEBuilder/Value/AEScalarOrAggrFnBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/Value/AECastFn.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace RelationalTest
{
namespace
{
    typedef std::vector<ColumnSpec> FnColumns;
    using FunctionTest::TestAggregateFunction;
    using FunctionTest::TestScalarFunction;

    // Offers the scalar functions and aggregates named in m_scalars and m_aggregates (by the
    // name as written, for the argument counts given) and records every question.
    class FunctionEngine : public TableEngine
    {
    public:
        using TableEngine::TableEngine;

        // Scalar lookup matches the exact spelling and the exact argument count, and a null
        // pointer is the answer for anything else. With m_scalars holding {"abs", 1}, a call
        // abs(b, 1) is recorded as "scalar abs/2" and gets null, which leaves the call to the
        // built-in rules.
        SharedPtr<DSIExtScalarFunction> OpenScalarFunction(const talvo_wstring& in_name, size_t in_count) override
        {
            // Recorded before the lookup, so refused questions show up in m_asked as well as
            // answered ones.
            m_asked.push_back("scalar " + TextOf(in_name) + "/" + std::to_string(in_count));
            const auto found = m_scalars.find(TextOf(in_name));
            if ((m_scalars.end() == found) || (found->second != in_count))
            {
                return SharedPtr<DSIExtScalarFunction>();
            }
            // The raw pointer is only a way for a test to look into the function later. The
            // SharedPtr returned on the next line is the owner, so the pointer is good only while
            // some SharedPtr still holds the function.
            m_lastScalar = new TestScalarFunction(found->first.c_str(), {{SQL_DOUBLE}}, {SQL_DOUBLE});
            return SharedPtr<DSIExtScalarFunction>(m_lastScalar);
        }

        // Aggregates are matched by name alone. The quantifier and the count are recorded but do
        // not decide, so a test that cares about them has to compare m_asked.
        SharedPtr<DSIExtAggregateFunction> OpenAggregateFunction(const talvo_wstring& in_name,
                                                                 SESetQuantifier in_quantifier,
                                                                 size_t in_count) override
        {
            // DISTINCT is the one quantifier that leaves a trace: MYAGG(DISTINCT b) gives
            // "aggregate MYAGG DISTINCT/1", while MYAGG(ALL b) and MYAGG(b) both give "aggregate
            // MYAGG/1".
            m_asked.push_back("aggregate " + TextOf(in_name) + (SE_SQ_DISTINCT == in_quantifier ? " DISTINCT/" : "/") +
                              std::to_string(in_count));
            if (0 == m_aggregates.count(TextOf(in_name)))
            {
                return SharedPtr<DSIExtAggregateFunction>();
            }
            // The name is taken from the set's own string, which outlives this statement, and not
            // from a temporary that would be gone at its end.
            m_lastAggregate = new TestAggregateFunction(m_aggregates.find(TextOf(in_name))->c_str(), in_quantifier,
                                                        {SQL_BIGINT});
            return SharedPtr<DSIExtAggregateFunction>(m_lastAggregate);
        }

        // Maps a name, in the case the SQL will use, to the single argument count accepted for it.
        // Fill it before building, because the lookup happens during the build.
        std::map<std::string, size_t> m_scalars;
        std::set<std::string> m_aggregates;
        // Questions in the order they were put. The engine never empties the list, so a test that
        // compares it call by call must clear it first.
        std::vector<std::string> m_asked;
        // Not owned. Null until a scalar function has been handed out, then replaced by each later
        // one, so read it before building the next call.
        TestScalarFunction* m_lastScalar = nullptr;
        TestAggregateFunction* m_lastAggregate = nullptr;
    };

    // Tests hand Value an expression as text. It is parsed inside a small SELECT, the select
    // item's node goes to AEValueExprBuilder with m_scope, and the scope leads to the tables and
    // to m_functions, which notes what it was asked. The result stays in m_built for closer checks
    // and comes back as one line of text to compare. GoogleTest makes a new fixture for each test,
    // so clauses, engine functions and questions do not carry over.
    class AEScalarOrAggrFnBuilderTest : public BuilderTest
    {
    protected:
        void SetUp() override
        {
            m_scope = AEQueryScope::CreateQueryScope(m_functions);
            // Value builds a single select item and never the FROM clause, so the columns an
            // expression names have to come from tables added here.
            m_scope->AddTableSymbol(&m_t);
            // The only column of u is x, a name t does not have, so having both tables in scope
            // makes no column name ambiguous.
            m_scope->AddTableSymbol(&m_u);
            // The clause decides whether an aggregate is allowed: MYAGG is accepted here but
            // refused with "AggrFunctionInWhere" once a test switches to AE_QS_WHERE.
            m_scope->SetCurrentClause(AE_QS_SELECT_LIST);
        }

        // The shape of in_value built in the select list of "SELECT in_value FROM t", or the
        // refusal.
        std::string Value(const std::string& in_value)
        {
            // The parse tree goes into m_roots and not into a local, so its nodes stay alive until
            // the end of the test, whatever still refers to them after the build.
            m_roots.emplace_back(
                PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide("SELECT " + in_value + " FROM t"), false));
            PSParseNode* item = FindNode(m_roots.back()->GetRootNode(), PS_NT_DERIVED_COLUMN);
            // An ASSERT macro returns without a value and so cannot be used in a function that
            // returns a string, hence EXPECT.
            EXPECT_NE(nullptr, item) << in_value;
            std::string shape;
            const std::string refusal = BuilderRefusal([&] {
                AEValueExprBuilder builder(m_scope);
                // When Build throws, this assignment does not take place and m_built still holds
                // the node of the previous successful call. Check the returned text before reading
                // m_built, or reset it between calls.
                m_built = builder.Build(item->GetChild(0));
                shape = ValueShape(*m_built);
            });
            // An empty refusal means the build succeeded. Shapes and refusals share one return
            // value so that a table of cases can mix both in its expected column.
            return refusal.empty() ? shape : refusal;
        }

        // Members are destroyed in reverse order, so the engine and the two tables, declared
        // before m_scope and m_built, outlive the scope that was given their addresses and the
        // nodes built from it. Keep this order when adding members.
        FunctionEngine m_functions{&m_statement};
        // One column for each kind of argument the cases need: b for arithmetic, c for text, d for
        // dates. That d has no time part is what makes EXTRACT(HOUR FROM d) a refusal.
        ColumnTable m_t{"t", FnColumns{{"a", SQL_INTEGER}, {"b", SQL_INTEGER}, {"c", SQL_VARCHAR, 20}, {"d", SQL_TYPE_DATE}}};
        ColumnTable m_u{"u", FnColumns{{"x", SQL_DOUBLE}}};
        SharedPtr<AEQueryScope> m_scope;
        SharedPtr<AEValueExpr> m_built;
        std::vector<std::unique_ptr<PSRootParseNode>> m_roots;
    };

    // The 78 names with an argument count each; the identifiers are the table's values, written
    // out here rather than taken from the enumeration.
    struct NamedFunction
    {
        // Written in upper case, which Mixed depends on: it lowers every second letter and leaves
        // the others as they are.
        const char* name;
        // Part of the lookup for names with two entries: LOCATE is 7 with two arguments and 8 with
        // three.
        unsigned long count;
        int id;
    };
    // The identifiers run from 0 to 77 in row order, and 78, one past the last, is what the lookup
    // gives for an unknown name. LOCATE, SUBSTRING, CURRENT_TIME, CURRENT_TIMESTAMP and RAND have
    // two rows each, told apart by count. SUBSTRING lists its three-argument form first, as 16,
    // and the two-argument form as 17.
    const NamedFunction NAMED_FUNCTIONS[] = {
        {"ASCII", 1, 0}, {"CHAR", 1, 1}, {"CONCAT", 2, 2}, {"INSERT", 4, 3}, {"LCASE", 1, 4},
        {"LEFT", 2, 5}, {"LENGTH", 1, 6}, {"LOCATE", 2, 7}, {"LOCATE", 3, 8}, {"LTRIM", 1, 9},
        {"REPEAT", 2, 10}, {"REPLACE", 3, 11}, {"RIGHT", 2, 12}, {"RTRIM", 1, 13}, {"SOUNDEX", 1, 14},
        {"SPACE", 1, 15}, {"SUBSTRING", 3, 16}, {"SUBSTRING", 2, 17}, {"UCASE", 1, 18}, {"CURDATE", 0, 19},
        {"CURTIME", 0, 20}, {"CURRENT_DATE", 0, 21}, {"CURRENT_TIME", 0, 22}, {"CURRENT_TIME", 1, 23},
        {"CURRENT_TIMESTAMP", 0, 24}, {"CURRENT_TIMESTAMP", 1, 25}, {"DAYNAME", 1, 26},
        {"DAYOFMONTH", 1, 27}, {"DAYOFWEEK", 1, 28}, {"DAYOFYEAR", 1, 29}, {"EXTRACT", 2, 30},
        {"HOUR", 1, 31}, {"MINUTE", 1, 32}, {"MONTH", 1, 33}, {"MONTHNAME", 1, 34}, {"NOW", 0, 35},
        {"QUARTER", 1, 36}, {"SECOND", 1, 37}, {"TIMESTAMPADD", 3, 38}, {"TIMESTAMPDIFF", 3, 39},
        {"WEEK", 1, 40}, {"WEEK_ISO", 1, 41}, {"YEAR", 1, 42}, {"ABS", 1, 43}, {"ACOS", 1, 44},
        {"ASIN", 1, 45}, {"ATAN", 1, 46}, {"ATAN2", 2, 47}, {"CEILING", 1, 48}, {"COS", 1, 49},
        {"COT", 1, 50}, {"DEGREES", 1, 51}, {"EXP", 1, 52}, {"FLOOR", 1, 53}, {"LOG", 1, 54},
        {"LOG10", 1, 55}, {"MOD", 2, 56}, {"PI", 0, 57}, {"POWER", 2, 58}, {"RADIANS", 1, 59},
        {"RAND", 0, 60}, {"RAND", 1, 61}, {"ROUND", 2, 62}, {"SIGN", 1, 63}, {"SIN", 1, 64},
        {"SQRT", 1, 65}, {"TAN", 1, 66}, {"TRUNCATE", 2, 67}, {"DATABASE", 0, 68}, {"IFNULL", 2, 69},
        {"NULL", 0, 70}, {"USER", 0, 71}, {"CONVERT", 2, 72}, {"CAST", 2, 73}, {"LOWER", 1, 74},
        {"UPPER", 1, 75}, {"CHAR_LENGTH", 1, 76}, {"CHARACTER_LENGTH", 1, 77},
    };

    std::string Lower(std::string in_text)
    {
        for (char& c : in_text)
        {
            // The cast keeps the argument in the range std::tolower accepts, since a negative char
            // would be undefined behaviour. The function follows the C locale and not ICU's
            // default, so DefaultLocale does not change the names the tests produce.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return in_text;
    }

    // Every other letter in lower case: "SuBsTrInG".
    std::string Mixed(std::string in_text)
    {
        // Starts at index 1, so the first letter stays a capital: "PI" becomes "Pi" and "SIN"
        // becomes "SiN".
        for (size_t i = 1; i < in_text.size(); i += 2)
        {
            in_text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(in_text[i])));
        }
        return in_text;
    }

    // Gives the identifier as text, or the error with its parameter when the lookup raises one,
    // such as "InvalidScalarFnArgCount LOCATE". Both outcomes can then be compared as strings, and
    // a failed check prints the error itself.
    std::string IdOf(const std::string& in_name, unsigned long in_count)
    {
        std::string id;
        const std::string refusal = Raised(
            [&] { id = std::to_string(AEScalarOrAggrFnBuilder::GetScalarFnID(talvo_wstring(in_name), in_count)); });
        return refusal.empty() ? id : refusal;
    }

    // Switches ICU's default locale, which the process's own case mapping follows, for a test.
    class DefaultLocale
    {
    public:
        // The old default is copied in the initializer list, before the body replaces it. With the
        // two steps the other way round the destructor would restore the new locale.
        explicit DefaultLocale(const icu::Locale& in_locale) : m_saved(icu::Locale::getDefault())
        {
            // ICU calls do nothing when the status passed in already holds a failure, so it has to
            // start as U_ZERO_ERROR.
            UErrorCode status = U_ZERO_ERROR;
            icu::Locale::setDefault(in_locale, status);
            EXPECT_TRUE(U_SUCCESS(status));
        }
        // Restoring in the destructor covers early exits too, such as a failed ASSERT. The default
        // locale belongs to the whole process, so a Turkish one left behind would reach the tests
        // that run next.
        ~DefaultLocale()
        {
            UErrorCode status = U_ZERO_ERROR;
            icu::Locale::setDefault(m_saved, status);
        }

    private:
        // A copy, not a reference, because the default it was read from is about to change.
        icu::Locale m_saved;
    };

    // Makes 468 lookups: 78 rows, three spellings of each name, and two locales.
    TEST_F(AEScalarOrAggrFnBuilderTest, EveryNameInEveryLetterCaseAndUnderATurkishLocale)
    {
        // Guards the table itself, since a row dropped by accident would otherwise just go
        // untested.
        ASSERT_EQ(78u, sizeof(NAMED_FUNCTIONS) / sizeof(NAMED_FUNCTIONS[0]));
        for (const bool turkish : {false, true})
        {
            // Held by pointer so that the first pass can run without a switch. The object dies at
            // the end of the pass, which puts the old locale back.
            std::unique_ptr<DefaultLocale> locale(turkish ? new DefaultLocale(icu::Locale("tr", "TR")) : nullptr);
            if (turkish)
            {
                // The process's own mapping would dot the capital I and miss the name.
                talvo_wstring sin(L"sin");
                // Proves that the switch took effect: "sin" now becomes S, U+0130, N. Without this
                // check the Turkish pass could succeed while running under the ordinary mapping.
                ASSERT_EQ("S\xC4\xB0N", TextOf(sin.ToUpper()));
            }
            for (const NamedFunction& function : NAMED_FUNCTIONS)
            {
                for (const std::string& name : {std::string(function.name), Lower(function.name), Mixed(function.name)})
                {
                    EXPECT_EQ(std::to_string(function.id), IdOf(name, function.count))
                        << name << " " << function.count << (turkish ? " (Turkish)" : "");
                }
            }
        }
    }

    // A wrong count is an error here only for the five names whose count selects between two
    // identifiers. ABS with no arguments still gives 43, and an unknown name gives 78 without
    // raising anything.
    TEST_F(AEScalarOrAggrFnBuilderTest, CountsOutsideANamesChoicesAndNamesOutsideTheTable)
    {
        const struct
        {
            const char* name;
            unsigned long count;
            const char* expected;
        } cases[] = {
            // The parameter is the table's name, not the name as written.
            {"locate", 1, "InvalidScalarFnArgCount LOCATE"},
            {"Locate", 4, "InvalidScalarFnArgCount LOCATE"},
            {"substring", 1, "InvalidScalarFnArgCount SUBSTRING"},
            {"SUBSTRING", 4, "InvalidScalarFnArgCount SUBSTRING"},
            {"current_time", 2, "InvalidScalarFnArgCount CURRENT_TIME"},
            {"CURRENT_TIMESTAMP", 2, "InvalidScalarFnArgCount CURRENT_TIMESTAMP"},
            {"rand", 2, "InvalidScalarFnArgCount RAND"},
            // Every other name leaves its count to the function rules.
            {"NOW", 1, "35"},
            {"ABS", 0, "43"},
            {"abs", 2, "43"},
            {"", 0, "78"},
            {"nosuch", 1, "78"},
            {" ABS", 1, "78"},
            {"LOCATE2", 2, "78"},
            // A dotted capital I is no I.
            {"S\xC4\xB0N", 1, "78"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, IdOf(c.name, c.count)) << c.name << " " << c.count;
        }
        EXPECT_EQ("78", IdOf(std::string(), 0));
        std::string nullName;
        // IdOf makes its name from a std::string, so a default-constructed talvo_wstring can only
        // be tested by calling the lookup directly. The empty result says that nothing was raised,
        // and the check below says the name counted as unknown.
        EXPECT_EQ("", Raised([&] {
            nullName = std::to_string(AEScalarOrAggrFnBuilder::GetScalarFnID(talvo_wstring(), 0));
        }));
        EXPECT_EQ("78", nullName);
    }

    // Errors of the call itself come before the function rules are asked.
    TEST_F(AEScalarOrAggrFnBuilderTest, ErrorsBeforeTheFunctionRules)
    {
        // The column zz is in neither table, which makes it a probe for order. Where a row expects
        // "ColumnNotFound zz", building the arguments was reached. Where zz is present but another
        // error is expected, as for CAST(zz AS DECIMAL(10.5)), that check came first.
        const struct
        {
            const char* value;
            const char* expected;
        } cases[] = {
            // The count is refused before an argument is built.
            {"{fn SUBSTRING(zz, 1, 2, 3)}", "InvalidScalarFnArgCount SUBSTRING"},
            {"{fn LOCATE('a')}", "InvalidScalarFnArgCount LOCATE"},
            {"{fn rand(1, 2)}", "InvalidScalarFnArgCount RAND"},
            {"CURRENT_TIMESTAMP(1, 2)", "InvalidScalarFnArgCount CURRENT_TIMESTAMP"},
            // An unknown name: its arguments' errors first, then the name as written.
            {"{fn nosuch(zz)}", "ColumnNotFound zz"},
            {"{fn NoSuch(1)}", "InvalidScalarFnName NoSuch"},
            {"nosuch(b, 'x')", "InvalidScalarFnName nosuch"},
            // Lengths, precisions and scales are positive integers, checked before the value.
            {"CAST(zz AS DECIMAL(10.5))", "InvalidTypeParamForCastOrConvert 10.5 CAST"},
            {"CAST(b AS VARCHAR(-1))", "InvalidTypeParamForCastOrConvert -1 CAST"},
            {"CAST(b AS DECIMAL(10, -2))", "InvalidTypeParamForCastOrConvert -2 CAST"},
            {"CAST(b AS DECIMAL(10, 1E2))", "InvalidTypeParamForCastOrConvert 1E2 CAST"},
            {"CAST(b AS DECIMAL(10, 'x'))", "InvalidTypeParamForCastOrConvert 'x' CAST"},
            {"CAST(b AS DECIMAL(+2.5))", "InvalidTypeParamForCastOrConvert +2.5 CAST"},
            {"CAST(b AS VARCHAR(max))", "InvalidTypeParamForCastOrConvert max CAST"},
            // From 2^63 on, the parser reads a number as a decimal.
            {"CAST(b AS VARCHAR(18446744073709551616))",
             "InvalidTypeParamForCastOrConvert 18446744073709551616 CAST"},
            {"CAST(b AS VARCHAR(+9223372036854775808))", "InvalidTypeParamForCastOrConvert +9223372036854775808 CAST"},
            {"CAST(zz AS VARCHAR(9223372036854775807))", "ColumnNotFound zz"},
            {"{fn CONVERT(b, SQL_DECIMAL(10.5))}", "InvalidTypeParamForCastOrConvert 10.5 CONVERT"},
            {"{fn CONVERT(b, SQL_VARCHAR(n))}", "InvalidTypeParamForCastOrConvert n CONVERT"},
            {"{fn CONVERT(b, SQL_DECIMAL(10, -1))}", "InvalidTypeParamForCastOrConvert -1 CONVERT"},
            // A unary plus passes; the value's own error follows.
            {"CAST(zz AS VARCHAR(+10))", "ColumnNotFound zz"},
            {"CAST(zz AS DECIMAL(10, 2) FORMAT 'x')", "ColumnNotFound zz"},
        };
        // The recorded questions are deliberately left to pile up over all rows, because the
        // search after the loop looks for one that the row "{fn NoSuch(1)}" caused.
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Value(c.value)) << c.value;
        }
        // None of them reached an engine function of that name without asking the engine first.
        EXPECT_NE(m_functions.m_asked.end(),
                  std::find(m_functions.m_asked.begin(), m_functions.m_asked.end(), "scalar NoSuch/1"));
    }

    // Built-in calls through the function rules: the node keeps the name as written, the
    // identifier, the result type and one expected type per argument.
    TEST_F(AEScalarOrAggrFnBuilderTest, BuiltInCallsBecomeFunctionNodes)
    {
        const struct
        {
            const char* value;
            const char* expected;
            talvo_int16 type;
            // The number of expected types the node holds, one for each argument, so 0 for pi()
            // and 2 for Mod(b, 3).
            size_t expectedArgs;
        } cases[] = {
            {"{fn abs(b)}", "AEScalarFn abs 43(AEValueList(AEColumn))", SQL_INTEGER, 1},
            {"{fn Mod(b, 3)}", "AEScalarFn Mod 56(AEValueList(AEColumn, AELiteral 3))", SQL_INTEGER, 2},
            {"{fn pi()}", "AEScalarFn pi 57", SQL_DOUBLE, 0},
            {"{fn RAND()}", "AEScalarFn RAND 60", SQL_DOUBLE, 0},
            {"{fn rand(b)}", "AEScalarFn rand 61(AEValueList(AEColumn))", SQL_DOUBLE, 1},
            {"{fn DAYOFMONTH(d)}", "AEScalarFn DAYOFMONTH 27(AEValueList(AEColumn))", SQL_INTEGER, 1},
            {"{fn USER()}", "AEScalarFn USER 71", SQL_WVARCHAR, 0},
            {"{fn abs(-b)}", "AEScalarFn abs 43(AEValueList(AENegate(AEColumn)))", SQL_INTEGER, 1},
            {"{fn abs({fn abs(b)})}", "AEScalarFn abs 43(AEValueList(AEScalarFn abs 43(AEValueList(AEColumn))))",
             SQL_INTEGER, 1},
        };
        for (const auto& c : cases)
        {
            // ASSERT, because the next two lines read m_built as a scalar function. After a
            // refusal it would be null or still hold the node of an earlier row.
            ASSERT_EQ(c.expected, Value(c.value)) << c.value;
            EXPECT_EQ(c.type, m_built->GetMetadata()->GetSqlType()) << c.value;
            EXPECT_EQ(c.expectedArgs, m_built->GetAsScalarFn()->GetExpectedArgMetadata().size()) << c.value;
        }
        // The counts, types and values the rules refuse, after the call is built.
        const struct
        {
            const char* value;
            const char* expected;
        } refusals[] = {
            {"{fn NOW(1)}", "InvalidScalarFnArgCount NOW"},
            {"{fn ABS()}", "InvalidScalarFnArgCount ABS"},
            {"{fn ABS(b, 2)}", "InvalidScalarFnArgCount ABS"},
            {"{fn ACOS(2)}", "ScalarFnDomainError"},
            {"{fn MOD(b, 0)}", "DivisionByZero"},
            {"{fn nosuch(1)}", "InvalidScalarFnName nosuch"},
        };
        // These counts pass the name lookup, which gives 43 for ABS whatever the count, and are
        // refused only by the rules for the function itself.
        for (const auto& c : refusals)
        {
            const std::string refusal = Value(c.value);
            // Only the start of the refusal is compared, over the length of the expected text, so
            // an error may carry further parameters. The whole refusal is printed on failure.
            EXPECT_EQ(c.expected, refusal.substr(0, std::string(c.expected).size())) << c.value << ": " << refusal;
        }
    }

    // CAST, CONVERT, EXTRACT, TIMESTAMPADD and the string functions: the target type is a
    // character literal among the arguments, CAST's FORMAT text stays with the node.
    TEST_F(AEScalarOrAggrFnBuilderTest, ConversionsKeywordArgumentsAndStrings)
    {
        const struct
        {
            const char* value;
            // A successful row ends in the SQL type number of the result, and a cast adds its
            // format after that, so CAST(b AS VARCHAR(10)) ends in "type 12 no format". A refused
            // row is the bare error. The quoted "timestampadd" and "timestampdiff" rows pass a
            // marker or a column where the interval keyword belongs.
            const char* expected;
        } cases[] = {
            {"CAST(b AS VARCHAR(10))",
             "AECastFn CAST 73(AEValueList(AEColumn, AELiteral VARCHAR, AELiteral 10)) type 12 no format"},
            {"CAST(c AS DECIMAL(10, 2))",
             "AECastFn CAST 73(AEValueList(AEColumn, AELiteral DECIMAL, AELiteral 10, AELiteral 2)) type 3 no format"},
            {"CAST(c AS TIMESTAMP(3) FORMAT 'yyyy-mm-dd')",
             "AECastFn CAST 73(AEValueList(AEColumn, AELiteral TIMESTAMP, AELiteral 3)) type 93 format yyyy-mm-dd"},
            {"CAST(b AS INTERVAL DAY(3))",
             "AECastFn CAST 73(AEValueList(AEColumn, AELiteral INTERVAL DAY, AELiteral 3)) type 103 no format"},
            {"{fn CONVERT(b, SQL_VARCHAR)}",
             "AEScalarFn CONVERT 72(AEValueList(AEColumn, AELiteral SQL_VARCHAR)) type 12"},
            {"{fn CONVERT(c, SQL_DECIMAL(10, 2))}",
             "AEScalarFn CONVERT 72(AEValueList(AEColumn, AELiteral SQL_DECIMAL, AELiteral 10, AELiteral 2)) type 3"},
            {"{fn CONVERT(b, VARCHAR)}", "InvalidSecondArgForConvertFn"},
            {"EXTRACT(YEAR FROM d)", "AEScalarFn EXTRACT 30(AEValueList(AELiteral YEAR, AEColumn)) type 4"},
            {"EXTRACT(HOUR FROM d)", "InvalidExtractType SQL_TYPE_DATE HOUR"},
            {"{fn TIMESTAMPADD(SQL_TSI_DAY, 1, d)}",
             "AEScalarFn TIMESTAMPADD 38(AEValueList(AELiteral SQL_TSI_DAY, AELiteral 1, AEColumn)) type 93"},
            {"\"timestampadd\"(?, 1, d)", "InvalidFirstArgForTSAddFn"},
            {"\"timestampdiff\"(b, d, d)", "InvalidFirstArgForTSDiffFn"},
            {"{fn substring(c, 1, 2)}",
             "AEScalarFn substring 16(AEValueList(AEColumn, AELiteral 1, AELiteral 2)) type 12"},
            {"{fn SubString(c, 1)}", "AEScalarFn SubString 17(AEValueList(AEColumn, AELiteral 1)) type 12"},
            {"{fn LOCATE('a', c)}", "AEScalarFn LOCATE 7(AEValueList(AELiteral a, AEColumn)) type 4"},
            {"{fn locate('a', c, 2)}", "AEScalarFn locate 8(AEValueList(AELiteral a, AEColumn, AELiteral 2)) type 4"},
            {"{fn ltrim(c)}", "AEScalarFn ltrim 9(AEValueList(AEColumn)) type 12"},
            {"CURRENT_TIME(3)", "AEScalarFn CURRENT_TIME 23(AEValueList(AELiteral 3)) type 92"},
            {"CURRENT_TIMESTAMP", "AEScalarFn CURRENT_TIMESTAMP 24 type 93"},
        };
        for (const auto& c : cases)
        {
            std::string shape = Value(c.value);
            // Refused rows must not get a type suffix. Their text starts with "Invalid" and not
            // with the "AE" of a node, and m_built is null for them because each round ends by
            // clearing it.
            if (!m_built.IsNull() && (nullptr != m_built->GetAsScalarFn()) && ("A" == shape.substr(0, 1)))
            {
                shape += " type " + std::to_string(m_built->GetMetadata()->GetSqlType());
                // Only CAST gives an AECastFn. CONVERT stays a plain scalar function, so its rows
                // have a type but say nothing about a format.
                if (const AECastFn* cast = dynamic_cast<const AECastFn*>(m_built.Get()))
                {
                    // A null format string means that no FORMAT was written.
                    shape += cast->GetFormatString().IsNull() ? " no format" : " format " + TextOf(cast->GetFormatString());
                }
            }
            EXPECT_EQ(c.expected, shape) << c.value;
            // Value leaves m_built alone on a refusal, so without this reset the next refused row
            // would still find this row's node.
            m_built = SharedPtr<AEValueExpr>();
        }
    }

    // Parameters among the arguments take their types from the function and are listed once,
    // in marker order, by the whole statement's build.
    TEST_F(AEScalarOrAggrFnBuilderTest, ParametersAmongTheArguments)
    {
        // Makes F the engine's function, so the last marker gets its type from the engine and the
        // other three from built-in functions.
        m_functions.m_scalars = {{"F", 1}};
        std::unique_ptr<PSRootParseNode> root(PSParser::Parse(
            &m_parserConnection,
            TalvoTest::ParserWide("SELECT {fn ABS(?)}, CAST(? AS VARCHAR(10)), {fn MOD(b, ?)}, F(?) FROM t"), false));
        // Declared outside the lambda so that the built tree, and the parameter nodes read from
        // the context below, still exist after the build.
        AutoPtr<AEStatement> statement;
        ASSERT_EQ("", BuilderRefusal([&] { statement = AEAetBuilder::Build(root->GetRootNode(), &m_functions); }));
        std::string markers;
        for (AEParameter* parameter : m_functions.GetContext()->GetParameters())
        {
            // Each marker becomes "index:type". In the expected text ABS gives marker 1 type 8,
            // the cast to VARCHAR gives marker 2 type 12, MOD gives marker 3 type 4 like the
            // integer b beside it, and F gives marker 4 type 8, SQL_DOUBLE.
            markers += std::to_string(parameter->GetIndex()) + ":" +
                       std::to_string(parameter->GetMetadata()->GetSqlType()) + " ";
        }
        // The data engine's function expects a DOUBLE, and was told one for its parameter.
        EXPECT_EQ("1:8 2:12 3:4 4:8 ", markers);
        EXPECT_EQ(std::vector<talvo_int16>{SQL_DOUBLE}, m_functions.m_lastScalar->m_update.m_told);
    }

    // A marker cast to a type takes that type (text raised to the longest character literal, 128
    // here, as every marker of text is), and the conversion's result is the one a column cast to
    // it gives: neither reads the type name beside the marker, text of its length, while the
    // call's node is still being made.
    TEST_F(AEScalarOrAggrFnBuilderTest, AMarkerCastToATypeTakesThatType)
    {
        const struct
        {
            const char* value;
            // Differs from the result only for VARCHAR(10), where the marker has length 128 and
            // the cast still gives length 10. Without a length both are 256.
            const char* marker;
            const char* result;
        } cases[] = {
            {"CAST(? AS TIMESTAMP)", "93 precision 9", "93 precision 9"},
            {"CAST(? AS TIMESTAMP(3))", "93 precision 3", "93 precision 3"},
            {"CAST(? AS DECIMAL(20,5))", "3 precision 20 scale 5", "3 precision 20 scale 5"},
            {"CAST(? AS DECIMAL)", "3 precision 38 scale 0", "3 precision 38 scale 0"},
            {"CAST(? AS DATE)", "91", "91"},
            {"CAST(? AS VARCHAR(10))", "12 length 128", "12 length 10"},
            {"CAST(? AS VARCHAR)", "12 length 256", "12 length 256"},
            {"CAST(? AS INTEGER)", "4", "4"},
            {"CAST(? AS DOUBLE PRECISION)", "8", "8"},
            {"{fn CONVERT(?, SQL_TIMESTAMP)}", "93 precision 9", "93 precision 9"},
            {"{fn CONVERT(?, SQL_BIGINT)}", "-5", "-5"},
        };
        // Prints only the attributes that matter for the kind of type: length for text and binary,
        // precision and scale for exact numerics, precision for time types. The rest is just the
        // type number, which is why the INTEGER, BIGINT and DATE rows expect no more than "4",
        // "-5" and "91".
        const auto describe = [](const Support::SqlTypeMetadata& in_type) {
            std::string text = std::to_string(in_type.GetSqlType());
            if (in_type.IsCharacterOrBinaryType())
            {
                text += " length " + std::to_string(in_type.GetLength());
            }
            else if (in_type.IsExactNumericType())
            {
                text += " precision " + std::to_string(in_type.GetPrecision()) + " scale " +
                        std::to_string(in_type.GetScale());
            }
            else if (in_type.IsTimeType())
            {
                text += " precision " + std::to_string(in_type.GetPrecision());
            }
            return text;
        };
        for (const auto& c : cases)
        {
            // Adds the SQL of the row to every failure in this round, including those of checks
            // that print no message of their own.
            SCOPED_TRACE(c.value);
            // A new engine for each row, so its context can list only the marker of this row and
            // the count of one below holds.
            FunctionEngine engine{&m_statement};
            const std::string sql = std::string("SELECT ") + c.value + " FROM t";
            std::unique_ptr<PSRootParseNode> root(
                PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(sql), false));
            // Must stay alive to the end of the round, because the checks walk from the parameter
            // up through its parents in this tree.
            AutoPtr<AEStatement> statement;
            const auto build = [&] {
                statement = AEAetBuilder::Build(root->GetRootNode(), &engine);
            };
            ASSERT_EQ("", BuilderRefusal(build));
            const std::vector<AEParameter*>& parameters = engine.GetContext()->GetParameters();
            // Has to stop the test on failure, since the lines below index the first element.
            ASSERT_EQ(1u, parameters.size());
            EXPECT_EQ(c.marker, describe(*parameters[0]->GetMetadata()));
            // The first parent is the argument list and the second is the call, the same nesting
            // the shapes show as AECastFn(AEValueList(...)).
            const AENode* call = parameters[0]->GetParent()->GetParent();
            ASSERT_TRUE(call->IsValueExpr());
            EXPECT_EQ(c.result, describe(*call->GetAsValueExpr()->GetMetadata()));
        }
    }

    // Names the process's Turkish mapping would miss are the built-in functions.
    TEST_F(AEScalarOrAggrFnBuilderTest, CallsUnderATurkishLocale)
    {
        // In force for parsing as well as building, since Value does both, and undone when the
        // variable goes out of scope.
        DefaultLocale turkish(icu::Locale("tr", "TR"));
        EXPECT_EQ("AEScalarFn sin 64(AEValueList(AEColumn))", Value("{fn sin(b)}"));
        EXPECT_EQ("AEScalarFn pi 57", Value("{fn pi()}"));
        EXPECT_EQ("AEScalarFn Sign 63(AEValueList(AEColumn))", Value("{fn Sign(b)}"));
        EXPECT_EQ("AEScalarFn ltrim 9(AEValueList(AEColumn))", Value("{fn ltrim(c)}"));
        EXPECT_EQ("AEScalarFn Lcase 4(AEValueList(AEColumn))", Value("{fn Lcase(c)}"));
    }

    // The questions show the order of the search. A plain call asks for a scalar function first,
    // then for an aggregate if there is exactly one argument, and only then turns to the built-in
    // table. A call with DISTINCT or ALL skips the scalar question.
    TEST_F(AEScalarOrAggrFnBuilderTest, TheDataEnginesFunctionsComeFirst)
    {
        m_functions.m_scalars = {{"abs", 1}, {"My Fn", 2}};
        // The name "abs" is offered as a scalar function and as an aggregate. The first row
        // expects the scalar question alone, so the aggregate is not even asked for once the
        // scalar is found.
        m_functions.m_aggregates = {"MYAGG", "abs"};
        const struct
        {
            const char* value;
            const char* expected;
            // The expected questions in order, separated by spaces. Refused calls have them too,
            // because the engine is asked before the refusal is raised.
            const char* asked;
        } cases[] = {
            // The engine is asked with the name as written; its scalar function wins.
            {"{fn abs(b)}", "AECustomScalarFn abs(AEValueList(AEColumn))", "scalar abs/1"},
            {"\"My Fn\"(b, 'x')", "AECustomScalarFn My Fn(AEValueList(AEColumn, AELiteral x))", "scalar My Fn/2"},
            // Another count is not the engine's function: the built-in rules decide.
            {"{fn abs(b, 1)}", "InvalidScalarFnArgCount ABS", "scalar abs/2"},
            // A name the engine knows only as an aggregate is that aggregate for one argument.
            {"MYAGG(b)", "AECustomAggregateFn MYAGG(AEColumn)", "scalar MYAGG/1 aggregate MYAGG/1"},
            {"{fn MYAGG(b + 1)}", "AECustomAggregateFn MYAGG(AEAdd(AEColumn, AELiteral 1))",
             "scalar MYAGG/1 aggregate MYAGG/1"},
            {"MYAGG(b, 1)", "InvalidScalarFnName MYAGG", "scalar MYAGG/2"},
            {"MYAGG()", "InvalidScalarFnName MYAGG", "scalar MYAGG/0"},
            // A set quantifier asks for the aggregate alone.
            {"MYAGG(DISTINCT b)", "AECustomAggregateFn MYAGG(AEColumn)", "aggregate MYAGG DISTINCT/1"},
            {"MYAGG(ALL b)", "AECustomAggregateFn MYAGG(AEColumn)", "aggregate MYAGG/1"},
            {"nosuch(DISTINCT b)", "InvalidSetFn nosuch", "aggregate nosuch DISTINCT/1"},
            // An aggregate's argument holds no aggregate or subquery.
            {"MYAGG(MAX(b))", "NestedAggrFunctionNotAllowed", "scalar MYAGG/1 aggregate MYAGG/1"},
            {"MYAGG(DISTINCT b + COUNT(*))", "NestedAggrFunctionNotAllowed", "aggregate MYAGG DISTINCT/1"},
            {"MYAGG(b + (SELECT x FROM u))", "NestedAggrFunctionNotAllowed", "scalar MYAGG/1 aggregate MYAGG/1"},
        };
        for (const auto& c : cases)
        {
            // The engine only appends, so without clearing, each row would also show the questions
            // of the rows before it.
            m_functions.m_asked.clear();
            EXPECT_EQ(c.expected, Value(c.value)) << c.value;
            std::string asked;
            for (const std::string& question : m_functions.m_asked)
            {
                asked += (asked.empty() ? "" : " ") + question;
            }
            EXPECT_EQ(c.asked, asked) << c.value;
        }
    }

    TEST_F(AEScalarOrAggrFnBuilderTest, EngineFunctionsAreToldTheirArgumentTypes)
    {
        m_functions.m_scalars = {{"F", 2}, {"G", 0}};
        m_functions.m_aggregates = {"MYAGG"};
        // ASSERT, because the pointer read next is null until the engine has handed out a scalar
        // function.
        ASSERT_EQ("AECustomScalarFn F(AEValueList(AEColumn, AEColumn))", Value("F(b, c)"));
        // These are the types of the columns b and c themselves, in argument order.
        EXPECT_EQ((std::vector<talvo_int16>{SQL_INTEGER, SQL_VARCHAR}), m_functions.m_lastScalar->m_update.m_told);
        EXPECT_TRUE(m_functions.m_lastScalar->m_update.m_toldFirstCall);
        ASSERT_EQ("AECustomScalarFn G", Value("G()"));
        // Belongs to G and not to F: opening G made a new function object and moved m_lastScalar
        // to it.
        EXPECT_TRUE(m_functions.m_lastScalar->m_update.m_told.empty());
        // The cast relies on the ASSERT above, whose expected shape names the node an
        // AECustomScalarFn.
        EXPECT_FALSE(static_cast<AECustomScalarFn*>(m_built.Get())->HasArguments());
        ASSERT_EQ("AECustomAggregateFn MYAGG(AEColumn)", Value("MYAGG(c)"));
        EXPECT_EQ((std::vector<talvo_int16>{SQL_VARCHAR}), m_functions.m_lastAggregate->m_update.m_told);
        EXPECT_TRUE(m_functions.m_lastAggregate->m_update.m_toldFirstCall);
        // The type FunctionEngine gives its aggregates, not the VARCHAR of the argument.
        EXPECT_EQ(SQL_BIGINT, m_built->GetMetadata()->GetSqlType());
        // An aggregate stands where aggregates may.
        m_scope->SetCurrentClause(AE_QS_WHERE);
        // The clause stays changed for the rest of the test, so calls that expect select-list
        // behaviour belong above this point.
        EXPECT_EQ("AggrFunctionInWhere", Value("MYAGG(b)"));
    }

    // Three malformed call nodes are made by hand: one without children, one whose only child is a
    // null node, and one with two children. Each must be refused as an invalid tree.
    TEST_F(AEScalarOrAggrFnBuilderTest, CallNodesOfAnotherShapeAreInvalidTrees)
    {
        PSNonTerminalParseNode empty(PS_NT_SCALAR_OR_AGGR_FN);
        // Serves twice, as the only child of overNull and as the argument part of function. The
        // nodes are locals, each child declared before its parent, so a parent is destroyed before
        // the children it points to.
        PSNullParseNode absent;
        PSNonTerminalParseNode overNull(PS_NT_SCALAR_OR_AGGR_FN);
        overNull.AddChild(&absent);
        PSScalarOrAggrFnParseNode name(talvo_wstring("ABS"));
        PSNonTerminalParseNode function(PS_NT_FUNC);
        function.AddChild(&name);
        function.AddChild(&absent);
        // Both children are the same node, so the second child is what sets this tree apart from a
        // call node holding function once.
        PSNonTerminalParseNode twice(PS_NT_SCALAR_OR_AGGR_FN);
        twice.AddChild(&function);
        twice.AddChild(&function);
        for (PSParseNode* node : {static_cast<PSParseNode*>(&empty), static_cast<PSParseNode*>(&overNull),
                                  static_cast<PSParseNode*>(&twice)})
        {
            // Calls the builder directly, since Value can only pass on trees that the parser made
            // from text.
            EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] {
                          AEScalarOrAggrFnBuilder builder(m_scope);
                          builder.Build(node);
                      }));
        }
    }
}
}
