#pragma once
// NUMERIC and DECIMAL values into text, bit, numeric, floating, integer and interval C buffers.

#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/SqlToCBulkConverter.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cstdlib>
#include <cstring>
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

        /// Canonical text (NumericTypesConversion::IsCanonicalText) as operator() writes its
        /// value: copied, widened for wide targets, without its leading zero when the switch
        /// is off, when all of it and the terminator fit; false, nothing written, otherwise.
        bool WriteCanonicalText(const char* in_text, talvo_int64 in_length, void* in_target, talvo_int64& io_targetLength) const
        {
            const talvo_int64 sign = ('-' == in_text[0]) ? 1 : 0;
            const talvo_int64 dropped = (!m_keepLeadingZero && ('0' == in_text[sign])) ? 1 : 0;
            const talvo_int64 length = in_length - dropped;
            const talvo_int64 unit = m_isWide ? ConversionBufferFill::UnitWidth(m_encoding) : 1;
            if (nullptr == in_target)
            {
                io_targetLength = unit * length;
                return true;
            }
            // The narrow road takes the capacity as given, the wide one by its magnitude.
            const talvo_int64 room = m_isWide ? ConversionBufferFill::Capacity(io_targetLength) / unit : io_targetLength;
            if (length + 1 > room)
            {
                return false;
            }
            io_targetLength = unit * length;
            if (!m_isWide)
            {
                // Nearly every fetched decimal: a few word moves, no library call.
                char* target = static_cast<char*>(in_target);
                // Overwritten by the digits when the text has no sign.
                target[0] = '-';
                DecimalDigitWords::CopyShort(target + sign, in_text + sign + dropped, length - sign);
                target[length] = '\0';
                return true;
            }
            unsigned char* target = static_cast<unsigned char*>(in_target);
            ConversionBufferFill::WidenAscii(in_text, sign, target, m_encoding);
            ConversionBufferFill::WidenAscii(in_text + sign + dropped, length - sign, target + unit * sign, m_encoding);
            std::memset(target + unit * length, 0, static_cast<size_t>(unit));
            return true;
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

    /// Decimals into text take the server's canonical texts as they stand.
    template <>
    inline bool SqlToCBulkConverter<ExactNumToTextFunctor>::TakesDecimalTexts() const
    {
        return true;
    }

    /// A KIND_DECIMAL_TEXTS segment: canonical texts copied when they fit, every other row
    /// (a parsed value, a text that does not fit) converted from its value.
    template <>
    inline talvo_uint64 SqlToCBulkConverter<ExactNumToTextFunctor>::ConvertCustom(
        const AbstractColumnSegment& in_segment, void* in_data, talvo_int64 in_bufferLength, talvo_int64 in_dataStride,
        talvo_int64* io_lengths, talvo_int64 in_lengthStride, IBulkConversionListener& io_listener)
    {
        if (AbstractColumnSegment::KIND_DECIMAL_TEXTS != in_segment.m_kind)
        {
            Impl::ThrowCustomKindUnsupported();
        }
        return Walk(in_segment.m_rowCount, in_data, in_bufferLength, in_dataStride, io_lengths, in_lengthStride, io_listener,
                    AbstractColumnSegment::NULL_LENGTH, PairsSource(in_segment.m_pairs),
                    [this](const void* in_value, talvo_int64 in_length, void* in_target, talvo_int64& io_length,
                           IConversionListener& in_listener) {
                        const char* const text = static_cast<const char*>(in_value);
                        if (AbstractColumnSegment::PARSED_LENGTH == in_length)
                        {
                            m_functor(in_value, 0, in_target, io_length, in_listener);
                        }
                        else if (!m_functor.WriteCanonicalText(text, in_length, in_target, io_length))
                        {
                            // Too long for the buffer: the value's own rules cut it or refuse it.
                            TDWExactNumericType value;
                            value.Set(text, static_cast<talvo_size_t>(in_length), true);
                            m_functor(&value, 0, in_target, io_length, in_listener);
                        }
                    });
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
