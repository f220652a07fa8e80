// The engine's identifiers as text: scalar, aggregate, arithmetic and comparison names, and
// qualified entity names.

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Core/SEUtils.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;

// Turns enum values and name parts into text through the engine's helpers and compares the results
// with plain literals. This function converts a result to a UTF-8 std::string first, so that
// EXPECT_EQ compares characters and not pointers. The tests walk the enum ranges by integer value,
// so they depend on the enumerators staying contiguous and in order. They then probe values just
// outside the ranges, which must throw SEInvalidArgumentException.
std::string NameText(const talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

TEST(SEUtilsTest, ScalarFunctionNames)
{
    const struct
    {
        SEScalarFnID function;
        const char* name;
    } cases[] = {
        {SE_FN_ASCII, "ASCII"},
        {SE_FN_CHAR, "CHAR"},
        {SE_FN_INSERT, "INSERT"},
        {SE_FN_LOCATE2, "LOCATE2"},
        {SE_FN_LOCATE3, "LOCATE3"},
        {SE_FN_SUBSTRING3, "SUBSTRING3"},
        {SE_FN_SUBSTRING2, "SUBSTRING2"},
        {SE_FN_CURRENT_TIME, "CURRENT_TIME"},
        {SE_FN_CURRENT_TIME1, "CURRENT_TIME1"},
        {SE_FN_CURRENT_TIMESTAMP, "CURRENT_TIMESTAMP"},
        {SE_FN_CURRENT_TIMESTAMP1, "CURRENT_TIMESTAMP1"},
        {SE_FN_DAYOFYEAR, "DAYOFYEAR"},
        {SE_FN_HOUR, "HOUR"},
        {SE_FN_WEEK_ISO, "WEEK_ISO"},
        {SE_FN_ATAN2, "ATAN2"},
        {SE_FN_LOG10, "LOG10"},
        {SE_FN_RAND, "RAND0"},
        {SE_FN_RAND1, "RAND1"},
        {SE_FN_NULL, "NULL"},
        {SE_FN_CAST, "CAST"},
        {SE_FN_UPPER, "UPPER"},
        {SE_FN_CHAR_LENGTH, "CHAR_LENGTH"},
        {SE_FN_CHARACTER_LENGTH, "CHARACTER_LENGTH"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, NameText(SEGetStringForScalarFn(c.function)));
    }

    // Every function but EXTRACT has a name of its own.
    std::set<std::string> names;
    for (talvo_int32 function = SE_FN_ASCII; function <= SE_FN_CHARACTER_LENGTH; ++function)
    {
        if (SE_FN_EXTRACT != function)
        {
            // insert reports false in second for a name already in the set, so two functions
            // sharing a name fail here with the number of the later one.
            EXPECT_TRUE(names.insert(NameText(SEGetStringForScalarFn(static_cast<SEScalarFnID>(function)))).second)
                << function;
        }
    }
    // The range holds 78 values, and leaving out EXTRACT gives 77. A function added inside the
    // range changes this count and the out-of-range value 78 below.
    EXPECT_EQ(77u, names.size());

    // EXTRACT lies inside the range but has no text; 78 and -1 lie just outside it. The cast gives
    // the list a single element type.
    for (const talvo_int32 function : {static_cast<talvo_int32>(SE_FN_EXTRACT), 78, -1})
    {
        SCOPED_TRACE(function);
        EXPECT_THROW(SEGetStringForScalarFn(static_cast<SEScalarFnID>(function)), SEInvalidArgumentException);
    }
}

TEST(SEUtilsTest, AggregateFunctionNames)
{
    // Indexed by the enum's integer value: 1 is COUNT, and the nullptr at 2 marks a value that
    // must throw instead of giving a name.
    const char* const names[] = {"AVG", "COUNT", nullptr, "MAX", "MIN", "STDDEV", "STDDEV_POP", "SUM", "VAR", "VAR_POP"};
    for (talvo_int32 function = 0; function < 10; ++function)
    {
        SCOPED_TRACE(function);
        if (nullptr == names[function])
        {
            EXPECT_THROW(SEGetStringForAggrFn(static_cast<SEAggrFunctionID>(function)), SEInvalidArgumentException);
        }
        else
        {
            EXPECT_EQ(names[function], NameText(SEGetStringForAggrFn(static_cast<SEAggrFunctionID>(function))));
        }
    }
    EXPECT_THROW(SEGetStringForAggrFn(static_cast<SEAggrFunctionID>(10)), SEInvalidArgumentException);
    EXPECT_THROW(SEGetStringForAggrFn(static_cast<SEAggrFunctionID>(-1)), SEInvalidArgumentException);
}

TEST(SEUtilsTest, ArithmeticAndComparisonNames)
{
    const char* const operators[] = {"addition", "subtraction", "multiplication", "division", "negation"};
    for (talvo_int32 type = SE_ARITH_ADDITION; type <= SE_ARITH_NEGATION; ++type)
    {
        SCOPED_TRACE(type);
        // Bound as a reference so that its address can be compared with that of a second call; a
        // copy made here would have an address of its own.
        const talvo_wstring& name = SEGetStringForArithmeticFn(static_cast<SEArithmeticExprType>(type));
        EXPECT_EQ(operators[type], NameText(name));
        // The constant itself, not a copy.
        EXPECT_EQ(&name, &SEGetStringForArithmeticFn(static_cast<SEArithmeticExprType>(type)));
    }
    const char* const comparisons[] = {"EQ", "NE", "GT", "GE", "LT", "LE"};
    for (talvo_int32 type = SE_COMP_EQ; type <= SE_COMP_LE; ++type)
    {
        SCOPED_TRACE(type);
        EXPECT_EQ(comparisons[type], NameText(SEGetStringForComparisonType(static_cast<SEComparisonType>(type))));
    }
    // Negation is 4, so 5 is the first value past the arithmetic operators. For the comparisons
    // below, LE is 5 and the first value past them is 6.
    for (const talvo_int32 type : {5, -1})
    {
        SCOPED_TRACE(type);
        EXPECT_THROW(SEGetStringForArithmeticFn(static_cast<SEArithmeticExprType>(type)), SEInvalidArgumentException);
    }
    for (const talvo_int32 type : {6, -1})
    {
        SCOPED_TRACE(type);
        EXPECT_THROW(SEGetStringForComparisonType(static_cast<SEComparisonType>(type)), SEInvalidArgumentException);
    }
}

TEST(SEUtilsTest, SchemaQualifiedName)
{
    // Qualifying joins catalog, schema and table with two separators, even around a missing part:
    // with no schema and the separator "::" the pieces are C, ::, nothing, :: and T, hence C::::T.
    // Without qualifying, the catalog, schema and separator are ignored.
    const struct
    {
        bool qualified;
        talvo_wstring catalog;
        talvo_wstring schema;
        const wchar_t* separator;
        const char* expected;
    } cases[] = {
        {true, talvo_wstring(L"C"), talvo_wstring(L"S"), L".", "C.S.T"},
        {false, talvo_wstring(L"C"), talvo_wstring(L"S"), L".", "T"},
        {true, talvo_wstring(), talvo_wstring(L"S"), L".", ".S.T"},
        {true, talvo_wstring(L"C"), talvo_wstring(), L"::", "C::::T"},
        {true, talvo_wstring(L"C"), talvo_wstring(L"S"), L"", "CST"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, NameText(GetSchemaQualifiedNameForEntity(c.qualified, c.catalog, c.schema, talvo_wstring(L"T"),
                                                                     talvo_wstring(c.separator))));
    }
}
}
