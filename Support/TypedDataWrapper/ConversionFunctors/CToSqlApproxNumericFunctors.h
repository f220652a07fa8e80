#pragma once
// SQL_C_FLOAT and SQL_C_DOUBLE parameters: decimal text (at most 14 or 24 characters), the
// integers, BIT, REAL (from a double), NUMERIC and DECIMAL (the value's shortest decimal text,
// fitted to the column's scale by cutting, 01S07 when digits of it are lost, or rounding) and the
// single-field and SECOND intervals (seconds from the same text). FLOAT into FLOAT and DOUBLE
// widens like the integer sources.

#include "Support/TypedDataWrapper/ConversionFunctors/ApproxNumTypesConversion.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlExactNumericFunctors.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"
#include "Tools/TalvoTypes.h"

#include <cstring>
#include <type_traits>

namespace Talvo
{
namespace Support
{
    /// The routine of the FLOAT and DOUBLE sources into NUMERIC and DECIMAL; the builders make
    /// it cut (so lost digits are reported).
    template <TDWType C, TDWType S>
    class CToSqlFunctorRounding : public CToSqlFixedTargetLength<FixedSqlValueSize(S)>
    {
    public:
        typedef typename std::conditional<TDW_C_FLOAT == C, float, double>::type Source;

        CToSqlFunctorRounding(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata, bool in_shouldRound) :
            m_targetScale(in_sqlMetadata.GetScale()),
            m_targetPrecision(in_sqlMetadata.GetPrecision()),
            m_shouldRound(in_shouldRound)
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            Source value;
            std::memcpy(&value, in_source, sizeof(value));
            ApproxNumTypesConversion::ConvertCApproxNumToSqlNumeric<Source>(
                value, static_cast<TDWExactNumericType*>(in_target), io_targetLength, m_targetScale, m_targetPrecision, in_listener, m_shouldRound);
        }

    private:
        talvo_int16 m_targetScale;
        talvo_int16 m_targetPrecision;
        bool m_shouldRound;
    };

    /// The builders' form: cutting, never rounding.
    template <TDWType C, TDWType S>
    class CToSqlApproxToExactFunctor : public CToSqlFunctorRounding<C, S>
    {
    public:
        CToSqlApproxToExactFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
            CToSqlFunctorRounding<C, S>(in_cMetadata, in_sqlMetadata, false)
        {
        }
    };

    /// The routine of a FLOAT or DOUBLE source into text, an integer, BIT, REAL or an interval.
    template <TDWType C, TDWType S>
    class CToSqlApproxSourceFunctor
    {
    public:
        typedef typename std::conditional<TDW_C_FLOAT == C, float, double>::type Source;

        /// The longest text of each source type (a double's is 22 characters).
        static constexpr talvo_uint64 TEXT_CAP = (TDW_C_FLOAT == C) ? 14 : 24;

        CToSqlApproxSourceFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
            m_targetEncoding(in_sqlMetadata.GetEncoding()),
            m_targetLength(FixedSqlValueSize(S)),
            m_targetLeadingPrecision(in_sqlMetadata.GetIntervalPrecision()),
            m_targetFractionalPrecision(in_sqlMetadata.GetPrecision())
        {
            if constexpr (IsNarrowCharacterTarget(S) || IsWideCharacterTarget(S))
            {
                const talvo_uint64 characters = TextTargetCharacters(in_sqlMetadata.GetColumnSize(), TEXT_CAP);
                m_targetLength = IsWideCharacterTarget(S) ? characters * static_cast<talvo_uint64>(ConversionBufferFill::UnitWidth(m_targetEncoding)) : characters;
            }
        }

        talvo_uint64 PrepareTargetLength(talvo_int64) const { return m_targetLength; }

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            io_targetLength = static_cast<talvo_int64>(m_targetLength);
            if constexpr (IsNarrowCharacterTarget(S))
            {
                ApproxNumTypesConversion::ConvertToChar<Source>(in_source, in_sourceLength, static_cast<char*>(in_target), io_targetLength, in_listener);
                return;
            }
            else if constexpr (IsWideCharacterTarget(S))
            {
                ApproxNumTypesConversion::ConvertToWChar<Source>(in_source, in_sourceLength, in_target, io_targetLength, m_targetEncoding, in_listener);
                return;
            }
            else
            {
                Source value;
                std::memcpy(&value, in_source, sizeof(value));
                if constexpr (TDW_SQL_BIT == S)
                {
                    ApproxNumTypesConversion::ConvertCApproxNumToSqlBit<Source>(value, in_target, in_listener);
                }
                else if constexpr (TDW_SQL_REAL == S)
                {
                    static_assert(TDW_C_DOUBLE == C, "FLOAT into REAL is a plain copy");
                    ApproxNumTypesConversion::ConvertCApproxNumToSqlReal(value, in_target, in_listener);
                }
                else if constexpr (IsSingleFieldIntervalTarget(S) || (TDW_SQL_INTERVAL_SECOND == S))
                {
                    ApproxNumTypesConversion::ConvertCApproxNumToSqlSingleFieldInterval<Source, S>(
                        value, in_target, m_targetLeadingPrecision, m_targetFractionalPrecision, in_listener);
                }
                else
                {
                    ApproxNumTypesConversion::ConvertCApproxNumToSqlInteger<Source, typename CToSqlNumberType<S>::Type>(value, in_target, in_listener);
                }
            }
        }

    private:
        EncodingType m_targetEncoding;
        talvo_uint64 m_targetLength;
        talvo_int32 m_targetLeadingPrecision;
        talvo_int16 m_targetFractionalPrecision;
    };

    /// FLOAT into FLOAT and DOUBLE widens as the number sources do; its other targets are the
    /// approximate routine's.
    template <TDWType S>
    class CToSqlFunctor<TDW_C_FLOAT, S>
        : public std::conditional<(TDW_SQL_FLOAT == S) || (TDW_SQL_DOUBLE == S), CToSqlNumberSourceFunctor<TDW_C_FLOAT, S>,
                                  CToSqlApproxSourceFunctor<TDW_C_FLOAT, S>>::type
    {
    public:
        typedef typename std::conditional<(TDW_SQL_FLOAT == S) || (TDW_SQL_DOUBLE == S), CToSqlNumberSourceFunctor<TDW_C_FLOAT, S>,
                                          CToSqlApproxSourceFunctor<TDW_C_FLOAT, S>>::type Base;
        using Base::Base;
    };

    template <TDWType S>
    class CToSqlFunctor<TDW_C_DOUBLE, S> : public CToSqlApproxSourceFunctor<TDW_C_DOUBLE, S>
    {
    public:
        using CToSqlApproxSourceFunctor<TDW_C_DOUBLE, S>::CToSqlApproxSourceFunctor;
    };
}
}
