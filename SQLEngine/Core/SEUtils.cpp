/*
 * Turns engine enumeration values into text and joins the parts of a qualified name. Scalar
 * functions are named from an array indexed by the enumeration value, the other kinds by a switch.
 * A value without a name ends in SE_THROW_INVALID_ARG instead of yielding a placeholder text.
 * Nothing is kept between calls.
 */
#include "SQLEngine/Core/SEUtils.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

talvo_wstring SEGetStringForScalarFn(SEScalarFnID in_function)
{
    // In SEScalarFnID order; a digit tells apart the functions that share a name.
    struct Name
    {
        // Null marks a value that has no name; it must be tested before the call.
        const talvo_wstring& (*name)();
        // Appended for every function, so an entry without a digit holds an empty string, not
        // null.
        const wchar_t* digit;
    };
    // The position is the key, so adding or moving an enumerator needs the same change here. The
    // null entry at index 30 keeps the place of a function that has no display name; without it
    // every later name would shift by one.
    const Name names[] = {
        {SE_ASCII_STR, L""},      {SE_CHARFN_STR, L""},       {SE_CONCAT_STR, L""},
        {SE_INSERT_SCALAR_STR, L""}, {SE_LCASE_STR, L""},     {SE_LEFT_STR, L""},
        {SE_LENGTH_STR, L""},     {SE_LOCATE_STR, L"2"},      {SE_LOCATE_STR, L"3"},
        {SE_LTRIM_STR, L""},      {SE_REPEAT_STR, L""},       {SE_REPLACE_STR, L""},
        {SE_RIGHT_STR, L""},      {SE_RTRIM_STR, L""},        {SE_SOUNDEX_STR, L""},
        {SE_SPACE_STR, L""},      {SE_SUBSTRING_STR, L"3"},   {SE_SUBSTRING_STR, L"2"},
        {SE_UCASE_STR, L""},      {SE_CURDATE_STR, L""},      {SE_CURTIME_STR, L""},
        {SE_CURRENT_DATE_STR, L""}, {SE_CURRENT_TIME_STR, L""}, {SE_CURRENT_TIME_STR, L"1"},
        {SE_CURRENT_TIMESTAMP_STR, L""}, {SE_CURRENT_TIMESTAMP_STR, L"1"}, {SE_DAYNAME_STR, L""},
        {SE_DAYOFMONTH_STR, L""}, {SE_DAYOFWEEK_STR, L""},    {SE_DAYOFYEAR_STR, L""},
        {nullptr, L""},           {SE_HOUR_STR, L""},         {SE_MINUTE_STR, L""},
        {SE_MONTH_STR, L""},      {SE_MONTHNAME_STR, L""},    {SE_NOW_STR, L""},
        {SE_QUARTER_STR, L""},    {SE_SECOND_STR, L""},       {SE_TIMESTAMPADD_STR, L""},
        {SE_TIMESTAMPDIFF_STR, L""}, {SE_WEEK_STR, L""},      {SE_WEEK_ISO_STR, L""},
        {SE_YEAR_STR, L""},       {SE_ABS_STR, L""},          {SE_ACOS_STR, L""},
        {SE_ASIN_STR, L""},       {SE_ATAN_STR, L""},         {SE_ATAN2_STR, L""},
        {SE_CEILING_STR, L""},    {SE_COS_STR, L""},          {SE_COT_STR, L""},
        {SE_DEGREES_STR, L""},    {SE_EXP_STR, L""},          {SE_FLOOR_STR, L""},
        {SE_LOG_STR, L""},        {SE_LOG10_STR, L""},        {SE_MOD_STR, L""},
        {SE_PI_STR, L""},         {SE_POWER_STR, L""},        {SE_RADIANS_STR, L""},
        {SE_RAND_STR, L"0"},      {SE_RAND_STR, L"1"},        {SE_ROUND_STR, L""},
        {SE_SIGN_STR, L""},       {SE_SIN_STR, L""},          {SE_SQRT_STR, L""},
        {SE_TAN_STR, L""},        {SE_TRUNCATE_STR, L""},     {SE_DATABASE_STR, L""},
        {SE_IFNULL_STR, L""},     {SE_NULL_STR, L""},         {SE_USER_STR, L""},
        {SE_CONVERT_STR, L""},    {SE_CAST_STR, L""},         {SE_LOWER_STR, L""},
        {SE_UPPER_STR, L""},      {SE_CHAR_LENGTH_STR, L""},  {SE_CHARACTER_LENGTH_STR, L""}};
    // Catches an enumerator added without a name, or the reverse, but not two entries in the wrong
    // order, since only the count is compared.
    static_assert(SE_FN_CHARACTER_LENGTH + 1 == sizeof(names) / sizeof(names[0]), "one name per function");
    // The range tests have to come first: they stop the evaluation before an outside value is used
    // to index the array.
    if ((in_function < SE_FN_ASCII) || (in_function > SE_FN_CHARACTER_LENGTH) || (nullptr == names[in_function].name))
    {
        SE_THROW_INVALID_ARG();
    }
    // Works on a copy, because the function returns a reference to a shared constant string. Index
    // 7, for example, copies the LOCATE name and then appends "2".
    talvo_wstring result = names[in_function].name();
    result += talvo_wstring(names[in_function].digit);
    return result;
}

const talvo_wstring& SEGetStringForAggrFn(SEAggrFunctionID in_function)
{
    // The cast lets the cases be plain numbers. 2 has no case, so it takes the default and throws,
    // as does anything below 0 or above 9.
    switch (static_cast<talvo_int32>(in_function))
    {
        case 0: return SE_AVG_STR();
        case 1: return SE_COUNT_STR();
        case 3: return SE_MAX_STR();
        case 4: return SE_MIN_STR();
        case 5: return SE_STDDEV_STR();
        case 6: return SE_STDDEV_POP_STR();
        case 7: return SE_SUM_STR();
        case 8: return SE_VARIANCE_STR();
        case 9: return SE_VARIANCE_POP_STR();
        default: break;
    }
    SE_THROW_INVALID_ARG();
}

const talvo_wstring& SEGetStringForArithmeticFn(SEArithmeticExprType in_type)
{
    // There is no default label, so a compiler that checks switches over enumerations can report a
    // new enumerator left out here. A value that matches no case drops out of the switch to the
    // throw.
    switch (in_type)
    {
        case SE_ARITH_ADDITION: return SE_ARITH_ADDITION_STR();
        case SE_ARITH_SUBTRACTION: return SE_ARITH_SUBTRACTION_STR();
        case SE_ARITH_MULTIPLICATION: return SE_ARITH_MULTIPLY_STR();
        case SE_ARITH_DIVISION: return SE_ARITH_DIVIDE_STR();
        case SE_ARITH_NEGATION: return SE_ARITH_NEGATION_STR();
    }
    SE_THROW_INVALID_ARG();
}

// Returns by value, unlike the two functions above, because the strings are built here and a
// reference to one would dangle.
talvo_wstring SEGetStringForComparisonType(SEComparisonType in_type)
{
    switch (in_type)
    {
        case SE_COMP_EQ: return talvo_wstring(L"EQ");
        case SE_COMP_NE: return talvo_wstring(L"NE");
        case SE_COMP_GT: return talvo_wstring(L"GT");
        case SE_COMP_GE: return talvo_wstring(L"GE");
        case SE_COMP_LT: return talvo_wstring(L"LT");
        case SE_COMP_LE: return talvo_wstring(L"LE");
    }
    SE_THROW_INVALID_ARG();
}

talvo_wstring GetSchemaQualifiedNameForEntity(const bool& in_isQualified, const talvo_wstring& in_catalog,
                                              const talvo_wstring& in_schema, const talvo_wstring& in_name,
                                              const talvo_wstring& in_separator)
{
    // An unqualified name ignores the catalog, schema and separator altogether, whatever they
    // hold.
    if (!in_isQualified)
    {
        return in_name;
    }
    // Only the text of a NULL part is dropped, not its separator, so the positions stay readable:
    // a NULL catalog with schema S, name T and separator "." gives ".S.T".
    const auto part = [](const talvo_wstring& in_part) { return in_part.IsNull() ? talvo_wstring::Empty() : in_part; };
    return part(in_catalog) + in_separator + part(in_schema) + in_separator + in_name;
}
}
}
