// The engine's vocabulary: the type-name maps and the EXTRACT field lookup.

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Core/SETypeNameMaps.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;

// Expected values are plain UTF-8 literals, so the engine's wide strings are converted before they
// are compared; a failed check then prints readable text.
std::string Narrow(const talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

// Read while the test program loads, before main: the vocabulary is built on first use, so a
// table that another file builds at load finds it whole whatever the order of the files.
struct ReadAtLoad
{
    // The three lookups take different routes: a type-name map, a string constant and the EXTRACT
    // function. The names "sql_bigint" and "Quarter" are not in upper case, so case folding has to
    // work this early too.
    ReadAtLoad()
        : m_bigint(SETypeNameMaps::TypeNameToSQLType(talvo_wstring(L"sql_bigint"))),
          m_average(Narrow(SE_AVG_STR())),
          m_field(SEGetExtractTypeTypeFromString(talvo_wstring(L"Quarter")))
    {
    }

    talvo_int16 m_bigint;
    // Holds a narrowed copy, so the test sees the text as it was at load, whatever the constant
    // gives later.
    std::string m_average;
    SEExtractType m_field;
};
// The language does not fix the order in which globals of different source files are initialised,
// so these lookups must not depend on another file's globals being ready.
const ReadAtLoad READ_AT_LOAD;

// Looks nothing up itself; it only compares what the constructor stored, since a failed
// expectation cannot be tied to a test before one is running.
TEST(SEDefinitionsTest, ReadWhileTheLibraryLoads)
{
    EXPECT_EQ(-5, READ_AT_LOAD.m_bigint);
    EXPECT_EQ("AVG", READ_AT_LOAD.m_average);
    EXPECT_EQ(SE_EXTRACT_QUARTER, READ_AT_LOAD.m_field);
}

// One name with the answer expected from each of the two maps; 0 is what a map gives when it has
// no code for the name.
struct TypeNameCase
{
    const wchar_t* name;
    talvo_int16 odbc;
    talvo_int16 sql92;
};

// Old and new ODBC spellings share one code: SQL_DATE and SQL_TYPE_DATE both give 91. Both maps
// use the same numbers, so a day-to-second interval is 110 under either name. DOUBLE alone gives
// 0, while DOUBLE PRECISION gives 8.
const TypeNameCase TYPE_NAME_CASES[] = {
    {L"sql_bigint", -5, 0},
    {L"SQL_BIGINT", -5, 0},
    {L"SQL_DATE", 91, 0},
    {L"SQL_TYPE_DATE", 91, 0},
    {L"SQL_TIME", 92, 0},
    {L"sql_type_time", 92, 0},
    {L"SQL_TIMESTAMP", 93, 0},
    {L"SQL_TYPE_TIMESTAMP", 93, 0},
    {L"SQL_GUID", -11, 0},
    {L"SQL_WLONGVARCHAR", -10, 0},
    {L"SQL_INTERVAL_DAY_TO_SECOND", 110, 0},
    {L"SQL_INTERVAL_YEAR_TO_MONTH", 107, 0},
    {L"SQL_INTERVAL_MONTH", 102, 0},
    {L"VARCHAR", 0, 12},
    {L"char varying", 0, 12},
    {L"CHARACTER", 0, 1},
    {L"national char varying", 0, -9},
    {L"NCHAR", 0, -8},
    {L"double precision", 0, 8},
    {L"DOUBLE", 0, 0},
    {L"BIT VARYING", 0, 0},
    {L"BIT", 0, -7},
    {L"DEC", 0, 3},
    {L"Int", 0, 4},
    {L"INTERVAL DAY TO SECOND", 0, 110},
    {L"INTERVAL HOUR TO SECOND", 0, 112},
    {L"INTERVAL MINUTE TO SECOND", 0, 113},
    {L"interval year", 0, 101},
    // Exact names only: no trimming, no prefix matches.
    {L" SQL_BIGINT", 0, 0},
    {L"SQL_BIGINTS", 0, 0},
    {L"INTERVAL DAY TO", 0, 0},
    {L"", 0, 0},
};

TEST(SEDefinitionsTest, TypeNames)
{
    // Each name goes through both maps, which also proves that they stay apart: VARCHAR must give
    // 12 from one and 0 from the other.
    for (const TypeNameCase& c : TYPE_NAME_CASES)
    {
        SCOPED_TRACE(Narrow(talvo_wstring(c.name)));
        EXPECT_EQ(c.odbc, SETypeNameMaps::TypeNameToSQLType(talvo_wstring(c.name)));
        EXPECT_EQ(c.sql92, SETypeNameMaps::SQL92TypeNameToSQLType(talvo_wstring(c.name)));
    }
    EXPECT_EQ(0, SETypeNameMaps::TypeNameToSQLType(talvo_wstring()));
    EXPECT_EQ(0, SETypeNameMaps::SQL92TypeNameToSQLType(talvo_wstring()));
    // The constants name the keys.
    EXPECT_EQ(-9, SETypeNameMaps::TypeNameToSQLType(SE_WVARCHAR_STR()));
    EXPECT_EQ(3, SETypeNameMaps::SQL92TypeNameToSQLType(SE_SQL92_DECIMAL_STR()));
    // A constant may exist without a type code, so a result of 0 does not prove that the name is
    // foreign to the vocabulary.
    EXPECT_EQ(0, SETypeNameMaps::SQL92TypeNameToSQLType(SE_SQL92_BIT_VARYING_STR()));
}

TEST(SEDefinitionsTest, ExtractFields)
{
    // Case is ignored, but the whole name must match: a leading blank, a plural or DAY OF WEEK
    // written as three words gives SE_EXTRACT_UNKNOWN, and so does the interval name SQL_TSI_DAY.
    const struct
    {
        const wchar_t* name;
        SEExtractType field;
    } cases[] = {
        {L"YEAR", SE_EXTRACT_YEAR},       {L"month", SE_EXTRACT_MONTH},      {L"Day", SE_EXTRACT_DAY},
        {L"HOUR", SE_EXTRACT_HOUR},       {L"minute", SE_EXTRACT_MINUTE},    {L"second", SE_EXTRACT_SECOND},
        {L"WEEK", SE_EXTRACT_WEEK},       {L"quarter", SE_EXTRACT_QUARTER},  {L"DAYOFWEEK", SE_EXTRACT_DAYOFWEEK},
        {L" YEAR", SE_EXTRACT_UNKNOWN},   {L"YEARS", SE_EXTRACT_UNKNOWN},    {L"DAY OF WEEK", SE_EXTRACT_UNKNOWN},
        {L"", SE_EXTRACT_UNKNOWN},        {L"SQL_TSI_DAY", SE_EXTRACT_UNKNOWN},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Narrow(talvo_wstring(c.name)));
        EXPECT_EQ(c.field, SEGetExtractTypeTypeFromString(talvo_wstring(c.name)));
    }
    EXPECT_EQ(SE_EXTRACT_UNKNOWN, SEGetExtractTypeTypeFromString(talvo_wstring()));
}

// The constants whose text is not their name, and the white space in its order.
TEST(SEDefinitionsTest, ConstantsThatDifferFromTheirNames)
{
    EXPECT_EQ(".", Narrow(Q_NAME_SEPARATOR()));
    // This constant and the next are easily confused: one is the bare function name, the other the
    // ODBC type name.
    EXPECT_EQ("CHAR", Narrow(SE_CHARFN_STR()));
    EXPECT_EQ("SQL_CHAR", Narrow(SE_CHAR_STR()));
    EXPECT_EQ("INSERT", Narrow(SE_INSERT_SCALAR_STR()));
    EXPECT_EQ("VAR", Narrow(SE_VARIANCE_STR()));
    EXPECT_EQ("VAR_POP", Narrow(SE_VARIANCE_POP_STR()));
    EXPECT_EQ("SQL_TSI_FRAC_SECOND", Narrow(SE_SCALAR_INTERVAL_FRACTION()));
    EXPECT_EQ("DAYOFWEEK", Narrow(SE_SCALAR_EXTRACT_DAYOFWEEK_STRING()));
    EXPECT_EQ("multiplication", Narrow(SE_ARITH_MULTIPLY_STR()));
    EXPECT_EQ("multiply", Narrow(SE_MULTIPLY_STR()));
    EXPECT_EQ("binary plus", Narrow(SE_ADD_STR()));
    EXPECT_EQ("DOUBLE PRECISION", Narrow(SE_SQL92_DOUBLE_PRECISION_STR()));
    // The comparison covers order as well as content; the same five characters arranged
    // differently would fail.
    EXPECT_EQ(std::wstring(L" \r\f\n\t"), SE_WHITESPACE());
    // One object per constant: a second call gives the same string.
    EXPECT_EQ(&SE_AVG_STR(), &SE_AVG_STR());
}
}
