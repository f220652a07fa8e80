#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlDateTimeFunctors.h"

#include "Support/PlatformAbstraction/talvo_pow.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <ctime>

namespace Talvo
{
namespace Support
{
namespace Impl
{
    void StoreDate(void* out_target, const SQL_DATE_STRUCT& in_date)
    {
        *static_cast<TDWDate*>(out_target) = TDWDate(in_date.year, in_date.month, in_date.day);
    }

    void StoreTime(void* out_target, talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second, talvo_uint32 in_fraction)
    {
        *static_cast<TDWTime*>(out_target) = TDWTime(in_hour, in_minute, in_second, in_fraction);
    }

    void StoreTimestamp(void* out_target, const SQL_TIMESTAMP_STRUCT& in_stamp)
    {
        *static_cast<TDWTimestamp*>(out_target) =
            TDWTimestamp(in_stamp.year, in_stamp.month, in_stamp.day, in_stamp.hour, in_stamp.minute, in_stamp.second, in_stamp.fraction);
    }

    SQL_DATE_STRUCT Today()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        SQL_DATE_STRUCT date;
        date.year = static_cast<SQLSMALLINT>(local.tm_year + 1900);
        date.month = static_cast<SQLUSMALLINT>(local.tm_mon + 1);
        date.day = static_cast<SQLUSMALLINT>(local.tm_mday);
        return date;
    }

    bool IsValidDate(const SQL_DATE_STRUCT& in_date)
    {
        return TDWDate::Validate(in_date.year, in_date.month, in_date.day);
    }

    bool IsValidTimestamp(const SQL_TIMESTAMP_STRUCT& in_stamp)
    {
        return TDWTimestamp::Validate(in_stamp.year, in_stamp.month, in_stamp.day, in_stamp.hour, in_stamp.minute, in_stamp.second, in_stamp.fraction);
    }

    bool FractionExceeds(talvo_uint32 in_fraction, talvo_int16 in_precision)
    {
        return 0 != (in_fraction % talvo_pow10<talvo_int16>(static_cast<talvo_int16>(9 - in_precision)));
    }

    void WidenText(const char* in_text, talvo_int64 in_count, void* in_target, talvo_int64& io_length, EncodingType in_encoding,
                   IConversionListener& in_listener)
    {
        const talvo_int64 unit = ConversionBufferFill::UnitWidth(in_encoding);
        const talvo_int64 capacity = ConversionBufferFill::Capacity(io_length);
        if (in_count * unit > capacity)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        io_length = in_count * unit;
        if (nullptr != in_target)
        {
            ConversionBufferFill::WidenAscii(in_text, in_count, static_cast<unsigned char*>(in_target), in_encoding);
        }
    }
}
}
}
