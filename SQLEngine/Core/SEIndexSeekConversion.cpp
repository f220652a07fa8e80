// The rule by which a value's type may seek an index on a column of another type: the index
// matching offers only such seeks, and the seek's conversion refuses any other.
#include "SQLEngine/Core/SEIndexSeekConversion.h"

#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The interval columns an interval value may seek: within its family, a column whose last
    // field is the value's last field or a finer one.
    struct IntervalRow
    {
        talvo_int16 m_valueType;
        std::vector<talvo_int16> m_columnTypes;
    };

    // Returns one row per interval type code, thirteen in all. The column lists are defined before
    // the rows because the rows copy them, and types that share a last field share a list: a DAY
    // TO HOUR value uses the hour list, which takes an HOUR TO SECOND column but not a DAY one.
    const std::vector<IntervalRow>& IntervalRows()
    {
        static const std::vector<talvo_int16> yearMonth = {SQL_INTERVAL_YEAR, SQL_INTERVAL_MONTH,
                                                           SQL_INTERVAL_YEAR_TO_MONTH};
        static const std::vector<talvo_int16> month = {SQL_INTERVAL_MONTH, SQL_INTERVAL_YEAR_TO_MONTH};
        static const std::vector<talvo_int16> day = {
            SQL_INTERVAL_DAY,           SQL_INTERVAL_HOUR,           SQL_INTERVAL_MINUTE,
            SQL_INTERVAL_SECOND,        SQL_INTERVAL_DAY_TO_HOUR,    SQL_INTERVAL_DAY_TO_MINUTE,
            SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_SECOND,
            SQL_INTERVAL_MINUTE_TO_SECOND};
        // Drops the first entry of the day list, so SQL_INTERVAL_DAY has to stay first there;
        // otherwise a DAY column would be accepted for an HOUR value.
        static const std::vector<talvo_int16> hour(day.begin() + 1, day.end());
        static const std::vector<talvo_int16> minute = {
            SQL_INTERVAL_MINUTE,        SQL_INTERVAL_SECOND,         SQL_INTERVAL_DAY_TO_MINUTE,
            SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_SECOND,
            SQL_INTERVAL_MINUTE_TO_SECOND};
        static const std::vector<talvo_int16> second = {SQL_INTERVAL_SECOND, SQL_INTERVAL_DAY_TO_SECOND,
                                                        SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_MINUTE_TO_SECOND};
        static const std::vector<IntervalRow> rows = {
            {SQL_INTERVAL_YEAR, yearMonth},
            {SQL_INTERVAL_MONTH, month},
            {SQL_INTERVAL_YEAR_TO_MONTH, month},
            {SQL_INTERVAL_DAY, day},
            {SQL_INTERVAL_HOUR, hour},
            {SQL_INTERVAL_DAY_TO_HOUR, hour},
            {SQL_INTERVAL_MINUTE, minute},
            {SQL_INTERVAL_DAY_TO_MINUTE, minute},
            {SQL_INTERVAL_HOUR_TO_MINUTE, minute},
            {SQL_INTERVAL_SECOND, second},
            {SQL_INTERVAL_DAY_TO_SECOND, second},
            {SQL_INTERVAL_HOUR_TO_SECOND, second},
            {SQL_INTERVAL_MINUTE_TO_SECOND, second},
        };
        return rows;
    }

    // Relies on the interval codes of sqlext.h being consecutive, from 101 for YEAR to 113 for
    // MINUTE TO SECOND.
    bool IsInterval(talvo_int16 in_sqlType)
    {
        return (SQL_INTERVAL_YEAR <= in_sqlType) && (in_sqlType <= SQL_INTERVAL_MINUTE_TO_SECOND);
    }
}

// Works by refusal: a pair that no test below turns down is accepted, such as a character value
// against an INTEGER column.
bool SEIndexSeekConversion::IsSupported(const Support::SqlTypeMetadata& in_valueType,
                                        const Support::SqlTypeMetadata& in_columnType)
{
    if (0 != in_columnType.GetUserDataType())
    {
        return false;
    }
    if (in_columnType.IsAnyCharacterType() && !in_valueType.IsAnyCharacterType())
    {
        return false;
    }
    const talvo_int16 valueType = in_valueType.GetSqlType();
    const talvo_int16 columnType = in_columnType.GetSqlType();
    // Both the ODBC 2 and the ODBC 3 codes are compared, since either may be in the metadata. A
    // timestamp value against a timestamp column is not refused here.
    if (((SQL_TYPE_TIMESTAMP == valueType) || (SQL_TIMESTAMP == valueType)) &&
        ((SQL_DATE == columnType) || (SQL_TIME == columnType) || (SQL_TYPE_DATE == columnType) ||
         (SQL_TYPE_TIME == columnType)))
    {
        return false;
    }
    if (IsInterval(valueType))
    {
        for (const IntervalRow& row : IntervalRows())
        {
            if (row.m_valueType == valueType)
            {
                for (talvo_int16 accepted : row.m_columnTypes)
                {
                    if (accepted == columnType)
                    {
                        return true;
                    }
                }
                // The value's own row decides alone. A DAY value against a MONTH column ends here,
                // because the day list holds no column of the year-month family.
                return false;
            }
        }
    }
    return true;
}
}
}
