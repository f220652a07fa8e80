#pragma once
// SQL-to-SQL conversions of numbers into narrow and wide text. The room is what the target
// grants after the converter's own SetLength; the declared column size plays no part.

#include "Support/TypedDataWrapper/Conversions/NumToNumCvt.h"
#include "Support/TypedDataWrapper/ICToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
    class IConversionFlagsSource;

    namespace NumTextImpl
    {
        /// Decimal text of an integer magnitude with its sign, into 21 bytes; returns its length.
        talvo_int32 ComposeInteger(unsigned long long in_magnitude, bool in_isNegative, char* out_text);

        /// Writes in_count ASCII characters into the target, narrow or widened to its encoding:
        /// SetLength to the whole, 22003 when the target grants less (the integer text may not be
        /// cut).
        AutoPtr<ConversionResult> WriteWholeText(const char* in_text, talvo_int32 in_count, SqlData& io_target, bool in_wide);

        /// An approximate value (a float's with in_isSingle) as its shortest round-trip text: NaN,
        /// INFINITY, -INFINITY, fixed notation or a three-digit exponent. Returns the length (1 to
        /// 24) and in out_integerLength the part that may not be cut.
        talvo_int32 ComposeApprox(double in_value, bool in_isSingle, char* out_text, talvo_int32& out_integerLength, bool& out_isSpecial);

        /// With in_terminate a NUL code unit follows the text, room for it taken from the target.
        AutoPtr<ConversionResult> WriteApprox(double in_value, bool in_isSingle, SqlData& io_target, bool in_wide, bool in_terminate);

        AutoPtr<ConversionResult> WriteExact(const TDWExactNumericType& in_value, SqlData& io_target, bool in_wide, bool in_keepLeadingZero, bool in_truncateZero);
    }

    /// The eight integer types into text.
    template <typename T, bool Wide>
    class IntegerToTextCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            const T value = *static_cast<const T*>(in_source.GetBuffer());
            const bool negative = value < 0;
            // The magnitude of the most negative value is taken without overflow.
            const unsigned long long magnitude = negative ? (0ULL - static_cast<unsigned long long>(value)) : static_cast<unsigned long long>(value);
            char text[21];
            const talvo_int32 count = NumTextImpl::ComposeInteger(magnitude, negative, text);
            return NumTextImpl::WriteWholeText(text, count, io_target, Wide);
        }
    };

    template <typename T> class NumToCharCvt : public IntegerToTextCvt<T, false> {};
    template <typename T> class NumToWCharCvt : public IntegerToTextCvt<T, true> {};
    template <typename T> class UNumToCharCvt : public IntegerToTextCvt<T, false> {};
    template <typename T> class UNumToWCharCvt : public IntegerToTextCvt<T, true> {};

    /// REAL, FLOAT and DOUBLE into text with every digit they need to read back as themselves; a
    /// cut fraction or exponent is 01S07, a cut integer part 22003.
    template <typename F, bool Wide>
    class ApproxToTextCvt : public ISqlToSqlConverter, public ICToSqlConverter
    {
    public:
        static constexpr bool IS_SINGLE = std::is_same<F, float>::value;

        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            const F value = *static_cast<const F*>(in_source.GetBuffer());
            return NumTextImpl::WriteApprox(static_cast<double>(value), IS_SINGLE, io_target, Wide, false);
        }

        /// An application's float or double: the same text, followed by a terminator.
        AutoPtr<ConversionResult> Convert(SqlCData& in_source, SqlData& io_target) override
        {
            if (in_source.IsNull())
            {
                io_target.SetNull(true);
                return AutoPtr<ConversionResult>();
            }
            io_target.SetNull(false);
            F value;
            std::memcpy(&value, in_source.GetBufferAtOffset(), sizeof(F));
            return NumTextImpl::WriteApprox(static_cast<double>(value), IS_SINGLE, io_target, Wide, true);
        }
    };

    template <typename F> class ApproxNumToCharCvt : public ApproxToTextCvt<F, false> {};
    template <typename F> class ApproxNumToWCharCvt : public ApproxToTextCvt<F, true> {};

    /// NUMERIC, DECIMAL into text, with the connection's leading-zero and zero-fraction switches.
    template <bool Wide>
    class ExactToTextCvt : public ISqlToSqlConverter
    {
    public:
        explicit ExactToTextCvt(IConversionFlagsSource* in_flagsSource);

        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(in_source.GetMetadata()->IsExactNumericType());
            if (Wide)
            {
                TALVO_ASSERT(io_target.GetMetadata()->IsWideCharacterType());
            }
            else
            {
                TALVO_ASSERT(io_target.GetMetadata()->IsCharacterType());
            }
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return NumTextImpl::WriteExact(*static_cast<const TDWExactNumericType*>(in_source.GetBuffer()), io_target, Wide, m_keepLeadingZero, m_truncateZero);
        }

    private:
        bool m_keepLeadingZero;
        bool m_truncateZero;
    };

    class KIVExactNumToCharCvt : public ExactToTextCvt<false>
    {
    public:
        explicit KIVExactNumToCharCvt(IConversionFlagsSource* in_flagsSource) : ExactToTextCvt<false>(in_flagsSource) {}
    };

    class KIVExactNumToWCharCvt : public ExactToTextCvt<true>
    {
    public:
        explicit KIVExactNumToWCharCvt(IConversionFlagsSource* in_flagsSource) : ExactToTextCvt<true>(in_flagsSource) {}
    };
}
}
