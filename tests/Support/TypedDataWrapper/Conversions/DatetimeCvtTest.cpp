// SQL-to-SQL conversions from dates, times, timestamps and GUIDs: text forms and lengths, the
// keep-zero-fraction switches, fractions cut to the precision, moves between datetime types.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <ctime>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // Converts dates, times, timestamps and GUIDs to text and between datetime types. Run builds
    // the source and target from the given types and precisions, returns only the state, and
    // leaves the value in m_target for Bytes or a typed cast to read. The zero-fraction switches
    // live in m_flags, which the constructor ties to the converter factory before the first Run.
    // They stay as set until the end of a test, so the order of the steps within a test matters.
    class DatetimeCvtTest : public ::testing::Test, public ConversionFixture
    {
    public:
        // The factory is tied to the flags object once; switches set later in a test still affect
        // the converters created after that.
        DatetimeCvtTest() { m_converterFactory.AssociateConversionFlagsSource(m_flags); }

        template <typename V>
        std::string Run(talvo_int16 in_sourceType, talvo_int16 in_sourcePrecision, const V& in_value, talvo_int16 in_targetType,
                        talvo_int16 in_targetPrecision = 9)
        {
            AutoPtr<SqlTypeMetadata> sourceMeta = SqlType(in_sourceType);
            // A GUID has no precision, so in_sourcePrecision is ignored for it. Likewise,
            // in_targetPrecision is ignored below for character and date targets.
            if (SQL_GUID != in_sourceType)
            {
                sourceMeta->SetPrecision(in_sourcePrecision);
            }
            m_targetMeta = SqlType(in_targetType);
            if (!m_targetMeta->IsAnyCharacterType() && (SQL_TYPE_DATE != in_targetType))
            {
                m_targetMeta->SetPrecision(in_targetPrecision);
            }
            AutoPtr<SqlData> source = Fixed(*sourceMeta, in_value);
            m_target = m_dataFactory.CreateNewSqlData(*m_targetMeta);
            AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *m_target, &m_listener);
            // The temporary result lives until the end of this statement, so the raw pointer stays
            // valid while StateOf reads it.
            return StateOf(converter->Convert(*source, *m_target).Get());
        }

        std::string Bytes() { return std::string(static_cast<const char*>(m_target->GetBuffer()), m_target->GetLength()); }

        AutoPtr<SqlTypeMetadata> m_targetMeta;
        AutoPtr<SqlData> m_target;
    };
}

// Years are padded to four digits, with any minus sign in front. The source's precision decides
// how many fraction digits the text shows.
TEST_F(DatetimeCvtTest, Text)
{
    EXPECT_EQ("", Run(SQL_TYPE_DATE, 0, TDWDate(2024, 2, 29), SQL_VARCHAR));
    EXPECT_EQ("2024-02-29", Bytes());
    EXPECT_EQ(10, m_target->GetConvertedLength());
    EXPECT_EQ("", Run(SQL_TYPE_DATE, 0, TDWDate(5, 1, 1), SQL_VARCHAR));
    EXPECT_EQ("0005-01-01", Bytes());
    EXPECT_EQ("", Run(SQL_TYPE_DATE, 0, TDWDate(-44, 3, 15), SQL_VARCHAR));
    EXPECT_EQ("-0044-03-15", Bytes());
    // A date that does not exist is patched in: the constructor refuses it.
    TDWDate leap(2023, 2, 28);
    const talvo_uint16 day29 = 29;
    // Writes the day straight into the object at byte offset 4, so this depends on the layout of
    // TDWDate. 2023 is not a leap year, so 29 February is refused with 22008.
    std::memcpy(reinterpret_cast<unsigned char*>(&leap) + 4, &day29, sizeof(day29));
    EXPECT_EQ("22008", Run(SQL_TYPE_DATE, 0, leap, SQL_VARCHAR));

    const TDWTime time(10, 20, 30, 123456789);
    // Precision 3 keeps .123 of .123456789 and warns about the rest. At precision 0 below, the
    // fraction is left out without a warning.
    EXPECT_EQ("01S07", Run(SQL_TYPE_TIME, 3, time, SQL_VARCHAR));
    EXPECT_EQ("10:20:30.123", Bytes());
    EXPECT_EQ("", Run(SQL_TYPE_TIME, 9, time, SQL_VARCHAR));
    EXPECT_EQ("10:20:30.123456789", Bytes());
    EXPECT_EQ("", Run(SQL_TYPE_TIME, 0, time, SQL_VARCHAR));
    EXPECT_EQ("10:20:30", Bytes());
    EXPECT_EQ("", Run(SQL_TYPE_TIME, 3, TDWTime(10, 20, 30, 0), SQL_VARCHAR));
    EXPECT_EQ("10:20:30", Bytes());
    // Without this switch a zero fraction vanishes from the text; with it, the fraction is written
    // out to the source's precision, here .000. Timestamps have a separate switch.
    m_flags.m_keepTimeZero = true;
    EXPECT_EQ("", Run(SQL_TYPE_TIME, 3, TDWTime(10, 20, 30, 0), SQL_VARCHAR));
    EXPECT_EQ("10:20:30.000", Bytes());
    m_flags.m_keepTimestampZero = true;
    EXPECT_EQ("", Run(SQL_TYPE_TIMESTAMP, 6, TDWTimestamp(-1, 1, 1, 0, 0, 0, 0), SQL_VARCHAR));
    EXPECT_EQ("-0001-01-01 00:00:00.000000", Bytes());
    EXPECT_EQ("", Run(SQL_TYPE_TIMESTAMP, 3, TDWTimestamp(2020, 5, 6, 7, 8, 9, 500000000), SQL_WVARCHAR));
    // "2020-05-06 07:08:09.500" has 23 characters of two bytes each.
    EXPECT_EQ(46u, m_target->GetLength());

    const TDWGuid guid("01234567-89ab-cdef-0123-456789abcdef", true);
    EXPECT_EQ("", Run(SQL_GUID, 0, guid, SQL_CHAR));
    EXPECT_EQ("01234567-89AB-CDEF-0123-456789ABCDEF", Bytes());
    EXPECT_EQ("", Run(SQL_GUID, 0, guid, SQL_WCHAR));
    // The 36 characters of the text take two bytes each.
    EXPECT_EQ(72, m_target->GetConvertedLength());
}

// Dropping a time part warns only if it is not zero, so midnight turns into a date without a
// warning. A date turned into a timestamp starts at hour 0.
TEST_F(DatetimeCvtTest, BetweenDatetimeTypes)
{
    EXPECT_EQ("01S07", Run(SQL_TYPE_TIMESTAMP, 9, TDWTimestamp(2020, 5, 6, 7, 8, 9, 500000000), SQL_TYPE_DATE));
    EXPECT_TRUE(TDWDate(2020, 5, 6) == *static_cast<const TDWDate*>(m_target->GetBuffer()));
    EXPECT_EQ("", Run(SQL_TYPE_TIMESTAMP, 9, TDWTimestamp(2020, 5, 6, 0, 0, 0, 0), SQL_TYPE_DATE));
    EXPECT_EQ("01S07", Run(SQL_TYPE_TIMESTAMP, 9, TDWTimestamp(2020, 5, 6, 7, 8, 9, 123456789), SQL_TYPE_TIMESTAMP, 3));
    EXPECT_EQ(123000000u, static_cast<const TDWTimestamp*>(m_target->GetBuffer())->GetFraction());
    EXPECT_EQ("", Run(SQL_TYPE_TIMESTAMP, 9, TDWTimestamp(2020, 5, 6, 7, 8, 9, 0), SQL_TYPE_TIME, 0));
    EXPECT_EQ(7, static_cast<const TDWTime*>(m_target->GetBuffer())->GetHour());
    EXPECT_EQ("", Run(SQL_TYPE_DATE, 0, TDWDate(2020, 5, 6), SQL_TYPE_TIMESTAMP));
    EXPECT_EQ(0, static_cast<const TDWTimestamp*>(m_target->GetBuffer())->GetHour());
    EXPECT_EQ("", Run(SQL_TYPE_TIME, 9, TDWTime(12, 0, 0, 0), SQL_TYPE_TIMESTAMP));
    // A time has no date of its own, so the timestamp takes the current local one. Comparing just
    // the year means that a midnight passing between the conversion and this clock reading matters
    // only at New Year.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(local.tm_year + 1900, static_cast<const TDWTimestamp*>(m_target->GetBuffer())->GetYear());
    EXPECT_EQ("01S07", Run(SQL_TYPE_TIME, 9, TDWTime(12, 0, 0, 5), SQL_TYPE_TIME, 6));
    // A date and a time share no fields, so there is no builder for either direction. Run needs a
    // converter, hence the direct lookup.
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToSqlBuilder(TDW_SQL_TYPE_DATE, TDW_SQL_TYPE_TIME));
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToSqlBuilder(TDW_SQL_TYPE_TIME, TDW_SQL_TYPE_DATE));
}
