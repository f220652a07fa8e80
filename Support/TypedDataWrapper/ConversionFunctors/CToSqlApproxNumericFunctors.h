#pragma once
// SQL_C_FLOAT and SQL_C_DOUBLE parameters into NUMERIC and DECIMAL: the decimal of the binary
// value (9 or 17 significant digits) fitted to the column's scale, by cutting (01S07 when
// digits are lost) or rounding, and checked against its precision (22003).

#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"
#include "Tools/TalvoTypes.h"

#include <cstring>
#include <type_traits>

namespace Talvo
{
namespace Support
{
    class IConversionListener;
    class TDWExactNumericType;

    class ApproxNumTypesConversion
    {
    public:
        /// in_value into io_target at in_scale, rounded half away from zero when in_shouldRound,
        /// else cut; io_length becomes 68.
        template <typename T>
        static void ConvertCApproxNumToSqlNumeric(
            const T& in_value,
            TDWExactNumericType* io_target,
            talvo_int64& io_length,
            const talvo_int16& in_scale,
            const talvo_int16& in_precision,
            IConversionListener& in_listener,
            bool in_shouldRound);
    };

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
}
}
