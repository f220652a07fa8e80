/*
 * Answers questions about ODBC SQL type codes: which family a code belongs to, what it is called,
 * how wide its column is and which other numbering it maps to. The constructor fills one
 * name-to-code map, which the name lookup scans backwards; the other answers come from comparisons
 * and switches on the code. The family predicates are virtual and build on each other, while the
 * three static mappings stand apart and see no override. Codes are expected in their concise form,
 * because the verbose SQL_DATETIME (9) and SQL_INTERVAL (10) share their numbers with SQL_DATE and
 * SQL_TIME.
 */
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include "Support/TypedDataWrapper/TDWTypeInfo.h"
#include "Support/TypedDataWrapper/TypeNames.h"

#include <sql.h>
#include <sqlext.h>

namespace Talvo
{
namespace Support
{
    SqlDataTypeUtilities::SqlDataTypeUtilities()
    {
        // Not a virtual call, and the map is private with const access only, so a derived class
        // cannot add names here. It has to override GetStringForSqlType to name its own codes.
        InitializeSqlTypeMap();
    }

    SqlDataTypeUtilities::~SqlDataTypeUtilities() = default;

    void SqlDataTypeUtilities::InitializeSqlTypeMap()
    {
        // Being listed here does not mean that IsSupportedType accepts the code: SQL_BIT has a
        // name but belongs to none of the families tested there. Old and new date-time codes are
        // separate entries, for example SQL_DATE (9) and SQL_TYPE_DATE (91), so that each finds
        // its own name.
        const struct
        {
            // A reference, so the table itself copies no string; the copy is made when the map
            // entry is built.
            const talvo_wstring& m_name;
            talvo_int16 m_sqlType;
        } entries[] = {
            {TN_BIGINT, SQL_BIGINT},
            {TN_BINARY, SQL_BINARY},
            {TN_BIT, SQL_BIT},
            {TN_CHAR, SQL_CHAR},
            {TN_DATE, SQL_DATE},
            {TN_DECIMAL, SQL_DECIMAL},
            {TN_DOUBLE, SQL_DOUBLE},
            {TN_FLOAT, SQL_FLOAT},
            {TN_GUID, SQL_GUID},
            {TN_INTEGER, SQL_INTEGER},
            {TN_INTERVAL_DAY, SQL_INTERVAL_DAY},
            {TN_INTERVAL_DAY_TO_HOUR, SQL_INTERVAL_DAY_TO_HOUR},
            {TN_INTERVAL_DAY_TO_MINUTE, SQL_INTERVAL_DAY_TO_MINUTE},
            {TN_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_DAY_TO_SECOND},
            {TN_INTERVAL_HOUR, SQL_INTERVAL_HOUR},
            {TN_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_MINUTE},
            {TN_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_HOUR_TO_SECOND},
            {TN_INTERVAL_MINUTE, SQL_INTERVAL_MINUTE},
            {TN_INTERVAL_MINUTE_TO_SECOND, SQL_INTERVAL_MINUTE_TO_SECOND},
            {TN_INTERVAL_MONTH, SQL_INTERVAL_MONTH},
            {TN_INTERVAL_SECOND, SQL_INTERVAL_SECOND},
            {TN_INTERVAL_YEAR, SQL_INTERVAL_YEAR},
            {TN_INTERVAL_YEAR_TO_MONTH, SQL_INTERVAL_YEAR_TO_MONTH},
            {TN_LONGVARBINARY, SQL_LONGVARBINARY},
            {TN_LONGVARCHAR, SQL_LONGVARCHAR},
            {TN_NUMERIC, SQL_NUMERIC},
            {TN_REAL, SQL_REAL},
            {TN_SMALLINT, SQL_SMALLINT},
            {TN_TIME, SQL_TIME},
            {TN_TIMESTAMP, SQL_TIMESTAMP},
            {TN_TINYINT, SQL_TINYINT},
            {TN_TYPE_DATE, SQL_TYPE_DATE},
            {TN_TYPE_TIME, SQL_TYPE_TIME},
            {TN_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP},
            {TN_VARBINARY, SQL_VARBINARY},
            {TN_VARCHAR, SQL_VARCHAR},
            {TN_WCHAR, SQL_WCHAR},
            {TN_WLONGVARCHAR, SQL_WLONGVARCHAR},
            {TN_WVARCHAR, SQL_WVARCHAR},
        };
        for (const auto& entry : entries)
        {
            // emplace keeps an existing key, so if a name were listed twice the first code would
            // stay and the second would be dropped silently.
            m_sqlTypeMap.emplace(entry.m_name, entry.m_sqlType);
        }
    }

    bool SqlDataTypeUtilities::IsAnyCharacterType(talvo_int16 in_sqlType) const
    {
        return IsCharacterType(in_sqlType) || IsWideCharacterType(in_sqlType);
    }

    bool SqlDataTypeUtilities::IsApproximateNumericType(talvo_int16 in_sqlType) const
    {
        // SQL_DECIMAL and SQL_NUMERIC are left to IsExactNumericType, which keeps the two families
        // disjoint.
        return (SQL_FLOAT == in_sqlType) || (SQL_REAL == in_sqlType) || (SQL_DOUBLE == in_sqlType);
    }

    bool SqlDataTypeUtilities::IsBinaryType(talvo_int16 in_sqlType) const
    {
        return (SQL_LONGVARBINARY == in_sqlType) || (SQL_VARBINARY == in_sqlType) || (SQL_BINARY == in_sqlType);
    }

    bool SqlDataTypeUtilities::IsCharacterType(talvo_int16 in_sqlType) const
    {
        return (SQL_LONGVARCHAR == in_sqlType) || (SQL_CHAR == in_sqlType) || (SQL_VARCHAR == in_sqlType);
    }

    bool SqlDataTypeUtilities::IsCharacterOrBinaryType(talvo_int16 in_sqlType) const
    {
        // Asks the two character predicates directly and not IsAnyCharacterType, so an override of
        // that one alone changes neither this result nor IsSupportedType.
        return IsBinaryType(in_sqlType) || IsCharacterType(in_sqlType) || IsWideCharacterType(in_sqlType);
    }

    bool SqlDataTypeUtilities::IsDatetimeType(talvo_int16 in_sqlType) const
    {
        // Only the date codes are named here; the time and timestamp codes come from IsTimeType,
        // so a timestamp counts as both a time and a date-time type.
        return (SQL_DATE == in_sqlType) || (SQL_TYPE_DATE == in_sqlType) || IsTimeType(in_sqlType);
    }

    bool SqlDataTypeUtilities::IsExactNumericType(talvo_int16 in_sqlType) const
    {
        return (SQL_NUMERIC == in_sqlType) || (SQL_DECIMAL == in_sqlType);
    }

    bool SqlDataTypeUtilities::IsIntegerType(talvo_int16 in_sqlType) const
    {
        return (SQL_TINYINT == in_sqlType) || (SQL_BIGINT == in_sqlType) || (SQL_INTEGER == in_sqlType) ||
               (SQL_SMALLINT == in_sqlType);
    }

    bool SqlDataTypeUtilities::IsIntervalType(talvo_int16 in_sqlType) const
    {
        // Relies on the ODBC interval codes being contiguous, 101 (SQL_INTERVAL_YEAR) to 113
        // (SQL_INTERVAL_MINUTE_TO_SECOND). The verbose SQL_INTERVAL (10) lies outside the range
        // and gives false.
        return (SQL_INTERVAL_YEAR <= in_sqlType) && (in_sqlType <= SQL_INTERVAL_MINUTE_TO_SECOND);
    }

    bool SqlDataTypeUtilities::IsLOBType(talvo_int16 in_sqlType) const
    {
        // These codes also satisfy the binary, character or wide character predicate, so a caller
        // that treats long data differently must ask this question first.
        return (SQL_WLONGVARCHAR == in_sqlType) || (SQL_LONGVARBINARY == in_sqlType) ||
               (SQL_LONGVARCHAR == in_sqlType);
    }

    bool SqlDataTypeUtilities::IsNumericType(talvo_int16 in_sqlType) const
    {
        return IsApproximateNumericType(in_sqlType) || IsExactNumericType(in_sqlType) || IsIntegerType(in_sqlType);
    }

    bool SqlDataTypeUtilities::IsSupportedCustomType(talvo_int16 /*in_sqlType*/) const
    {
        // The hook through which a derived class makes IsSupportedType accept more codes without
        // touching the standard families.
        return false;
    }

    bool SqlDataTypeUtilities::IsSupportedType(talvo_int16 in_sqlType) const
    {
        // A chain of alternatives in which the custom hook comes last, so it is consulted only for
        // codes that no standard family claims.
        return IsCharacterOrBinaryType(in_sqlType) || IsNumericType(in_sqlType) || IsDatetimeType(in_sqlType) ||
               IsIntervalType(in_sqlType) || IsGUIDType(in_sqlType) || IsSupportedCustomType(in_sqlType);
    }

    bool SqlDataTypeUtilities::IsTimeType(talvo_int16 in_sqlType) const
    {
        // A verbose SQL_INTERVAL (10) would be taken for SQL_TIME here, since both have the same
        // number; pass the concise code.
        return (SQL_TIME == in_sqlType) || (SQL_TIMESTAMP == in_sqlType) || (SQL_TYPE_TIME == in_sqlType) ||
               (SQL_TYPE_TIMESTAMP == in_sqlType);
    }

    bool SqlDataTypeUtilities::IsGUIDType(talvo_int16 in_sqlType) const
    {
        return SQL_GUID == in_sqlType;
    }

    bool SqlDataTypeUtilities::IsWideCharacterType(talvo_int16 in_sqlType) const
    {
        return (SQL_WLONGVARCHAR == in_sqlType) || (SQL_WVARCHAR == in_sqlType) || (SQL_WCHAR == in_sqlType);
    }

    bool SqlDataTypeUtilities::IsSupportedCustomMetadataField(talvo_int16 /*in_sqlType*/, talvo_int16 /*in_fieldId*/) const
    {
        return false;
    }

    AttributeType SqlDataTypeUtilities::GetCustomMetadataFieldType(talvo_int16 /*in_fieldId*/) const
    {
        // The same answer for whatever field is asked. The base reports no custom field at all, so
        // the value matters only once IsSupportedCustomMetadataField is overridden, and the two
        // overrides then have to agree.
        return ATTR_UINT32;
    }

    talvo_uint64 SqlDataTypeUtilities::GetColumnSizeForSqlType(talvo_int16 in_sqlType, bool in_isUnsigned) const
    {
        switch (in_sqlType)
        {
            // 32 hexadecimal digits and 4 hyphens.
            case SQL_GUID: return 36;
            case SQL_BIT: return 1;
            case SQL_TINYINT: return 3;
            // Decimal digits of the largest value: 18446744073709551615 has 20,
            // 9223372036854775807 has 19. BIGINT is the one type here whose size depends on the
            // sign.
            case SQL_BIGINT: return in_isUnsigned ? 20 : 19;
            // One result for two reasons: 2147483647 has ten digits, and a date written yyyy-mm-dd
            // has ten characters.
            case SQL_INTEGER:
            case SQL_DATE:
            case SQL_TYPE_DATE: return 10;
            case SQL_SMALLINT: return 5;
            case SQL_REAL: return 7;
            case SQL_DOUBLE: return 15;
            // The interval sizes equal the length of the value as text with a two-digit leading
            // field: 2 for a single whole field, 5 for hh:mm, 8 for dd hh:mm.
            case SQL_INTERVAL_YEAR:
            case SQL_INTERVAL_MONTH:
            case SQL_INTERVAL_DAY:
            case SQL_INTERVAL_HOUR:
            case SQL_INTERVAL_MINUTE: return 2;
            case SQL_INTERVAL_SECOND: return 9;
            case SQL_INTERVAL_YEAR_TO_MONTH:
            case SQL_INTERVAL_DAY_TO_HOUR:
            case SQL_INTERVAL_HOUR_TO_MINUTE: return 5;
            case SQL_INTERVAL_DAY_TO_MINUTE: return 8;
            // With six fraction digits, dd hh:mm:ss.ffffff has 18 characters, hh:mm:ss.ffffff 15,
            // mm:ss.ffffff 12 and ss.ffffff 9.
            case SQL_INTERVAL_DAY_TO_SECOND: return 18;
            case SQL_INTERVAL_HOUR_TO_SECOND: return 15;
            case SQL_INTERVAL_MINUTE_TO_SECOND: return 12;
            // Character, binary, NUMERIC and DECIMAL codes end here among others. A caller must
            // read 0 as "ask the column", not as an empty column.
            default: return 0;
        }
    }

    talvo_wstring SqlDataTypeUtilities::GetStringForSqlType(talvo_int16 in_sqlType) const
    {
        // Every code has exactly one name in the map; a short scan keeps the map the one source.
        for (const auto& entry : m_sqlTypeMap)
        {
            // The map is ordered by name, so finding a code takes a linear scan. A verbose 9 or 10
            // finds the names of SQL_DATE and SQL_TIME.
            if (entry.second == in_sqlType)
            {
                return entry.first;
            }
        }
        return TN_UNKNOWN;
    }

    talvo_wstring SqlDataTypeUtilities::GetStringForTDWType(TDWType in_tdwType) const
    {
        // The enumerator is used as an index into TDW_TYPE_INFO below, so the upper bound also
        // keeps the access inside the table: 80 is the last index accepted, 81 gets the no-type
        // name.
        if ((in_tdwType < TDW_FIRST_SQL_TYPE) || (in_tdwType >= TDW_TYPE_COUNT))
        {
            return talvo_wstring(TDW_TYPE_INFO[TDW_SQL_NOTYPE].m_name);
        }
        return talvo_wstring(TDW_TYPE_INFO[in_tdwType].m_name);
    }

    talvo_int16 SqlDataTypeUtilities::GetVerboseTypeFromConciseType(talvo_int16 in_sqlType)
    {
        // Repeats the range test of IsIntervalType because a static method cannot call the virtual
        // one. Apply the mapping once only: its own result SQL_INTERVAL (10) equals SQL_TIME and
        // would come back as SQL_DATETIME.
        if ((SQL_INTERVAL_YEAR <= in_sqlType) && (in_sqlType <= SQL_INTERVAL_MINUTE_TO_SECOND))
        {
            return SQL_INTERVAL;
        }
        switch (in_sqlType)
        {
            case SQL_DATE:
            case SQL_TIME:
            case SQL_TIMESTAMP:
            case SQL_TYPE_DATE:
            case SQL_TYPE_TIME:
            case SQL_TYPE_TIMESTAMP: return SQL_DATETIME;
            default: return in_sqlType;
        }
    }

    talvo_int16 SqlDataTypeUtilities::GetIntervalCodeFromConciseType(talvo_int16 in_sqlType)
    {
        // The subcode is ambiguous without the verbose type from GetVerboseTypeFromConciseType.
        // SQL_TYPE_TIMESTAMP (93) gives 9 with subcode 3, SQL_INTERVAL_DAY (103) gives 10 with the
        // same subcode 3.
        switch (in_sqlType)
        {
            case SQL_DATE:
            case SQL_TYPE_DATE:
            case SQL_INTERVAL_YEAR: return SQL_CODE_DATE; // also SQL_CODE_YEAR
            case SQL_TIME:
            case SQL_TYPE_TIME:
            case SQL_INTERVAL_MONTH: return SQL_CODE_TIME; // also SQL_CODE_MONTH
            case SQL_TIMESTAMP:
            case SQL_TYPE_TIMESTAMP:
            case SQL_INTERVAL_DAY: return SQL_CODE_TIMESTAMP; // also SQL_CODE_DAY
            case SQL_INTERVAL_HOUR: return SQL_CODE_HOUR;
            case SQL_INTERVAL_MINUTE: return SQL_CODE_MINUTE;
            case SQL_INTERVAL_SECOND: return SQL_CODE_SECOND;
            case SQL_INTERVAL_YEAR_TO_MONTH: return SQL_CODE_YEAR_TO_MONTH;
            case SQL_INTERVAL_DAY_TO_HOUR: return SQL_CODE_DAY_TO_HOUR;
            case SQL_INTERVAL_DAY_TO_MINUTE: return SQL_CODE_DAY_TO_MINUTE;
            case SQL_INTERVAL_DAY_TO_SECOND: return SQL_CODE_DAY_TO_SECOND;
            case SQL_INTERVAL_HOUR_TO_MINUTE: return SQL_CODE_HOUR_TO_MINUTE;
            case SQL_INTERVAL_HOUR_TO_SECOND: return SQL_CODE_HOUR_TO_SECOND;
            case SQL_INTERVAL_MINUTE_TO_SECOND: return SQL_CODE_MINUTE_TO_SECOND;
            default: return 0;
        }
    }

    talvo_uint16 SqlDataTypeUtilities::GetDBTYPEForSQLType(talvo_int16 in_sqlType, bool in_isSigned)
    {
        // OLE DB type numbers (DBTYPE_*), which no header here defines.
        const talvo_uint16 DBTYPE_I2 = 2, DBTYPE_I4 = 3, DBTYPE_R4 = 4, DBTYPE_R8 = 5, DBTYPE_BOOL = 11,
                           DBTYPE_DECIMAL = 14, DBTYPE_I1 = 16, DBTYPE_UI1 = 17, DBTYPE_UI2 = 18, DBTYPE_UI4 = 19,
                           DBTYPE_I8 = 20, DBTYPE_UI8 = 21, DBTYPE_GUID = 72, DBTYPE_BYTES = 128, DBTYPE_STR = 129,
                           DBTYPE_WSTR = 130, DBTYPE_NUMERIC = 131, DBTYPE_DBDATE = 133, DBTYPE_DBTIME = 134,
                           DBTYPE_DBTIMESTAMP = 135;
        // The flag has the opposite sense to the one of GetColumnSizeForSqlType: true means signed
        // here, unsigned there. It matters for the four integer types alone.
        switch (in_sqlType)
        {
            case SQL_NUMERIC: return DBTYPE_NUMERIC;
            case SQL_DECIMAL: return DBTYPE_DECIMAL;
            case SQL_INTEGER: return in_isSigned ? DBTYPE_I4 : DBTYPE_UI4;
            case SQL_SMALLINT: return in_isSigned ? DBTYPE_I2 : DBTYPE_UI2;
            case SQL_TINYINT: return in_isSigned ? DBTYPE_I1 : DBTYPE_UI1;
            case SQL_BIGINT: return in_isSigned ? DBTYPE_I8 : DBTYPE_UI8;
            case SQL_FLOAT:
            case SQL_REAL: return DBTYPE_R4;
            case SQL_DOUBLE: return DBTYPE_R8;
            case SQL_BIT: return DBTYPE_BOOL;
            case SQL_DATE:
            case SQL_TYPE_DATE: return DBTYPE_DBDATE;
            case SQL_TIME:
            case SQL_TYPE_TIME: return DBTYPE_DBTIME;
            case SQL_TIMESTAMP:
            case SQL_TYPE_TIMESTAMP: return DBTYPE_DBTIMESTAMP;
            // A single whole field fits one integer. SQL_INTERVAL_SECOND and the intervals of
            // several fields are reported as text further down.
            case SQL_INTERVAL_YEAR:
            case SQL_INTERVAL_MONTH:
            case SQL_INTERVAL_DAY:
            case SQL_INTERVAL_HOUR:
            case SQL_INTERVAL_MINUTE: return DBTYPE_I4;
            case SQL_LONGVARCHAR:
            case SQL_CHAR:
            case SQL_VARCHAR:
            case SQL_INTERVAL_SECOND:
            case SQL_INTERVAL_YEAR_TO_MONTH:
            case SQL_INTERVAL_DAY_TO_HOUR:
            case SQL_INTERVAL_DAY_TO_MINUTE:
            case SQL_INTERVAL_DAY_TO_SECOND:
            case SQL_INTERVAL_HOUR_TO_MINUTE:
            case SQL_INTERVAL_HOUR_TO_SECOND:
            case SQL_INTERVAL_MINUTE_TO_SECOND: return DBTYPE_STR;
            case SQL_WLONGVARCHAR:
            case SQL_WVARCHAR:
            case SQL_WCHAR: return DBTYPE_WSTR;
            case SQL_LONGVARBINARY:
            case SQL_VARBINARY:
            case SQL_BINARY: return DBTYPE_BYTES;
            case SQL_GUID: return DBTYPE_GUID;
            default: return 0;
        }
    }
}
}
