#pragma once
// SQL-to-SQL conversions of text into TYPE_DATE, TYPE_TIME, TYPE_TIMESTAMP and GUID, leniently:
// blanks around the value and the ODBC escapes {d '...'}, {t '...'}, {ts '...'} and
// {guid '...'} are accepted; a dropped time part or fraction digits are 01S07.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/Conversions/CharToNumCvt.h"
#include "Support/TypedDataWrapper/ICToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

namespace Talvo
{
namespace Support
{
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
                return Parse(in_text, in_length, io_target);
            });
        }

    private:
        // The parsers' lenient rules, with a value that names no real date or time refused as
        // an invalid datetime (22007). The target changes only when the text gave a value.
        static AutoPtr<ConversionResult> Parse(const char* in_text, talvo_uint64 in_length, SqlData& io_target)
        {
            SingleRowConversionListener listener;
            void* target = io_target.GetBuffer();
            const talvo_int16 precision = io_target.GetMetadata()->GetPrecision();
            if constexpr (TDW_SQL_TYPE_DATE == K)
            {
                talvo_int16 year = 0;
                talvo_uint16 month = 0;
                talvo_uint16 day = 0;
                StringTypesConversion::StringToDate(in_text, in_length, false, year, month, day, listener, true);
                if (IsWritten(listener))
                {
                    io_target.SetConvertedLength(sizeof(TDWDate));
                    *static_cast<TDWDate*>(target) = TDWDate(year, month, day);
                }
            }
            else if constexpr (TDW_SQL_TYPE_TIME == K)
            {
                talvo_uint16 hour = 0;
                talvo_uint16 minute = 0;
                talvo_uint16 second = 0;
                talvo_uint32 fraction = 0;
                StringTypesConversion::StringToTime(in_text, in_length, false, precision, hour, minute, second, fraction, listener, true);
                if (IsWritten(listener))
                {
                    io_target.SetConvertedLength(sizeof(TDWTime));
                    *static_cast<TDWTime*>(target) = TDWTime(hour, minute, second, fraction);
                }
            }
            else
            {
                TDWTimestamp value(1900, 1, 1, 0, 0, 0, 0);
                StringTypesConversion::StringToTimestamp(in_text, in_length, false, precision, value, listener, true);
                if (IsWritten(listener))
                {
                    io_target.SetConvertedLength(sizeof(TDWTimestamp));
                    *static_cast<TDWTimestamp*>(target) = value;
                }
            }
            return listener.TakeResult();
        }

        static bool IsWritten(const SingleRowConversionListener& in_listener)
        {
            return !in_listener.HasResult() || in_listener.GetResult()->IsWarning();
        }
    };

    template <typename T> class CharToDateCvt : public CharToDatetimeCvt<T, TDW_SQL_TYPE_DATE> {};
    template <typename T> class CharToTimeCvt : public CharToDatetimeCvt<T, TDW_SQL_TYPE_TIME> {};
    template <typename T> class CharToTimestampCvt : public CharToDatetimeCvt<T, TDW_SQL_TYPE_TIMESTAMP> {};

    /// Text into GUID, from an SQL value or from an application's buffer.
    template <typename T>
    class CharToGuidCvt : public ISqlToSqlConverter, public ICToSqlConverter
    {
    public:
        static constexpr bool WIDE = std::is_same<T, wchar_t*>::value;

        /// Bad text is 22003 (invalid).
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
                return Parse(in_text, in_length, io_target);
            });
        }

        /// Application text, wide text in the driver manager's encoding; bad text is 22018.
        AutoPtr<ConversionResult> Convert(SqlCData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(WIDE ? in_source.GetMetadata()->IsWideCharacterType() : in_source.GetMetadata()->IsCharacterType());
            TALVO_ASSERT(TDW_SQL_GUID == io_target.GetMetadata()->GetTDWType());
            if (in_source.IsNull())
            {
                io_target.SetNull(true);
                return AutoPtr<ConversionResult>();
            }
            io_target.SetNull(false);
            io_target.SetConvertedLength(sizeof(TDWGuid));
            const void* text = in_source.GetBufferAtOffset();
            const talvo_int64 length = in_source.GetDataLength();
            NarrowedText narrow;
            if (WIDE && !narrow.Narrow(text, length, talvo_wstring::s_driverManagerEncoding))
            {
                return AutoPtr<ConversionResult>(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
            }
            AutoPtr<ConversionResult> result = WIDE ? Parse(narrow.GetText(), narrow.GetLength(), io_target)
                                                    : Parse(static_cast<const char*>(text), static_cast<talvo_uint64>(length), io_target);
            return result.IsNull() ? AutoPtr<ConversionResult>() : AutoPtr<ConversionResult>(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
        }

    private:
        static AutoPtr<ConversionResult> Parse(const char* in_text, talvo_uint64 in_length, SqlData& io_target)
        {
            SingleRowConversionListener listener;
            talvo_int64 length = 0;
            StringTypesConversion::ConvertCharToSqlGuid(in_text, static_cast<talvo_int64>(in_length), static_cast<TDWGuid*>(io_target.GetBuffer()), length, listener);
            return listener.TakeResult();
        }
    };
}
}
