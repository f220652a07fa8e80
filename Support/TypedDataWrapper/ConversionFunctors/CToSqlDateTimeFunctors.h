#pragma once
// SQL_C_TYPE_DATE, SQL_C_TYPE_TIME and SQL_C_TYPE_TIMESTAMP parameters into SQL dates, times,
// timestamps and their text. An impossible structure value is 22007 for the date-time targets
// (22008 for text); fraction digits or a time of day a target cannot keep are 22008.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/DateTimeTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/IConversionListener.h"

#include <sqltypes.h>

#include <cstring>

namespace Talvo
{
namespace Support
{
    namespace Impl
    {
        /// Writes a date, time or timestamp value into a TDWDate, TDWTime or TDWTimestamp target
        /// (the values are valid when called).
        void StoreDate(void* out_target, const SQL_DATE_STRUCT& in_date);
        void StoreTime(void* out_target, talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second, talvo_uint32 in_fraction);
        void StoreTimestamp(void* out_target, const SQL_TIMESTAMP_STRUCT& in_timestamp);
        /// Today's local date.
        SQL_DATE_STRUCT Today();
        bool IsValidDate(const SQL_DATE_STRUCT& in_date);
        bool IsValidTimestamp(const SQL_TIMESTAMP_STRUCT& in_timestamp);
        /// True when the fraction has nonzero digits beyond in_precision.
        bool FractionExceeds(talvo_uint32 in_fraction, talvo_int16 in_precision);
        /// Widens in_count characters into a wide target of io_length bytes (22003 when they do
        /// not fit); io_length becomes the bytes of the text.
        void WidenText(const char* in_text, talvo_int64 in_count, void* in_target, talvo_int64& io_length, EncodingType in_encoding,
                       IConversionListener& in_listener);
    }

    template <TDWType C, TDWType S>
    class CToSqlDateTimeSourceFunctor
    {
    public:
        CToSqlDateTimeSourceFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource* in_flagsSource) :
            m_targetEncoding(in_sqlMetadata.GetEncoding()),
            m_sourceFractionalPrecision(in_cMetadata.GetPrecision()),
            m_targetFractionalPrecision(in_sqlMetadata.GetPrecision()),
            m_keepZeroFraction(false),
            m_targetLength(FixedSqlValueSize(S))
        {
            if constexpr (IsNarrowCharacterTarget(S) || IsWideCharacterTarget(S))
            {
                const talvo_uint64 cap = (TDW_C_TYPE_DATE == C) ? 11 : ((TDW_C_TYPE_TIME == C) ? 8 : static_cast<talvo_uint64>(m_sourceFractionalPrecision + 21));
                const talvo_uint64 characters = TextTargetCharacters(in_sqlMetadata.GetColumnSize(), cap);
                m_targetLength = IsWideCharacterTarget(S) ? characters * static_cast<talvo_uint64>(ConversionBufferFill::UnitWidth(m_targetEncoding)) : characters;
                m_keepZeroFraction = ResolveConversionSwitch(in_sqlMetadata, in_flagsSource, &IConversionFlagsSource::IsKeepTimestampZeroFraction);
            }
        }

        talvo_uint64 PrepareTargetLength(talvo_int64) const { return m_targetLength; }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            if constexpr (TDW_C_TYPE_DATE == C)
            {
                SQL_DATE_STRUCT date;
                std::memcpy(&date, in_source, sizeof(date));
                FromDate(date, in_target, io_targetLength, in_listener);
            }
            else if constexpr (TDW_C_TYPE_TIME == C)
            {
                SQL_TIME_STRUCT time;
                std::memcpy(&time, in_source, sizeof(time));
                FromTime(time, in_target, io_targetLength, in_listener);
            }
            else
            {
                SQL_TIMESTAMP_STRUCT stamp;
                std::memcpy(&stamp, in_source, sizeof(stamp));
                FromTimestamp(stamp, in_target, io_targetLength, in_listener);
            }
        }

    private:
        void FromDate(const SQL_DATE_STRUCT& in_date, void* in_target, talvo_int64& io_length, IConversionListener& in_listener)
        {
            if constexpr (IsNarrowCharacterTarget(S))
            {
                DateTimeTypesConversion::ConvertDateToChar(in_date.year, in_date.month, in_date.day, static_cast<char*>(in_target), io_length, in_listener, false);
            }
            else if constexpr (IsWideCharacterTarget(S))
            {
                char text[11];
                talvo_int64 length = sizeof(text);
                if (DateTimeTypesConversion::ConvertDateToChar(in_date.year, in_date.month, in_date.day, text, length, in_listener, false))
                {
                    Impl::WidenText(text, length, in_target, io_length, m_targetEncoding, in_listener);
                }
            }
            else
            {
                if (!Impl::IsValidDate(in_date))
                {
                    in_listener.Post(ConversionResult::MAKE_INVALID_DATETIME_FORMAT());
                    return;
                }
                if constexpr (TDW_SQL_TYPE_DATE == S)
                {
                    Impl::StoreDate(in_target, in_date);
                }
                else
                {
                    static_assert(TDW_SQL_TYPE_TIMESTAMP == S, "a date converts to DATE, TIMESTAMP and text");
                    const SQL_TIMESTAMP_STRUCT stamp = { in_date.year, in_date.month, in_date.day, 0, 0, 0, 0 };
                    Impl::StoreTimestamp(in_target, stamp);
                }
                io_length = FixedSqlValueSize(S);
            }
        }

        void FromTime(const SQL_TIME_STRUCT& in_time, void* in_target, talvo_int64& io_length, IConversionListener& in_listener)
        {
            if constexpr (IsNarrowCharacterTarget(S))
            {
                DateTimeTypesConversion::ConvertCTimeToChar(in_time.hour, in_time.minute, in_time.second, static_cast<char*>(in_target), io_length, in_listener);
            }
            else if constexpr (IsWideCharacterTarget(S))
            {
                DateTimeTypesConversion::ConvertCTimeToWChar(in_time.hour, in_time.minute, in_time.second, in_target, io_length, m_targetEncoding, in_listener);
            }
            else
            {
                io_length = FixedSqlValueSize(S);
                if (!TDWTimeIsValid(in_time))
                {
                    in_listener.Post(ConversionResult::MAKE_INVALID_DATETIME_FORMAT());
                    return;
                }
                if constexpr (TDW_SQL_TYPE_TIME == S)
                {
                    Impl::StoreTime(in_target, in_time.hour, in_time.minute, in_time.second, 0);
                }
                else
                {
                    static_assert(TDW_SQL_TYPE_TIMESTAMP == S, "a time converts to TIME, TIMESTAMP and text");
                    const SQL_DATE_STRUCT today = Impl::Today();
                    const SQL_TIMESTAMP_STRUCT stamp = { today.year, today.month, today.day, in_time.hour, in_time.minute, in_time.second, 0 };
                    Impl::StoreTimestamp(in_target, stamp);
                }
            }
        }

        void FromTimestamp(const SQL_TIMESTAMP_STRUCT& in_stamp, void* in_target, talvo_int64& io_length, IConversionListener& in_listener)
        {
            if constexpr (IsNarrowCharacterTarget(S))
            {
                DateTimeTypesConversion::ConvertCTimestampToChar(in_stamp.year, in_stamp.month, in_stamp.day, in_stamp.hour, in_stamp.minute, in_stamp.second,
                                                                 in_stamp.fraction, m_sourceFractionalPrecision, static_cast<char*>(in_target), io_length,
                                                                 in_listener, m_keepZeroFraction);
            }
            else if constexpr (IsWideCharacterTarget(S))
            {
                char text[30];
                talvo_int64 length = sizeof(text);
                if (DateTimeTypesConversion::ConvertCTimestampToChar(in_stamp.year, in_stamp.month, in_stamp.day, in_stamp.hour, in_stamp.minute, in_stamp.second,
                                                                     in_stamp.fraction, m_sourceFractionalPrecision, text, length, in_listener, m_keepZeroFraction))
                {
                    Impl::WidenText(text, length, in_target, io_length, m_targetEncoding, in_listener);
                }
            }
            else
            {
                if (!Impl::IsValidTimestamp(in_stamp))
                {
                    in_listener.Post(ConversionResult::MAKE_INVALID_DATETIME_FORMAT());
                    return;
                }
                if constexpr (TDW_SQL_TYPE_TIMESTAMP == S)
                {
                    Impl::StoreTimestamp(in_target, in_stamp);
                    io_length = FixedSqlValueSize(S);
                    if (Impl::FractionExceeds(in_stamp.fraction, m_targetFractionalPrecision))
                    {
                        in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
                    }
                }
                else if constexpr (TDW_SQL_TYPE_TIME == S)
                {
                    if (Impl::FractionExceeds(in_stamp.fraction, m_targetFractionalPrecision))
                    {
                        in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
                        return;
                    }
                    Impl::StoreTime(in_target, in_stamp.hour, in_stamp.minute, in_stamp.second, in_stamp.fraction);
                }
                else
                {
                    static_assert(TDW_SQL_TYPE_DATE == S, "a timestamp converts to DATE, TIME, TIMESTAMP and text");
                    if ((0 != in_stamp.hour) || (0 != in_stamp.minute) || (0 != in_stamp.second) || (0 != in_stamp.fraction))
                    {
                        in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
                        return;
                    }
                    const SQL_DATE_STRUCT date = { in_stamp.year, in_stamp.month, in_stamp.day };
                    Impl::StoreDate(in_target, date);
                    io_length = FixedSqlValueSize(S);
                }
            }
        }

        static bool TDWTimeIsValid(const SQL_TIME_STRUCT& in_time)
        {
            const SQL_TIMESTAMP_STRUCT stamp = { 2000, 1, 1, in_time.hour, in_time.minute, in_time.second, 0 };
            return Impl::IsValidTimestamp(stamp);
        }

        EncodingType m_targetEncoding;
        talvo_int16 m_sourceFractionalPrecision;
        talvo_int16 m_targetFractionalPrecision;
        bool m_keepZeroFraction;
        talvo_uint64 m_targetLength;
    };

#define TALVO_DATETIME_SOURCE(C) \
    template <TDWType S> \
    class CToSqlFunctor<C, S> : public CToSqlDateTimeSourceFunctor<C, S> \
    { \
    public: \
        using CToSqlDateTimeSourceFunctor<C, S>::CToSqlDateTimeSourceFunctor; \
    };
    TALVO_DATETIME_SOURCE(TDW_C_TYPE_DATE)
    TALVO_DATETIME_SOURCE(TDW_C_TYPE_TIME)
    TALVO_DATETIME_SOURCE(TDW_C_TYPE_TIMESTAMP)
#undef TALVO_DATETIME_SOURCE
}
}
