#pragma once
// NUMERIC and DECIMAL values into text, bit, numeric, floating, integer and interval C buffers.

#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cstdlib>
#include <vector>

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
            const TDWExactNumericType& value = *static_cast<const TDWExactNumericType*>(in_source);
            if (nullptr == in_target)
            {
                // Asked for the length only: that of the whole text, whatever the buffer says.
                io_targetLength = (m_isWide ? ConversionBufferFill::UnitWidth(m_encoding) : 1) * WholeTextLength(value);
                return;
            }
            // A cut text reports the length of the whole text, as every other text does, so that
            // an application comparing it with its buffer sees the cut.
            talvo_int64 wholeLength = 0;
            const bool written = m_isWide
                ? NumericTypesConversion::ConvertExactNumericToWChar(&value, 0, static_cast<char*>(in_target), io_targetLength, m_encoding,
                                                                     in_listener, m_keepLeadingZero, m_truncateZero, true, &wholeLength)
                : NumericTypesConversion::ConvertExactNumericToChar(&value, 0, static_cast<char*>(in_target), io_targetLength, in_listener,
                                                                    m_keepLeadingZero, m_truncateZero, true, &wholeLength);
            if (written)
            {
                io_targetLength = wholeLength;
            }
        }

        /// The whole narrow text with its NUL when it fits in_capacity bytes (its length), else -1
        /// with nothing written; always -1 for wide text.
        talvo_int64 WriteWholeNarrowText(const TDWExactNumericType& in_value, void* in_target, talvo_int64 in_capacity) const
        {
            return m_isWide ? -1
                            : NumericTypesConversion::WriteWholeExactNumericText(in_value, static_cast<char*>(in_target), in_capacity,
                                                                                 m_keepLeadingZero, true);
        }

    private:
        talvo_int64 WholeTextLength(const TDWExactNumericType& in_value) const
        {
            std::vector<char> scratch(in_value.GetCharArraySize(m_keepLeadingZero) + static_cast<size_t>(std::abs(in_value.GetScale())) + 16);
            talvo_int64 length = static_cast<talvo_int64>(scratch.size());
            SingleRowConversionListener ignored;
            NumericTypesConversion::ConvertExactNumericToChar(&in_value, 0, scratch.data(), length, ignored, m_keepLeadingZero, m_truncateZero, true);
            return length;
        }

        bool m_isWide;
        EncodingType m_encoding;
        bool m_keepLeadingZero;
        bool m_truncateZero;
    };

    /// A fetched decimal bound as narrow text nearly always fits whole: written without the
    /// listener and result a truncation or an error would need.
    template <>
    inline AutoPtr<ConversionResult> KivSqlToCConverter<ExactNumToTextFunctor>::Convert(SqlData& in_source, SqlCData& in_target)
    {
        if (!in_source.IsNull() && in_target.IsBufferValid())
        {
            const ExactNumToTextFunctor& functor = GetFunctor();
            const talvo_int64 whole = functor.WriteWholeNarrowText(*static_cast<const TDWExactNumericType*>(in_source.GetBuffer()),
                                                                   in_target.GetBufferAtOffset(), GetTargetCapacity(*in_target.GetMetadata()));
            if (whole >= 0)
            {
                in_target.SetNull(false);
                in_target.SetResultLength(whole);
                return AutoPtr<ConversionResult>();
            }
        }
        return ConvertWithListener(in_source, in_target);
    }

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
            unsigned char scratch = 0;
            NumericTypesConversion::ConvertNumToBit(*static_cast<const TDWExactNumericType*>(in_source),
                                                    (nullptr != in_target) ? *static_cast<unsigned char*>(in_target) : scratch, in_listener);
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
