/*
 * Moves datetime values and GUIDs out of their source types by way of a neutral Fields struct.
 * DatetimeSourceCvt::Convert calls Read to unpack and validate, then passes the fields either to
 * WriteText or to WriteDatetime. Both take the fields by value, so cutting the fraction or filling
 * in a date never reaches the caller's copy. CutFraction is the shared rule for precision, and
 * PutText sizes and fills the character targets for datetimes and GUIDs alike.
 */
#include "Support/TypedDataWrapper/Conversions/DatetimeCvt.h"

#include "Support/PlatformAbstraction/talvo_pow.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"

#include <cstring>
#include <ctime>

namespace Talvo
{
namespace Support
{
namespace
{
    // Fills from the right, padding with zeros: 7 at width 2 gives "07". Digits that do not fit
    // the width are dropped from the left, so the caller picks a width that holds the value. No
    // terminator is written; the returned pointer is where the next character goes.
    char* PutDigits(char* out_at, unsigned long in_value, int in_width)
    {
        for (int i = in_width - 1; i >= 0; --i)
        {
            out_at[i] = static_cast<char>('0' + in_value % 10);
            in_value /= 10;
        }
        return out_at + in_width;
    }

    /// Writes in_count ASCII characters into a character target sized to them exactly.
    void PutText(const char* in_text, talvo_uint32 in_count, SqlData& io_target, bool in_wide)
    {
        const EncodingType encoding = in_wide ? io_target.GetMetadata()->GetEncoding() : ENC_UTF8;
        const talvo_uint32 bytes = static_cast<talvo_uint32>(ConversionBufferFill::UnitWidth(encoding)) * in_count;
        // The length must be set before the buffer is fetched and filled, and it counts bytes: 10
        // characters in a two-byte encoding need 20.
        io_target.SetConvertedLength(bytes);
        io_target.SetLength(bytes);
        TALVO_ASSERT(io_target.GetLength() == bytes);
        ConversionBufferFill::WidenAscii(in_text, in_count, static_cast<unsigned char*>(io_target.GetBuffer()), encoding);
    }
}

namespace DatetimeCvtImpl
{
    bool Read(const SqlData& in_source, Fields& out_fields)
    {
        out_fields = Fields();
        // The cast only gets round GetBuffer not being const; the source is read and never
        // changed.
        const void* buffer = const_cast<SqlData&>(in_source).GetBuffer();
        TALVO_ASSERT(buffer);
        switch (in_source.GetMetadata()->GetTDWType())
        {
            case TDW_SQL_TYPE_DATE:
            {
                const TDWDate& d = *static_cast<const TDWDate*>(buffer);
                // A date has no time part, so the zeros and the false flag let the writers leave
                // the time out instead of printing midnight.
                out_fields = { d.GetYear(), d.GetMonth(), d.GetDay(), 0, 0, 0, 0, true, false };
                return TDWDate::Validate(d.GetYear(), d.GetMonth(), d.GetDay());
            }
            case TDW_SQL_TYPE_TIME:
            {
                TALVO_ASSERT(in_source.GetLength() == sizeof(TDWTime));
                const TDWTime& t = *static_cast<const TDWTime*>(buffer);
                out_fields = { 0, 0, 0, t.GetHour(), t.GetMinute(), t.GetSecond(), t.GetFraction(), false, true };
                return TDWTime::Validate(t.GetHour(), t.GetMinute(), t.GetSecond(), t.GetFraction());
            }
            // Everything that is not a date or a time is read as a timestamp. Convert has already
            // asserted the source type, and the length check backs that up.
            default:
            {
                TALVO_ASSERT(in_source.GetLength() == sizeof(TDWTimestamp));
                const TDWTimestamp& ts = *static_cast<const TDWTimestamp*>(buffer);
                out_fields = { ts.GetYear(), ts.GetMonth(), ts.GetDay(), ts.GetHour(), ts.GetMinute(), ts.GetSecond(), ts.GetFraction(), true, true };
                return ts.IsValid();
            }
        }
    }

    bool CutFraction(talvo_uint32& io_fraction, talvo_int16 in_precision)
    {
        TALVO_ASSERT((in_precision >= 0) && (in_precision <= 9));
        // The fraction counts billionths of a second, so precision p keeps multiples of 10^(9-p).
        // With 123456789 and precision 3 the unit is 1000000, 456789 is dropped and 123000000
        // stays. At precision 9 the unit is 1 and nothing is cut.
        const talvo_uint64 unit = talvo_pow10(9 - in_precision);
        const talvo_uint32 dropped = static_cast<talvo_uint32>(io_fraction % unit);
        io_fraction -= dropped;
        return 0 != dropped;
    }

    AutoPtr<ConversionResult> WriteText(Fields in_fields, talvo_int16 in_precision, bool in_keepZeroFraction, SqlData& io_target, bool in_wide)
    {
        // The longest text is a sign, a 10-character date, a space, an 8-character time, a point
        // and 9 digits, 30 in all. There is no terminator, as the length is taken from the
        // pointers.
        char text[40];
        char* at = text;
        AutoPtr<ConversionResult> result;
        if (in_fields.m_hasDate)
        {
            if (in_fields.m_year < 0)
            {
                *at++ = '-';
            }
            // The sign is already written, so the digits come from the magnitude. Negating
            // promotes the 16-bit year to int, so even -32768 does not overflow.
            at = PutDigits(at, static_cast<unsigned long>((in_fields.m_year < 0) ? -in_fields.m_year : in_fields.m_year), 4);
            *at++ = '-';
            at = PutDigits(at, in_fields.m_month, 2);
            *at++ = '-';
            at = PutDigits(at, in_fields.m_day, 2);
        }
        if (in_fields.m_hasTime)
        {
            if (in_fields.m_hasDate)
            {
                *at++ = ' ';
            }
            at = PutDigits(at, in_fields.m_hour, 2);
            *at++ = ':';
            at = PutDigits(at, in_fields.m_minute, 2);
            *at++ = ':';
            at = PutDigits(at, in_fields.m_second, 2);
            // A zero fraction is left out with its point unless the flag keeps it: at precision 3,
            // 12:30:00 prints as "12:30:00" or "12:30:00.000". The test looks at the fraction
            // before the cut, so 400 billionths still print ".000", along with the truncation
            // warning.
            if ((in_precision > 0) && ((0 != in_fields.m_fraction) || in_keepZeroFraction))
            {
                if (CutFraction(in_fields.m_fraction, in_precision))
                {
                    result = NumCvtImpl::Truncated(true);
                }
                *at++ = '.';
                // All nine digits are laid out first so that leading zeros survive, then the first
                // in_precision are copied: 5000000 becomes "005000000" and prints as ".005" at
                // precision 3.
                char nine[9];
                PutDigits(nine, in_fields.m_fraction, 9);
                std::memcpy(at, nine, static_cast<size_t>(in_precision));
                at += in_precision;
            }
        }
        PutText(text, static_cast<talvo_uint32>(at - text), io_target, in_wide);
        return result;
    }

    AutoPtr<ConversionResult> WriteDatetime(Fields in_fields, SqlData& io_target)
    {
        void* target = io_target.GetBuffer();
        TALVO_ASSERT(target);
        const TDWType type = io_target.GetMetadata()->GetTDWType();
        AutoPtr<ConversionResult> result;
        if (TDW_SQL_TYPE_DATE == type)
        {
            io_target.SetConvertedLength(sizeof(TDWDate));
            *static_cast<TDWDate*>(target) = TDWDate(in_fields.m_year, in_fields.m_month, in_fields.m_day);
            // Going to a date loses the time of day, and any non-zero part of it is reported.
            // Midnight converts without a warning.
            if ((0 != in_fields.m_hour) || (0 != in_fields.m_minute) || (0 != in_fields.m_second) || (0 != in_fields.m_fraction))
            {
                result = NumCvtImpl::Truncated(true);
            }
            return result;
        }
        // This has to come before both writes below, which store the fraction already cut. A date
        // source skips it, as its fraction is zero.
        if (in_fields.m_hasTime && CutFraction(in_fields.m_fraction, io_target.GetMetadata()->GetPrecision()))
        {
            result = NumCvtImpl::Truncated(true);
        }
        // The date part of a timestamp is dropped here without a warning; only lost fraction
        // digits are reported.
        if (TDW_SQL_TYPE_TIME == type)
        {
            io_target.SetConvertedLength(sizeof(TDWTime));
            *static_cast<TDWTime*>(target) = TDWTime(in_fields.m_hour, in_fields.m_minute, in_fields.m_second, in_fields.m_fraction);
            return result;
        }
        if (!in_fields.m_hasDate)
        {
            // A time alone takes today's local date.
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            // The reentrant form fills a local struct, so conversions on several threads do not
            // share a buffer.
            localtime_r(&now, &local);
            // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
            in_fields.m_year = static_cast<talvo_int16>(local.tm_year + 1900);
            in_fields.m_month = static_cast<talvo_uint16>(local.tm_mon + 1);
            in_fields.m_day = static_cast<talvo_uint16>(local.tm_mday);
        }
        io_target.SetConvertedLength(sizeof(TDWTimestamp));
        *static_cast<TDWTimestamp*>(target) = TDWTimestamp(in_fields.m_year, in_fields.m_month, in_fields.m_day, in_fields.m_hour,
                                                           in_fields.m_minute, in_fields.m_second, in_fields.m_fraction);
        return result;
    }

    AutoPtr<ConversionResult> WriteGuid(const TDWGuid& in_value, SqlData& io_target, bool in_wide)
    {
        // 36 characters plus one for the terminator, which is not passed on to the target.
        char text[37];
        in_value.ToCharArray(text, true);
        PutText(text, 36, io_target, in_wide);
        return AutoPtr<ConversionResult>();
    }
}

    template <TDWType S, typename T>
    DatetimeSourceCvt<S, T>::DatetimeSourceCvt(IConversionFlagsSource* in_flagsSource) :
        m_keepZeroFraction(TEXT && (nullptr != in_flagsSource) &&
                           ((TDW_SQL_TYPE_TIME == S) ? in_flagsSource->IsKeepTimeZeroFraction() : in_flagsSource->IsKeepTimestampZeroFraction()))
    {
    }

    // The constructor is defined in this file, so each pair of source and target that gets
    // constructed needs a line here, including those reached through DateCvt, TimeCvt and
    // TimestampCvt. A pair that is not listed compiles but does not link.
    template class DatetimeSourceCvt<TDW_SQL_TYPE_DATE, char*>;
    template class DatetimeSourceCvt<TDW_SQL_TYPE_DATE, wchar_t*>;
    template class DatetimeSourceCvt<TDW_SQL_TYPE_DATE, TDWTimestamp>;
    template class DatetimeSourceCvt<TDW_SQL_TYPE_TIME, char*>;
    template class DatetimeSourceCvt<TDW_SQL_TYPE_TIME, wchar_t*>;
    template class DatetimeSourceCvt<TDW_SQL_TYPE_TIME, TDWTime>;
    template class DatetimeSourceCvt<TDW_SQL_TYPE_TIME, TDWTimestamp>;
    template class DatetimeSourceCvt<TDW_SQL_TYPE_TIMESTAMP, char*>;
    template class DatetimeSourceCvt<TDW_SQL_TYPE_TIMESTAMP, wchar_t*>;
    template class DatetimeSourceCvt<TDW_SQL_TYPE_TIMESTAMP, TDWDate>;
    template class DatetimeSourceCvt<TDW_SQL_TYPE_TIMESTAMP, TDWTime>;
    template class DatetimeSourceCvt<TDW_SQL_TYPE_TIMESTAMP, TDWTimestamp>;
}
}
