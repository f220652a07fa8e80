#pragma once
// SQL_C_CHAR and SQL_C_WCHAR parameters into the non-character SQL types: the text is parsed
// (wide text after narrowing to 8-bit text; a character above U+00FF is 22018) by the
// StringTypesConversion routine of the target.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <type_traits>

namespace Talvo
{
namespace Support
{
    /// The body shared by the text sources C (SQL_C_CHAR or SQL_C_WCHAR) and target S.
    template <TDWType C, TDWType S>
    class CToSqlTextFunctor : public CToSqlFixedTargetLength<FixedSqlValueSize(S)>
    {
    public:
        CToSqlTextFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
            m_sourceEncoding(in_cMetadata.GetEncoding()),
            m_targetPrecision(in_sqlMetadata.GetPrecision()),
            m_targetScale(in_sqlMetadata.GetScale())
        {
        }

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            const char* text = static_cast<const char*>(in_source);
            talvo_uint64 length = static_cast<talvo_uint64>(in_sourceLength);
            NarrowedText narrow;
            if constexpr (TDW_C_WCHAR == C)
            {
                if (!narrow.Narrow(in_source, in_sourceLength, m_sourceEncoding))
                {
                    in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                    return;
                }
                text = narrow.GetText();
                length = narrow.GetLength();
            }
            io_targetLength = FixedSqlValueSize(S);
            Parse(text, length, in_target, in_listener);
        }

    private:
        void Parse(const char* in_text, talvo_uint64 in_length, void* in_target, IConversionListener& in_listener)
        {
            if constexpr (TDW_SQL_BIT == S)
            {
                StringTypesConversion::ConvertCharToBit(in_text, static_cast<talvo_int64>(in_length), *static_cast<unsigned char*>(in_target), in_listener);
            }
            else if constexpr ((TDW_SQL_REAL == S) || (TDW_SQL_FLOAT == S) || (TDW_SQL_DOUBLE == S))
            {
                StringTypesConversion::ConvertCharToApproxNum(in_text, static_cast<talvo_int64>(in_length), in_target, FixedSqlValueSize(S), in_listener, TDW_SQL_REAL != S);
            }
            else if constexpr (IsExactNumericTarget(S))
            {
                StringTypesConversion::ConvertCCharToSqlExactNumeric<S>(in_text, in_length, m_targetPrecision, m_targetScale, *static_cast<TDWExactNumericType*>(in_target), in_listener);
            }
            else
            {
                typedef typename CToSqlNumberType<S>::Type Integer;
                static_assert(std::is_integral<Integer>::value, "no text conversion to this type");
                Integer scratch = 0;
                StringTypesConversion::StringToInteger<Integer>(in_text, in_length, true, (nullptr != in_target) ? *static_cast<Integer*>(in_target) : scratch, in_listener);
            }
        }

        EncodingType m_sourceEncoding;
        talvo_int16 m_targetPrecision;
        talvo_int16 m_targetScale;
    };

    template <TDWType S>
    class CToSqlFunctor<TDW_C_CHAR, S> : public CToSqlTextFunctor<TDW_C_CHAR, S>
    {
    public:
        using CToSqlTextFunctor<TDW_C_CHAR, S>::CToSqlTextFunctor;
    };

    template <TDWType S>
    class CToSqlFunctor<TDW_C_WCHAR, S> : public CToSqlTextFunctor<TDW_C_WCHAR, S>
    {
    public:
        using CToSqlTextFunctor<TDW_C_WCHAR, S>::CToSqlTextFunctor;
    };
}
}
