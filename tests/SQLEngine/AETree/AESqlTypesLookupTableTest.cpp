// The six result-type tables against rules derived here from the type families, the fixed rows a
// reader checks by eye, and the failures: unknown types, codes out of range, pairs without a result.

#include "SQLEngine/AETree/AESqlTypesLookupTable.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <string>
#include <vector>

namespace AESqlTypesLookupTableTestScope
{
namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;

// Marks a pair without a result on both sides of the comparison: the rules return it, and Lookup
// returns it for the matching exception. It must stay different from every code in ALL_TYPES.
constexpr talvo_int16 NONE = -999;

// Every type of the tables, in no particular order.
const talvo_int16 ALL_TYPES[] = {
    SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_WCHAR, SQL_WVARCHAR, SQL_WLONGVARCHAR, SQL_BIT, SQL_TINYINT,
    SQL_SMALLINT, SQL_INTEGER, SQL_BIGINT, SQL_FLOAT, SQL_REAL, SQL_DOUBLE, SQL_DECIMAL, SQL_NUMERIC,
    SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY, SQL_TYPE_DATE, SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP, SQL_GUID,
    SQL_INTERVAL_YEAR, SQL_INTERVAL_MONTH, SQL_INTERVAL_YEAR_TO_MONTH, SQL_INTERVAL_DAY, SQL_INTERVAL_HOUR,
    SQL_INTERVAL_MINUTE, SQL_INTERVAL_SECOND, SQL_INTERVAL_DAY_TO_HOUR, SQL_INTERVAL_DAY_TO_MINUTE,
    SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_SECOND,
    SQL_INTERVAL_MINUTE_TO_SECOND};

bool IsNarrowText(talvo_int16 t) { return SQL_CHAR == t || SQL_VARCHAR == t || SQL_LONGVARCHAR == t; }
bool IsWideText(talvo_int16 t) { return SQL_WCHAR == t || SQL_WVARCHAR == t || SQL_WLONGVARCHAR == t; }
bool IsText(talvo_int16 t) { return IsNarrowText(t) || IsWideText(t); }
bool IsLongText(talvo_int16 t) { return SQL_LONGVARCHAR == t || SQL_WLONGVARCHAR == t; }
// The long types are not counted as varying, so rules have to ask for them separately, and they do
// so first.
bool IsVaryingText(talvo_int16 t) { return SQL_VARCHAR == t || SQL_WVARCHAR == t; }
bool IsBinary(talvo_int16 t) { return SQL_BINARY == t || SQL_VARBINARY == t || SQL_LONGVARBINARY == t; }
// BIT is left out on purpose of the rules: it counts as a number, but it cannot be added to a date
// and behaves differently in set operations, so rules that admit it name it.
bool IsInteger(talvo_int16 t) { return SQL_TINYINT == t || SQL_SMALLINT == t || SQL_INTEGER == t || SQL_BIGINT == t; }
bool IsApproximate(talvo_int16 t) { return SQL_FLOAT == t || SQL_REAL == t || SQL_DOUBLE == t; }
bool IsExact(talvo_int16 t) { return SQL_DECIMAL == t || SQL_NUMERIC == t; }
bool IsNumber(talvo_int16 t) { return IsInteger(t) || SQL_BIT == t || IsApproximate(t) || IsExact(t); }
// Relies on the ODBC interval codes being consecutive from YEAR to MINUTE_TO_SECOND. IntervalOf
// steps through the same range.
bool IsInterval(talvo_int16 t) { return t >= SQL_INTERVAL_YEAR && t <= SQL_INTERVAL_MINUTE_TO_SECOND; }

// Interval fields: 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second.
struct Fields
{
    // A lower number is a coarser field, and an interval of a single field has the same value in
    // lead and trail.
    int lead;
    int trail;
};

// The default answers for MINUTE_TO_SECOND, but also for any type that is not an interval, so
// callers have to check IsInterval first.
Fields FieldsOf(talvo_int16 t)
{
    switch (t)
    {
        case SQL_INTERVAL_YEAR: return {0, 0};
        case SQL_INTERVAL_MONTH: return {1, 1};
        case SQL_INTERVAL_YEAR_TO_MONTH: return {0, 1};
        case SQL_INTERVAL_DAY: return {2, 2};
        case SQL_INTERVAL_HOUR: return {3, 3};
        case SQL_INTERVAL_MINUTE: return {4, 4};
        case SQL_INTERVAL_SECOND: return {5, 5};
        case SQL_INTERVAL_DAY_TO_HOUR: return {2, 3};
        case SQL_INTERVAL_DAY_TO_MINUTE: return {2, 4};
        case SQL_INTERVAL_DAY_TO_SECOND: return {2, 5};
        case SQL_INTERVAL_HOUR_TO_MINUTE: return {3, 4};
        case SQL_INTERVAL_HOUR_TO_SECOND: return {3, 5};
        default: return {4, 5};
    }
}

// The inverse of FieldsOf, found by trying each interval code. Fields {2, 4} give DAY_TO_MINUTE; a
// span without a type, such as month to day {1, 2}, gives NONE.
talvo_int16 IntervalOf(Fields f)
{
    for (talvo_int16 t = SQL_INTERVAL_YEAR; t <= SQL_INTERVAL_MINUTE_TO_SECOND; ++t)
    {
        if (FieldsOf(t).lead == f.lead && FieldsOf(t).trail == f.trail)
        {
            return t;
        }
    }
    return NONE;
}

// The interval test must come first, because FieldsOf gives a plausible answer for other types
// too. A trail of at most 1 means year or month.
bool IsYearMonth(talvo_int16 t) { return IsInterval(t) && FieldsOf(t).trail <= 1; }
// True from HOUR downwards. DAY_TO_HOUR starts at field 2 and is therefore excluded, which keeps
// it from being added to a TIME.
bool HasNoDayField(talvo_int16 t) { return IsInterval(t) && FieldsOf(t).lead >= 3; }
bool IsDateInterval(talvo_int16 t)
{
    // The intervals without any time-of-day field, the ones that a DATE can be moved by and remain
    // a DATE.
    return SQL_INTERVAL_DAY == t || SQL_INTERVAL_YEAR == t || SQL_INTERVAL_MONTH == t ||
           SQL_INTERVAL_YEAR_TO_MONTH == t;
}

talvo_int16 IntervalUnion(talvo_int16 l, talvo_int16 r)
{
    // Year-month and day-time intervals do not mix, so MONTH with DAY has no result. Any operand
    // that is not an interval ends here as well, which lets other rules use this function as their
    // last step.
    if (!IsInterval(l) || !IsInterval(r) || IsYearMonth(l) != IsYearMonth(r))
    {
        return NONE;
    }
    // An exception that depends on the order: SECOND with MINUTE gives HOUR_TO_SECOND, while
    // MINUTE with SECOND goes through the general rule below and gives MINUTE_TO_SECOND.
    if (SQL_INTERVAL_SECOND == l && (SQL_INTERVAL_MINUTE == r || SQL_INTERVAL_MINUTE_TO_SECOND == r))
    {
        return SQL_INTERVAL_HOUR_TO_SECOND;
    }
    // Spans from the coarsest to the finest field of both. DAY {2, 2} with HOUR_TO_MINUTE {3, 4}
    // gives {2, 4}, DAY_TO_MINUTE. Within one family each such span has a type, so NONE cannot
    // come from here.
    return IntervalOf({std::min(FieldsOf(l).lead, FieldsOf(r).lead), std::max(FieldsOf(l).trail, FieldsOf(r).trail)});
}

talvo_int16 NumericArithmetic(talvo_int16 l, talvo_int16 r)
{
    // Has to precede the test for two exact types, which would turn this pair into DECIMAL.
    if (SQL_NUMERIC == l && SQL_NUMERIC == r)
    {
        return SQL_NUMERIC;
    }
    // Without an exact operand the result is DOUBLE even for small integers: TINYINT with TINYINT
    // gives DOUBLE.
    if (!IsExact(l) && !IsExact(r))
    {
        return SQL_DOUBLE;
    }
    if (IsExact(l) && IsExact(r))
    {
        return SQL_DECIMAL;
    }
    // From here exactly one side is exact, so other is the integer, BIT or approximate operand.
    const talvo_int16 other = IsExact(l) ? r : l;
    if (IsInteger(other) || SQL_BIT == other)
    {
        // The side matters: INTEGER with NUMERIC gives NUMERIC, but NUMERIC with INTEGER gives
        // DECIMAL. Swapping the operands to shorten the code would change results.
        return (SQL_NUMERIC == r) ? SQL_NUMERIC : SQL_DECIMAL;
    }
    return (SQL_FLOAT == other) ? SQL_FLOAT : SQL_DOUBLE;
}

// Date-time with an interval or an integer, shared by addition and subtraction; the left side
// is the date-time in subtraction.
talvo_int16 DateTimeStep(talvo_int16 l, talvo_int16 r)
{
    // Whole numbers move a timestamp or a date but not a time, and BIT is not accepted as a number
    // here.
    if ((SQL_TYPE_TIMESTAMP == l || SQL_TYPE_DATE == l) && IsInteger(r))
    {
        return l;
    }
    if (SQL_TYPE_TIMESTAMP == l && IsInterval(r))
    {
        return SQL_TYPE_TIMESTAMP;
    }
    if (SQL_TYPE_DATE == l && IsDateInterval(r))
    {
        return SQL_TYPE_DATE;
    }
    // A time takes intervals of hours and finer only; one that contains a day field leaves it
    // without a result.
    if (SQL_TYPE_TIME == l && HasNoDayField(r))
    {
        return SQL_TYPE_TIME;
    }
    return NONE;
}

talvo_int16 Plus(talvo_int16 l, talvo_int16 r)
{
    if (IsText(l) && IsText(r))
    {
        const bool wide = IsWideText(l) || IsWideText(r);
        // The long types win over the rest on either side, so they are settled before the left
        // operand is looked at.
        if (IsLongText(l) || IsLongText(r))
        {
            return wide ? SQL_WLONGVARCHAR : SQL_LONGVARCHAR;
        }
        // Only the left operand decides between fixed and varying: VARCHAR with CHAR gives
        // VARCHAR, CHAR with VARCHAR gives CHAR. Width, in contrast, is taken from both sides.
        if (IsVaryingText(l))
        {
            return wide ? SQL_WVARCHAR : SQL_VARCHAR;
        }
        return wide ? SQL_WCHAR : SQL_CHAR;
    }
    if (IsNumber(l) && IsNumber(r))
    {
        return NumericArithmetic(l, r);
    }
    // Holds in this order alone. VARCHAR on the left with an exact number on the right matches no
    // rule and ends as NONE.
    if (IsExact(l) && SQL_VARCHAR == r)
    {
        return SQL_DECIMAL;
    }
    if (IsInteger(l) && (SQL_TYPE_TIMESTAMP == r || SQL_TYPE_DATE == r))
    {
        return r;
    }
    // A sum commutes: an interval on the left moves a date-time on the right as it would on the
    // left.
    if (IsInterval(l) && (NONE != DateTimeStep(r, l)))
    {
        return DateTimeStep(r, l);
    }
    // The order of these attempts does not matter for two intervals, as DateTimeStep needs a
    // date-time on the left. For unrelated types both fail and NONE comes out.
    const talvo_int16 step = DateTimeStep(l, r);
    return (NONE != step) ? step : IntervalUnion(l, r);
}

talvo_int16 Minus(talvo_int16 l, talvo_int16 r)
{
    if (IsNumber(l) && IsNumber(r))
    {
        return NumericArithmetic(l, r);
    }
    // One of two rules in which text is subtracted from or by a timestamp, and they differ in
    // result and type: VARCHAR on the left gives INTEGER, CHAR on the right gives DOUBLE.
    if (SQL_VARCHAR == l && SQL_TYPE_TIMESTAMP == r)
    {
        return SQL_INTEGER;
    }
    const bool leftDay = SQL_TYPE_TIMESTAMP == l || SQL_TYPE_DATE == l;
    // The difference of two days, timestamp or date in any mix, is a DOUBLE. The CHAR case is
    // limited to a timestamp on the left, so DATE minus CHAR has no result.
    if ((SQL_TYPE_TIMESTAMP == l && SQL_CHAR == r) || (leftDay && (SQL_TYPE_TIMESTAMP == r || SQL_TYPE_DATE == r)))
    {
        return SQL_DOUBLE;
    }
    // Unlike in Plus, the operands are not tried the other way round: an interval or an integer
    // minus a date has no result.
    const talvo_int16 step = DateTimeStep(l, r);
    return (NONE != step) ? step : IntervalUnion(l, r);
}

talvo_int16 Multiply(talvo_int16 l, talvo_int16 r)
{
    if (IsNumber(l) && IsNumber(r))
    {
        return NumericArithmetic(l, r);
    }
    // A number scales an interval from either side, and the result keeps the interval's type.
    if (IsNumber(l) && IsInterval(r))
    {
        return r;
    }
    return (IsInterval(l) && IsNumber(r)) ? l : NONE;
}

talvo_int16 Divide(talvo_int16 l, talvo_int16 r)
{
    if (IsNumber(l) && IsNumber(r))
    {
        return NumericArithmetic(l, r);
    }
    // An interval can be divided by a number but not the reverse, which is the one difference from
    // Multiply.
    return (IsInterval(l) && IsNumber(r)) ? l : NONE;
}

int ComparisonRank(talvo_int16 t)
{
    const talvo_int16 order[] = {SQL_BIT, SQL_TINYINT, SQL_SMALLINT, SQL_INTEGER, SQL_BIGINT,
                                 SQL_NUMERIC, SQL_DECIMAL, SQL_DOUBLE, SQL_FLOAT, SQL_REAL};
    // The position in the list is the rank. All ten number types are listed; any other type would
    // get 10, above them all, so the caller checks IsNumber on both sides first.
    return static_cast<int>(std::find(std::begin(order), std::end(order), t) - std::begin(order));
}

talvo_int16 Compare(talvo_int16 l, talvo_int16 r)
{
    // Binary types have no comparison result, not even with themselves, so they are turned away
    // before the other rules.
    if (IsBinary(l) || IsBinary(r))
    {
        return NONE;
    }
    if (IsText(l) && IsText(r))
    {
        if (SQL_WLONGVARCHAR == l || SQL_WLONGVARCHAR == r)
        {
            return SQL_WLONGVARCHAR;
        }
        // Reached when neither side is WLONGVARCHAR. LONGVARCHAR then wins even over a wide
        // partner: with WCHAR the result is the narrow LONGVARCHAR.
        if (SQL_LONGVARCHAR == l || SQL_LONGVARCHAR == r)
        {
            return SQL_LONGVARCHAR;
        }
        const bool varying = IsVaryingText(l) || IsVaryingText(r);
        if (IsWideText(l) && IsWideText(r))
        {
            return varying ? SQL_WVARCHAR : SQL_WCHAR;
        }
        if (IsWideText(l) || IsWideText(r))
        {
            // With one wide and one narrow side the wide type is returned as it is, so WCHAR with
            // VARCHAR gives WCHAR and the varying side has no influence.
            return IsWideText(l) ? l : r;
        }
        return varying ? SQL_VARCHAR : SQL_CHAR;
    }
    if ((IsText(l) && IsNumber(r)) || (IsNumber(l) && IsText(r)))
    {
        const talvo_int16 text = IsText(l) ? l : r;
        // The number decides the type, so VARCHAR with INTEGER is compared as INTEGER. A long text
        // is the exception and stays as it is.
        return IsLongText(text) ? text : (IsText(l) ? r : l);
    }
    if (IsNumber(l) && IsNumber(r))
    {
        // The higher rank wins in either order: DECIMAL (6) with BIGINT (4) gives DECIMAL, and
        // DOUBLE (7) with REAL (9) gives REAL.
        return (ComparisonRank(l) >= ComparisonRank(r)) ? l : r;
    }
    // Tests a pair without regard to sides. The lambdas passed as the second argument must not
    // capture anything, because they are converted to a plain function pointer.
    const auto eitherOrder = [l, r](talvo_int16 a, bool (*other)(talvo_int16)) {
        return (a == l && other(r)) || (a == r && other(l));
    };
    // The timestamp is tried before date, and date before time, so that a mixed pair takes the
    // first of these types: timestamp with time is TIMESTAMP, date with time is DATE.
    if (eitherOrder(SQL_TYPE_TIMESTAMP, [](talvo_int16 t) {
            return IsText(t) || SQL_TYPE_TIMESTAMP == t || SQL_TYPE_DATE == t || SQL_TYPE_TIME == t;
        }))
    {
        return SQL_TYPE_TIMESTAMP;
    }
    // Numbers against a timestamp depend on the side: on the left every number but FLOAT is
    // accepted, on the right, in the next rule, DOUBLE alone.
    if (SQL_TYPE_TIMESTAMP == r && IsNumber(l))
    {
        return (SQL_FLOAT == l) ? NONE : SQL_TYPE_TIMESTAMP;
    }
    if (SQL_TYPE_TIMESTAMP == l && IsNumber(r))
    {
        return (SQL_DOUBLE == r) ? SQL_TYPE_TIMESTAMP : NONE;
    }
    if (eitherOrder(SQL_TYPE_DATE, [](talvo_int16 t) {
            return IsText(t) || IsNumber(t) || SQL_TYPE_DATE == t || SQL_TYPE_TIME == t;
        }))
    {
        return SQL_TYPE_DATE;
    }
    if (eitherOrder(SQL_TYPE_TIME, [](talvo_int16 t) { return IsText(t) || IsNumber(t) || SQL_TYPE_TIME == t; }))
    {
        return SQL_TYPE_TIME;
    }
    // Text is accepted on the left only. With the interval on the left the pair falls through to
    // IntervalUnion, which finds no second interval and returns NONE.
    if (IsText(l) && IsInterval(r))
    {
        return r;
    }
    if (eitherOrder(SQL_GUID, [](talvo_int16 t) { return IsText(t) || SQL_GUID == t; }))
    {
        return SQL_GUID;
    }
    return IntervalUnion(l, r);
}

// The values serve to order the types and are not sizes in bytes. BIT is the lowest, which makes
// it give way to each integer type.
int IntegerWidth(talvo_int16 t)
{
    switch (t)
    {
        case SQL_BIT: return 0;
        case SQL_TINYINT: return 1;
        case SQL_SMALLINT: return 2;
        case SQL_INTEGER: return 3;
        case SQL_BIGINT: return 4;
        default: return -1;
    }
}

talvo_int16 SetOperation(talvo_int16 l, talvo_int16 r)
{
    if (IsText(l) && IsText(r))
    {
        const bool wide = IsWideText(l) || IsWideText(r);
        if (IsLongText(l) || IsLongText(r))
        {
            return wide ? SQL_WLONGVARCHAR : SQL_LONGVARCHAR;
        }
        // Set operations do not keep fixed-length text: even CHAR with CHAR gives VARCHAR.
        return wide ? SQL_WVARCHAR : SQL_VARCHAR;
    }
    if (IsBinary(l) && IsBinary(r))
    {
        return std::min(l, r); // LONGVARBINARY -4 < VARBINARY -3 < BINARY -2
    }
    // BIT on the left combines with BIT alone, although INTEGER with BIT on the right gives
    // INTEGER. Returning here keeps a left BIT out of all later rules.
    if (SQL_BIT == l)
    {
        return (SQL_BIT == r) ? SQL_BIT : NONE;
    }
    // From here BIT stands only on the right, as the narrowest integer.
    const bool rightInteger = IsInteger(r) || SQL_BIT == r;
    if (IsInteger(l) && rightInteger)
    {
        return (IntegerWidth(l) >= IntegerWidth(r)) ? l : r;
    }
    if (IsApproximate(l) && IsApproximate(r))
    {
        // Two different approximate types meet in DOUBLE, also when neither is one: FLOAT with
        // REAL gives DOUBLE.
        return (l == r) ? l : SQL_DOUBLE;
    }
    if ((IsApproximate(l) && rightInteger) || (IsInteger(l) && IsApproximate(r)))
    {
        return SQL_DOUBLE;
    }
    if (IsExact(l) && rightInteger)
    {
        return l;
    }
    if (IsInteger(l) && IsExact(r))
    {
        return r;
    }
    if (IsExact(l) && IsExact(r))
    {
        return (l == r) ? l : SQL_DECIMAL;
    }
    if ((IsExact(l) && IsApproximate(r)) || (IsApproximate(l) && IsExact(r)))
    {
        // FLOAT on the approximate side is kept, whereas REAL and DOUBLE both lead to DOUBLE.
        return (SQL_FLOAT == l || SQL_FLOAT == r) ? SQL_FLOAT : SQL_DOUBLE;
    }
    const auto dateTime = [](talvo_int16 t) {
        return SQL_TYPE_TIMESTAMP == t || SQL_TYPE_DATE == t || SQL_TYPE_TIME == t;
    };
    if ((SQL_TYPE_TIMESTAMP == l && dateTime(r)) || (SQL_TYPE_TIMESTAMP == r && dateTime(l)))
    {
        return SQL_TYPE_TIMESTAMP;
    }
    // These types combine only with themselves. DATE with TIME reaches the last line and gets
    // NONE, unlike in a comparison, where the result is DATE.
    if (l == r && (SQL_TYPE_DATE == l || SQL_TYPE_TIME == l || SQL_GUID == l))
    {
        return l;
    }
    return IntervalUnion(l, r);
}

talvo_int16 Expected(AELookupTableCode code, talvo_int16 l, talvo_int16 r)
{
    switch (code)
    {
        case AE_LTC_PLUS: return Plus(l, r);
        case AE_LTC_MINUS: return Minus(l, r);
        case AE_LTC_DIVIDE: return Divide(l, r);
        case AE_LTC_MULTIPLY: return Multiply(l, r);
        case AE_LTC_BOOLEAN: return Compare(l, r);
        // UNION, EXCEPT and INTERSECT share one set of rules, so the eight codes are covered by
        // six functions. A code out of range would land here too; the failure cases therefore do
        // not use this function.
        default: return SetOperation(l, r);
    }
}

std::string Utf8(const talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

// The entry, or NONE when the lookup raised SE_ERR_INCOMP_BINARY_OPERAND_TYPES.
talvo_int16 Lookup(AELookupTableCode code, talvo_int16 l, bool lUnsigned, talvo_int16 r, bool rUnsigned)
{
    try
    {
        return AESqlTypesLookupTable::GetEntry(code, l, lUnsigned, r, rUnsigned);
    }
    catch (const SESqlErrorException& e)
    {
        // An error with another key is reported as a test failure here, although NONE is still
        // returned. Exceptions of other types are not caught and fail the calling test.
        EXPECT_EQ("IncompatibleBinaryOperandTypes", Utf8(e.GetMessageKeyOrText()));
        return NONE;
    }
}

class AESqlTypesLookupTableTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Installed once before the first test of the suite and removed after the last. The
        // singleton is handed a new object, which DeleteInstance below gives up again.
        Talvo::Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Talvo::Support::SqlDataTypeUtilities());
    }
    static void TearDownTestSuite() { Talvo::Support::SqlDataTypeUtilitiesSingleton::DeleteInstance(); }
};

const AELookupTableCode ALL_CODES[] = {AE_LTC_PLUS, AE_LTC_MINUS, AE_LTC_DIVIDE, AE_LTC_MULTIPLY,
                                       AE_LTC_BOOLEAN, AE_LTC_UNION, AE_LTC_EXCEPT, AE_LTC_INTERSECT};

TEST_F(AESqlTypesLookupTableTest, EveryCellFollowsTheRulesOfItsTable)
{
    int cells = 0;
    for (AELookupTableCode code : ALL_CODES)
    {
        for (talvo_int16 l : ALL_TYPES)
        {
            for (talvo_int16 r : ALL_TYPES)
            {
                const talvo_int16 expected = Expected(code, l, r);
                // Both operands are passed as signed, so no widening takes place and the bare
                // table entry is compared. Signs are covered by the edge entries.
                const talvo_int16 actual = Lookup(code, l, false, r, false);
                EXPECT_EQ(expected, actual) << "code " << code << " left " << l << " right " << r;
                ++cells;
            }
        }
    }
    // Guards the loops themselves: with 36 types on each side and 8 codes, 10368 cells must have
    // been compared, so a type dropped from ALL_TYPES is noticed.
    EXPECT_EQ(8 * 36 * 36, cells);
}

struct RowCase
{
    AELookupTableCode code;
    talvo_int16 left;
    // The right operands in table order with the results they give: every other type gives none.
    std::vector<std::pair<talvo_int16, talvo_int16>> results;
};

// Written out by hand and not computed by the rule functions above, so an error made in both a
// rule and its table can still show in these rows.
const RowCase ROW_CASES[] = {
    {AE_LTC_PLUS, SQL_SMALLINT,
     {{SQL_BIT, SQL_DOUBLE}, {SQL_TINYINT, SQL_DOUBLE}, {SQL_SMALLINT, SQL_DOUBLE}, {SQL_INTEGER, SQL_DOUBLE},
      {SQL_BIGINT, SQL_DOUBLE}, {SQL_FLOAT, SQL_DOUBLE}, {SQL_REAL, SQL_DOUBLE}, {SQL_DOUBLE, SQL_DOUBLE},
      {SQL_DECIMAL, SQL_DECIMAL}, {SQL_NUMERIC, SQL_NUMERIC}, {SQL_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP},
      {SQL_TYPE_DATE, SQL_TYPE_DATE}}},
    {AE_LTC_BOOLEAN, SQL_VARCHAR,
     {{SQL_CHAR, SQL_VARCHAR}, {SQL_VARCHAR, SQL_VARCHAR}, {SQL_LONGVARCHAR, SQL_LONGVARCHAR},
      {SQL_BIT, SQL_BIT}, {SQL_TINYINT, SQL_TINYINT}, {SQL_SMALLINT, SQL_SMALLINT}, {SQL_INTEGER, SQL_INTEGER},
      {SQL_BIGINT, SQL_BIGINT}, {SQL_FLOAT, SQL_FLOAT}, {SQL_REAL, SQL_REAL}, {SQL_DECIMAL, SQL_DECIMAL},
      {SQL_NUMERIC, SQL_NUMERIC}, {SQL_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP}, {SQL_WCHAR, SQL_WCHAR},
      {SQL_WVARCHAR, SQL_WVARCHAR}, {SQL_WLONGVARCHAR, SQL_WLONGVARCHAR}, {SQL_DOUBLE, SQL_DOUBLE},
      {SQL_TYPE_DATE, SQL_TYPE_DATE}, {SQL_TYPE_TIME, SQL_TYPE_TIME},
      {SQL_INTERVAL_DAY, SQL_INTERVAL_DAY}, {SQL_INTERVAL_DAY_TO_HOUR, SQL_INTERVAL_DAY_TO_HOUR},
      {SQL_INTERVAL_DAY_TO_MINUTE, SQL_INTERVAL_DAY_TO_MINUTE}, {SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_DAY_TO_SECOND},
      {SQL_INTERVAL_HOUR, SQL_INTERVAL_HOUR}, {SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_MINUTE},
      {SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_HOUR_TO_SECOND}, {SQL_INTERVAL_MINUTE, SQL_INTERVAL_MINUTE},
      {SQL_INTERVAL_MINUTE_TO_SECOND, SQL_INTERVAL_MINUTE_TO_SECOND}, {SQL_INTERVAL_MONTH, SQL_INTERVAL_MONTH},
      {SQL_INTERVAL_SECOND, SQL_INTERVAL_SECOND}, {SQL_INTERVAL_YEAR, SQL_INTERVAL_YEAR},
      {SQL_INTERVAL_YEAR_TO_MONTH, SQL_INTERVAL_YEAR_TO_MONTH}, {SQL_GUID, SQL_GUID}}},
    {AE_LTC_UNION, SQL_INTEGER,
     {{SQL_BIT, SQL_INTEGER}, {SQL_TINYINT, SQL_INTEGER}, {SQL_SMALLINT, SQL_INTEGER}, {SQL_INTEGER, SQL_INTEGER},
      {SQL_BIGINT, SQL_BIGINT}, {SQL_FLOAT, SQL_DOUBLE}, {SQL_REAL, SQL_DOUBLE}, {SQL_DECIMAL, SQL_DECIMAL},
      {SQL_NUMERIC, SQL_NUMERIC}, {SQL_DOUBLE, SQL_DOUBLE}}},
};

TEST_F(AESqlTypesLookupTableTest, TellingRows)
{
    for (const RowCase& c : ROW_CASES)
    {
        for (talvo_int16 r : ALL_TYPES)
        {
            SCOPED_TRACE("code " + std::to_string(c.code) + " right " + std::to_string(r));
            // Starts as NONE, so each type that the row does not list has to raise the
            // incompatibility error; leaving a type out is an assertion too.
            talvo_int16 expected = NONE;
            for (const auto& result : c.results)
            {
                if (result.first == r)
                {
                    expected = result.second;
                }
            }
            EXPECT_EQ(expected, Lookup(c.code, c.left, false, r, false));
        }
    }
}

struct EntryCase
{
    const char* what;
    AELookupTableCode code;
    talvo_int16 left;
    bool leftUnsigned;
    talvo_int16 right;
    bool rightUnsigned;
    talvo_int16 result;
};

// When just one side is unsigned, an integer on that side moves one step up before the lookup:
// TINYINT, SMALLINT, INTEGER, BIGINT, DECIMAL. The NUMERIC row shows the effect: BIGINT plus
// NUMERIC would be NUMERIC, but after the step it is DECIMAL plus NUMERIC, which is DECIMAL.
const EntryCase ENTRY_CASES[] = {
    {"unsigned INTEGER against INTEGER is BIGINT", AE_LTC_BOOLEAN, SQL_INTEGER, true, SQL_INTEGER, false, SQL_BIGINT},
    {"the unsigned side may be the right one", AE_LTC_BOOLEAN, SQL_SMALLINT, false, SQL_SMALLINT, true, SQL_INTEGER},
    {"two unsigned INTEGERs stay INTEGER", AE_LTC_BOOLEAN, SQL_INTEGER, true, SQL_INTEGER, true, SQL_INTEGER},
    {"unsigned TINYINT is SMALLINT", AE_LTC_UNION, SQL_TINYINT, true, SQL_TINYINT, false, SQL_SMALLINT},
    {"unsigned BIGINT is DECIMAL", AE_LTC_UNION, SQL_BIGINT, true, SQL_BIGINT, false, SQL_DECIMAL},
    {"unsigned BIGINT plus NUMERIC is DECIMAL", AE_LTC_PLUS, SQL_BIGINT, true, SQL_NUMERIC, false, SQL_DECIMAL},
    {"a non-integer unsigned side keeps its type", AE_LTC_UNION, SQL_DOUBLE, true, SQL_INTEGER, false, SQL_DOUBLE},
    {"ODBC 2 DATE finds the DATE row", AE_LTC_BOOLEAN, SQL_DATE, false, SQL_TYPE_TIME, false, SQL_TYPE_DATE},
    {"ODBC 2 codes give ODBC 3 results", AE_LTC_UNION, SQL_DATE, false, SQL_DATE, false, SQL_TYPE_DATE},
    {"ODBC 2 TIME", AE_LTC_UNION, SQL_TIME, false, SQL_TYPE_TIME, false, SQL_TYPE_TIME},
    {"ODBC 2 TIMESTAMP", AE_LTC_MINUS, SQL_TIMESTAMP, false, SQL_DATE, false, SQL_DOUBLE},
    {"MINUTE plus SECOND", AE_LTC_PLUS, SQL_INTERVAL_MINUTE, false, SQL_INTERVAL_SECOND, false,
     SQL_INTERVAL_MINUTE_TO_SECOND},
    {"SECOND plus MINUTE", AE_LTC_PLUS, SQL_INTERVAL_SECOND, false, SQL_INTERVAL_MINUTE, false,
     SQL_INTERVAL_HOUR_TO_SECOND},
    {"BINARY UNION BINARY", AE_LTC_UNION, SQL_BINARY, false, SQL_BINARY, false, SQL_BINARY},
    {"NUMERIC plus INTEGER", AE_LTC_PLUS, SQL_NUMERIC, false, SQL_INTEGER, false, SQL_DECIMAL},
    {"INTEGER plus NUMERIC", AE_LTC_PLUS, SQL_INTEGER, false, SQL_NUMERIC, false, SQL_NUMERIC},
    {"DOUBLE divided by BIT", AE_LTC_DIVIDE, SQL_DOUBLE, false, SQL_BIT, false, SQL_DOUBLE},
    {"BIT divided by DOUBLE", AE_LTC_DIVIDE, SQL_BIT, false, SQL_DOUBLE, false, SQL_DOUBLE},
    {"TINYINT plus TINYINT", AE_LTC_PLUS, SQL_TINYINT, false, SQL_TINYINT, false, SQL_DOUBLE},
};

TEST_F(AESqlTypesLookupTableTest, EdgeEntries)
{
    for (const EntryCase& c : ENTRY_CASES)
    {
        SCOPED_TRACE(c.what);
        // Calls the table directly and not through Lookup, because each of these entries has a
        // result and an exception should fail the test.
        EXPECT_EQ(c.result, AESqlTypesLookupTable::GetEntry(c.code, c.left, c.leftUnsigned, c.right, c.rightUnsigned));
    }
}

TEST_F(AESqlTypesLookupTableTest, MetadataFormReadsTypeAndSign)
{
    Talvo::Support::SqlTypeMetadataFactory factory(Talvo::Support::ENC_UTF8, Talvo::Support::ENC_UTF16_LE);
    Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata> left = factory.CreateNewSqlTypeMetadata(SQL_INTEGER, true);
    Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata> right = factory.CreateNewSqlTypeMetadata(SQL_INTEGER, false);
    // Repeats the first edge entry through metadata objects: if the sign were not read from them,
    // the result would be INTEGER.
    EXPECT_EQ(SQL_BIGINT, AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, *left, *right));
    EXPECT_EQ(SQL_INTEGER, AESqlTypesLookupTable::GetEntry(AE_LTC_UNION, *right, *right));
}

struct FailureCase
{
    const char* what;
    AELookupTableCode code;
    talvo_int16 left;
    bool leftUnsigned;
    talvo_int16 right;
    const char* key;
    // Compared from the front, so a row may list fewer parameters than the exception carries. An
    // empty list leaves them unchecked.
    std::vector<std::string> params; // without the source file and line of an unknown type
};

// An incompatible pair names both types and the operation. The names are those after widening, so
// unsigned SMALLINT appears as SQL_INTEGER. The row with code 8 and type -100 has two errors and
// fixes which one is reported.
const FailureCase FAILURE_CASES[] = {
    {"YEAR plus DAY", AE_LTC_PLUS, SQL_INTERVAL_YEAR, false, SQL_INTERVAL_DAY, "IncompatibleBinaryOperandTypes",
     {"SQL_INTERVAL_YEAR", "SQL_INTERVAL_DAY", "binary plus"}},
    {"BINARY compared", AE_LTC_BOOLEAN, SQL_BINARY, false, SQL_BINARY, "IncompatibleBinaryOperandTypes",
     {"SQL_BINARY", "SQL_BINARY", "boolean operation"}},
    {"names after widening", AE_LTC_EXCEPT, SQL_SMALLINT, true, SQL_CHAR, "IncompatibleBinaryOperandTypes",
     {"SQL_INTEGER", "SQL_CHAR", "except"}},
    {"each code names its operation", AE_LTC_MINUS, SQL_CHAR, false, SQL_CHAR, "IncompatibleBinaryOperandTypes",
     {"SQL_CHAR", "SQL_CHAR", "binary minus"}},
    {"divide", AE_LTC_DIVIDE, SQL_INTEGER, false, SQL_INTERVAL_DAY, "IncompatibleBinaryOperandTypes",
     {"SQL_INTEGER", "SQL_INTERVAL_DAY", "divide"}},
    {"multiply", AE_LTC_MULTIPLY, SQL_CHAR, false, SQL_INTEGER, "IncompatibleBinaryOperandTypes",
     {"SQL_CHAR", "SQL_INTEGER", "multiply"}},
    {"union", AE_LTC_UNION, SQL_TYPE_DATE, false, SQL_TYPE_TIME, "IncompatibleBinaryOperandTypes",
     {"SQL_TYPE_DATE", "SQL_TYPE_TIME", "union"}},
    {"intersect", AE_LTC_INTERSECT, SQL_BIT, false, SQL_INTEGER, "IncompatibleBinaryOperandTypes",
     {"SQL_BIT", "SQL_INTEGER", "intersect"}},
    {"unknown left type", AE_LTC_PLUS, 999, false, SQL_INTEGER, "InvalidSqlDataType", {"UNKNOWN"}},
    {"unknown right type", AE_LTC_UNION, SQL_INTEGER, false, SQL_ALL_TYPES, "InvalidSqlDataType", {"UNKNOWN"}},
    {"a type is checked before the code", static_cast<AELookupTableCode>(8), SQL_INTEGER, false, -100,
     "InvalidSqlDataType", {"UNKNOWN"}},
    {"code above 7", static_cast<AELookupTableCode>(8), SQL_INTEGER, false, SQL_INTEGER, "InvalidArgument", {}},
    {"negative code", static_cast<AELookupTableCode>(-1), SQL_INTEGER, false, SQL_INTEGER, "InvalidArgument", {}},
};

TEST_F(AESqlTypesLookupTableTest, Failures)
{
    for (const FailureCase& c : FAILURE_CASES)
    {
        SCOPED_TRACE(c.what);
        try
        {
            AESqlTypesLookupTable::GetEntry(c.code, c.left, c.leftUnsigned, c.right, false);
            // Reached only when the lookup returned normally; without it a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "no exception";
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            EXPECT_EQ(c.key, Utf8(e.GetMessageKeyOrText()));
            const auto& params = e.GetMessageParams();
            // Has to stop the test when there are too few parameters, since the loop below reads
            // them by index.
            ASSERT_GE(params.size(), c.params.size());
            for (size_t i = 0; i < c.params.size(); ++i)
            {
                EXPECT_EQ(c.params[i], Utf8(params[i].GetText()));
            }
            // One side is made a std::string so that the characters are compared; two plain
            // pointers would be compared by address.
            if (std::string("InvalidSqlDataType") == c.key)
            {
                // An unknown type carries the type name, the source file and the line. The line is
                // left unchecked, so edits to that source do not break the test.
                ASSERT_EQ(3u, params.size());
                EXPECT_EQ("AESqlTypesLookupTable.cpp", Utf8(params[1].GetText()));
            }
        }
    }
}

TEST_F(AESqlTypesLookupTableTest, OperatorsAndNamesOfCodes)
{
    const struct
    {
        AELookupTableCode code;
        int op; // -1: no operator
        const char* name;
    } cases[] = {
        {AE_LTC_PLUS, SE_OP_ADD, "binary plus"},         {AE_LTC_MINUS, SE_OP_SUBTRACT, "binary minus"},
        {AE_LTC_DIVIDE, SE_OP_DIVIDE, "divide"},         {AE_LTC_MULTIPLY, SE_OP_MULTIPLY, "multiply"},
        {AE_LTC_BOOLEAN, -1, "boolean operation"},       {AE_LTC_UNION, SE_OP_UNION, "union"},
        {AE_LTC_EXCEPT, SE_OP_EXCEPT, "except"},         {AE_LTC_INTERSECT, SE_OP_INTERSECT, "intersect"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, Utf8(AESqlTypesLookupTable::GetStringForLUTCode(c.code)));
        // The boolean code has a name but no single operator, so asking for one throws just as an
        // invalid code does.
        if (c.op < 0)
        {
            EXPECT_THROW(AESqlTypesLookupTable::LUTCodeToOperatorID(c.code), SEInvalidArgumentException);
        }
        else
        {
            EXPECT_EQ(c.op, AESqlTypesLookupTable::LUTCodeToOperatorID(c.code));
        }
    }
    // -1 and 8 are the nearest values outside the valid range of 0 to 7, and 100 lies well beyond
    // it. Both functions must refuse all three.
    for (int code : {-1, 8, 100})
    {
        SCOPED_TRACE(code);
        EXPECT_THROW(AESqlTypesLookupTable::LUTCodeToOperatorID(static_cast<AELookupTableCode>(code)),
                     SEInvalidArgumentException);
        EXPECT_THROW(AESqlTypesLookupTable::GetStringForLUTCode(static_cast<AELookupTableCode>(code)),
                     SEInvalidArgumentException);
    }
}
}
}
