// SQL-to-SQL conversions of text into dates, times, timestamps and GUIDs: blanks, the ODBC
// escapes, impossible dates (22007), fractions cut to the target precision, GUID forms.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/Conversions/CharToDatetimeCvt.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // Feeds text to the converters and checks the state and, for chosen cases, the stored value.
    // Run builds source and target, converts, and keeps the target in a member, so Date() and
    // Time() describe the latest Run and must be called before the next one. The
    // application-buffer test goes around Run and calls CharToGuidCvt directly, because its source
    // is an SqlCData over memory the test owns.
    class CharToDatetimeCvtTest : public ::testing::Test, public ConversionFixture
    {
    public:
        std::string Run(talvo_int16 in_sourceType, const std::string& in_text, talvo_int16 in_targetType, talvo_int16 in_precision = 9)
        {
            AutoPtr<SqlTypeMetadata> sourceMeta = SqlType(in_sourceType);
            m_targetMeta = SqlType(in_targetType);
            if (SQL_GUID != in_targetType)
            {
                // The precision is set before the target is created from this metadata. The
                // default of 9 keeps fractions down to the nanosecond, so a truncation state there
                // cannot come from the fraction.
                m_targetMeta->SetPrecision(in_precision);
            }
            AutoPtr<SqlData> source = Text(*sourceMeta, in_text);
            m_target = m_dataFactory.CreateNewSqlData(*m_targetMeta);
            AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *m_target, &m_listener);
            AutoPtr<ConversionResult> result = converter->Convert(*source, *m_target);
            return StateOf(result.Get());
        }

        std::string Date()
        {
            const TDWDate& d = *static_cast<const TDWDate*>(m_target->GetBuffer());
            // The numbers are not padded, so 2024-02-29 reads as "2024-2-29".
            return std::to_string(d.GetYear()) + "-" + std::to_string(d.GetMonth()) + "-" + std::to_string(d.GetDay());
        }

        std::string Time()
        {
            const TDWTime& t = *static_cast<const TDWTime*>(m_target->GetBuffer());
            // The fraction is a plain count of nanoseconds, not decimal digits: .123 prints as
            // 123000000, and no fraction prints as 0.
            return std::to_string(t.GetHour()) + ":" + std::to_string(t.GetMinute()) + ":" + std::to_string(t.GetSecond()) + "." + std::to_string(t.GetFraction());
        }

        AutoPtr<SqlTypeMetadata> m_targetMeta;
        AutoPtr<SqlData> m_target;
    };
}

TEST_F(CharToDatetimeCvtTest, Dates)
{
    EXPECT_EQ("", Run(SQL_VARCHAR, "  2024-02-29  ", SQL_TYPE_DATE));
    EXPECT_EQ("2024-2-29", Date());
    EXPECT_EQ("", Run(SQL_VARCHAR, "{d '2024-02-29'}", SQL_TYPE_DATE));
    EXPECT_EQ("2024-2-29", Date());
    // The time of day is lost, which is a warning: the date is still stored. At midnight, two
    // lines below, nothing is lost and no state is reported.
    EXPECT_EQ("01S07", Run(SQL_VARCHAR, "{ts '2024-02-29 13:14:15'}", SQL_TYPE_DATE));
    EXPECT_EQ("2024-2-29", Date());
    EXPECT_EQ("", Run(SQL_VARCHAR, "2024-02-29 00:00:00", SQL_TYPE_DATE));
    // A well-formed date that is not in the calendar gives 22007, while text of the wrong shape,
    // such as a two-digit year, gives 22018.
    EXPECT_EQ("22007", Run(SQL_VARCHAR, "2023-02-29", SQL_TYPE_DATE));
    EXPECT_EQ("22007", Run(SQL_VARCHAR, "{d '2023-02-29'}", SQL_TYPE_DATE));
    EXPECT_EQ("22018", Run(SQL_VARCHAR, "24-02-29", SQL_TYPE_DATE));
    EXPECT_EQ("22018", Run(SQL_VARCHAR, "13:14:15", SQL_TYPE_DATE));
    // For a date, empty text and an unknown escape both give 22003; empty text for a time gives
    // 22018 instead.
    EXPECT_EQ("22003", Run(SQL_VARCHAR, "", SQL_TYPE_DATE));
    EXPECT_EQ("22003", Run(SQL_VARCHAR, "{x '2024-02-29'}", SQL_TYPE_DATE));
    // The explicit length keeps the embedded zero byte. In two-byte units the text is "2" followed
    // by U+0101, a character outside ASCII.
    EXPECT_EQ("22018", Run(SQL_WVARCHAR, std::string("2\0\x01\x01", 4), SQL_TYPE_DATE));
}

TEST_F(CharToDatetimeCvtTest, TimesAndTimestamps)
{
    // Precision 3 cuts .123456 to .123 and reports it.
    EXPECT_EQ("01S07", Run(SQL_VARCHAR, "13:14:15.123456", SQL_TYPE_TIME, 3));
    EXPECT_EQ("13:14:15.123000000", Time());
    EXPECT_EQ("", Run(SQL_VARCHAR, "13:14:15.123456", SQL_TYPE_TIME, 6));
    // Cutting .120 to two digits drops just a zero, so the value is unchanged and no warning is
    // due.
    EXPECT_EQ("", Run(SQL_VARCHAR, "13:14:15.120", SQL_TYPE_TIME, 2));
    EXPECT_EQ("", Run(SQL_VARCHAR, " {t '13:14:15'}", SQL_TYPE_TIME));
    EXPECT_EQ("13:14:15.0", Time());
    EXPECT_EQ("22018", Run(SQL_VARCHAR, "", SQL_TYPE_TIME));
    EXPECT_EQ("22018", Run(SQL_VARCHAR, "2024-02-29", SQL_TYPE_TIME));
    // One-digit fields are refused: each part needs its two digits.
    EXPECT_EQ("22018", Run(SQL_VARCHAR, "1:2:3", SQL_TYPE_TIME));
    EXPECT_EQ("", Run(SQL_VARCHAR, "{ts '2024-02-29 13:14:15.5'}", SQL_TYPE_TIMESTAMP, 3));
    // This refers into m_target's buffer, so it has to be read before the next Run replaces the
    // target.
    const TDWTimestamp& ts = *static_cast<const TDWTimestamp*>(m_target->GetBuffer());
    EXPECT_EQ(2024, ts.GetYear());
    EXPECT_EQ(500000000u, ts.GetFraction());
    // A time alone is accepted for a timestamp; the date it receives is not checked here.
    EXPECT_EQ("", Run(SQL_VARCHAR, "13:14:15", SQL_TYPE_TIMESTAMP));
    EXPECT_EQ("22007", Run(SQL_VARCHAR, "2023-02-29 10:00:00", SQL_TYPE_TIMESTAMP));
    EXPECT_EQ("22003", Run(SQL_VARCHAR, "{x  '2024-02-29 13:14:15'}", SQL_TYPE_TIMESTAMP));
    EXPECT_EQ("22018", Run(SQL_VARCHAR, "1:2:3", SQL_TYPE_TIMESTAMP));
}

TEST_F(CharToDatetimeCvtTest, Guids)
{
    const char* forms[] = {
        "01234567-89AB-CDEF-0123-456789ABCDEF",
        " 01234567-89ab-cdef-0123-456789abcdef ",
        "{01234567-89AB-CDEF-0123-456789ABCDEF}",
        "{guid '01234567-89AB-CDEF-0123-456789ABCDEF'}",
    };
    const TDWGuid expected("01234567-89AB-CDEF-0123-456789ABCDEF", true);
    for (const char* form : forms)
    {
        SCOPED_TRACE(form);
        EXPECT_EQ("", Run(SQL_VARCHAR, form, SQL_GUID));
        // Upper and lower case hex digits must give the same GUID.
        EXPECT_TRUE(expected == *static_cast<const TDWGuid*>(m_target->GetBuffer()));
    }
    // The escape keyword is case-sensitive: "guid" is accepted above, "GUID" is not.
    EXPECT_EQ("22003", Run(SQL_VARCHAR, "{GUID '01234567-89AB-CDEF-0123-456789ABCDEF'}", SQL_GUID));
    // The last group is one digit short.
    EXPECT_EQ("22003", Run(SQL_VARCHAR, "01234567-89AB-CDEF-0123-456789ABCDE", SQL_GUID));
}

// GUID text from an application's buffer: the same forms, bad text 22018 instead of 22003, wide
// text in the driver manager's encoding, the text read at the buffer's offset.
TEST_F(CharToDatetimeCvtTest, GuidsFromApplicationBuffers)
{
    const TDWGuid expected("01234567-89AB-CDEF-0123-456789ABCDEF", true);
    const auto widen = [](const std::string& in_text) { return InEncoding(in_text, talvo_wstring::s_driverManagerEncoding); };
    struct Case
    {
        const char* m_name;
        bool m_wide;
        std::string m_text;
        const char* m_state;
    };
    // The last case changes the second byte of the encoded text. In a little-endian encoding that
    // turns "0" (0x30) into U+0130, which has no narrow ASCII form.
    const Case cases[] = {
        { "narrow", false, "{guid '01234567-89AB-CDEF-0123-456789ABCDEF'}", "" },
        { "narrow, bad", false, "01234567-89AB-CDEF-0123-456789ABCDE", "22018" },
        { "narrow, empty", false, "  ", "22018" },
        { "wide", true, widen(" {01234567-89ab-cdef-0123-456789abcdef} "), "" },
        { "wide, bad", true, widen("{GUID '01234567-89AB-CDEF-0123-456789ABCDEF'}"), "22018" },
        { "wide, not narrowable", true, widen("01234567-89AB-CDEF-0123-456789ABCDEF").replace(1, 1, "\x01"), "22018" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AutoPtr<SqlCTypeMetadata> cMeta = CType(c.m_wide ? SQL_C_WCHAR : SQL_C_CHAR);
        AutoPtr<SqlTypeMetadata> guidMeta = SqlType(SQL_GUID);
        // The three extra characters would spoil the text if the converter ignored the offset of 3
        // set below.
        std::string buffer = "xyz" + c.m_text;
        SqlCData source(m_cTypeFactory, *cMeta);
        source.SetDataPointer(&buffer[0]);
        source.SetOffset(3);
        // The length is in bytes of the encoded text and leaves out the prefix.
        source.SetDataLength(static_cast<talvo_int64>(c.m_text.size()));
        AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(*guidMeta);
        // The target starts from a known value so that a failed conversion can be shown to leave
        // it alone.
        const TDWGuid before;
        *static_cast<TDWGuid*>(target->GetBuffer()) = before;
        AutoPtr<ConversionResult> result = c.m_wide ? CharToGuidCvt<wchar_t*>().Convert(source, *target) : CharToGuidCvt<char*>().Convert(source, *target);
        EXPECT_EQ(c.m_state, StateOf(result.Get()));
        // A non-empty expected state means failure, and then the target must still equal the
        // earlier value.
        EXPECT_TRUE((*c.m_state ? before : expected) == *static_cast<const TDWGuid*>(target->GetBuffer()));
    }
    AutoPtr<SqlCTypeMetadata> cMeta = CType(SQL_C_CHAR);
    AutoPtr<SqlTypeMetadata> guidMeta = SqlType(SQL_GUID);
    SqlCData source(m_cTypeFactory, *cMeta);
    // No data pointer is set here, so the converter has to test for NULL before it reads any text.
    source.SetNull(true);
    AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(*guidMeta);
    EXPECT_TRUE(CharToGuidCvt<char*>().Convert(source, *target).IsNull());
    EXPECT_TRUE(target->IsNull());
}
