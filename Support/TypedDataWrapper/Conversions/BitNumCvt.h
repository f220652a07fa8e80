/*
 * Moves one value between a BIT byte and a number, with one converter template per direction and a
 * third for floating-point sources. Each Convert first lets PropagateNull deal with a null, then
 * sets the target length, then reads and writes the raw buffers as the template type, so that type
 * has to match what the metadata describes. An empty AutoPtr stands for a null or an exact
 * conversion; lost fractions and range errors come back as the returned result.
 */
#pragma once
// SQL-to-SQL conversions between BIT and the numeric types. BIT reads any stored byte as its
// number; a number becomes BIT only from 0 to below 2, a fraction cut with 01S07.

#include "Support/TypedDataWrapper/Conversions/NumToNumCvt.h"
#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

namespace Talvo
{
namespace Support
{
    /// BIT to the integer, approximate and exact types.
    template <typename T>
    class BitCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(in_source.GetMetadata()->GetTDWType() == TDW_SQL_BIT);
            if (std::is_same<T, TDWExactNumericType>::value)
            {
                TALVO_ASSERT(io_target.GetMetadata()->IsExactNumericType());
            }
            else
            {
                TALVO_ASSERT(NumCvtImpl::IsNumber(io_target));
            }
            // The bytes are touched only when PropagateNull returns false. The length is set
            // before GetBuffer is called, so the pointer is fetched after the target knows its
            // size.
            if (!NumCvtImpl::PropagateNull(in_source, io_target))
            {
                io_target.SetConvertedLength(sizeof(T));
                *static_cast<T*>(io_target.GetBuffer()) = static_cast<T>(*static_cast<const unsigned char*>(in_source.GetBuffer()));
            }
            return AutoPtr<ConversionResult>();
        }
    };

    /// Integer and exact types to BIT.
    template <typename T>
    class NumToBitCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(in_source.GetMetadata()->IsIntegerType() || in_source.GetMetadata()->IsExactNumericType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            io_target.SetConvertedLength(1);
            const T& value = *static_cast<const T*>(in_source.GetBuffer());
            unsigned char& bit = *static_cast<unsigned char*>(io_target.GetBuffer());
            // The branch not taken is dropped for this T, so the exact type needs neither the
            // comparisons with int nor the cast to unsigned char of the integer path.
            if constexpr (std::is_same<T, TDWExactNumericType>::value)
            {
                // The outcome of ConvertNumToBit is gathered by a listener that lives for this one
                // call, so nothing carries over from one value to the next.
                SingleRowConversionListener listener;
                NumericTypesConversion::ConvertNumToBit(value, bit, listener);
                return listener.TakeResult();
            }
            else
            {
                // Both limits are tested before the cast, since narrowing first would turn 256
                // into 0 and pass it off as a valid bit.
                if (value > 1)
                {
                    return NumCvtImpl::OutOfRange(true);
                }
                if (value < 0)
                {
                    return NumCvtImpl::OutOfRange(false);
                }
                bit = static_cast<unsigned char>(value);
                return AutoPtr<ConversionResult>();
            }
        }
    };

    /// REAL, FLOAT, DOUBLE to BIT; a NaN reads as 1 with 01S07.
    template <typename F>
    class ApproxNumToBitCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(in_source.GetMetadata()->IsApproximateNumericType());
            TALVO_ASSERT(TDW_SQL_BIT == io_target.GetMetadata()->GetTDWType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            io_target.SetConvertedLength(1);
            const F x = *static_cast<const F*>(in_source.GetBuffer());
            unsigned char& bit = *static_cast<unsigned char*>(io_target.GetBuffer());
            // The limit is 2 and not 1 because a fraction is cut, not refused: 1.5 gives 1 with a
            // truncation result, while 2.0 fails and leaves the bit unwritten.
            if (x >= F(2))
            {
                return NumCvtImpl::OutOfRange(true);
            }
            if (x < F(0))
            {
                return NumCvtImpl::OutOfRange(false);
            }
            // Minus zero compares equal to zero and is not below it, so it ends here as an exact
            // 0.
            if ((x == F(0)) || (x == F(1)))
            {
                bit = (x == F(1)) ? 1 : 0;
                return AutoPtr<ConversionResult>();
            }
            // A NaN gets this far because every comparison above is false for it, and this one is
            // false as well, which selects 1.
            bit = (x < F(1)) ? 0 : 1;
            return NumCvtImpl::Truncated(true);
        }
    };
}
}
