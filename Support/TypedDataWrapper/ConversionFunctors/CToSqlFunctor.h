#pragma once
// The routine of one (C type, SQL type) parameter pair is CToSqlFunctor<C, S>; each source
// family specialises it in its own file. The facts below are shared by every family.

#include "Support/TypedDataWrapper/TDWType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    template <TDWType C, TDWType S>
    class CToSqlFunctor;

    constexpr bool IsNarrowCharacterTarget(TDWType in_type)
    {
        return (TDW_SQL_CHAR == in_type) || (TDW_SQL_VARCHAR == in_type) || (TDW_SQL_LONGVARCHAR == in_type);
    }

    constexpr bool IsWideCharacterTarget(TDWType in_type)
    {
        return (TDW_SQL_WCHAR == in_type) || (TDW_SQL_WVARCHAR == in_type) || (TDW_SQL_WLONGVARCHAR == in_type);
    }

    /// The characters a value's text may take in a character target of in_columnSize, at most
    /// in_cap (the value's longest text). A column size of 0 states none (a marker described as of
    /// unknown length), as for text into text, so the text is not cut.
    constexpr talvo_uint64 TextTargetCharacters(talvo_uint64 in_columnSize, talvo_uint64 in_cap)
    {
        return ((0 == in_columnSize) || (in_cap < in_columnSize)) ? in_cap : in_columnSize;
    }

    constexpr bool IsSingleFieldIntervalTarget(TDWType in_type)
    {
        return (TDW_SQL_INTERVAL_DAY == in_type) || (TDW_SQL_INTERVAL_HOUR == in_type) || (TDW_SQL_INTERVAL_MINUTE == in_type) ||
            (TDW_SQL_INTERVAL_MONTH == in_type) || (TDW_SQL_INTERVAL_YEAR == in_type);
    }

    constexpr bool IsExactNumericTarget(TDWType in_type)
    {
        return (TDW_SQL_NUMERIC == in_type) || (TDW_SQL_DECIMAL == in_type);
    }

    /// The C++ type of an SQL integer, REAL, FLOAT or DOUBLE value (void for others).
    template <TDWType S> struct CToSqlNumberType { typedef void Type; };
    template <> struct CToSqlNumberType<TDW_SQL_STINYINT> { typedef signed char Type; };
    template <> struct CToSqlNumberType<TDW_SQL_UTINYINT> { typedef unsigned char Type; };
    template <> struct CToSqlNumberType<TDW_SQL_SSMALLINT> { typedef short Type; };
    template <> struct CToSqlNumberType<TDW_SQL_USMALLINT> { typedef unsigned short Type; };
    template <> struct CToSqlNumberType<TDW_SQL_SINTEGER> { typedef int Type; };
    template <> struct CToSqlNumberType<TDW_SQL_UINTEGER> { typedef unsigned int Type; };
    template <> struct CToSqlNumberType<TDW_SQL_SBIGINT> { typedef long long Type; };
    template <> struct CToSqlNumberType<TDW_SQL_UBIGINT> { typedef unsigned long long Type; };
    template <> struct CToSqlNumberType<TDW_SQL_REAL> { typedef float Type; };
    template <> struct CToSqlNumberType<TDW_SQL_FLOAT> { typedef double Type; };
    template <> struct CToSqlNumberType<TDW_SQL_DOUBLE> { typedef double Type; };

    /// Size of the value of a fixed-size SQL type; 0 for character and binary types.
    constexpr talvo_uint32 FixedSqlValueSize(TDWType in_type)
    {
        switch (in_type)
        {
            case TDW_SQL_BIT:
            case TDW_SQL_STINYINT:
            case TDW_SQL_UTINYINT:
                return 1;
            case TDW_SQL_SSMALLINT:
            case TDW_SQL_USMALLINT:
                return 2;
            case TDW_SQL_SINTEGER:
            case TDW_SQL_UINTEGER:
            case TDW_SQL_REAL:
                return 4;
            case TDW_SQL_SBIGINT:
            case TDW_SQL_UBIGINT:
            case TDW_SQL_FLOAT:
            case TDW_SQL_DOUBLE:
            case TDW_SQL_INTERVAL_DAY:
            case TDW_SQL_INTERVAL_HOUR:
            case TDW_SQL_INTERVAL_MINUTE:
            case TDW_SQL_INTERVAL_MONTH:
            case TDW_SQL_INTERVAL_YEAR:
                return 8;
            case TDW_SQL_NUMERIC:
            case TDW_SQL_DECIMAL:
                return 68;
            case TDW_SQL_TYPE_DATE:
                return 6;
            case TDW_SQL_TYPE_TIME:
            case TDW_SQL_INTERVAL_SECOND:
            case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
            case TDW_SQL_INTERVAL_DAY_TO_HOUR:
            case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
                return 12;
            case TDW_SQL_TYPE_TIMESTAMP:
            case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
            case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
                return 16;
            case TDW_SQL_GUID:
            case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
                return 20;
            case TDW_SQL_INTERVAL_DAY_TO_SECOND:
                return 24;
            default:
                return 0;
        }
    }
}
}
