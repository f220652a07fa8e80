/*
 * Translates type names into SQL type codes through two maps, one for each family of names. Two
 * constant tables pair a function that yields the name with its code, and the private constructor
 * copies them into the maps when the single instance is first asked for. Both public lookups go
 * through that instance and share one search step, which turns a miss into 0. Once built, the maps
 * are only read.
 */
#include "SQLEngine/Core/SETypeNameMaps.h"

#include "SQLEngine/Core/SEDefinitions.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    struct TypeName
    {
        // A function rather than the string itself, so the tables below hold nothing but addresses
        // and numbers and are ready before any code runs. The name is fetched only when the
        // constructor calls this, so the tables don't depend on the order in which static strings
        // elsewhere are set up.
        const Support::talvo_wstring& (*name)();
        talvo_int16 sqlType;
    };

    // Both names of each date and time type give its ODBC 3 code.
    const TypeName ODBC_TYPE_NAMES[] = {
        {SE_BIGINT_STR, -5},
        {SE_BINARY_STR, -2},
        {SE_BIT_STR, -7},
        {SE_CHAR_STR, 1},
        {SE_DECIMAL_STR, 3},
        {SE_DOUBLE_STR, 8},
        {SE_FLOAT_STR, 6},
        {SE_GUID_STR, -11},
        {SE_INTEGER_STR, 4},
        {SE_LONGVARBINARY_STR, -4},
        {SE_LONGVARCHAR_STR, -1},
        {SE_NUMERIC_STR, 2},
        {SE_REAL_STR, 7},
        {SE_SMALLINT_STR, 5},
        {SE_TYPEDATE_STR, 91},
        {SE_DATE_STR, 91},
        {SE_TYPETIME_STR, 92},
        {SE_TIME_STR, 92},
        {SE_TYPETIMESTAMP_STR, 93},
        {SE_TIMESTAMP_STR, 93},
        {SE_TINYINT_STR, -6},
        {SE_VARBINARY_STR, -3},
        {SE_VARCHAR_STR, 12},
        {SE_WCHAR_STR, -8},
        {SE_WVARCHAR_STR, -9},
        {SE_WLONGVARCHAR_STR, -10},
        {SE_INTERVAL_DAY_STR, 103},
        {SE_INTERVAL_DAY_TO_HOUR_STR, 108},
        {SE_INTERVAL_DAY_TO_MINUTE_STR, 109},
        {SE_INTERVAL_DAY_TO_SECOND_STR, 110},
        {SE_INTERVAL_HOUR_STR, 104},
        {SE_INTERVAL_HOUR_TO_MINUTE_STR, 111},
        {SE_INTERVAL_HOUR_TO_SECOND_STR, 112},
        {SE_INTERVAL_MINUTE_STR, 105},
        {SE_INTERVAL_MINUTE_TO_SECOND_STR, 113},
        {SE_INTERVAL_MONTH_STR, 102},
        {SE_INTERVAL_SECOND_STR, 106},
        {SE_INTERVAL_YEAR_STR, 101},
        {SE_INTERVAL_YEAR_TO_MONTH_STR, 107},
    };

    // Several spellings may share a code: CHARACTER VARYING, CHAR VARYING and VARCHAR all give 12.
    // Where a type is in both tables its code is the same, but some ODBC types, such as the one
    // with code -5, have no entry here, so a lookup among these names yields 0 for them.
    const TypeName SQL92_TYPE_NAMES[] = {
        {SE_SQL92_CHARACTER_STR, 1},
        {SE_SQL92_CHAR_STR, 1},
        {SE_SQL92_CHARACTER_VARYING_STR, 12},
        {SE_SQL92_CHAR_VARYING_STR, 12},
        {SE_SQL92_VARCHAR_STR, 12},
        {SE_SQL92_NATIONAL_CHARACTER_STR, -8},
        {SE_SQL92_NATIONAL_CHAR_STR, -8},
        {SE_SQL92_NCHAR_STR, -8},
        {SE_SQL92_NATIONAL_CHARACTER_VARYING_STR, -9},
        {SE_SQL92_NATIONAL_CHAR_VARYING_STR, -9},
        {SE_SQL92_NCHAR_VARYING_STR, -9},
        {SE_SQL92_BIT_STR, -7},
        {SE_SQL92_NUMERIC_STR, 2},
        {SE_SQL92_DECIMAL_STR, 3},
        {SE_SQL92_DEC_STR, 3},
        {SE_SQL92_INTEGER_STR, 4},
        {SE_SQL92_INT_STR, 4},
        {SE_SQL92_SMALLINT_STR, 5},
        {SE_SQL92_DATE_STR, 91},
        {SE_SQL92_TIME_STR, 92},
        {SE_SQL92_TIMESTAMP_STR, 93},
        {SE_SQL92_FLOAT_STR, 6},
        {SE_SQL92_REAL_STR, 7},
        {SE_SQL92_DOUBLE_PRECISION_STR, 8},
        {SE_SQL92_INTERVAL_DAY_STR, 103},
        {SE_SQL92_INTERVAL_DAY_TO_HOUR_STR, 108},
        {SE_SQL92_INTERVAL_DAY_TO_MINUTE_STR, 109},
        {SE_SQL92_INTERVAL_DAY_TO_SECOND_STR, 110},
        {SE_SQL92_INTERVAL_HOUR_STR, 104},
        {SE_SQL92_INTERVAL_HOUR_TO_MINUTE_STR, 111},
        {SE_SQL92_INTERVAL_HOUR_TO_SECOND_STR, 112},
        {SE_SQL92_INTERVAL_MINUTE_STR, 105},
        {SE_SQL92_INTERVAL_MINUTE_TO_SECOND_STR, 113},
        {SE_SQL92_INTERVAL_MONTH_STR, 102},
        {SE_SQL92_INTERVAL_SECOND_STR, 106},
        {SE_SQL92_INTERVAL_YEAR_STR, 101},
        {SE_SQL92_INTERVAL_YEAR_TO_MONTH_STR, 107},
    };
}

SETypeNameMaps::SETypeNameMaps()
{
    // An entry whose key is already present leaves the first in place.
    for (const TypeName& entry : ODBC_TYPE_NAMES)
    {
        m_typeNameMap.emplace(entry.name(), entry.sqlType);
    }
    for (const TypeName& entry : SQL92_TYPE_NAMES)
    {
        m_sql92TypeNameMap.emplace(entry.name(), entry.sqlType);
    }
}

const SETypeNameMaps& SETypeNameMaps::GetInstance()
{
    // The language runs this initialisation once even when several threads arrive together: the
    // others wait until the constructor is done. If the constructor throws, the next call tries
    // again.
    static const SETypeNameMaps s_instance;
    return s_instance;
}

talvo_int16 SETypeNameMaps::Find(const TypeNameMap& in_map, const Support::talvo_wstring& in_name)
{
    const TypeNameMap::const_iterator found = in_map.find(in_name);
    // 0 can stand for a miss because no entry in either table has that code; a new entry with code
    // 0 could not be told from an unknown name.
    return (in_map.end() == found) ? 0 : found->second;
}

talvo_int16 SETypeNameMaps::TypeNameToSQLType(const Support::talvo_wstring& in_name)
{
    return Find(GetInstance().m_typeNameMap, in_name);
}

// Searches the SQL-92 map alone, with no fallback to the ODBC names, so a caller that accepts both
// families has to ask both lookups.
talvo_int16 SETypeNameMaps::SQL92TypeNameToSQLType(const Support::talvo_wstring& in_name)
{
    return Find(GetInstance().m_sql92TypeNameMap, in_name);
}
}
}
