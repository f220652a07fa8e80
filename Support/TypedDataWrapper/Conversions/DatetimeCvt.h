#pragma once
// SQL-to-SQL conversions from TYPE_DATE, TYPE_TIME, TYPE_TIMESTAMP and GUID: text of the exact
// length of the value, and moves between the datetime types. A value with fields out of range
// is 22008; fraction digits beyond the precision kept are cut with 01S07.

#include "Support/TypedDataWrapper/Conversions/NumToNumCvt.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

namespace Talvo
{
namespace Support
{
    class IConversionFlagsSource;

    namespace DatetimeCvtImpl
    {
        /// The fields of any datetime value; absent parts are zero.
        struct Fields
        {
            talvo_int16 m_year;
            talvo_uint16 m_month, m_day, m_hour, m_minute, m_second;
            talvo_uint32 m_fraction;
            bool m_hasDate;
            bool m_hasTime;
        };

        /// Reads and validates the source; false when its fields are out of range.
        bool Read(const SqlData& in_source, Fields& out_fields);

        /// Cuts the fraction to in_precision digits; true when non-zero digits were dropped.
        bool CutFraction(talvo_uint32& io_fraction, talvo_int16 in_precision);

        /// The value as text into a character target of either width.
        AutoPtr<ConversionResult> WriteText(Fields in_fields, talvo_int16 in_precision, bool in_keepZeroFraction, SqlData& io_target, bool in_wide);

        /// The value into a TYPE_DATE, TYPE_TIME or TYPE_TIMESTAMP target.
        AutoPtr<ConversionResult> WriteDatetime(Fields in_fields, SqlData& io_target);

        AutoPtr<ConversionResult> WriteGuid(const TDWGuid& in_value, SqlData& io_target, bool in_wide);
    }

    /// From source type S (TDW_SQL_TYPE_DATE, _TIME, _TIMESTAMP) into value type T.
    template <TDWType S, typename T>
    class DatetimeSourceCvt : public ISqlToSqlConverter
    {
    public:
        static constexpr bool WIDE = std::is_same<T, wchar_t*>::value;
        static constexpr bool TEXT = WIDE || std::is_same<T, char*>::value;

        explicit DatetimeSourceCvt(IConversionFlagsSource* in_flagsSource);

        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(S == in_source.GetMetadata()->GetTDWType());
            TALVO_ASSERT(TEXT ? io_target.GetMetadata()->IsAnyCharacterType() : !io_target.GetMetadata()->IsAnyCharacterType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            DatetimeCvtImpl::Fields fields;
            if (!DatetimeCvtImpl::Read(in_source, fields))
            {
                return AutoPtr<ConversionResult>(ConversionResult::DATETIME_FIELD_OVERFLOW_CONV_RESULT());
            }
            if (TEXT)
            {
                return DatetimeCvtImpl::WriteText(fields, in_source.GetMetadata()->GetPrecision(), m_keepZeroFraction, io_target, WIDE);
            }
            return DatetimeCvtImpl::WriteDatetime(fields, io_target);
        }

    private:
        bool m_keepZeroFraction;
    };

    template <typename T> class DateCvt : public DatetimeSourceCvt<TDW_SQL_TYPE_DATE, T>
    {
    public:
        explicit DateCvt(IConversionFlagsSource* in_flags) : DatetimeSourceCvt<TDW_SQL_TYPE_DATE, T>(in_flags) {}
    };
    template <typename T> class TimeCvt : public DatetimeSourceCvt<TDW_SQL_TYPE_TIME, T>
    {
    public:
        explicit TimeCvt(IConversionFlagsSource* in_flags) : DatetimeSourceCvt<TDW_SQL_TYPE_TIME, T>(in_flags) {}
    };
    template <typename T> class TimestampCvt : public DatetimeSourceCvt<TDW_SQL_TYPE_TIMESTAMP, T>
    {
    public:
        explicit TimestampCvt(IConversionFlagsSource* in_flags) : DatetimeSourceCvt<TDW_SQL_TYPE_TIMESTAMP, T>(in_flags) {}
    };

    /// GUID into 36 upper-case characters.
    template <typename T>
    class GuidToCharCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(TDW_SQL_GUID == in_source.GetMetadata()->GetTDWType());
            TALVO_ASSERT(io_target.GetMetadata()->IsAnyCharacterType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return DatetimeCvtImpl::WriteGuid(*static_cast<const TDWGuid*>(in_source.GetBuffer()), io_target, std::is_same<T, wchar_t*>::value);
        }
    };
}
}
