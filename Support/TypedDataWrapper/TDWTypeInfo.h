/*
 * Provides a constexpr table that is indexed directly by a TDWType value to get its enumerator
 * name and ODBC code, with no search. The two static assertions after the table tie it to the
 * enumeration: one checks the number of rows, the other that each row sits at the index of its own
 * type. A TDWType added, removed or moved without the same change here therefore stops the build.
 * Code holding an unchecked number has to test its range first, as IsValidTDWType does, because
 * the lookup itself has no bounds check.
 */
#pragma once
// One row per TDWType: its enumerator name and the ODBC type code it stands for.

#include "Support/TypedDataWrapper/TDWType.h"

namespace Talvo
{
namespace Support
{
    /// Name and ODBC code of one TDWType. The code is 0 where the type has none (XML, custom,
    /// no type); the signed and unsigned integer identifiers share the code of their SQL type, and
    /// the date-time identifiers carry the ODBC 3 concise code.
    struct TDWTypeInfo
    {
        // Read by the order check below; a lookup by index does not need it, since the index is
        // already the type.
        TDWType m_type;
        // For the C types, TypeConversionInfo::GetNameStringForTypeMetadata skips the first four
        // characters and puts "SQL_" in front, so these names must keep a prefix of exactly that
        // length: "TDW_C_BIT" gives "SQL_C_BIT".
        const char* m_name;
        // Not unique, so it cannot be turned back into a TDWType: -6 stands in the rows of
        // TDW_C_TINYINT, TDW_SQL_STINYINT and TDW_SQL_UTINYINT. The way from code to type has its
        // own table in TypeConversionInfo.cpp.
        talvo_int16 m_odbcCode;
    };

    /// Ordered by TDWType: row i describes value i.
    constexpr TDWTypeInfo TDW_TYPE_INFO[] = {
        {TDW_C_CHAR, "TDW_C_CHAR", 1},
        {TDW_C_BIT, "TDW_C_BIT", -7},
        {TDW_C_WCHAR, "TDW_C_WCHAR", -8},
        {TDW_C_BINARY, "TDW_C_BINARY", -2},
        {TDW_C_NUMERIC, "TDW_C_NUMERIC", 2},
        {TDW_C_STINYINT, "TDW_C_STINYINT", -26},
        {TDW_C_UTINYINT, "TDW_C_UTINYINT", -28},
        {TDW_C_TINYINT, "TDW_C_TINYINT", -6},
        {TDW_C_SBIGINT, "TDW_C_SBIGINT", -25},
        {TDW_C_UBIGINT, "TDW_C_UBIGINT", -27},
        {TDW_C_SSHORT, "TDW_C_SSHORT", -15},
        {TDW_C_USHORT, "TDW_C_USHORT", -17},
        {TDW_C_SHORT, "TDW_C_SHORT", 5},
        {TDW_C_SLONG, "TDW_C_SLONG", -16},
        {TDW_C_ULONG, "TDW_C_ULONG", -18},
        {TDW_C_LONG, "TDW_C_LONG", 4},
        {TDW_C_FLOAT, "TDW_C_FLOAT", 7},
        {TDW_C_DOUBLE, "TDW_C_DOUBLE", 8},
        {TDW_C_TYPE_DATE, "TDW_C_TYPE_DATE", 91},
        {TDW_C_TYPE_TIME, "TDW_C_TYPE_TIME", 92},
        {TDW_C_TYPE_TIMESTAMP, "TDW_C_TYPE_TIMESTAMP", 93},
        {TDW_C_INTERVAL_DAY, "TDW_C_INTERVAL_DAY", 103},
        {TDW_C_INTERVAL_DAY_TO_HOUR, "TDW_C_INTERVAL_DAY_TO_HOUR", 108},
        {TDW_C_INTERVAL_DAY_TO_MINUTE, "TDW_C_INTERVAL_DAY_TO_MINUTE", 109},
        {TDW_C_INTERVAL_DAY_TO_SECOND, "TDW_C_INTERVAL_DAY_TO_SECOND", 110},
        {TDW_C_INTERVAL_HOUR, "TDW_C_INTERVAL_HOUR", 104},
        {TDW_C_INTERVAL_HOUR_TO_MINUTE, "TDW_C_INTERVAL_HOUR_TO_MINUTE", 111},
        {TDW_C_INTERVAL_HOUR_TO_SECOND, "TDW_C_INTERVAL_HOUR_TO_SECOND", 112},
        {TDW_C_INTERVAL_MINUTE, "TDW_C_INTERVAL_MINUTE", 105},
        {TDW_C_INTERVAL_MINUTE_TO_SECOND, "TDW_C_INTERVAL_MINUTE_TO_SECOND", 113},
        {TDW_C_INTERVAL_MONTH, "TDW_C_INTERVAL_MONTH", 102},
        {TDW_C_INTERVAL_SECOND, "TDW_C_INTERVAL_SECOND", 106},
        {TDW_C_INTERVAL_YEAR, "TDW_C_INTERVAL_YEAR", 101},
        {TDW_C_INTERVAL_YEAR_TO_MONTH, "TDW_C_INTERVAL_YEAR_TO_MONTH", 107},
        {TDW_C_GUID, "TDW_C_GUID", -11},
        {TDW_C_DEFAULT, "TDW_C_DEFAULT", 99},
        {TDW_C_XML, "TDW_C_XML", 0},
        {TDW_C_CUSTOM, "TDW_C_CUSTOM", 0},
        {TDW_C_NOTYPE, "TDW_C_NOTYPE", 0},
        {TDW_SQL_CHAR, "TDW_SQL_CHAR", 1},
        {TDW_SQL_VARCHAR, "TDW_SQL_VARCHAR", 12},
        {TDW_SQL_LONGVARCHAR, "TDW_SQL_LONGVARCHAR", -1},
        {TDW_SQL_WCHAR, "TDW_SQL_WCHAR", -8},
        {TDW_SQL_WVARCHAR, "TDW_SQL_WVARCHAR", -9},
        {TDW_SQL_WLONGVARCHAR, "TDW_SQL_WLONGVARCHAR", -10},
        {TDW_SQL_BIT, "TDW_SQL_BIT", -7},
        {TDW_SQL_BINARY, "TDW_SQL_BINARY", -2},
        {TDW_SQL_VARBINARY, "TDW_SQL_VARBINARY", -3},
        {TDW_SQL_LONGVARBINARY, "TDW_SQL_LONGVARBINARY", -4},
        {TDW_SQL_NUMERIC, "TDW_SQL_NUMERIC", 2},
        {TDW_SQL_DECIMAL, "TDW_SQL_DECIMAL", 3},
        {TDW_SQL_STINYINT, "TDW_SQL_STINYINT", -6},
        {TDW_SQL_UTINYINT, "TDW_SQL_UTINYINT", -6},
        {TDW_SQL_SSMALLINT, "TDW_SQL_SSMALLINT", 5},
        {TDW_SQL_USMALLINT, "TDW_SQL_USMALLINT", 5},
        {TDW_SQL_SINTEGER, "TDW_SQL_SINTEGER", 4},
        {TDW_SQL_UINTEGER, "TDW_SQL_UINTEGER", 4},
        {TDW_SQL_SBIGINT, "TDW_SQL_SBIGINT", -5},
        {TDW_SQL_UBIGINT, "TDW_SQL_UBIGINT", -5},
        {TDW_SQL_REAL, "TDW_SQL_REAL", 7},
        {TDW_SQL_FLOAT, "TDW_SQL_FLOAT", 6},
        {TDW_SQL_DOUBLE, "TDW_SQL_DOUBLE", 8},
        {TDW_SQL_TYPE_DATE, "TDW_SQL_TYPE_DATE", 91},
        {TDW_SQL_TYPE_TIME, "TDW_SQL_TYPE_TIME", 92},
        {TDW_SQL_TYPE_TIMESTAMP, "TDW_SQL_TYPE_TIMESTAMP", 93},
        {TDW_SQL_INTERVAL_DAY, "TDW_SQL_INTERVAL_DAY", 103},
        {TDW_SQL_INTERVAL_DAY_TO_HOUR, "TDW_SQL_INTERVAL_DAY_TO_HOUR", 108},
        {TDW_SQL_INTERVAL_DAY_TO_MINUTE, "TDW_SQL_INTERVAL_DAY_TO_MINUTE", 109},
        {TDW_SQL_INTERVAL_DAY_TO_SECOND, "TDW_SQL_INTERVAL_DAY_TO_SECOND", 110},
        {TDW_SQL_INTERVAL_HOUR, "TDW_SQL_INTERVAL_HOUR", 104},
        {TDW_SQL_INTERVAL_HOUR_TO_MINUTE, "TDW_SQL_INTERVAL_HOUR_TO_MINUTE", 111},
        {TDW_SQL_INTERVAL_HOUR_TO_SECOND, "TDW_SQL_INTERVAL_HOUR_TO_SECOND", 112},
        {TDW_SQL_INTERVAL_MINUTE, "TDW_SQL_INTERVAL_MINUTE", 105},
        {TDW_SQL_INTERVAL_MINUTE_TO_SECOND, "TDW_SQL_INTERVAL_MINUTE_TO_SECOND", 113},
        {TDW_SQL_INTERVAL_MONTH, "TDW_SQL_INTERVAL_MONTH", 102},
        {TDW_SQL_INTERVAL_SECOND, "TDW_SQL_INTERVAL_SECOND", 106},
        {TDW_SQL_INTERVAL_YEAR, "TDW_SQL_INTERVAL_YEAR", 101},
        {TDW_SQL_INTERVAL_YEAR_TO_MONTH, "TDW_SQL_INTERVAL_YEAR_TO_MONTH", 107},
        {TDW_SQL_GUID, "TDW_SQL_GUID", -11},
        {TDW_SQL_NOTYPE, "TDW_SQL_NOTYPE", 0},
        {TDW_SQL_CUSTOM, "TDW_SQL_CUSTOM", 0},
    };

    namespace Impl
    {
        // Evaluated by the compiler in the static assertion below, so the check costs nothing at
        // run time.
        constexpr bool IsTDWTypeInfoInOrder()
        {
            // Runs to TDW_TYPE_COUNT and not to the array's size; with too few rows the read past
            // the end would not be a constant expression, and the build would fail here as well.
            for (talvo_int32 i = 0; i < TDW_TYPE_COUNT; ++i)
            {
                // Two swapped rows are caught at the first of them, as its m_type then differs
                // from the index.
                if (TDW_TYPE_INFO[i].m_type != i)
                {
                    return false;
                }
            }
            return true;
        }
    }

    // The array takes its length from its initialisers, so only this comparison notices a
    // forgotten or surplus row.
    static_assert(sizeof(TDW_TYPE_INFO) / sizeof(TDW_TYPE_INFO[0]) == TDW_TYPE_COUNT,
                  "one row per TDWType");
    // The count alone would still match with two rows exchanged, and lookups would then return the
    // name and code of another type.
    static_assert(Impl::IsTDWTypeInfoInOrder(), "rows ordered by TDWType");

    /// Whether in_value is one of the TDWType numbers.
    constexpr bool IsValidTDWType(talvo_int32 in_value)
    {
        // The parameter is a plain integer so that a number can be tested before it is treated as
        // a TDWType. TDW_TYPE_COUNT itself is refused, being one past the last row, while the two
        // no-type values and the custom ones lie inside the range and are accepted.
        return (0 <= in_value) && (in_value < TDW_TYPE_COUNT);
    }
}
}
