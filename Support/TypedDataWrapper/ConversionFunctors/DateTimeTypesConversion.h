#pragma once
// Date, time and timestamp values written as text: 'yyyy-mm-dd', 'hh:mm:ss' and
// 'yyyy-mm-dd hh:mm:ss[.f...]' (a '-' before a negative year).

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class IConversionListener;

    class DateTimeTypesConversion
    {
    public:
        /// An invalid date: 22008. io_length is the capacity on entry and the text length on
        /// return (a null target only measures); too little room: 22003 (invalid).
        static bool ConvertDateToChar(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day, char* in_target,
                                      talvo_int64& io_length, IConversionListener& in_listener, bool in_nulTerminate);

        /// An invalid time: 22008; fewer than 8 characters of room: 22003 (invalid).
        static bool ConvertCTimeToChar(talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second, char* in_target,
                                       talvo_int64& io_length, IConversionListener& in_listener);

        /// The same as code units of in_encoding; io_length in bytes.
        static void ConvertCTimeToWChar(talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second, void* in_target,
                                        talvo_int64& io_length, EncodingType in_encoding, IConversionListener& in_listener);

        /// in_precision (0 to 9) fraction digits are shown when the fraction is not 0 or
        /// in_keepZeroFraction; an invalid value: 22008; too little room: 22001; nonzero digits
        /// beyond the precision: 01004 with the text written.
        static bool ConvertCTimestampToChar(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day, talvo_uint16 in_hour,
                                            talvo_uint16 in_minute, talvo_uint16 in_second, talvo_uint32 in_fraction, talvo_int16 in_precision,
                                            char* in_target, talvo_int64& io_length, IConversionListener& in_listener, bool in_keepZeroFraction);

        /// "[-]YYYY-MM-DD" into out_text; the length, or 0 when a field does not fit its digits.
        static talvo_int64 FormatDate(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day, char* out_text);

        /// "hh:mm:ss" and, when in_digits > 0, "." and that many of the nine fraction digits.
        static talvo_int64 FormatTime(talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second,
                                      talvo_uint32 in_fraction, talvo_int32 in_digits, char* out_text);

        /// Writes date-time text whose fraction (after the last '.') may lose digits to fit:
        /// 01S07 when non-zero digits are dropped, 22003 when not even the part before the
        /// fraction fits. The produced length is the whole text's.
        static void WriteTextWithFraction(const char* in_text, talvo_int64 in_length, void* in_target, talvo_int64& io_targetLength,
                                          EncodingType in_encoding, IConversionListener& in_listener);

        /// Cuts a fraction of nanoseconds to in_precision digits; true when non-zero digits went.
        static bool CutFraction(talvo_uint32& io_fraction, talvo_int16 in_precision);
    };
}
}
