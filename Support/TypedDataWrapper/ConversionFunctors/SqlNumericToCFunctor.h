#pragma once
// NUMERIC and DECIMAL values into text, bit, numeric, floating, integer and interval C buffers.

#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

namespace Talvo
{
namespace Support
{
    /// Decimal text with the two text switches captured at build time.
    class ExactNumToTextFunctor
    {
    public:
        ExactNumToTextFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource* in_flags) :
            m_isWide(TDW_C_CHAR != in_cMetadata.GetTDWType()),
            m_encoding(in_cMetadata.GetEncoding()),
            m_keepLeadingZero(ResolveConversionSwitch(in_sqlMetadata, in_flags, &IConversionFlagsSource::ShouldNumericToStringKeepLeadingZero)),
            m_truncateZero(ResolveConversionSwitch(in_sqlMetadata, in_flags, &IConversionFlagsSource::ShouldNumericToStringTruncateZero))
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            const TDWExactNumericType* value = static_cast<const TDWExactNumericType*>(in_source);
            if (m_isWide)
            {
                NumericTypesConversion::ConvertExactNumericToWChar(value, static_cast<char*>(in_target), io_targetLength, m_encoding, in_listener, m_keepLeadingZero, m_truncateZero);
                return;
            }
            NumericTypesConversion::ConvertExactNumericToChar(value, static_cast<char*>(in_target), io_targetLength, in_listener, m_keepLeadingZero, m_truncateZero, true);
        }

    private:
        bool m_isWide;
        EncodingType m_encoding;
        bool m_keepLeadingZero;
        bool m_truncateZero;
    };

    class ExactNumToNumericFunctor
    {
    public:
        ExactNumToNumericFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_precision(in_cMetadata.GetPrecision()),
            m_scale(in_cMetadata.GetScale())
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
            NumericTypesConversion::ConvertToExactNumeric(static_cast<const TDWExactNumericType*>(in_source), static_cast<SQL_NUMERIC_STRUCT*>(in_target),
                                                          m_precision, m_scale, in_listener);
        }

    private:
        talvo_int16 m_precision;
        talvo_int16 m_scale;
    };

    class ExactNumToBitFunctor
    {
    public:
        ExactNumToBitFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            TALVO_ASSERT(in_source);
            io_targetLength = 1;
            NumericTypesConversion::ConvertNumToBit(*static_cast<const TDWExactNumericType*>(in_source), static_cast<unsigned char*>(in_target), in_listener);
        }
    };

    /// Integer part into T (integers, fraction dropped toward zero with 01S07), or the value as
    /// float or double.
    template <typename T>
    class ExactNumToNumFunctor
    {
    public:
        ExactNumToNumFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            NumericTypesConversion::ConvertToIntOrApproxNum<T>(static_cast<const TDWExactNumericType*>(in_source), in_target, io_targetLength, in_listener);
        }
    };

    template <int Code>
    class ExactNumToSingleFieldIntervalFunctor
    {
    public:
        ExactNumToSingleFieldIntervalFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_leadingPrecision(in_cMetadata.GetIntervalPrecision()),
            m_precision(in_cMetadata.GetPrecision())
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            NumericTypesConversion::ConvertExactNumToSingleFieldInterval(Code, static_cast<const TDWExactNumericType*>(in_source), in_target,
                                                                          io_targetLength, m_precision, m_leadingPrecision, in_listener);
        }

    private:
        talvo_int32 m_leadingPrecision;
        talvo_int16 m_precision;
    };
}
}
