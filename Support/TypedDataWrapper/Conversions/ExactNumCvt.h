#pragma once
// SQL-to-SQL conversions into and out of NUMERIC and DECIMAL. Every class is stateless and reads
// the target's scale, precision and type code at each call.

#include "Support/TypedDataWrapper/Conversions/NumToNumCvt.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

namespace Talvo
{
namespace Support
{
    namespace ExactCvtImpl
    {
        inline signed char Get(const TDWExactNumericType& in_v, bool& out_bad, signed char*) { return in_v.GetInt8(out_bad); }
        inline unsigned char Get(const TDWExactNumericType& in_v, bool& out_bad, unsigned char*) { return in_v.GetUInt8(out_bad); }
        inline short Get(const TDWExactNumericType& in_v, bool& out_bad, short*) { return in_v.GetInt16(out_bad); }
        inline unsigned short Get(const TDWExactNumericType& in_v, bool& out_bad, unsigned short*) { return in_v.GetUInt16(out_bad); }
        inline int Get(const TDWExactNumericType& in_v, bool& out_bad, int*) { return in_v.GetInt32(out_bad); }
        inline unsigned int Get(const TDWExactNumericType& in_v, bool& out_bad, unsigned int*) { return in_v.GetUInt32(out_bad); }
        inline long long Get(const TDWExactNumericType& in_v, bool& out_bad, long long*) { return in_v.GetInt64(out_bad); }
        inline unsigned long long Get(const TDWExactNumericType& in_v, bool& out_bad, unsigned long long*) { return in_v.GetUInt64(out_bad); }
        inline float Get(const TDWExactNumericType& in_v, bool& out_bad, float*) { return in_v.GetSingle(out_bad); }
        inline double Get(const TDWExactNumericType& in_v, bool& out_bad, double*) { return in_v.GetDouble(out_bad); }
    }

    /// NUMERIC, DECIMAL to an integer or approximate type: the getter's value is stored even when
    /// it reports the value out of range (22003); an integer target drops the fraction (01S07).
    template <typename T>
    class KIVExactNumToNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(in_source.GetMetadata()->IsExactNumericType());
            TALVO_ASSERT(NumCvtImpl::IsNumber(io_target));
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            io_target.SetConvertedLength(sizeof(T));
            const TDWExactNumericType* numeric = static_cast<const TDWExactNumericType*>(in_source.GetBuffer());
            TALVO_ASSERT(numeric);
            bool outOfRange = false;
            *static_cast<T*>(io_target.GetBuffer()) = ExactCvtImpl::Get(*numeric, outOfRange, static_cast<T*>(nullptr));
            if (outOfRange)
            {
                return NumCvtImpl::OutOfRange(numeric->IsPositive());
            }
            if (std::numeric_limits<T>::is_integer && numeric->HasFraction())
            {
                return NumCvtImpl::Truncated(numeric->IsPositive());
            }
            return AutoPtr<ConversionResult>();
        }
    };

    /// An approximate value into an exact target: its shortest decimal text fitted to the target's
    /// scale (cut, 01S07 when digits of the text are lost) and precision.
    template <typename F>
    AutoPtr<ConversionResult> ApproxNumToNumeric(const F& in_value, SqlData& io_target);

    /// Integer and approximate types to NUMERIC, DECIMAL. An integer arrives exactly at scale 0,
    /// whatever the declared precision and scale; an approximate value is fitted to them.
    template <typename T>
    class NumToKIVExactNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(NumCvtImpl::IsNumber(in_source));
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            const T value = *static_cast<const T*>(in_source.GetBuffer());
            if constexpr (std::is_floating_point<T>::value)
            {
                return ApproxNumToNumeric<T>(value, io_target);
            }
            else
            {
                TALVO_ASSERT(io_target.GetMetadata()->IsExactNumericType());
                io_target.SetConvertedLength(sizeof(TDWExactNumericType));
                *static_cast<TDWExactNumericType*>(io_target.GetBuffer()) = value;
                return AutoPtr<ConversionResult>();
            }
        }
    };

    /// NUMERIC, DECIMAL to NUMERIC, DECIMAL.
    class KIVExactNumToKIVExactNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override;

        /// Makes io_targetData the source fitted to in_targetMeta: digits below the scale are cut
        /// (01S07, rounded down for a result of zero or more); a value that does not fit the scale,
        /// or (NUMERIC only) has more digits than the precision, is 22003.
        static AutoPtr<ConversionResult> ConvertNumeric(
            const TDWExactNumericType* in_sourceData, TDWExactNumericType* io_targetData, const SqlTypeMetadata* in_targetMeta);
    };
}
}
