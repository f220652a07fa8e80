/*
 * Each functor reduces the source to 0 or 1 through BitOf and hands that to a writer, so no
 * conversion here looks at the source length. io_targetLength works both ways: on entry it tells
 * the writers how much room the target has, and on exit it gives the length of the value. When
 * there is no room, the text, number and numeric functors still leave the needed length there
 * beside the posted error. Encoding, precision and scale are taken from the C metadata once, at
 * construction.
 */
#pragma once
// BIT values into text, bit, numeric, floating, integer and interval C buffers: 0 for the byte 0,
// 1 for any other byte.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

namespace Talvo
{
namespace Support
{
    // Reads exactly one byte and does no null test, so the source must point at a value. The bytes
    // 1, 2 and 255 all give 1.
    inline unsigned char BitOf(const void* in_source)
    {
        return (0 != *static_cast<const unsigned char*>(in_source)) ? 1 : 0;
    }

    /// "0" or "1"; SQL_C_WCHAR in the driver manager's encoding; a buffer without room for the
    /// digit and its terminator is 22003.
    class BitToTextFunctor
    {
    public:
        BitToTextFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_encoding((TDW_C_CHAR == in_cMetadata.GetTDWType()) ? ENC_UTF8 : talvo_wstring::s_driverManagerEncoding)
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            const char digit = BitOf(in_source) ? '1' : '0';
            if (!ConversionBufferFill::WriteWholeText(&digit, 1, in_target, io_targetLength, m_encoding, in_listener))
            {
                // A false return still reports a length: one code unit of m_encoding, which is the
                // digit without its terminator.
                io_targetLength = ConversionBufferFill::UnitWidth(m_encoding);
            }
        }

    private:
        EncodingType m_encoding;
    };

    /// The bit as a number of type T (integers, float, double, or the byte for SQL_C_BIT).
    template <typename T>
    class BitToNumFunctor
    {
    public:
        BitToNumFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            // The cast is exact for any arithmetic T because BitOf yields only 0 or 1.
            const T value = static_cast<T>(BitOf(in_source));
            if (!ConversionBufferFill::WriteFixed(&value, sizeof(T), in_target, io_targetLength, in_listener))
            {
                io_targetLength = sizeof(T);
            }
        }
    };

    class BitToNumericFunctor
    {
    public:
        BitToNumericFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_precision(in_cMetadata.GetPrecision()),
            m_scale(in_cMetadata.GetScale())
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            // The room has to be judged before io_targetLength is overwritten with the structure's
            // size, since the same variable carries the capacity in.
            if (ConversionBufferFill::Capacity(io_targetLength) < static_cast<talvo_int64>(sizeof(SQL_NUMERIC_STRUCT)))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
                return;
            }
            io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
            const TDWExactNumericType value(BitOf(in_source));
            NumericTypesConversion::ConvertToExactNumeric(&value, static_cast<SQL_NUMERIC_STRUCT*>(in_target), m_precision, m_scale, in_listener);
        }

    private:
        talvo_int16 m_precision;
        talvo_int16 m_scale;
    };

    template <int Code>
    class BitToSingleFieldIntervalFunctor
    {
    public:
        BitToSingleFieldIntervalFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_leadingPrecision(in_cMetadata.GetIntervalPrecision())
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            // Room, length and errors are all left to the shared writer; the functor adds only the
            // field code and the 0 or 1.
            WriteSingleFieldInterval(Code, BitOf(in_source), false, 0, m_leadingPrecision, in_target, io_targetLength, in_listener);
        }

    private:
        talvo_int32 m_leadingPrecision;
    };
}
}
