/*
 * Turns date, time and timestamp values into text or ODBC structures by way of one neutral form,
 * Parts: Read fills it from a source type and Store copies it into a target structure. The text
 * functors format into a local buffer with FormatDate and FormatTime, where a length of 0 means a
 * field did not fit, and only then write to the caller's buffer. Lost digits are posted after the
 * value is written, while a refused value is posted and the functor returns without writing. The
 * length argument brings the buffer capacity in and takes the result length out, so it must be
 * read before it is overwritten.
 */
#include "Support/TypedDataWrapper/ConversionFunctors/SqlDateTimeToCFunctor.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <type_traits>

namespace Talvo
{
namespace Support
{
namespace
{
    // Writes in_value in exactly in_width digits; false when it has more.
    bool PutDigits(talvo_uint32 in_value, int in_width, char* out_text)
    {
        // Fills from the right, so short values get leading zeros: 7 in width 2 gives 07. With 123
        // in width 2 the text is 23 and a 1 is left over, which makes the result false. No
        // terminator is written.
        for (int i = in_width - 1; i >= 0; --i)
        {
            out_text[i] = static_cast<char>('0' + in_value % 10);
            in_value /= 10;
        }
        return 0 == in_value;
    }

    // Indexed by 9 minus a precision, so the entries must run from 10^0 to 10^9; the last one
    // still fits in 32 unsigned bits.
    constexpr talvo_uint32 POW10[] = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000 };

    // The parts of a source value, whatever its type.
    struct Parts
    {
        talvo_int16 m_year = 0;
        talvo_uint16 m_month = 0;
        talvo_uint16 m_day = 0;
        talvo_uint16 m_hour = 0;
        talvo_uint16 m_minute = 0;
        talvo_uint16 m_second = 0;
        talvo_uint32 m_fraction = 0;
    };

    Parts Read(const TDWDate& in_value)
    {
        Parts p;
        p.m_year = in_value.GetYear();
        p.m_month = in_value.GetMonth();
        p.m_day = in_value.GetDay();
        return p;
    }

    Parts Read(const TDWTime& in_value)
    {
        Parts p;
        p.m_hour = in_value.GetHour();
        p.m_minute = in_value.GetMinute();
        p.m_second = in_value.GetSecond();
        p.m_fraction = in_value.GetFraction();
        return p;
    }

    Parts Read(const TDWTimestamp& in_value)
    {
        Parts p;
        p.m_year = in_value.GetYear();
        p.m_month = in_value.GetMonth();
        p.m_day = in_value.GetDay();
        p.m_hour = in_value.GetHour();
        p.m_minute = in_value.GetMinute();
        p.m_second = in_value.GetSecond();
        p.m_fraction = in_value.GetFraction();
        return p;
    }

    void Store(const Parts& in_parts, SQL_DATE_STRUCT& out_value)
    {
        out_value.year = in_parts.m_year;
        out_value.month = in_parts.m_month;
        out_value.day = in_parts.m_day;
    }

    void Store(const Parts& in_parts, SQL_TIME_STRUCT& out_value)
    {
        out_value.hour = in_parts.m_hour;
        out_value.minute = in_parts.m_minute;
        out_value.second = in_parts.m_second;
    }

    void Store(const Parts& in_parts, SQL_TIMESTAMP_STRUCT& out_value)
    {
        out_value.year = in_parts.m_year;
        out_value.month = in_parts.m_month;
        out_value.day = in_parts.m_day;
        out_value.hour = in_parts.m_hour;
        out_value.minute = in_parts.m_minute;
        out_value.second = in_parts.m_second;
        out_value.fraction = in_parts.m_fraction;
    }

    // A precision as a count of fraction digits: the nearest of 0 and 9 when outside them (an
    // application sets the buffer's precision without a range check).
    talvo_int16 FractionDigits(talvo_int16 in_precision)
    {
        // The result is used as an index into POW10 and as a digit count for a nine-character
        // buffer, so both rely on this clamp: -1 becomes 0 and 12 becomes 9.
        return std::max<talvo_int16>(0, std::min<talvo_int16>(9, in_precision));
    }

    // Sets only the date fields, from the local time zone, and leaves time and fraction alone. The
    // clock is read on each call, so rows converted on either side of midnight get different
    // dates. tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    void TodayInto(Parts& io_parts)
    {
        const std::time_t now = std::time(nullptr);
        std::tm local;
        localtime_r(&now, &local);
        io_parts.m_year = static_cast<talvo_int16>(local.tm_year + 1900);
        io_parts.m_month = static_cast<talvo_uint16>(local.tm_mon + 1);
        io_parts.m_day = static_cast<talvo_uint16>(local.tm_mday);
    }
}

    // Returns the length without a terminator: 10, or 11 with a minus sign, and 0 when a field is
    // too wide, such as year 12345. The buffer needs 11 characters even then, because the digits
    // are written before the result is known.
    talvo_int64 DateTimeTypesConversion::FormatDate(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day, char* out_text)
    {
        char* at = out_text;
        if (in_year < 0)
        {
            *at++ = '-';
        }
        // The negation happens in int, so even -32768 has a magnitude that can be represented.
        const talvo_uint32 year = static_cast<talvo_uint32>((in_year < 0) ? -in_year : in_year);
        bool fits = PutDigits(year, 4, at);
        at[4] = '-';
        // PutDigits stands left of && so that it runs even after an earlier field has failed.
        fits = PutDigits(in_month, 2, at + 5) && fits;
        at[7] = '-';
        fits = PutDigits(in_day, 2, at + 8) && fits;
        return fits ? (at + 10 - out_text) : 0;
    }

    talvo_int64 DateTimeTypesConversion::FormatTime(talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second,
                                                    talvo_uint32 in_fraction, talvo_int32 in_digits, char* out_text)
    {
        bool fits = PutDigits(in_hour, 2, out_text);
        out_text[2] = ':';
        fits = PutDigits(in_minute, 2, out_text + 3) && fits;
        out_text[5] = ':';
        fits = PutDigits(in_second, 2, out_text + 6) && fits;
        if (!fits)
        {
            return 0;
        }
        if (in_digits <= 0)
        {
            return 8;
        }
        // The fraction counts billionths of a second, so it is laid out as nine digits and cut
        // from the left. With 5000000 and three digits, nine holds 005000000 and the text ends in
        // .005. in_digits must not exceed 9, the size of nine.
        out_text[8] = '.';
        char nine[9];
        PutDigits(in_fraction % 1000000000u, 9, nine);
        std::memcpy(out_text + 9, nine, static_cast<size_t>(in_digits));
        return 9 + in_digits;
    }

    // Shortens text only inside its fraction. With 12:34:56.789 in a 12-byte narrow buffer, room
    // is 11 and 12:34:56.78 is written, the length is reported as 12 and the lost 9 is posted as
    // truncation.
    void DateTimeTypesConversion::WriteTextWithFraction(const char* in_text, talvo_int64 in_length, void* in_target, talvo_int64& io_targetLength,
                                                        EncodingType in_encoding, IConversionListener& in_listener)
    {
        const talvo_int64 unit = ConversionBufferFill::UnitWidth(in_encoding);
        // Room is counted in characters with one set aside for the terminator: 22 bytes of
        // two-byte units leave 10.
        const talvo_int64 room = ConversionBufferFill::Capacity(io_targetLength) / unit - 1;
        const char* point = static_cast<const char*>(std::memchr(in_text, '.', static_cast<size_t>(in_length)));
        // These cases go to WriteWholeText uncut: a length-only request, text that fits, text
        // without a fraction, and a buffer too small even for the part before the point.
        if ((nullptr == in_target) || (room >= in_length) || (nullptr == point) || (room < point - in_text))
        {
            ConversionBufferFill::WriteWholeText(in_text, in_length, in_target, io_targetLength, in_encoding, in_listener);
            return;
        }
        // Keep whole fraction digits only; never end on the point.
        talvo_int64 keep = (room <= point - in_text + 1) ? (point - in_text) : room;
        bool dropped = false;
        // Only nonzero digits count as a loss, so cutting .100 to .1 posts nothing.
        for (const char* p = in_text + keep; p < in_text + in_length; ++p)
        {
            dropped = dropped || ((*p >= '1') && (*p <= '9'));
        }
        ConversionBufferFill::WriteWholeText(in_text, keep, in_target, io_targetLength, in_encoding, in_listener);
        // Must follow the write, which takes the capacity from this variable and is given only the
        // kept part; the caller is told the length of the whole text.
        io_targetLength = in_length * unit;
        if (dropped)
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
    }

    // Rounds down to a multiple of a power of ten and tells whether anything was lost. At
    // precision 3, 123456789 loses 456789 and becomes 123000000; at 9 nothing is lost, at 0 the
    // entire fraction is.
    bool DateTimeTypesConversion::CutFraction(talvo_uint32& io_fraction, talvo_int16 in_precision)
    {
        TALVO_ASSERT_MSG((0 <= in_precision) && (in_precision <= 9), "%s", "0 <= in_exponent");
        const talvo_uint32 remainder = io_fraction % POW10[9 - in_precision];
        io_fraction -= remainder;
        return 0 != remainder;
    }

    void DateToTextFunctor::operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
    {
        const TDWDate& date = *static_cast<const TDWDate*>(in_source);
        char text[16];
        const talvo_int64 length = DateTimeTypesConversion::FormatDate(date.GetYear(), date.GetMonth(), date.GetDay(), text);
        // Both checks come before any write, so a refused date leaves the target and its length as
        // they were.
        if (!TDWDate::Validate(date.GetYear(), date.GetMonth(), date.GetDay()) || (0 == length))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return;
        }
        ConversionBufferFill::WriteWholeText(text, length, in_target, io_targetLength, m_encoding, in_listener);
    }

    // The source type selects which keep switch is consulted, since times and timestamps have
    // separate ones.
    template <typename T>
    TimeToTextFunctor<T>::TimeToTextFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource* in_flags) :
        m_encoding(TextTargetEncoding(in_cMetadata)),
        m_precision(FractionDigits(in_sqlMetadata.GetPrecision())),
        m_keepZeroFraction(ResolveConversionSwitch(in_sqlMetadata, in_flags,
            std::is_same<T, TDWTime>::value ? &IConversionFlagsSource::IsKeepTimeZeroFraction : &IConversionFlagsSource::IsKeepTimestampZeroFraction))
    {
    }

    template <typename T>
    void TimeToTextFunctor<T>::operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
    {
        const Parts parts = Read(*static_cast<const T*>(in_source));
        const bool isTime = std::is_same<T, TDWTime>::value;
        if (isTime && !TDWTime::Validate(parts.m_hour, parts.m_minute, parts.m_second, parts.m_fraction))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return;
        }
        // With precision 6, a zero fraction gives 10:20:30, or 10:20:30.000000 with the keep
        // switch. Precision 0 drops the point as well.
        const talvo_int32 digits = ((0 != m_precision) && ((0 != parts.m_fraction) || m_keepZeroFraction)) ? m_precision : 0;
        char text[40];
        talvo_int64 length = 0;
        talvo_int64 timeLength = 0;
        if (!isTime)
        {
            length = DateTimeTypesConversion::FormatDate(parts.m_year, parts.m_month, parts.m_day, text);
            // The space is added even when FormatDate returned 0. The length is then 1, which the
            // check below recognises as a failed date, because a good one gives at least 11.
            text[length] = ' ';
            ++length;
        }
        timeLength = DateTimeTypesConversion::FormatTime(parts.m_hour, parts.m_minute, parts.m_second, parts.m_fraction, digits, text + length);
        if (((1 == length) && !isTime) || (0 == timeLength))
        {
            // A field wider than its digits cannot be written as date-time text.
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return;
        }
        length += timeLength;
        DateTimeTypesConversion::WriteTextWithFraction(text, length, in_target, io_targetLength, m_encoding, in_listener);
    }

    template class TimeToTextFunctor<TDWTime>;
    template class TimeToTextFunctor<TDWTimestamp>;

    template <typename S, typename Target>
    DateTimeToStructFunctor<S, Target>::DateTimeToStructFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
        m_sourcePrecision(FractionDigits(in_sqlMetadata.GetPrecision())),
        m_targetPrecision(FractionDigits(in_cMetadata.GetPrecision()))
    {
    }

    // The type tests are ordinary run-time ifs, so every branch has to compile for each source and
    // target pair; working on Parts instead of S makes that possible.
    template <typename S, typename Target>
    void DateTimeToStructFunctor<S, Target>::operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
    {
        Parts parts = Read(*static_cast<const S*>(in_source));
        bool cut = false;
        if (std::is_same<S, TDWTime>::value)
        {
            if (std::is_same<Target, SQL_TIME_STRUCT>::value)
            {
                // The fraction is checked as 0 because SQL_TIME_STRUCT has no field for it; a
                // nonzero one is reported as truncation instead.
                if (!TDWTime::Validate(parts.m_hour, parts.m_minute, parts.m_second, 0))
                {
                    in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
                    return;
                }
                cut = (0 != parts.m_fraction);
            }
            else
            {
                cut = DateTimeTypesConversion::CutFraction(parts.m_fraction, m_targetPrecision);
                TodayInto(parts);
            }
        }
        else if (std::is_same<S, TDWTimestamp>::value)
        {
            if (std::is_same<Target, SQL_TIMESTAMP_STRUCT>::value)
            {
                cut = DateTimeTypesConversion::CutFraction(parts.m_fraction, m_sourcePrecision);
            }
            else if (std::is_same<Target, SQL_DATE_STRUCT>::value)
            {
                // Any time of day is a loss for a date target: 2024-05-01 00:00:00 converts
                // silently, one second later posts truncation.
                cut = (0 != parts.m_hour) || (0 != parts.m_minute) || (0 != parts.m_second) || (0 != parts.m_fraction);
            }
            else
            {
                cut = (0 != parts.m_fraction);
            }
        }
        io_targetLength = sizeof(Target);
        if (nullptr != in_target)
        {
            Target value;
            // Clearing first gives padding bytes a defined value, and the memcpy below puts no
            // alignment demand on the caller's buffer.
            std::memset(&value, 0, sizeof(value));
            Store(parts, value);
            std::memcpy(in_target, &value, sizeof(value));
        }
        if (cut)
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
    }

    // The template bodies live in this source file, so other sources can link only to the pairs
    // listed here. A new pair needs its own line; a date into SQL_TIME_STRUCT is not among them.
    template class DateTimeToStructFunctor<TDWDate, SQL_DATE_STRUCT>;
    template class DateTimeToStructFunctor<TDWDate, SQL_TIMESTAMP_STRUCT>;
    template class DateTimeToStructFunctor<TDWTime, SQL_TIME_STRUCT>;
    template class DateTimeToStructFunctor<TDWTime, SQL_TIMESTAMP_STRUCT>;
    template class DateTimeToStructFunctor<TDWTimestamp, SQL_DATE_STRUCT>;
    template class DateTimeToStructFunctor<TDWTimestamp, SQL_TIME_STRUCT>;
    template class DateTimeToStructFunctor<TDWTimestamp, SQL_TIMESTAMP_STRUCT>;
}
}
