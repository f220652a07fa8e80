#pragma once
// Text values (narrow, or wide narrowed to one byte per character first) parsed into numbers,
// bits, date-time structures and GUIDs.

#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cstring>
#include <vector>

namespace Talvo
{
namespace Support
{
    /// What the parsed text becomes; each kind has Size and Parse(text, length, target, state,
    /// listener).
    struct TextTargetState
    {
        talvo_int16 m_precision;
        talvo_int16 m_scale;
    };

    template <typename T>
    struct IntegerTextTarget
    {
        static constexpr talvo_int64 Size = sizeof(T);
        static void Parse(const char* t, talvo_int64 n, void* out, const TextTargetState&, IConversionListener& l)
        {
            T value = 0;
            StringTypesConversion::StringToInteger<T>(t, n, false, (nullptr != out) ? &value : nullptr, l);
            if (nullptr != out)
            {
                std::memcpy(out, &value, sizeof(T));
            }
        }
    };

    struct BitTextTarget
    {
        static constexpr talvo_int64 Size = 1;
        static void Parse(const char* t, talvo_int64 n, void* out, const TextTargetState&, IConversionListener& l)
        {
            StringTypesConversion::ConvertCharToBit(t, n, static_cast<unsigned char*>(out), l);
        }
    };

    template <typename T>
    struct ApproxTextTarget
    {
        static constexpr talvo_int64 Size = sizeof(T);
        static void Parse(const char* t, talvo_int64 n, void* out, const TextTargetState&, IConversionListener& l)
        {
            StringTypesConversion::ConvertCharToApproxNum(t, n, out, sizeof(T) == sizeof(double), l);
        }
    };

    struct NumericTextTarget
    {
        static constexpr talvo_int64 Size = sizeof(SQL_NUMERIC_STRUCT);
        static void Parse(const char* t, talvo_int64 n, void* out, const TextTargetState& s, IConversionListener& l)
        {
            TDWExactNumericType value;
            if (StringTypesConversion::DoConvertCharToSqlExactNumeric(t, n, value, l))
            {
                NumericTypesConversion::ConvertToExactNumeric(&value, static_cast<SQL_NUMERIC_STRUCT*>(out), s.m_precision, s.m_scale, l);
            }
        }
    };

    template <typename Struct, bool (*ParseInto)(const char*, talvo_int64, Struct&, IConversionListener&)>
    struct StructTextTarget
    {
        static constexpr talvo_int64 Size = sizeof(Struct);
        static void Parse(const char* t, talvo_int64 n, void* out, const TextTargetState&, IConversionListener& l)
        {
            Struct value;
            if (ParseInto(t, n, value, l) && (nullptr != out))
            {
                std::memcpy(out, &value, sizeof(Struct));
            }
        }
    };

    typedef StructTextTarget<SQL_DATE_STRUCT, &StringTypesConversion::StringToDate> DateTextTarget;
    typedef StructTextTarget<SQL_TIME_STRUCT, &StringTypesConversion::StringToTime> TimeTextTarget;
    typedef StructTextTarget<SQLGUID, &StringTypesConversion::ConvertCharToSqlGuid> GuidTextTarget;

    struct TimestampTextTarget
    {
        static constexpr talvo_int64 Size = sizeof(SQL_TIMESTAMP_STRUCT);
        static void Parse(const char* t, talvo_int64 n, void* out, const TextTargetState& s, IConversionListener& l)
        {
            SQL_TIMESTAMP_STRUCT value;
            if (StringTypesConversion::StringToTimestamp(t, n, s.m_precision, value, l) && (nullptr != out))
            {
                std::memcpy(out, &value, sizeof(value));
            }
        }
    };

    /// The routine of a text source and a parsed target kind.
    template <typename Kind>
    class TextToCFunctor
    {
    public:
        TextToCFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource*) :
            m_isWide(in_sqlMetadata.IsWideCharacterType() || (1 != ConversionBufferFill::UnitWidth(in_sqlMetadata.GetEncoding()))),
            m_encoding(in_sqlMetadata.GetEncoding()),
            m_state{ in_cMetadata.GetPrecision(), in_cMetadata.GetScale() }
        {
        }

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            io_targetLength = Kind::Size;
            if (!m_isWide)
            {
                Kind::Parse(static_cast<const char*>(in_source), in_sourceLength, in_target, m_state, in_listener);
                return;
            }
            std::vector<char> narrow;
            if (StringTypesConversion::NarrowText(in_source, in_sourceLength, m_encoding, narrow, in_listener))
            {
                Kind::Parse(narrow.data(), static_cast<talvo_int64>(narrow.size()), in_target, m_state, in_listener);
            }
        }

    private:
        bool m_isWide;
        EncodingType m_encoding;
        TextTargetState m_state;
    };
}
}
