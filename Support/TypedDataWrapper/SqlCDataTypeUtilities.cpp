/*
 * Sorts ODBC C type codes into families by comparing them with the constants of sqlext.h, gives
 * their names, and decides when a bound C type fixes the sign of an SQL value. The class has no
 * fields, so an answer depends on the arguments and on what a subclass overrides. Some methods
 * build on others through virtual calls: IsDatetimeType asks IsTimeType, and ChangeSignedness asks
 * IsUnsigned for the plain integer codes, so overriding one changes the other.
 */
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"

#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <string>

namespace Talvo
{
namespace Support
{
    SqlCDataTypeUtilities::SqlCDataTypeUtilities() = default;

    SqlCDataTypeUtilities::~SqlCDataTypeUtilities() = default;

    bool SqlCDataTypeUtilities::IsCharacterOrBinaryType(talvo_int16 in_cType) const
    {
        return (SQL_C_CHAR == in_cType) || (SQL_C_WCHAR == in_cType) || (SQL_C_BINARY == in_cType);
    }

    bool SqlCDataTypeUtilities::IsApproximateNumericType(talvo_int16 in_cType) const
    {
        return (SQL_C_FLOAT == in_cType) || (SQL_C_DOUBLE == in_cType);
    }

    bool SqlCDataTypeUtilities::IsExactNumericType(talvo_int16 in_cType) const
    {
        return SQL_C_NUMERIC == in_cType;
    }

    // The timestamp codes and the ODBC 2 SQL_C_TIME are matched only through IsTimeType; an
    // override that drops one of them there drops it here as well.
    bool SqlCDataTypeUtilities::IsDatetimeType(talvo_int16 in_cType) const
    {
        return (SQL_C_TYPE_DATE == in_cType) || (SQL_C_TYPE_TIME == in_cType) || IsTimeType(in_cType);
    }

    // The plain codes need their own cases beside the signed ones, since ODBC gives them different
    // values: SQL_C_LONG is 4 while SQL_C_SLONG is -16. SQL_C_BIT does not count as an integer.
    bool SqlCDataTypeUtilities::IsIntegerType(talvo_int16 in_cType) const
    {
        switch (in_cType)
        {
            case SQL_C_UTINYINT:
            case SQL_C_UBIGINT:
            case SQL_C_STINYINT:
            case SQL_C_SBIGINT:
            case SQL_C_ULONG:
            case SQL_C_USHORT:
            case SQL_C_SLONG:
            case SQL_C_SSHORT:
            case SQL_C_TINYINT:
            case SQL_C_LONG:
            case SQL_C_SHORT: return true;
            default: return false;
        }
    }

    bool SqlCDataTypeUtilities::IsIntervalType(talvo_int16 in_cType) const
    {
        // A range test is enough because ODBC numbers the interval codes without gaps, from 101
        // for SQL_C_INTERVAL_YEAR to 113 for SQL_C_INTERVAL_MINUTE_TO_SECOND. So 110,
        // SQL_C_INTERVAL_DAY_TO_SECOND, passes and 99, SQL_C_DEFAULT, does not.
        return (SQL_C_INTERVAL_YEAR <= in_cType) && (in_cType <= SQL_C_INTERVAL_MINUTE_TO_SECOND);
    }

    // While this returns false, the default test in SqlCTypeMetadataFactory sends no code to the
    // custom creation hook.
    bool SqlCDataTypeUtilities::IsSupportedCustomType(talvo_int16 /*in_cType*/) const
    {
        return false;
    }

    bool SqlCDataTypeUtilities::IsSupportedCustomMetadataField(talvo_int16 /*in_cType*/, talvo_int16 /*in_fieldId*/) const
    {
        return false;
    }

    // The id is ignored, as the base accepts no custom field; a subclass that accepts some should
    // answer for them here.
    AttributeType SqlCDataTypeUtilities::GetCustomMetadataFieldType(talvo_int16 /*in_fieldId*/) const
    {
        return ATTR_UINT32;
    }

    bool SqlCDataTypeUtilities::IsTimeType(talvo_int16 in_cType) const
    {
        return (SQL_C_TIME == in_cType) || (SQL_C_TIMESTAMP == in_cType) || (SQL_C_TYPE_TIME == in_cType) ||
               (SQL_C_TYPE_TIMESTAMP == in_cType);
    }

    talvo_wstring SqlCDataTypeUtilities::GetStringForCType(talvo_int16 in_cType) const
    {
        const char* name = nullptr;
        switch (in_cType)
        {
            case SQL_C_CHAR: name = "SQL_C_CHAR"; break;
            case SQL_C_NUMERIC: name = "SQL_C_NUMERIC"; break;
            case SQL_C_LONG: name = "SQL_C_LONG"; break;
            case SQL_C_SHORT: name = "SQL_C_SHORT"; break;
            case SQL_C_FLOAT: name = "SQL_C_FLOAT"; break;
            case SQL_C_DOUBLE: name = "SQL_C_DOUBLE"; break;
            case SQL_C_DATE: name = "SQL_C_DATE"; break;
            case SQL_C_TIME: name = "SQL_C_TIME"; break;
            case SQL_C_TIMESTAMP: name = "SQL_C_TIMESTAMP"; break;
            case SQL_C_TYPE_DATE: name = "SQL_C_TYPE_DATE"; break;
            case SQL_C_TYPE_TIME: name = "SQL_C_TYPE_TIME"; break;
            case SQL_C_TYPE_TIMESTAMP: name = "SQL_C_TYPE_TIMESTAMP"; break;
            case SQL_C_INTERVAL_YEAR: name = "SQL_C_INTERVAL_YEAR"; break;
            case SQL_C_INTERVAL_MONTH: name = "SQL_C_INTERVAL_MONTH"; break;
            case SQL_C_INTERVAL_DAY: name = "SQL_C_INTERVAL_DAY"; break;
            case SQL_C_INTERVAL_HOUR: name = "SQL_C_INTERVAL_HOUR"; break;
            case SQL_C_INTERVAL_MINUTE: name = "SQL_C_INTERVAL_MINUTE"; break;
            case SQL_C_INTERVAL_SECOND: name = "SQL_C_INTERVAL_SECOND"; break;
            case SQL_C_INTERVAL_YEAR_TO_MONTH: name = "SQL_C_INTERVAL_YEAR_TO_MONTH"; break;
            case SQL_C_INTERVAL_DAY_TO_HOUR: name = "SQL_C_INTERVAL_DAY_TO_HOUR"; break;
            case SQL_C_INTERVAL_DAY_TO_MINUTE: name = "SQL_C_INTERVAL_DAY_TO_MINUTE"; break;
            case SQL_C_INTERVAL_DAY_TO_SECOND: name = "SQL_C_INTERVAL_DAY_TO_SECOND"; break;
            case SQL_C_INTERVAL_HOUR_TO_MINUTE: name = "SQL_C_INTERVAL_HOUR_TO_MINUTE"; break;
            case SQL_C_INTERVAL_HOUR_TO_SECOND: name = "SQL_C_INTERVAL_HOUR_TO_SECOND"; break;
            case SQL_C_INTERVAL_MINUTE_TO_SECOND: name = "SQL_C_INTERVAL_MINUTE_TO_SECOND"; break;
            case SQL_C_UTINYINT: name = "SQL_C_UTINYINT"; break;
            case SQL_C_UBIGINT: name = "SQL_C_UBIGINT"; break;
            case SQL_C_STINYINT: name = "SQL_C_STINYINT"; break;
            case SQL_C_SBIGINT: name = "SQL_C_SBIGINT"; break;
            case SQL_C_ULONG: name = "SQL_C_ULONG"; break;
            case SQL_C_USHORT: name = "SQL_C_USHORT"; break;
            case SQL_C_SLONG: name = "SQL_C_SLONG"; break;
            case SQL_C_SSHORT: name = "SQL_C_SSHORT"; break;
            case SQL_C_WCHAR: name = "SQL_C_WCHAR"; break;
            case SQL_C_BIT: name = "SQL_C_BIT"; break;
            case SQL_C_TINYINT: name = "SQL_C_TINYINT"; break;
            case SQL_C_BINARY: name = "SQL_C_BINARY"; break;
            // A code without a case comes out as digits instead of failing: SQL_C_GUID gives "-11"
            // and SQL_C_DEFAULT gives "99".
            default: return talvo_wstring(std::to_string(in_cType));
        }
        return talvo_wstring(name);
    }

    // The cases list the types that need no precision, so a code missing from them answers true.
    // That takes in SQL_C_NUMERIC, the floating-point, time, timestamp and interval codes, and
    // also a custom code this class does not know.
    bool SqlCDataTypeUtilities::RequiresPrecision(talvo_int16 in_cType) const
    {
        switch (in_cType)
        {
            case SQL_C_UTINYINT:
            case SQL_C_UBIGINT:
            case SQL_C_STINYINT:
            case SQL_C_SBIGINT:
            case SQL_C_ULONG:
            case SQL_C_USHORT:
            case SQL_C_SLONG:
            case SQL_C_SSHORT:
            case SQL_C_WCHAR:
            case SQL_C_TINYINT:
            case SQL_C_BINARY:
            case SQL_C_CHAR:
            case SQL_C_LONG:
            case SQL_C_SHORT:
            case SQL_C_DATE:
            case SQL_C_TYPE_DATE:
            case SQL_C_DEFAULT: return false;
            default: return true;
        }
    }

    // The plain SQL_C_TINYINT, SQL_C_SHORT and SQL_C_LONG are absent and so count as signed, in
    // line with the signed TDW types SqlCTypeMetadataFactory gives them.
    bool SqlCDataTypeUtilities::IsUnsigned(talvo_int16 in_cType) const
    {
        return (SQL_C_UTINYINT == in_cType) || (SQL_C_UBIGINT == in_cType) || (SQL_C_ULONG == in_cType) ||
               (SQL_C_USHORT == in_cType);
    }

    // An unsigned C type, or SQL_C_STINYINT, decides the sign whatever the SQL type is. The wider
    // signed C types also look at the SQL type: SQL_C_SLONG against SQL_BIGINT returns true with
    // io_isUnsigned false, while against SQL_SMALLINT it returns false and leaves the caller's
    // flag as it was. C types that are not integers end in the default case and return false.
    bool SqlCDataTypeUtilities::ChangeSignedness(
        const SqlCTypeMetadata& in_cMetadata,
        const SqlTypeMetadata& in_sqlMetadata,
        bool& io_isUnsigned) const
    {
        const talvo_int16 sqlType = in_sqlMetadata.GetSqlType();
        switch (in_cMetadata.GetCType())
        {
            case SQL_C_UTINYINT:
            case SQL_C_UBIGINT:
            case SQL_C_ULONG:
            case SQL_C_USHORT: io_isUnsigned = true; return true;
            case SQL_C_STINYINT: io_isUnsigned = false; return true;
            case SQL_C_SBIGINT:
                if (SQL_BIGINT == sqlType)
                {
                    io_isUnsigned = false;
                    return true;
                }
                return false;
            case SQL_C_SLONG:
                if ((SQL_INTEGER == sqlType) || (SQL_BIGINT == sqlType))
                {
                    io_isUnsigned = false;
                    return true;
                }
                return false;
            case SQL_C_SSHORT:
                // A TINYINT keeps its own sign against SQL_C_SSHORT.
                if (SQL_TINYINT == sqlType)
                {
                    return false;
                }
                io_isUnsigned = false;
                return true;
            // The plain codes ask IsUnsigned and do not assume a sign, so a subclass may declare
            // them unsigned.
            case SQL_C_TINYINT: io_isUnsigned = IsUnsigned(SQL_C_TINYINT); return true;
            case SQL_C_LONG:
                io_isUnsigned = IsUnsigned(SQL_C_LONG);
                // An unsigned answer from an override wins for any SQL type; a signed one counts
                // only for the two SQL types that SQL_C_SLONG accepts.
                return io_isUnsigned || (SQL_INTEGER == sqlType) || (SQL_BIGINT == sqlType);
            case SQL_C_SHORT:
                io_isUnsigned = IsUnsigned(SQL_C_SHORT);
                return io_isUnsigned || (SQL_TINYINT != sqlType);
            default: return false;
        }
    }
}
}
