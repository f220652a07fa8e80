/*
 * Converts interval values to text or numbers through one class template, where V is the interval
 * class of the source and T selects the form of the target. Convert handles the checks and NULL
 * common to the supported pairs, then passes the value to ToText, ToExact or ToInteger, a choice
 * made at compile time. Those three read the fields through ViewOf, so they do not depend on the
 * layout of V. The only state is the padding switch, which is fixed at construction.
 */
#pragma once
// SQL-to-SQL conversions of interval values into text, NUMERIC, DECIMAL and the integer types.
// Text has the forms of the application side but is never cut: the target is sized to it.
// Only the single-field kinds and INTERVAL SECOND have a number; the multi-field kinds are 07006.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/talvo_pow.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/IntervalToNumberFunctors.h"
#include "Support/TypedDataWrapper/ConversionFunctors/IntervalToOtherTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/NumToNumCvt.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWIntervalSupport.h"

#include <type_traits>

namespace Talvo
{
namespace Support
{
    template <typename V, typename T>
    class IntervalToSqlCvt : public ISqlToSqlConverter
    {
    public:
        // For text, T is only a tag: wchar_t* or char* selects the branch, and no pointer of that
        // type is stored in the target. For numbers, T is the type actually written to the buffer.
        static constexpr bool WIDE = std::is_same<T, wchar_t*>::value;
        static constexpr bool TEXT = WIDE || std::is_same<T, char*>::value;
        static constexpr bool EXACT = std::is_same<T, TDWExactNumericType>::value;
        // SINGLE and SECOND exclude each other, and with both false V is a multi-field class.
        // Where they are tested with a plain if, both branches must still compile for every V that
        // reaches the method.
        static constexpr bool SINGLE = std::is_same<V, TDWSingleFieldInterval>::value;
        static constexpr bool SECOND = std::is_same<V, TDWSecondInterval>::value;

        /// Only the text instances read the pad switch.
        explicit IntervalToSqlCvt(IConversionFlagsSource* in_flagsSource) :
            m_pad(TEXT && (nullptr != in_flagsSource) && in_flagsSource->IsPaddingIntervalLeadingField())
        {
        }

        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            // The constexpr test keeps the number helpers from being instantiated for multi-field
            // classes. Such an instance can still be created; it refuses each call.
            if constexpr (!TEXT && !SINGLE && !SECOND)
            {
                // A multi-field interval has no single number, whatever its value (NULL included).
                TALVO_ASSERT(io_target.GetMetadata()->IsIntegerType() || io_target.GetMetadata()->IsExactNumericType());
                io_target.SetConvertedLength(sizeof(T));
                return AutoPtr<ConversionResult>(ConversionResult::INVALID_MULTI_FIELD_INTERVAL_CONVERSION());
            }
            else
            {
                AssertTarget(io_target);
                if (SECOND)
                {
                    // V alone does not prove the kind, so the source's type code is checked before
                    // its buffer is read as a seconds value.
                    TALVO_ASSERT(TDW_SQL_INTERVAL_SECOND == in_source.GetMetadata()->GetTDWType());
                }
                // NULL is settled before the buffers are touched, so the helpers can rely on a
                // value being present.
                if (NumCvtImpl::PropagateNull(in_source, io_target))
                {
                    return AutoPtr<ConversionResult>();
                }
                TALVO_ASSERT(in_source.GetBuffer());
                const V& value = *static_cast<const V*>(in_source.GetBuffer());
                if constexpr (TEXT)
                {
                    return ToText(value, in_source, io_target);
                }
                else if constexpr (EXACT)
                {
                    return ToExact(value, in_source, io_target);
                }
                else
                {
                    return ToInteger(value, io_target);
                }
            }
        }

    private:
        // The order of the tests matters: WIDE implies TEXT, so the wide case must come first.
        static void AssertTarget(const SqlData& in_target)
        {
            if (WIDE)
            {
                TALVO_ASSERT(in_target.GetMetadata()->IsWideCharacterType());
            }
            else if (TEXT)
            {
                TALVO_ASSERT(in_target.GetMetadata()->IsCharacterType());
            }
            else if (EXACT)
            {
                TALVO_ASSERT(in_target.GetMetadata()->IsExactNumericType());
            }
            else
            {
                TALVO_ASSERT(in_target.GetMetadata()->IsIntegerType());
            }
        }

        AutoPtr<ConversionResult> ToText(const V& in_value, const SqlData& in_source, SqlData& io_target) const
        {
            const IntervalFieldsView view = ViewOf(in_value);
            // The leading precision must be a 16-bit count: anything else is a number-cast error.
            const talvo_int32 leadingPrecision =
                talvo_number_cast<unsigned short>(in_source.GetMetadata()->GetIntervalPrecision(), "ConvertToChar", __FILE__, __LINE__);
            // Single-field values skip both checks. For the others, a leading field of 1000 with a
            // leading precision of 3 is refused, since text is not shortened to fit.
            if (!SINGLE)
            {
                if (!in_value.IsValid())
                {
                    return AutoPtr<ConversionResult>(ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(CONV_OVERFLOW_INVALID));
                }
                if (static_cast<talvo_int32>(IntervalImpl::DigitCount(view.m_whole[0])) > leadingPrecision)
                {
                    return AutoPtr<ConversionResult>(ConversionResult::INVALID_LEADING_PRECISION_CONV_RESULT());
                }
            }
            const talvo_int16 precision = in_source.GetMetadata()->GetPrecision();
            char text[IntervalToOtherTypesConversion::MAX_TEXT_LENGTH];
            // A negative fraction precision is treated as 0. The result n is the number of
            // characters in text, and it sizes the target below.
            const talvo_int64 n = IntervalToOtherTypesConversion::FormatText(view, leadingPrecision, (precision < 0) ? 0 : precision, m_pad, text);
            // Narrow text is counted in UTF-8, where each ASCII character takes one byte. Wide
            // text uses the target's own encoding, so 5 characters in UTF-16 need 10 bytes.
            const EncodingType encoding = WIDE ? io_target.GetMetadata()->GetEncoding() : ENC_UTF8;
            const talvo_uint32 bytes = static_cast<talvo_uint32>(ConversionBufferFill::UnitWidth(encoding) * n);
            io_target.SetConvertedLength(bytes);
            // The target must be sized before GetBuffer is called for the copy. The length is then
            // read back, because writing the text into a shorter buffer would run past its end.
            io_target.SetLength(bytes);
            TALVO_ASSERT(io_target.GetLength() >= bytes);
            // Interval text is plain ASCII, so widening each character is enough and no real
            // transcoding is needed.
            ConversionBufferFill::WidenAscii(text, n, static_cast<unsigned char*>(io_target.GetBuffer()), encoding);
            return AutoPtr<ConversionResult>();
        }

        static AutoPtr<ConversionResult> ToInteger(const V& in_value, SqlData& io_target)
        {
            io_target.SetConvertedLength(sizeof(T));
            const IntervalFieldsView view = ViewOf(in_value);
            // StoreSigned returns null on success. Otherwise the result it points to is not owned
            // here, so a clone is handed to the caller.
            const ConversionResult* problem = IntervalNumberImpl::StoreSigned<T>(view.m_whole[0], view.m_isNegative, io_target.GetBuffer());
            if (nullptr != problem)
            {
                return AutoPtr<ConversionResult>(problem->Clone());
            }
            // This is reached only when the whole part fitted, so a range problem hides a lost
            // fraction. For example, 5.3 seconds store 5 and report truncation; the sign passed on
            // tells the caller which way the value moved.
            if (view.m_hasFraction && (0 != view.m_fraction))
            {
                return NumCvtImpl::Truncated(!view.m_isNegative);
            }
            return AutoPtr<ConversionResult>();
        }

        static AutoPtr<ConversionResult> ToExact(const V& in_value, const SqlData& in_source, SqlData& io_target)
        {
            const IntervalFieldsView view = ViewOf(in_value);
            const talvo_int32 precision = io_target.GetMetadata()->GetPrecision();
            const talvo_int32 scale = io_target.GetMetadata()->GetScale();
            // Seconds are checked before their fields are used, because an invalid value would
            // give a meaningless number.
            if (SECOND && !in_value.IsValid())
            {
                return AutoPtr<ConversionResult>(ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(CONV_OVERFLOW_INVALID));
            }
            if (SINGLE)
            {
                io_target.SetConvertedLength(sizeof(TDWExactNumericType));
            }
            // A target without integer digits holds no count, not even 0 (which has one digit).
            if ((precision - scale >= 0) && (static_cast<talvo_int32>(IntervalImpl::DigitCount(view.m_whole[0])) > precision - scale))
            {
                // A target of precision 5 and scale 2 leaves three integer digits, so a count of
                // 1000 is refused and 999 passes. This happens before the target's value is
                // written.
                return NumCvtImpl::OutOfRange(!view.m_isNegative);
            }
            TDWExactNumericType& target = *static_cast<TDWExactNumericType*>(io_target.GetBuffer());
            AutoPtr<ConversionResult> pending;
            if (SINGLE)
            {
                // A single-field count has no fraction, so it is stored as a whole number; the
                // declared scale matters only for the digit check above.
                target = TDWExactNumericType(view.m_whole[0]);
            }
            else
            {
                // The fraction is an integer that counts units of 10 to the power -p, where p is
                // the source's fraction precision. It has to be brought to the target's scale s
                // before it can be added to the seconds. Negative settings count as 0.
                const talvo_int32 p = (in_source.GetMetadata()->GetPrecision() < 0) ? 0 : in_source.GetMetadata()->GetPrecision();
                const talvo_int32 s = (scale < 0) ? 0 : scale;
                talvo_uint64 fraction = view.m_fraction;
                if (p > s)
                {
                    const talvo_uint64 divisor = talvo_pow10(p - s);
                    // The remainder must be tested before the division discards it. With p = 6 and
                    // s = 2, a fraction of 123456 is divided by 10,000: the remainder 3456 sets
                    // the truncation result and 12 is kept.
                    if (0 != fraction % divisor)
                    {
                        pending = NumCvtImpl::Truncated(!view.m_isNegative);
                    }
                    fraction /= divisor;
                }
                else
                {
                    // A wider scale only appends zeros, so nothing is lost: with p = 2 and s = 4,
                    // a fraction of 50 becomes 5000.
                    fraction *= talvo_pow10(s - p);
                }
                // Seconds and fraction are joined into one integer at scale s. For 5 seconds and a
                // fraction of 12 at scale 2, that is 5 * 100 + 12 = 512, which stands for 5.12.
                const talvo_uint64 magnitude = static_cast<talvo_uint64>(view.m_whole[0]) * talvo_pow10(s) + fraction;
                target = TDWExactNumericType(static_cast<unsigned long long>(magnitude), s, static_cast<short>(1));
            }
            if (view.m_isNegative)
            {
                -target;
            }
            // This is empty unless fraction digits were cut; a truncation result comes with a
            // value already stored.
            return pending;
        }

        // Read from the flags source once, in the constructor, so later changes to the flag do not
        // affect an existing converter. The source pointer itself is not kept.
        bool m_pad;
    };

    // Each alias fixes the interval class and leaves the target open. All kinds with one whole
    // field and no fraction share the first one.
    template <typename T> using STSIntervalSingleFieldCvt = IntervalToSqlCvt<TDWSingleFieldInterval, T>;
    template <typename T> using STSIntervalSecondCvt = IntervalToSqlCvt<TDWSecondInterval, T>;
    template <typename T> using STSIntervalYearMonthCvt = IntervalToSqlCvt<TDWYearMonthInterval, T>;
    template <typename T> using STSIntervalDayHourCvt = IntervalToSqlCvt<TDWDayHourInterval, T>;
    template <typename T> using STSIntervalDayMinuteCvt = IntervalToSqlCvt<TDWDayMinuteInterval, T>;
    template <typename T> using STSIntervalDaySecondCvt = IntervalToSqlCvt<TDWDaySecondInterval, T>;
    template <typename T> using STSIntervalHourMinuteCvt = IntervalToSqlCvt<TDWHourMinuteInterval, T>;
    template <typename T> using STSIntervalHourSecondCvt = IntervalToSqlCvt<TDWHourSecondInterval, T>;
    template <typename T> using STSIntervalMinuteSecondCvt = IntervalToSqlCvt<TDWMinuteSecondInterval, T>;
}
}
