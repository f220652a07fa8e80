#pragma once
// SQL interval values into SQL_C_CHAR and SQL_C_WCHAR buffers, one routine per interval type.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/ConversionFunctors/IntervalToOtherTypesConversion.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace Support
{
    /// The source's precisions and the pad switch are fixed when the converter is made; a wide
    /// routine also fixes the driver manager's encoding then.
    template <TDWType S, bool Wide>
    class IntervalToCharCvtFunctor
    {
    public:
        typedef typename SqlIntervalValue<S>::Type Value;

        IntervalToCharCvtFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata&, IConversionFlagsSource* in_flagsSource) :
            m_leadingPrecision(in_sqlMetadata.GetIntervalPrecision()),
            m_fractionalPrecision(in_sqlMetadata.GetPrecision()),
            m_pad(ResolveConversionSwitch(in_sqlMetadata, in_flagsSource, &IConversionFlagsSource::IsPaddingIntervalLeadingField)),
            m_encoding(talvo_wstring::s_driverManagerEncoding)
        {
            // INTERVAL SECOND has no other field to fall back on; the multi-field kinds read a
            // negative precision as none.
            if (TDW_SQL_INTERVAL_SECOND == S)
            {
                TALVO_ASSERT(m_fractionalPrecision >= 0);
            }
            else if (m_fractionalPrecision < 0)
            {
                m_fractionalPrecision = 0;
            }
        }

        void operator()(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            TALVO_ASSERT(in_source);
            const IntervalFieldsView view = ViewOf(*static_cast<const Value*>(in_source));
            if (Wide)
            {
                IntervalToOtherTypesConversion::ConvertToWChar(
                    view, in_target, io_targetLength, m_leadingPrecision, m_fractionalPrecision, m_pad, m_encoding, in_listener);
            }
            else
            {
                IntervalToOtherTypesConversion::ConvertToChar(
                    view, in_target, io_targetLength, m_leadingPrecision, m_fractionalPrecision, m_pad, in_listener);
            }
        }

    private:
        talvo_int32 m_leadingPrecision;
        talvo_int16 m_fractionalPrecision;
        bool m_pad;
        EncodingType m_encoding;
    };

    template <TDWType S>
    using IntervalToCharBuilder = KivSqlToCDefaultBuilder<IntervalToCharCvtFunctor<S, false>>;
    template <TDWType S>
    using IntervalToWCharBuilder = KivSqlToCDefaultBuilder<IntervalToCharCvtFunctor<S, true>>;
}
}
