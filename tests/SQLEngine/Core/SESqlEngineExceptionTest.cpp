// The engine's exceptions and error-table rows of the parser: SQLSTATE, key and the text the
// shipped message file gives with the parameters the throw sites pass.

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;

// Message keys and texts are compared as UTF-8 std::string values, which lets the tables below
// hold plain literals.
std::string Utf8(const talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

// Gives the tests a message source that reads the message files in the source tree, so the
// expected texts are those of the real XML. The two Text overloads reach it by different routes,
// one through a finished exception and one straight from a key.
class SESqlEngineExceptionTest : public ::testing::Test
{
protected:
    // Runs before each test. The path variable is set before the source is created, so it is in
    // place whenever the source first reads it.
    void SetUp() override
    {
        const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
        // Must be a fatal check: the next line builds a std::string from the pointer, which is
        // undefined for null. A fatal failure here also keeps the test body from running, which
        // EveryKeyHasAMessage relies on when it reads the variable again.
        ASSERT_NE(nullptr, root);
        ::setenv("ERRORMESSAGESPATH", (std::string(root) + "/Support/Messages/xml").c_str(), 1);
        m_source = Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource>(new Talvo::DSI::DSIMessageSource(false));
        // The number is the component id that the engine's exceptions carry. It has to agree with
        // them, because it links an exception to the file that holds its message.
        m_source->RegisterMessages("SQLEngineMessages", 4);
        // SEInvalidOperationException is looked up in the support library's file.
        m_source->RegisterMessages("ODBCMessages", 3);
    }

    // The localised text, with the native error code in front.
    std::string Text(const Talvo::Support::ErrorException& in_error)
    {
        talvo_int32 native = 0;
        // The call fills native as well as returning the text, so it stands in its own statement.
        // Joined with the next line, native could be read before it was set.
        const std::string text = Utf8(in_error.GetMessageText(m_source.Get(), "en-US", native));
        return std::to_string(native) + " " + text;
    }

    // Serves keys that are tested without building an exception, such as the parser's. The
    // component is fixed at 4, so keys of the support library's file are not looked up here.
    std::string Text(const char* in_key, const std::vector<talvo_wstring>& in_params)
    {
        talvo_int32 native = 0;
        talvo_wstring text;
        m_source->LoadMessage("en-US", talvo_wstring(in_key), 4, in_params, text, native);
        return std::to_string(native) + " " + Utf8(text);
    }

    // The test framework builds a new fixture object for each test, so no test sees messages
    // registered or loaded by another.
    Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource> m_source;
};

// One error type with all that should come out of it. The type is given by its enumerator here and
// by its number in LookupCase, so the two tables together tie names to positions.
struct RowCase
{
    SESqlErrorType type;
    // Position decides which placeholder a value fills, not the order in the sentence.
    // CorrelationSpecInvalidNumColumns takes {"t", "2", "3"} and reads "gives 3 column names for 2
    // columns", so its third parameter appears before its second.
    std::vector<talvo_wstring> params;
    const char* sqlState;
    const char* key;
    // The native code appears twice: once in front, added by Text, and once in brackets as part of
    // the message itself.
    const char* text;
};

// In rows whose number is also pinned below, the native code is 4000 plus that number: row 6 gives
// 4006 and row 40 gives 4040. Do not take this as a rule for the whole table: TopAndLimit is row
// 115, yet ParserMessages expects a code starting with 42 for it.
const RowCase ROW_CASES[] = {
    {SE_ERR_INVALID_NUM_INSERT_VALUES, {"3", "2"}, "21S01", "InvalidNumberInsertValues",
     "4006 [SQLEngine] (4006) The insert has 3 columns but a row gives 2 values."},
    {SE_ERR_INCOMP_COLLS, {}, "22018", "IncompatibleCollations",
     "4021 [SQLEngine] (4021) The collations of the operands cannot be combined."},
    {SE_ERR_INCOMP_BINARY_OPERAND_TYPES, {"SQL_INTERVAL_YEAR", "SQL_INTERVAL_DAY", "binary plus"}, "42000",
     "IncompatibleBinaryOperandTypes",
     "4040 [SQLEngine] (4040) The types SQL_INTERVAL_YEAR and SQL_INTERVAL_DAY cannot be combined in a binary plus."},
    {SE_ERR_INCOMP_EXCEPT_COL_TYPES, {}, "42000", "IncompatibleExceptColumnTypes",
     "4042 [SQLEngine] (4042) The operands of EXCEPT have incompatible column types."},
    {SE_ERR_INCOMP_INTERSECT_COL_TYPES, {}, "42000", "IncompatibleIntersectColumnTypes",
     "4043 [SQLEngine] (4043) The operands of INTERSECT have incompatible column types."},
    {SE_ERR_AGGR_FN_ALIAS_IN_PIVOT, {}, "42000", "AggrFunctionAliasInPivot",
     "4030 [SQLEngine] (4030) Every aggregate function of a PIVOT with more than one needs an alias."},
    {SE_ERR_DUPLICATED_COL_NAME, {"a", "p"}, "42000", "DuplicatedColumnName",
     "4035 [SQLEngine] (4035) The column name a appears more than once in p."},
    {SE_ERR_CTE_NOT_UNIQUE_IN_WITH_CLAUSE, {"t"}, "42000", "CteNameNotUniqueWithinWithClause",
     "4086 [SQLEngine] (4086) The common table expression t is named twice in one WITH clause."},
    {SE_ERR_TABLE_REF_MATCHES_MULT_CTES, {"t"}, "42000", "TableRefMatchesMultipleCtes",
     "4087 [SQLEngine] (4087) The table reference t matches more than one common table expression."},
    {SE_ERR_MAX_CHAR_LITERAL_LEN_EXCEEDED, {"'abcdef'", "5"}, "42000", "MaxCharLiteralLenExceeded",
     "4092 [SQLEngine] (4092) The character literal 'abcdef' is longer than the data source's limit of 5 bytes."},
    {SE_ERR_MAX_STATEMENT_LEN_EXCEEDED, {"10"}, "42000", "MaxStatementLenExceeded",
     "4095 [SQLEngine] (4095) The statement is longer than the data source's limit of 10 characters."},
    {SE_ERR_MAX_CATALOG_NAME_LEN_EXCEEDED, {"cat", "2"}, "42000", "MaxCatalogNameLenExceeded",
     "4096 [SQLEngine] (4096) The catalog name cat is longer than the data source's limit of 2 characters."},
    {SE_ERR_MAX_COLUMN_NAME_LEN_EXCEEDED, {"col", "2"}, "42000", "MaxColumnNameLenExceeded",
     "4097 [SQLEngine] (4097) The column name col is longer than the data source's limit of 2 characters."},
    {SE_ERR_MAX_COLUMNS_IN_GROUP_BY_EXCEEDED, {"1"}, "42000", "MaxColumnsInGroupByExceeded",
     "4098 [SQLEngine] (4098) The statement groups by more columns than the data source's limit of 1."},
    {SE_ERR_MAX_COLUMNS_IN_ORDER_BY_EXCEEDED, {"1"}, "42000", "MaxColumnsInOrderByExceeded",
     "4100 [SQLEngine] (4100) The statement orders by more columns than the data source's limit of 1."},
    {SE_ERR_MAX_COLUMNS_IN_SELECT_EXCEEDED, {"2"}, "42000", "MaxColumnsInSelectExceeded",
     "4101 [SQLEngine] (4101) The statement selects more columns than the data source's limit of 2."},
    {SE_ERR_MAX_IDENTIFIER_LEN_EXCEEDED, {"abc", "2"}, "42000", "MaxIdentifierLenExceeded",
     "4104 [SQLEngine] (4104) The identifier abc is longer than the data source's limit of 2 characters."},
    {SE_ERR_MAX_PROCEDURE_NAME_LEN_EXCEEDED, {"p", "0"}, "42000", "MaxProcedureNameLenExceeded",
     "4105 [SQLEngine] (4105) The procedure name p is longer than the data source's limit of 0 characters."},
    {SE_ERR_MAX_SCHEMA_NAME_LEN_EXCEEDED, {"s", "0"}, "42000", "MaxSchemaNameLenExceeded",
     "4106 [SQLEngine] (4106) The schema name s is longer than the data source's limit of 0 characters."},
    {SE_ERR_MAX_TABLE_NAME_LEN_EXCEEDED, {"t", "0"}, "42000", "MaxTableNameLenExceeded",
     "4107 [SQLEngine] (4107) The table name t is longer than the data source's limit of 0 characters."},
    {SE_ERR_MAX_TABLES_IN_SELECT_EXCEEDED, {"3"}, "42000", "MaxTablesInSelectExceeded",
     "4108 [SQLEngine] (4108) The statement reads more tables than the data source's limit of 3."},
    {SE_ERR_RESERVED_KEYWORD_USED, {"cache"}, "42000", "ReservedKeywordUsed",
     "4110 [SQLEngine] (4110) cache is a reserved word of the data source; write it in double quotes to use it as a name."},
    {SE_ERR_INVALID_SQL_TYPE_SPECIFIED, {"FOO"}, "42000", "InvalidSqlDataTypeSpecified",
     "4111 [SQLEngine] (4111) Invalid SQL data type specified: FOO."},
    {SE_ERR_COR_SPEC_INVALID_NUM_COLUMNS, {"t", "2", "3"}, "42000", "CorrelationSpecInvalidNumColumns",
     "4117 [SQLEngine] (4117) The correlation name t gives 3 column names for 2 columns."},
    {SE_ERR_COLUMN_NOT_FOUND, {"s.t.c"}, "42S22", "ColumnNotFound", "4127 [SQLEngine] (4127) Column not found: s.t.c."},
    {SE_ERR_REC_DELETE_NOT_SUPPORTED, {}, "HYC00", "RECDeleteNotSupported",
     "4159 [SQLEngine] (4159) The data source does not return values from a DELETE statement."},
    {SE_ERR_REC_UPDATE_NOT_SUPPORTED, {}, "HYC00", "RECUpdateNotSupported",
     "4160 [SQLEngine] (4160) The data source does not return values from an UPDATE statement."},
    {SE_ERR_REC_SINGLE_VALUE_INSERT_NOT_SUPPORTED, {}, "HYC00", "RECSingleValueInsertNotSupported",
     "4161 [SQLEngine] (4161) The data source does not return values from an INSERT of one row."},
    {SE_ERR_REC_MULTI_VALUE_INSERT_NOT_SUPPORTED, {}, "HYC00", "RECMultipleValueInsertNotSupported",
     "4162 [SQLEngine] (4162) The data source does not return values from an INSERT of several rows."},
    {SE_ERR_REC_INSERT_SELECT_NOT_SUPPORTED, {}, "HYC00", "RECInsertSelectNotSupported",
     "4163 [SQLEngine] (4163) The data source does not return values from an INSERT of a query's rows."},
};

TEST_F(SESqlEngineExceptionTest, ErrorTableRows)
{
    for (const RowCase& c : ROW_CASES)
    {
        SCOPED_TRACE(c.key);
        // The type alone is enough: the constructor finds the SQLSTATE and the message key in the
        // error table.
        const SESqlError error(c.type);
        EXPECT_STREQ(c.sqlState, Talvo::Support::GetSQLStateText(error.GetDiagState()));
        EXPECT_EQ(c.key, Utf8(error.GetMsgKey()));
        // Errors without parameters go through the shorter constructor, so both ways of raising an
        // error are covered by the one table.
        const SESqlErrorException exception = c.params.empty() ? SESqlErrorException(error)
                                                               : SESqlErrorException(error, c.params);
        EXPECT_EQ(4, exception.GetComponentId());
        EXPECT_EQ(c.params.size(), exception.GetMessageParams().size());
        // An error built from its type alone has no position, and the exception must report that
        // with the support library's constants, not as row or column 0.
        EXPECT_EQ(Talvo::Support::NO_ROW_NUMBER, exception.GetRowNumber());
        EXPECT_EQ(Talvo::Support::NO_COLUMN_NUMBER, exception.GetColumnNumber());
        // Compares the complete text, so parameters passed in the wrong order or a placeholder
        // left unfilled show up here even when key and SQLSTATE are right.
        EXPECT_EQ(c.text, Text(exception));
    }
}

TEST_F(SESqlEngineExceptionTest, ProgrammingErrors)
{
    // The path is cut down to the file name: "/build/SQLEngine/Parser/PSLimitChecker.cpp" with 42
    // reads "PSLimitChecker.cpp:42" in the message, so the text does not depend on the build
    // directory.
    const std::vector<talvo_wstring> place = SEFileAndLine("/build/SQLEngine/Parser/PSLimitChecker.cpp", 42);
    const SEInvalidParseTreeException parseTree(place);
    static_assert(std::is_base_of<SESqlEngineException, SEInvalidParseTreeException>::value, "an engine exception");
    // State is read through the base reference because handlers for engine errors see the
    // exception only as this type.
    const SESqlEngineException& asEngine = parseTree;
    EXPECT_STREQ("HY000", Talvo::Support::GetSQLStateText(asEngine.GetStateKey()));
    EXPECT_EQ(4, parseTree.GetComponentId());
    EXPECT_EQ("InvalidParseTree", Utf8(parseTree.GetMessageKeyOrText()));
    EXPECT_EQ("4004 [SQLEngine] (4004) Unexpected parse tree at PSLimitChecker.cpp:42.", Text(parseTree));

    const SELogicErrorException logic(place);
    EXPECT_EQ(Utf8(SE_EK_LOGIC_ERROR), Utf8(logic.GetMessageKeyOrText()));
    EXPECT_STREQ("HY000", Talvo::Support::GetSQLStateText(logic.GetStateKey()));
    EXPECT_EQ("4003 [SQLEngine] (4003) Logic error at PSLimitChecker.cpp:42.", Text(logic));

    // Unlike the two exceptions above, this one takes its message key from the caller, ahead of
    // the place.
    const AEInvalidAetException tree(AE_EK_INVALID_AET, place);
    EXPECT_EQ("InvalidAET", Utf8(tree.GetMessageKeyOrText()));
    EXPECT_EQ("4215 [SQLEngine] (4215) Invalid algebra tree at PSLimitChecker.cpp:42.", Text(tree));
    try
    {
        // Throws for real to show that a handler for the base class receives the derived exception
        // with its component id intact. If that handler did not match, the exception would leave
        // the test body and fail the test.
        throw logic;
    }
    catch (const SESqlEngineException& e)
    {
        EXPECT_EQ(4, e.GetComponentId());
    }
}

// The two argument and operation errors are support-library exceptions: a handler for the
// engine's exceptions lets them pass, their own bases and ErrorException catch them.
TEST_F(SESqlEngineExceptionTest, ArgumentAndOperationErrorsAreSupportExceptions)
{
    // Checked at compile time: deriving either class from the engine's exception would change
    // which handlers catch it, and the build stops here instead.
    static_assert(!std::is_base_of<SESqlEngineException, SEInvalidArgumentException>::value, "support exception");
    static_assert(!std::is_base_of<SESqlEngineException, SEInvalidOperationException>::value, "support exception");

    const std::vector<talvo_wstring> place = SEFileAndLine("/src/SQLEngine/AETree/Value/AEValueExpr.cpp", 12);
    const SEInvalidArgumentException argument(place);
    // The component is the engine's although the class belongs to the support library, so the text
    // comes from the engine's message file.
    EXPECT_EQ(4, argument.GetComponentId());
    EXPECT_STREQ("HY000", Talvo::Support::GetSQLStateText(argument.GetStateKey()));
    EXPECT_EQ(Utf8(Talvo::Support::QV_EK_INVALID_ARG), Utf8(argument.GetMessageKeyOrText()));
    EXPECT_EQ("4001 [SQLEngine] (4001) Invalid argument at AEValueExpr.cpp:12.", Text(argument));

    const SEInvalidOperationException operation(SEOperationFileAndLine("GetAsColumn", "/src/AEValueExpr.cpp", 12));
    // Component 3 sends the lookup to ODBCMessages, the second file registered in SetUp; hence the
    // native code 3123 and the [Support] prefix.
    EXPECT_EQ(3, operation.GetComponentId());
    EXPECT_STREQ("HY000", Talvo::Support::GetSQLStateText(operation.GetStateKey()));
    EXPECT_EQ(Utf8(Talvo::Support::QV_EK_INVALID_OPR), Utf8(operation.GetMessageKeyOrText()));
    EXPECT_EQ("3123 [Support] (3123) Invalid operation GetAsColumn (AEValueExpr.cpp, line 12).", Text(operation));

    // What each handler catches.
    const auto caughtBy = [](const std::function<void()>& in_throw) {
        // Handlers are tried from top to bottom and the engine's comes first, so the answer
        // "argument" or "operation" also proves that the engine's handler did not match. "none"
        // means that the call returned without throwing.
        try
        {
            in_throw();
        }
        catch (const SESqlEngineException&)
        {
            return std::string("engine");
        }
        catch (const Talvo::Support::InvalidArgumentException&)
        {
            return std::string("argument");
        }
        catch (const Talvo::Support::InvalidOperationException&)
        {
            return std::string("operation");
        }
        return std::string("none");
    };
    EXPECT_EQ("argument", caughtBy([&] { throw argument; }));
    EXPECT_EQ("operation", caughtBy([&] { throw operation; }));
    // An engine exception with a place and one from the error table both end in the same handler,
    // so callers need only one for the two kinds.
    EXPECT_EQ("engine", caughtBy([&] { throw SELogicErrorException(place); }));
    EXPECT_EQ("engine", caughtBy([&] { throw SESqlErrorException(SESqlError(SE_ERR_DIVISION_BY_ZERO)); }));
}

struct LookupCase
{
    // A plain number, not an enumerator, so that inserting or moving a row in the error table
    // makes this test fail even if the enumerators move with it.
    int type;
    const char* sqlState;
    const char* key;
};

// Rows read back by number, across every diagnostic state the table uses.
const LookupCase LOOKUP_CASES[] = {
    {0, "07002", "InvalidNumberParameters"},
    {1, "07006", "RestrictedDataTypeViolation"},
    {5, "21000", "InvalidValueSubQuery"},
    {6, "21S01", "InvalidNumberInsertValues"},
    {7, "22001", "RightDataTruncation"},
    {13, "22003", "ArithmeticOverflowError"},
    {14, "22012", "DivisionByZero"},
    {15, "HY000", "VuziroriNextError"},
    {17, "22015", "LeadingPrecisionRangeError"},
    {28, "22019", "InvalidEscapeChar"},
    {29, "22025", "InvalidEscapeSequence"},
    {40, "42000", "IncompatibleBinaryOperandTypes"},
    {115, "42000", "TopAndLimit"},
    {123, "42S01", "TableOrViewAlreadyExists"},
    {124, "42S02", "TableOrViewNotFound"},
    {125, "42S11", "IndexAlreadyExists"},
    {126, "42S12", "IndexNotFound"},
    {130, "42S22", "RECInvalidColumns"},
    {149, "HY004", "InvalidSqlDataType"},
    {150, "HY105", "InvalidOutputParameter"},
    {158, "HYC00", "FeatureNotSupported"},
    {164, "42000", "UPSERTValueExpressionReferencesTable"},
    {167, "HY001", "HashAggInsufficientMemory"},
    {168, "22003", "RangeOverflowError"},
    {169, "HY000", "InvalidValueError"},
    {170, "42000", "EmptyName"},
};

TEST_F(SESqlEngineExceptionTest, RowsByNumber)
{
    // Both ends of the range are pinned because other tests lean on them: one loops from the first
    // to the last, another uses -1 and 171 as the nearest values outside.
    EXPECT_EQ(0, SE_ERR_MIN);
    EXPECT_EQ(170, SE_ERR_MAX);
    for (const LookupCase& c : LOOKUP_CASES)
    {
        SCOPED_TRACE(c.key);
        const SESqlError error(static_cast<SESqlErrorType>(c.type));
        EXPECT_STREQ(c.sqlState, Talvo::Support::GetSQLStateText(error.GetDiagState()));
        EXPECT_EQ(c.key, Utf8(error.GetMsgKey()));
        // Without a position the error itself reports -1 for row and column; -2 has a different
        // meaning, shown in RowAndColumnOfAnError.
        EXPECT_EQ(-1, error.GetRowNumber());
        EXPECT_EQ(-1, error.GetColNumber());
    }
}

// Relies on a failed assertion being thrown as std::runtime_error in the test build, which is what
// lets both cases run in one process.
TEST_F(SESqlEngineExceptionTest, TypesOutsideTheTableFailTheAssertion)
{
    const struct
    {
        int type;
        // Text of the broken condition as it appears in the assertion message; it tells the upper
        // bound from the lower one.
        const char* condition;
    } cases[] = {{171, "in_sqlErrType <= SE_ERR_MAX"}, {-1, "in_sqlErrType >= SE_ERR_MIN"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        try
        {
            SESqlError error(static_cast<SESqlErrorType>(c.type));
            // Reached only if the constructor returned. The failure is not fatal, so the remaining
            // case is still tried.
            ADD_FAILURE() << "no assertion";
        }
        catch (const std::runtime_error& e)
        {
            const std::string text = e.what();
            // A position of 0 means that the message starts with these words; finding them later
            // in the text would not do.
            EXPECT_EQ(0u, text.find("Assertion Failed at GetErrorRec")) << text;
            EXPECT_NE(std::string::npos, text.find(c.condition)) << text;
        }
    }
}

// The row and column of an error reach the exception; only errors that name them pass them.
TEST_F(SESqlEngineExceptionTest, RowAndColumnOfAnError)
{
    // An unknown row is -2, not the -1 of an error without a row, and the difference has to
    // survive the step from error to exception.
    const SESqlError error(SE_ERR_RIGHT_DATA_TRUNCATION, Talvo::Support::ROW_NUMBER_UNKNOWN, 3);
    EXPECT_EQ(-2, error.GetRowNumber());
    EXPECT_EQ(3, error.GetColNumber());
    // No position is passed here; the exception takes row and column from the error object.
    const SESqlErrorException exception(error);
    EXPECT_STREQ("22001", Talvo::Support::GetSQLStateText(exception.GetStateKey()));
    EXPECT_EQ("RightDataTruncation", Utf8(exception.GetMessageKeyOrText()));
    EXPECT_EQ(-2, exception.GetRowNumber());
    EXPECT_EQ(3, exception.GetColumnNumber());
    EXPECT_EQ(4, exception.GetComponentId());

    const SESqlErrorException withParams(SESqlError(SE_ERR_INVALID_NUM_INSERT_VALUES, 5, 2),
                                         {talvo_wstring("3"), talvo_wstring("2")});
    EXPECT_EQ(5, withParams.GetRowNumber());
    EXPECT_EQ(2, withParams.GetColumnNumber());
    // The text equals that of the same error without a position in ROW_CASES: row 5 and column 2
    // travel beside the message and are not written into it.
    EXPECT_EQ("4006 [SQLEngine] (4006) The insert has 3 columns but a row gives 2 values.", Text(withParams));
}

// Every key of the table has one message in the engine's file, whose placeholders run from %1%
// without a gap; the file's own keys are unique.
TEST_F(SESqlEngineExceptionTest, EveryKeyHasAMessage)
{
    // If the file cannot be opened, the content and the map of texts stay empty, and the test
    // fails at the first key with "no message".
    std::ifstream file(std::string(std::getenv("TALVO_TEST_SOURCE_DIR")) +
                       "/Support/Messages/xml/en-US/SQLEngineMessages.xml");
    std::stringstream content;
    content << file.rdbuf();
    const std::string xml = content.str();
    // The groups are key, native code and text. The text part ends at the first "<", so a message
    // containing a nested element would not match and would be reported as missing.
    const std::regex message("<Message Key=\"([^\"]+)\" NativeError=\"([0-9]+)\">([^<]*)</Message>");
    std::map<std::string, std::string> texts;
    for (std::sregex_iterator it(xml.begin(), xml.end(), message), end; it != end; ++it)
    {
        // emplace refuses a key that is already there, so its flag finds duplicates; the first
        // text is the one kept for the checks below.
        EXPECT_TRUE(texts.emplace((*it)[1].str(), (*it)[3].str()).second) << "key twice: " << (*it)[1].str();
    }

    std::set<std::string> keys;
    // Counts with an int because an enumeration has no ++ of its own. The upper bound is included,
    // since SE_ERR_MAX is the last row and not one past it.
    for (int type = SE_ERR_MIN; type <= SE_ERR_MAX; ++type)
    {
        const std::string key = Utf8(SESqlError(static_cast<SESqlErrorType>(type)).GetMsgKey());
        SCOPED_TRACE(key);
        EXPECT_TRUE(keys.insert(key).second) << "two rows share the key";
        const auto found = texts.find(key);
        // Fatal, because the lines below read through the iterator. The first key without a
        // message therefore ends the test, and later keys are not examined.
        ASSERT_NE(texts.end(), found) << "no message";

        // A set sorts the numbers and drops repeats, so a message may use a placeholder twice or
        // place %2% before %1%.
        std::set<int> places;
        const std::regex place("%([0-9]+)%");
        for (std::sregex_iterator it(found->second.begin(), found->second.end(), place), end; it != end; ++it)
        {
            places.insert(std::stoi((*it)[1].str()));
        }
        // Counts along with the sorted numbers: {1, 2} passes, {1, 3} fails when 3 meets the
        // expected 2, and a message without placeholders passes with nothing to compare.
        int expected = 1;
        for (const int number : places)
        {
            EXPECT_EQ(expected++, number) << found->second;
        }

        // The message source finds it under component 4.
        EXPECT_EQ(std::string::npos, Text(key.c_str(), {}).find("An error occurred while attempting"));
    }
    // Rows 0 to 170 make 171 keys; a repeated key would leave the set smaller.
    EXPECT_EQ(171u, keys.size());
}

TEST_F(SESqlEngineExceptionTest, RowAndColumnAreKept)
{
    // The base class takes the diagnostic state and key directly, without the error table, and row
    // and column come last in both constructors used here.
    const SESqlEngineException withPlace(Talvo::Support::DIAG_GENERAL_ERROR, talvo_wstring("LogicError"), 7, 3);
    EXPECT_EQ(7, withPlace.GetRowNumber());
    EXPECT_EQ(3, withPlace.GetColumnNumber());
    EXPECT_TRUE(withPlace.GetMessageParams().empty());
    const SESqlEngineException withParams(Talvo::Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, talvo_wstring("ParsingFailure"),
                                          {talvo_wstring("a"), talvo_wstring("b")}, -2, 5);
    EXPECT_EQ(-2, withParams.GetRowNumber());
    EXPECT_EQ(5, withParams.GetColumnNumber());
    // Guards against the two trailing numbers being taken for message parameters: only the two
    // strings count.
    EXPECT_EQ(2u, withParams.GetMessageParams().size());
}

// The parser's own keys, with the parameters its throw sites and grammar actions pass.
TEST_F(SESqlEngineExceptionTest, ParserMessages)
{
    EXPECT_EQ("4201 [SQLEngine] (4201) syntax error; the statement, marked where the parse stopped: "
              "SELECT FROM<<< ??? >>> x",
              Text("ParsingFailure", {talvo_wstring("syntax error"), talvo_wstring("SELECT FROM<<< ??? >>> x")}));
    // The sentence is fixed in the message file; the caller supplies only the word, here KEY.
    EXPECT_EQ("4211 [SQLEngine] (4211) syntax error: KEY is a reserved word; to use it as a name, write it in double "
              "quotes, back quotes or brackets",
              Text("SyntaxErrorAtReservedWord", {talvo_wstring("KEY")}));
    // The depth limit is a parameter, passed as text, so the message follows whatever limit the
    // caller gives.
    EXPECT_EQ("4213 [SQLEngine] (4213) the statement is nested too deeply (its tree is deeper than 3000 levels)",
              Text("StatementNestedTooDeeply", {talvo_wstring("3000")}));
    for (const char* key : {"NulCharacterInStatement", "UknownParsingFailure", "LexerScannerInitFail", "LeadingPrecisionRangeError",
                            "FractionalPrecisionRangeError", "SyntaxError", "TopAndLimit", "PivotColumnValuesNumberMismatch",
                            "MeasureColumnNumberMismatch", "UnpivotColumnNumberMismatch"})
    {
        SCOPED_TRACE(key);
        // Loaded without parameters on purpose: these messages have to be complete as they stand,
        // and the search for "%" below catches a placeholder added to one of them.
        const std::string text = Text(key, {});
        // Matches native codes that begin with 42, which also shows that the key was found in the
        // engine's file.
        EXPECT_NE(std::string::npos, text.find("[SQLEngine] (42")) << text;
        EXPECT_EQ(std::string::npos, text.find('%')) << text;
    }
}

// A refused construct names itself under HYC00; a value out of its target's range names both
// types under 22003. Only the conversions' own out-of-range error, which names neither, is
// told apart for renaming.
TEST_F(SESqlEngineExceptionTest, RefusalsAndRangeErrorsNameWhatTheyAreAbout)
{
    namespace S = Talvo::Support;
    // Folds the outcome of a call into one string: SQLSTATE, native code with message, and whether
    // SEIsConversionOutOfRange claims the error. "nothing" means that the call did not throw.
    auto raised = [this](const std::function<void()>& in_call) {
        try
        {
            in_call();
        }
        catch (const S::ErrorException& e)
        {
            return std::string(S::GetSQLStateText(e.GetStateKey())) + " " + Text(e) + " " +
                   (SEIsConversionOutOfRange(e) ? "conversion" : "engine");
        }
        return std::string("nothing");
    };
    EXPECT_EQ("HYC00 4158 [SQLEngine] (4158) EXCEPT ALL is not supported. engine",
              raised([] { SEThrowNotSupported("EXCEPT ALL"); }));

    S::SqlDataTypeUtilities utilities;
    // The factory is handed a pointer to the utilities, which are declared first and so are
    // destroyed after it.
    S::SqlTypeMetadataFactory types(&utilities, S::ENC_UTF8, S::ENC_UTF16_LE);
    S::AutoPtr<S::SqlTypeMetadata> integer = types.CreateNewSqlTypeMetadata(SQL_INTEGER);
    S::AutoPtr<S::SqlTypeMetadata> tinyint = types.CreateNewSqlTypeMetadata(SQL_TINYINT);
    S::AutoPtr<S::SqlTypeMetadata> unsignedBig = types.CreateNewSqlTypeMetadata(SQL_BIGINT, true);
    S::AutoPtr<S::SqlTypeMetadata> numeric = types.CreateNewSqlTypeMetadata(SQL_NUMERIC);
    // Precision and scale are set because they belong to the type's printed name: 5 and 2 turn
    // into NUMERIC(5,2) in the message.
    numeric->SetPrecision(5);
    numeric->SetScale(2);
    S::AutoPtr<S::SqlTypeMetadata> real = types.CreateNewSqlTypeMetadata(SQL_DOUBLE);
    const std::string range = "22003 4219 [SQLEngine] (4219) A value of type ";
    // The first argument is the type of the value, the second the target it does not fit; swapping
    // them would turn the sentence around.
    EXPECT_EQ(range + "INTEGER is out of the range of TINYINT. engine",
              raised([&] { SEThrowOutOfTypeRange(*integer, *tinyint); }));
    EXPECT_EQ(range + "DOUBLE is out of the range of NUMERIC(5,2). engine",
              raised([&] { SEThrowOutOfTypeRange(*real, *numeric); }));
    // The target's signedness is part of its name, without which the message would not show why an
    // INTEGER can fall outside a BIGINT.
    EXPECT_EQ(range + "INTEGER is out of the range of BIGINT UNSIGNED. engine",
              raised([&] { SEThrowOutOfTypeRange(*integer, *unsignedBig); }));

    for (const char* key : {"NumericValOutOfRange", "IntervalFieldOverflow"})
    {
        // Both exceptions carry the same diagnostic state and component and differ only in the
        // key. The engine's own range errors above share SQLSTATE 22003 as well, so the state
        // alone cannot tell a conversion error apart.
        const S::ErrorException conversion(S::DIAG_NUMERIC_VAL_OUT_OF_RANGE, S::SUPPORT_ERROR,
                                           talvo_wstring(key), -1, -1);
        // The left side is true for the first key only, so the interval overflow must be left as
        // it is.
        EXPECT_EQ(std::string("NumericValOutOfRange") == key, SEIsConversionOutOfRange(conversion));
    }
}

// The executor's cancel check names the engine's own message.
TEST_F(SESqlEngineExceptionTest, CancelMessage)
{
    // Covers the text behind the key only; that a set flag raises this key is checked in
    // SEOperationCanceledExceptionTest.
    EXPECT_EQ("4217 [SQLEngine] (4217) The operation was canceled.", Text("OperationCanceled", {}));
}
}
