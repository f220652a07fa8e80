/*
 * Maps a run-time SQL type code to a compile-time C++ type in a single switch that runs when a
 * node is built, not when it is evaluated. Signedness is the one other input, and it matters for
 * four integer codes. A successful call invokes one maker method once, which is what lets a maker
 * move its operands into the node. A new case that names a new T makes each maker, with all the
 * functors it selects from, compile for that T.
 */
#pragma once
// The value type a comparison of each SQL type is made over, shared by the plain, quantified and
// IN comparison factories: in_maker.template MakeTyped<T>() for a type with a value class or
// native value, in_maker.MakeChar() for character data. Binary data is refused with
// SEInvalidOperationException naming in_operation, another type code with SE_ERR_INVALID_SQL_TYPE.

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
    // The return type is taken from MakeChar without calling it, so what a maker's MakeTyped<T>
    // returns must convert to that same type.
    template <typename MakerT>
    auto ETMakeForComparisonType(const Support::SqlTypeMetadata& in_metadata, const char* in_operation,
                                 MakerT& in_maker) -> decltype(in_maker.MakeChar())
    {
        // Consulted for TINYINT, SMALLINT, INTEGER and BIGINT; the other codes ignore it.
        const bool isUnsigned = in_metadata.IsUnsigned();
        switch (in_metadata.GetSqlType())
        {
            // Narrow and wide text share one path because no T is involved: the makers read the
            // encoding from the metadata when they create the collator.
            case SQL_CHAR:
            case SQL_VARCHAR:
            case SQL_LONGVARCHAR:
            case SQL_WCHAR:
            case SQL_WVARCHAR:
            case SQL_WLONGVARCHAR: return in_maker.MakeChar();
            // A bit is unsigned whatever the metadata says, and shares its instantiation with
            // unsigned TINYINT.
            case SQL_BIT: return in_maker.template MakeTyped<unsigned char>();
            // Signedness changes the result, not just the type: the byte 0xFF is 255 as unsigned
            // char and -1 as signed char, so "> 1" is true for the first and false for the second.
            case SQL_TINYINT:
                return isUnsigned ? in_maker.template MakeTyped<unsigned char>()
                                  : in_maker.template MakeTyped<signed char>();
            case SQL_SMALLINT:
                return isUnsigned ? in_maker.template MakeTyped<unsigned short>() : in_maker.template MakeTyped<short>();
            case SQL_INTEGER:
                return isUnsigned ? in_maker.template MakeTyped<unsigned int>() : in_maker.template MakeTyped<int>();
            case SQL_BIGINT:
                return isUnsigned ? in_maker.template MakeTyped<unsigned long long>()
                                  : in_maker.template MakeTyped<long long>();
            case SQL_REAL: return in_maker.template MakeTyped<float>();
            // In ODBC, SQL_FLOAT is a double precision type, so it belongs with SQL_DOUBLE.
            // Grouped with SQL_REAL it would be compared as float and lose digits.
            case SQL_FLOAT:
            case SQL_DOUBLE: return in_maker.template MakeTyped<double>();
            case SQL_NUMERIC:
            case SQL_DECIMAL: return in_maker.template MakeTyped<Support::TDWExactNumericType>();
            // ODBC has an older and a newer code for date, time and timestamp. Both are listed, so
            // metadata carrying either one reaches the same value class.
            case SQL_DATE:
            case SQL_TYPE_DATE: return in_maker.template MakeTyped<Support::TDWDate>();
            case SQL_TIME:
            case SQL_TYPE_TIME: return in_maker.template MakeTyped<Support::TDWTime>();
            case SQL_TIMESTAMP:
            case SQL_TYPE_TIMESTAMP: return in_maker.template MakeTyped<Support::TDWTimestamp>();
            // These five intervals consist of one whole-number field and share a class. SECOND is
            // kept apart below, as its value can also have a fraction.
            case SQL_INTERVAL_YEAR:
            case SQL_INTERVAL_MONTH:
            case SQL_INTERVAL_DAY:
            case SQL_INTERVAL_HOUR:
            case SQL_INTERVAL_MINUTE: return in_maker.template MakeTyped<Support::TDWSingleFieldInterval>();
            case SQL_INTERVAL_SECOND: return in_maker.template MakeTyped<Support::TDWSecondInterval>();
            // From here each pair of leading and trailing field has a class of its own, so two
            // codes must not be merged into one case.
            case SQL_INTERVAL_YEAR_TO_MONTH: return in_maker.template MakeTyped<Support::TDWYearMonthInterval>();
            case SQL_INTERVAL_DAY_TO_HOUR: return in_maker.template MakeTyped<Support::TDWDayHourInterval>();
            case SQL_INTERVAL_DAY_TO_MINUTE: return in_maker.template MakeTyped<Support::TDWDayMinuteInterval>();
            case SQL_INTERVAL_DAY_TO_SECOND: return in_maker.template MakeTyped<Support::TDWDaySecondInterval>();
            case SQL_INTERVAL_HOUR_TO_MINUTE: return in_maker.template MakeTyped<Support::TDWHourMinuteInterval>();
            case SQL_INTERVAL_HOUR_TO_SECOND: return in_maker.template MakeTyped<Support::TDWHourSecondInterval>();
            case SQL_INTERVAL_MINUTE_TO_SECOND:
                return in_maker.template MakeTyped<Support::TDWMinuteSecondInterval>();
            case SQL_GUID: return in_maker.template MakeTyped<Support::TDWGuid>();
            // Listed apart from the default so that the error names the operation the caller asked
            // for instead of a type code.
            case SQL_BINARY:
            case SQL_VARBINARY:
            case SQL_LONGVARBINARY: SE_THROW_INVALID_OPR(in_operation);
            // The file and line passed on are those of this header, not of the factory that called
            // it.
            default: SEThrowInvalidSqlType(in_metadata.GetSqlType(), __FILE__, __LINE__);
        }
    }
}
}
