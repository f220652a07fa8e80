#pragma once
// Single-field SQL interval values into the integer C types and SQL_NUMERIC_STRUCT: the signed
// count of the one field (whole seconds plus fraction for INTERVAL SECOND).

#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqltypes.h>

#include <cstring>
#include <limits>

namespace Talvo
{
namespace Support
{
    /// The C integer that each integer C kind holds.
    template <TDWType C> struct CIntegerOf;
    template <> struct CIntegerOf<TDW_C_STINYINT> { typedef signed char Type; };
    template <> struct CIntegerOf<TDW_C_TINYINT> { typedef signed char Type; };
    template <> struct CIntegerOf<TDW_C_UTINYINT> { typedef unsigned char Type; };
    template <> struct CIntegerOf<TDW_C_SSHORT> { typedef short Type; };
    template <> struct CIntegerOf<TDW_C_SHORT> { typedef short Type; };
    template <> struct CIntegerOf<TDW_C_USHORT> { typedef unsigned short Type; };
    template <> struct CIntegerOf<TDW_C_SLONG> { typedef int Type; };
    template <> struct CIntegerOf<TDW_C_LONG> { typedef int Type; };
    template <> struct CIntegerOf<TDW_C_ULONG> { typedef unsigned int Type; };
    template <> struct CIntegerOf<TDW_C_SBIGINT> { typedef long long Type; };
    template <> struct CIntegerOf<TDW_C_UBIGINT> { typedef unsigned long long Type; };

    namespace IntervalNumberImpl
    {
        /// A signed magnitude into integer I, or the range result (null when it fits). A negative
        /// flag never reaches an unsigned type, not even with a zero magnitude.
        template <typename I>
        const ConversionResult* StoreSigned(talvo_uint32 in_magnitude, bool in_isNegative, void* out_target)
        {
            typedef std::numeric_limits<I> Limits;
            I value;
            if (in_isNegative)
            {
                if (!Limits::is_signed ||
                    (static_cast<unsigned long long>(in_magnitude) > static_cast<unsigned long long>(Limits::max()) + 1))
                {
                    return &ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL);
                }
                value = static_cast<I>(-static_cast<long long>(in_magnitude));
            }
            else
            {
                if (static_cast<unsigned long long>(in_magnitude) > static_cast<unsigned long long>(Limits::max()))
                {
                    return &ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE);
                }
                value = static_cast<I>(in_magnitude);
            }
            std::memcpy(out_target, &value, sizeof(I));
            return nullptr;
        }

        /// Writes the header and a 16-byte magnitude of SQL_NUMERIC_STRUCT.
        void WriteNumeric(void* out_target, talvo_uint8 in_precision, talvo_int8 in_scale, bool in_isNegative, unsigned __int128 in_magnitude);

        /// Digits of in_value, 1 for zero.
        talvo_int32 Digits(talvo_uint32 in_value);
    }

    class IntervalToOtherTypesNumbers
    {
    public:
        /// INTERVAL SECOND into SQL_NUMERIC_STRUCT at in_scale: whole seconds over
        /// in_precision - in_scale digits is 22003; a fraction of more digits than its
        /// in_sourcePrecision is 22015; fraction digits beyond the scale are cut (01S07).
        static void ConvertSecondsToNumeric(
            const TDWSecondInterval& in_value,
            void* out_target,
            talvo_int64& io_targetLength,
            talvo_int16 in_sourcePrecision,
            talvo_int16 in_precision,
            talvo_int16 in_scale,
            IConversionListener& in_listener);
    };

    template <TDWType S, TDWType C>
    class IntervalToIntegerCvtFunctor
    {
    public:
        typedef typename SqlIntervalValue<S>::Type Value;
        typedef typename CIntegerOf<C>::Type Integer;

        IntervalToIntegerCvtFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            TALVO_ASSERT(in_source);
            if (ConversionBufferFill::Capacity(io_targetLength) < static_cast<talvo_int64>(sizeof(Integer)))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                return;
            }
            io_targetLength = sizeof(Integer);
            // Without a target the value is checked all the same and kept nowhere.
            Integer scratch;
            const IntervalFieldsView value = ViewOf(*static_cast<const Value*>(in_source));
            const ConversionResult* problem = IntervalNumberImpl::StoreSigned<Integer>(
                value.m_whole[0], value.m_isNegative, (nullptr != in_target) ? in_target : &scratch);
            if (nullptr != problem)
            {
                in_listener.Post(*problem);
            }
            else if (value.m_hasFraction && (0 != value.m_fraction))
            {
                in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
                    value.m_isNegative ? CONV_FRAC_TRUNC_ROUNDED_UP : CONV_FRAC_TRUNC_ROUNDED_DOWN));
            }
        }
    };

    template <TDWType S>
    class IntervalToNumericCvtFunctor
    {
    public:
        typedef typename SqlIntervalValue<S>::Type Value;

        IntervalToNumericCvtFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_precision(in_cMetadata.GetPrecision()),
            m_scale(in_cMetadata.GetScale()),
            m_sourceLeadingPrecision(in_sqlMetadata.GetIntervalPrecision()),
            m_sourcePrecision(in_sqlMetadata.GetPrecision())
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            TALVO_ASSERT(in_source);
            SQL_NUMERIC_STRUCT scratch;
            void* target = (nullptr != in_target) ? in_target : &scratch;
            const Value& source = *static_cast<const Value*>(in_source);
            if constexpr (TDW_SQL_INTERVAL_SECOND == S)
            {
                IntervalToOtherTypesNumbers::ConvertSecondsToNumeric(
                    source, target, io_targetLength, m_sourcePrecision, m_precision, m_scale, in_listener);
            }
            else
            {
                io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
                if (IntervalNumberImpl::Digits(source.GetValue()) > m_precision - m_scale)
                {
                    in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(
                        source.IsNegative() ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
                    return;
                }
                // The struct carries the count at scale 0; the scale only bounds the digits.
                IntervalNumberImpl::WriteNumeric(target, static_cast<talvo_uint8>(m_sourceLeadingPrecision), 0, source.IsNegative(), source.GetValue());
            }
        }

    private:
        talvo_int16 m_precision;
        talvo_int16 m_scale;
        talvo_int32 m_sourceLeadingPrecision;
        talvo_int16 m_sourcePrecision;
    };

    template <TDWType S, TDWType C>
    using IntervalToIntegerBuilder = KivSqlToCDefaultBuilder<IntervalToIntegerCvtFunctor<S, C>>;
    template <TDWType S>
    using IntervalToNumericBuilder = KivSqlToCDefaultBuilder<IntervalToNumericCvtFunctor<S>>;
}
}
