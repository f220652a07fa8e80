// Typed buffers hand dates, times, timestamps and GUIDs to applications as the ODBC structures
// and move intervals as raw bytes; these checks hold the layouts to that.
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqltypes.h>

#include <cstring>
#include <type_traits>

using namespace Talvo::Support;

// Equal sizes alone do not prove equal field order; the test below copies real values across to
// check that.
static_assert(sizeof(TDWDate) == sizeof(SQL_DATE_STRUCT), "TDWDate is laid out as SQL_DATE_STRUCT");
static_assert(sizeof(TDWTimestamp) == sizeof(SQL_TIMESTAMP_STRUCT),
              "TDWTimestamp is laid out as SQL_TIMESTAMP_STRUCT");
// Only the leading bytes are read as an SQLGUID, so the class may be larger than the structure but
// not smaller.
static_assert(sizeof(TDWGuid) >= sizeof(SQLGUID), "TDWGuid starts with an SQLGUID");

// Moving a value as raw bytes needs a trivially copyable type. The sort key is one sign byte
// followed by four bytes per field, so two fields give 1 + 4 * 2 = 9 bytes.
template <typename T, size_t FIELDS>
constexpr bool IsPlainInterval()
{
    return std::is_trivially_copyable<T>::value && std::is_standard_layout<T>::value &&
           (T::SORTKEY_LENGTH == 1 + 4 * FIELDS);
}
static_assert(IsPlainInterval<TDWSingleFieldInterval, 1>(), "single field");
static_assert(IsPlainInterval<TDWYearMonthInterval, 2>(), "year-month");
static_assert(IsPlainInterval<TDWDayHourInterval, 2>(), "day-hour");
static_assert(IsPlainInterval<TDWDayMinuteInterval, 3>(), "day-minute");
static_assert(IsPlainInterval<TDWHourMinuteInterval, 2>(), "hour-minute");
// Ranges ending in seconds count one field more than the units they span: day to second covers
// four units but has five fields, hence a key of 21 bytes.
static_assert(IsPlainInterval<TDWDaySecondInterval, 5>(), "day-second");
static_assert(IsPlainInterval<TDWHourSecondInterval, 4>(), "hour-second");
static_assert(IsPlainInterval<TDWMinuteSecondInterval, 3>(), "minute-second");
static_assert(IsPlainInterval<TDWSecondInterval, 2>(), "second");

TEST(TDWValueLayoutTest, ValuesReadAsTheOdbcStructures)
{
    // The negative year shows that the field is signed, and the nine-digit fraction that it holds
    // billionths of a second.
    const TDWTimestamp timestamp(-44, 3, 15, 10, 20, 30, 123456789);
    SQL_TIMESTAMP_STRUCT odbc;
    // Copying the bytes avoids reading one class through a pointer to another, which the language
    // does not allow here.
    std::memcpy(&odbc, &timestamp, sizeof(odbc));
    EXPECT_EQ(-44, odbc.year);
    EXPECT_EQ(3, odbc.month);
    EXPECT_EQ(15, odbc.day);
    EXPECT_EQ(10, odbc.hour);
    EXPECT_EQ(20, odbc.minute);
    EXPECT_EQ(30, odbc.second);
    EXPECT_EQ(123456789u, odbc.fraction);

    const TDWDate date(2021, 12, 31);
    SQL_DATE_STRUCT odbcDate;
    std::memcpy(&odbcDate, &date, sizeof(odbcDate));
    EXPECT_EQ(2021, odbcDate.year);
    EXPECT_EQ(12, odbcDate.month);
    EXPECT_EQ(31, odbcDate.day);

    const TDWGuid guid("6F9619FF-8B86-D011-B42D-00C04FC964FF", true);
    SQLGUID odbcGuid;
    std::memcpy(&odbcGuid, &guid, sizeof(odbcGuid));
    // The first three groups are compared as integers in host byte order, while Data4 keeps the
    // order of the text: B4 comes first and the final FF last.
    EXPECT_EQ(0x6F9619FFu, odbcGuid.Data1);
    EXPECT_EQ(0x8B86u, odbcGuid.Data2);
    EXPECT_EQ(0xD011u, odbcGuid.Data3);
    EXPECT_EQ(0xB4u, odbcGuid.Data4[0]);
    EXPECT_EQ(0xFFu, odbcGuid.Data4[7]);
}
