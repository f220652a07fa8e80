#pragma once
// SQL-to-SQL conversions of interval text ("5", "-3 12:30", "1-6", "12:30.5") into the thirteen
// interval types. Folding is done in 64 bits, so a total too large for the target is reported
// (22015 by sign) and never wraps.

#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"
#include "Support/TypedDataWrapper/Conversions/CharToNumCvt.h"
#include "Support/TypedDataWrapper/Conversions/IntervalToIntervalCvt.h"

namespace Talvo
{
namespace Support
{
    namespace CharIntervalImpl
    {
        /// Parses interval text and fits it to the kind in_shape: out_fields receive the target's
        /// whole fields, leading first, then (for kinds with seconds) the fraction in units of
        /// in_precision. in_yearMonth selects the "Y-M" grammar.
        AutoPtr<ConversionResult> ParseInto(
            const char* in_text,
            talvo_uint64 in_length,
            const IntervalKindShape& in_shape,
            bool in_yearMonth,
            talvo_int32 in_leadingPrecision,
            talvo_int16 in_precision,
            talvo_uint32* out_fields,
            bool& out_isNegative);
    }

    template <typename T, TDWType K>
    class CharToIntervalCvt : public ISqlToSqlConverter
    {
    public:
        static constexpr bool WIDE = std::is_same<T, wchar_t*>::value;
        static constexpr IntervalKindShape SHAPE = ShapeOfIntervalKind(K);
        static constexpr bool YEAR_MONTH = (TDW_SQL_INTERVAL_YEAR == K) || (TDW_SQL_INTERVAL_MONTH == K) || (TDW_SQL_INTERVAL_YEAR_TO_MONTH == K);
        typedef typename SqlIntervalValue<K>::Type Value;

        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            CharCvtImpl::AssertTextSource<WIDE>(in_source);
            TALVO_ASSERT(K == io_target.GetMetadata()->GetTDWType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return CharCvtImpl::OnNarrowText<WIDE>(in_source, [&](const char* in_text, talvo_uint64 in_length) {
                TALVO_ASSERT(in_text || (0 == in_length));
                TALVO_ASSERT(io_target.GetBuffer());
                io_target.SetConvertedLength(sizeof(Value));
                talvo_uint32 fields[5] = {};
                bool negative = false;
                const talvo_int16 precision = SHAPE.m_hasSecond ? io_target.GetMetadata()->GetPrecision() : 0;
                AutoPtr<ConversionResult> result = CharIntervalImpl::ParseInto(
                    in_text, in_length, SHAPE, YEAR_MONTH, io_target.GetMetadata()->GetIntervalPrecision(), precision, fields, negative);
                if (!result.IsNull() && (CONV_FRACTIONAL_TRUNCATION != result->GetConversionState()))
                {
                    return result;
                }
                IntervalCvtImpl::WriteFields<Value>(io_target.GetBuffer(), fields, SHAPE.m_count + (SHAPE.m_hasSecond ? 1 : 0), negative);
                return result;
            });
        }
    };
}
}
