#pragma once
// SQL_C_BIT parameters: the byte as "0"/"1" text, or its unsigned value as a number or a
// single-field interval. The byte is not checked (a 7 is the number 7 and the text "1").

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"

#include <type_traits>

namespace Talvo
{
namespace Support
{
    template <TDWType S>
    class CToSqlFunctor<TDW_C_BIT, S>
    {
    public:
        CToSqlFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
            m_targetEncoding(in_sqlMetadata.GetEncoding())
        {
        }

        talvo_uint64 PrepareTargetLength(talvo_int64) const
        {
            if constexpr (IsNarrowCharacterTarget(S))
            {
                return 1;
            }
            else if constexpr (IsWideCharacterTarget(S))
            {
                return static_cast<talvo_uint64>(ConversionBufferFill::UnitWidth(m_targetEncoding));
            }
            else
            {
                return FixedSqlValueSize(S);
            }
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener&)
        {
            const unsigned char bit = *static_cast<const unsigned char*>(in_source);
            io_targetLength = static_cast<talvo_int64>(PrepareTargetLength(0));
            if (nullptr == in_target)
            {
                return;
            }
            if constexpr (IsNarrowCharacterTarget(S) || IsWideCharacterTarget(S))
            {
                const char digit = (0 != bit) ? '1' : '0';
                ConversionBufferFill::WidenAscii(&digit, 1, static_cast<unsigned char*>(in_target), IsNarrowCharacterTarget(S) ? ENC_UTF8 : m_targetEncoding);
            }
            else if constexpr ((TDW_SQL_BIT == S) || (TDW_SQL_STINYINT == S) || (TDW_SQL_UTINYINT == S))
            {
                *static_cast<unsigned char*>(in_target) = bit;
            }
            else if constexpr (IsExactNumericTarget(S))
            {
                *static_cast<TDWExactNumericType*>(in_target) = TDWExactNumericType(bit);
            }
            else if constexpr (IsSingleFieldIntervalTarget(S))
            {
                *static_cast<TDWSingleFieldInterval*>(in_target) = TDWSingleFieldInterval(bit, false);
            }
            else if constexpr (TDW_SQL_INTERVAL_SECOND == S)
            {
                *static_cast<TDWSecondInterval*>(in_target) = TDWSecondInterval(bit, 0, false);
            }
            else
            {
                typedef typename CToSqlNumberType<S>::Type Number;
                static_assert(!std::is_void<Number>::value, "SQL_C_BIT has no converter to this type");
                *static_cast<Number*>(in_target) = static_cast<Number>(bit);
            }
        }

    private:
        EncodingType m_targetEncoding;
    };
}
}
