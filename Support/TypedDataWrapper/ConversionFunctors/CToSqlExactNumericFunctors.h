#pragma once
// Integer and SQL_NUMERIC_STRUCT parameters (and SQL_C_FLOAT widened to a double) into the SQL
// integer, NUMERIC, DECIMAL, REAL, FLOAT, DOUBLE and BIT values. A value the target cannot hold
// is 22003; nothing is thrown.

#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <sqltypes.h>

#include <cstring>
#include <limits>
#include <type_traits>

namespace Talvo
{
namespace Support
{
    /// The C++ type of a number-valued C source.
    template <TDWType C> struct CToSqlSourceType;
    template <> struct CToSqlSourceType<TDW_C_STINYINT> { typedef signed char Type; };
    template <> struct CToSqlSourceType<TDW_C_UTINYINT> { typedef unsigned char Type; };
    template <> struct CToSqlSourceType<TDW_C_TINYINT> { typedef signed char Type; };
    template <> struct CToSqlSourceType<TDW_C_SBIGINT> { typedef long long Type; };
    template <> struct CToSqlSourceType<TDW_C_UBIGINT> { typedef unsigned long long Type; };
    template <> struct CToSqlSourceType<TDW_C_SSHORT> { typedef short Type; };
    template <> struct CToSqlSourceType<TDW_C_USHORT> { typedef unsigned short Type; };
    template <> struct CToSqlSourceType<TDW_C_SHORT> { typedef short Type; };
    template <> struct CToSqlSourceType<TDW_C_SLONG> { typedef int Type; };
    template <> struct CToSqlSourceType<TDW_C_ULONG> { typedef unsigned int Type; };
    template <> struct CToSqlSourceType<TDW_C_LONG> { typedef int Type; };
    template <> struct CToSqlSourceType<TDW_C_FLOAT> { typedef float Type; };
    template <> struct CToSqlSourceType<TDW_C_NUMERIC> { typedef SQL_NUMERIC_STRUCT Type; };

    namespace Impl
    {
        /// Posts 22003 too large for a positive value (zero included), too small otherwise.
        void PostOutOfRangeBySign(bool in_isPositive, IConversionListener& in_listener);

        /// An exact numeric brought to the column's scale (and, for a column narrower than the
        /// application's declared precision, checked against its precision). Digits lost either
        /// way are 22003 by sign.
        void FitExactNumeric(TDWExactNumericType& io_value, talvo_int16 in_sourcePrecision, talvo_int16 in_targetPrecision,
                             talvo_int16 in_targetScale, IConversionListener& in_listener);
    }

    /// The body shared by the number-valued C sources C and target S.
    template <TDWType C, TDWType S>
    class CToSqlNumberSourceFunctor : public CToSqlFixedTargetLength<FixedSqlValueSize(S)>
    {
    public:
        typedef typename CToSqlSourceType<C>::Type Source;

        CToSqlNumberSourceFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
            m_sourceScale(in_cMetadata.GetScale()),
            m_sourcePrecision(in_cMetadata.GetPrecision()),
            m_targetPrecision(in_sqlMetadata.GetPrecision()),
            m_targetScale(in_sqlMetadata.GetScale())
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            io_targetLength = FixedSqlValueSize(S);
            Source value;
            std::memcpy(&value, in_source, sizeof(Source));
            if constexpr (TDW_C_NUMERIC == C)
            {
                ConvertExact(TDWExactNumericType(value, m_sourceScale), in_target, in_listener);
            }
            else
            {
                ConvertNumber(value, in_target, in_listener);
            }
        }

    private:
        void ConvertNumber(Source in_value, void* in_target, IConversionListener& in_listener)
        {
            if constexpr (TDW_SQL_BIT == S)
            {
                if ((0 == in_value) || (1 == in_value))
                {
                    *static_cast<unsigned char*>(in_target) = static_cast<unsigned char>(in_value);
                }
                else
                {
                    in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE((in_value < 0) ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
                }
            }
            else if constexpr (IsExactNumericTarget(S))
            {
                TDWExactNumericType& target = *static_cast<TDWExactNumericType*>(in_target);
                target = in_value;
                if (static_cast<talvo_int32>(target.GetPrecision()) > m_targetPrecision)
                {
                    in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                }
            }
            else
            {
                typedef typename CToSqlNumberType<S>::Type Target;
                if constexpr (std::is_floating_point<Target>::value)
                {
                    *static_cast<Target*>(in_target) = static_cast<Target>(in_value);
                }
                else if constexpr (TDW_C_TINYINT == C)
                {
                    // The plain TINYINT identifier is copied or sign-extended, never tested.
                    *static_cast<Target*>(in_target) = static_cast<Target>(in_value);
                }
                else
                {
                    if (IsBelow<Target>(in_value))
                    {
                        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL));
                        return;
                    }
                    if (IsAbove<Target>(in_value))
                    {
                        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
                        return;
                    }
                    *static_cast<Target*>(in_target) = static_cast<Target>(in_value);
                }
            }
        }

        template <typename Target>
        static bool IsBelow(Source in_value)
        {
            if constexpr (std::is_signed<Source>::value)
            {
                return static_cast<long long>(in_value) < static_cast<long long>(std::numeric_limits<Target>::min());
            }
            else
            {
                return false;
            }
        }

        template <typename Target>
        static bool IsAbove(Source in_value)
        {
            if constexpr (std::is_signed<Source>::value)
            {
                return (in_value > 0) && (static_cast<unsigned long long>(in_value) > static_cast<unsigned long long>(std::numeric_limits<Target>::max()));
            }
            else
            {
                return static_cast<unsigned long long>(in_value) > static_cast<unsigned long long>(std::numeric_limits<Target>::max());
            }
        }

        void ConvertExact(const TDWExactNumericType& in_value, void* in_target, IConversionListener& in_listener)
        {
            if constexpr (TDW_SQL_BIT == S)
            {
                NumericTypesConversion::ConvertNumToBit(in_value, *static_cast<unsigned char*>(in_target), in_listener);
            }
            else if constexpr (IsExactNumericTarget(S))
            {
                TDWExactNumericType& target = *static_cast<TDWExactNumericType*>(in_target);
                target = in_value;
                Impl::FitExactNumeric(target, m_sourcePrecision, m_targetPrecision, m_targetScale, in_listener);
            }
            else
            {
                typedef typename CToSqlNumberType<S>::Type Target;
                bool outOfRange = false;
                Target result = 0;
                if constexpr (TDW_SQL_REAL == S)
                {
                    result = in_value.GetSingle(outOfRange);
                }
                else if constexpr (std::is_floating_point<Target>::value)
                {
                    result = in_value.GetDouble(outOfRange);
                }
                else
                {
                    result = NumericTypesConversion::GetIntegerPart<Target>(in_value, outOfRange);
                }
                *static_cast<Target*>(in_target) = result;
                if (outOfRange)
                {
                    Impl::PostOutOfRangeBySign(in_value.IsPositive(), in_listener);
                }
            }
        }

        talvo_int16 m_sourceScale;
        talvo_int16 m_sourcePrecision;
        talvo_int16 m_targetPrecision;
        talvo_int16 m_targetScale;
    };

#define TALVO_NUMBER_SOURCE(C) \
    template <TDWType S> \
    class CToSqlFunctor<C, S> : public CToSqlNumberSourceFunctor<C, S> \
    { \
    public: \
        using CToSqlNumberSourceFunctor<C, S>::CToSqlNumberSourceFunctor; \
    };
    TALVO_NUMBER_SOURCE(TDW_C_STINYINT)
    TALVO_NUMBER_SOURCE(TDW_C_UTINYINT)
    TALVO_NUMBER_SOURCE(TDW_C_TINYINT)
    TALVO_NUMBER_SOURCE(TDW_C_SBIGINT)
    TALVO_NUMBER_SOURCE(TDW_C_UBIGINT)
    TALVO_NUMBER_SOURCE(TDW_C_SSHORT)
    TALVO_NUMBER_SOURCE(TDW_C_USHORT)
    TALVO_NUMBER_SOURCE(TDW_C_SHORT)
    TALVO_NUMBER_SOURCE(TDW_C_SLONG)
    TALVO_NUMBER_SOURCE(TDW_C_ULONG)
    TALVO_NUMBER_SOURCE(TDW_C_LONG)
    TALVO_NUMBER_SOURCE(TDW_C_FLOAT)
    TALVO_NUMBER_SOURCE(TDW_C_NUMERIC)
#undef TALVO_NUMBER_SOURCE
}
}
