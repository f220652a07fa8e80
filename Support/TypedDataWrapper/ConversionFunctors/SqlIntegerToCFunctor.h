#pragma once
// Integer SQL values into text, bit, numeric, floating, integer and interval C buffers.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <charconv>
#include <cstring>
#include <type_traits>

namespace Talvo
{
namespace Support
{
    /// Decimal text of an integer, in SQL_C_CHAR (one byte per character) or SQL_C_WCHAR (the
    /// buffer's encoding). A buffer that cannot hold the text and its terminator is 22003.
    template <typename S>
    class IntToTextFunctor
    {
    public:
        IntToTextFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_encoding((TDW_C_CHAR == in_cMetadata.GetTDWType()) ? ENC_UTF8 : in_cMetadata.GetEncoding())
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            S value;
            std::memcpy(&value, in_source, sizeof(S));
            char text[24];
            const char* end = std::to_chars(text, text + sizeof(text), value).ptr;
            ConversionBufferFill::WriteWholeText(text, end - text, in_target, io_targetLength, m_encoding, in_listener);
        }

    private:
        EncodingType m_encoding;
    };

    /// Integer into integer: a copy or widening, or a range check (22003 by the side it fails)
    /// where the target cannot hold every source value.
    template <typename S, typename T>
    class IntToIntFunctor
    {
    public:
        /// The same type on both sides is a plain copy.
        static constexpr talvo_uint32 PLAIN_COPY_SIZE = std::is_same<S, T>::value ? sizeof(T) : 0;

        IntToIntFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            io_targetLength = sizeof(T);
            S value;
            std::memcpy(&value, in_source, sizeof(S));
            if (!IsInRangeOf<T>(value))
            {
                const bool below = std::is_signed<S>::value && (value < 0);
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(below ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
                return;
            }
            if (nullptr != in_target)
            {
                const T result = static_cast<T>(value);
                std::memcpy(in_target, &result, sizeof(T));
            }
        }
    };

    /// Integer into float or double: the nearest value, nothing posted.
    template <typename S, typename T>
    class IntToApproxFunctor
    {
    public:
        IntToApproxFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener&)
        {
            io_targetLength = sizeof(T);
            S value;
            std::memcpy(&value, in_source, sizeof(S));
            if (nullptr != in_target)
            {
                const T result = static_cast<T>(value);
                std::memcpy(in_target, &result, sizeof(T));
            }
        }
    };

    /// Integer into SQL_C_BIT: 0 or 1, other values 22003 by the side.
    template <typename S>
    class IntToBitFunctor
    {
    public:
        IntToBitFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            TALVO_ASSERT(in_source);
            io_targetLength = 1;
            S value;
            std::memcpy(&value, in_source, sizeof(S));
            if ((value == 0) || (value == 1))
            {
                if (nullptr != in_target)
                {
                    *static_cast<unsigned char*>(in_target) = static_cast<unsigned char>(value);
                }
                return;
            }
            const bool below = std::is_signed<S>::value && (value < 0);
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(below ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
        }
    };

    /// Integer into SQL_C_NUMERIC at the bound precision and scale.
    template <typename S>
    class IntToNumericFunctor
    {
    public:
        IntToNumericFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_precision(in_cMetadata.GetPrecision()),
            m_scale(in_cMetadata.GetScale())
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
            S value;
            std::memcpy(&value, in_source, sizeof(S));
            const TDWExactNumericType exact(value);
            NumericTypesConversion::ConvertToExactNumeric(&exact, static_cast<SQL_NUMERIC_STRUCT*>(in_target), m_precision, m_scale, in_listener);
        }

    private:
        talvo_int16 m_precision;
        talvo_int16 m_scale;
    };

    /// Integer into a single-field interval (ODBC code Code): the magnitude as the field, the
    /// sign from the value; more digits than the leading precision is 22015.
    template <typename S, int Code>
    class IntToSingleFieldIntervalFunctor
    {
    public:
        IntToSingleFieldIntervalFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_leadingPrecision(in_cMetadata.GetIntervalPrecision())
        {
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            TALVO_ASSERT(in_source);
            S value;
            std::memcpy(&value, in_source, sizeof(S));
            const bool negative = std::is_signed<S>::value && (value < 0);
            const talvo_uint64 magnitude = negative ? (0ULL - static_cast<talvo_uint64>(static_cast<long long>(value))) : static_cast<talvo_uint64>(value);
            WriteSingleFieldInterval(Code, magnitude, negative, 0, m_leadingPrecision, in_target, io_targetLength, in_listener);
        }

    private:
        talvo_int32 m_leadingPrecision;
    };

    /// Any number into a multi-field interval: refused with 22015 for every value.
    class NumToMultiFieldIntervalFunctor
    {
    public:
        NumToMultiFieldIntervalFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&, IConversionFlagsSource*) {}

        void operator()(const void*, talvo_int64, void*, talvo_int64&, IConversionListener& in_listener)
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_INVALID));
        }
    };
}
}
