#pragma once
// SQL-to-SQL conversions of text into TYPE_DATE, TYPE_TIME, TYPE_TIMESTAMP and GUID, leniently:
// blanks around the value and the ODBC escapes {d '...'}, {t '...'}, {ts '...'} and
// {guid '...'} are accepted; a dropped time part or fraction digits are 01S07.

#include "Support/TypedDataWrapper/Conversions/CharToNumCvt.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

namespace Talvo
{
namespace Support
{
    namespace DatetimeTextImpl
    {
        /// Reads date, time or timestamp text (in_target names which) into out_value, the fraction
        /// cut to in_precision digits. Text that does not parse is 22018; a date that does not
        /// exist (2023-02-29) is 22007.
        AutoPtr<ConversionResult> Parse(const char* in_text, talvo_uint64 in_length, TDWType in_target, talvo_int16 in_precision, TDWTimestamp& out_value);

        /// GUID text, in braces or in {guid '...'}; bad text is 22003 invalid, or 22018 when
        /// in_fromCBuffer.
        AutoPtr<ConversionResult> StringToGuid(const char* in_text, talvo_uint64 in_length, bool in_fromCBuffer, TDWGuid& out_value);
    }

    /// Text into TYPE_DATE (K = TDW_SQL_TYPE_DATE), TYPE_TIME or TYPE_TIMESTAMP.
    template <typename T, TDWType K>
    class CharToDatetimeCvt : public ISqlToSqlConverter
    {
    public:
        static constexpr bool WIDE = std::is_same<T, wchar_t*>::value;

        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            CharCvtImpl::AssertTextSource<WIDE>(in_source);
            TALVO_ASSERT(K == io_target.GetMetadata()->GetTDWType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            TALVO_ASSERT(io_target.GetBuffer());
            return CharCvtImpl::OnNarrowText<WIDE>(in_source, [&](const char* in_text, talvo_uint64 in_length) {
                TDWTimestamp value(1900, 1, 1, 0, 0, 0, 0);
                AutoPtr<ConversionResult> result = DatetimeTextImpl::Parse(in_text, in_length, K, io_target.GetMetadata()->GetPrecision(), value);
                if (!result.IsNull() && !result->IsWarning())
                {
                    return result;
                }
                void* target = io_target.GetBuffer();
                if (TDW_SQL_TYPE_DATE == K)
                {
                    io_target.SetConvertedLength(sizeof(TDWDate));
                    *static_cast<TDWDate*>(target) = TDWDate(value.GetYear(), value.GetMonth(), value.GetDay());
                }
                else if (TDW_SQL_TYPE_TIME == K)
                {
                    io_target.SetConvertedLength(sizeof(TDWTime));
                    *static_cast<TDWTime*>(target) = TDWTime(value.GetHour(), value.GetMinute(), value.GetSecond(), value.GetFraction());
                }
                else
                {
                    io_target.SetConvertedLength(sizeof(TDWTimestamp));
                    *static_cast<TDWTimestamp*>(target) = value;
                }
                return result;
            });
        }
    };

    template <typename T> class CharToDateCvt : public CharToDatetimeCvt<T, TDW_SQL_TYPE_DATE> {};
    template <typename T> class CharToTimeCvt : public CharToDatetimeCvt<T, TDW_SQL_TYPE_TIME> {};
    template <typename T> class CharToTimestampCvt : public CharToDatetimeCvt<T, TDW_SQL_TYPE_TIMESTAMP> {};

    /// Text into GUID.
    template <typename T>
    class CharToGuidCvt : public ISqlToSqlConverter
    {
    public:
        static constexpr bool WIDE = std::is_same<T, wchar_t*>::value;

        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            CharCvtImpl::AssertTextSource<WIDE>(in_source);
            TALVO_ASSERT(TDW_SQL_GUID == io_target.GetMetadata()->GetTDWType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            io_target.SetConvertedLength(sizeof(TDWGuid));
            return CharCvtImpl::OnNarrowText<WIDE>(in_source, [&](const char* in_text, talvo_uint64 in_length) {
                return DatetimeTextImpl::StringToGuid(in_text, in_length, false, *static_cast<TDWGuid*>(io_target.GetBuffer()));
            });
        }
    };
}
}
