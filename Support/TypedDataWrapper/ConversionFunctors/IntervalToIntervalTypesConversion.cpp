#include "Support/TypedDataWrapper/ConversionFunctors/IntervalToIntervalTypesConversion.h"

#include "Support/PlatformAbstraction/talvo_pow.h"
#include "Support/TypedDataWrapper/TDWIntervalSupport.h"

#include <limits>

namespace Talvo
{
namespace Support
{
namespace
{
    talvo_int16 ClampPrecision(talvo_int16 in_precision)
    {
        return (in_precision < 0) ? 0 : ((in_precision > TDW_INTERVAL_MAX_FRACTION_PRECISION) ? TDW_INTERVAL_MAX_FRACTION_PRECISION : in_precision);
    }

    /// The source field of unit in_unit, or 0 when the source has none.
    talvo_uint32 FieldOfUnit(const IntervalFieldsView& in_value, const IntervalKindShape& in_source, talvo_uint32 in_unit)
    {
        for (size_t i = 0; i < in_source.m_count; ++i)
        {
            if (in_source.m_units[i] == in_unit)
            {
                return in_value.m_whole[i];
            }
        }
        return 0;
    }
}

    RefoldedInterval IntervalToIntervalTypesConversion::Refold(
        const IntervalFieldsView& in_value,
        const IntervalKindShape& in_source,
        talvo_int16 in_sourcePrecision,
        const IntervalKindShape& in_target,
        talvo_int16 in_targetPrecision)
    {
        RefoldedInterval out = {};
        const talvo_uint64 u = in_source.m_units[0];
        const talvo_uint64 U = in_target.m_units[0];
        const talvo_uint64 m = in_target.m_units[in_target.m_count - 1];
        const talvo_uint64 L = in_value.m_whole[0];

        if (U <= u)
        {
            // Fold: every source field at least as large as the target's leading unit joins it.
            for (size_t i = 0; i < in_source.m_count; ++i)
            {
                if (in_source.m_units[i] >= U)
                {
                    out.m_leading += static_cast<talvo_uint64>(in_value.m_whole[i]) * (in_source.m_units[i] / U);
                }
            }
            for (size_t j = 1; j < in_target.m_count; ++j)
            {
                out.m_lower[j - 1] = FieldOfUnit(in_value, in_source, in_target.m_units[j]);
            }
        }
        else
        {
            // Split: the leading field spreads over the target fields down to its own unit.
            out.m_leading = L / (U / u);
            for (size_t j = 1; j < in_target.m_count; ++j)
            {
                const talvo_uint64 unit = in_target.m_units[j];
                const talvo_uint64 above = in_target.m_units[j - 1];
                if (unit > u)
                {
                    out.m_lower[j - 1] = static_cast<talvo_uint32>((L % (above / u)) / (unit / u));
                }
                else if (unit == u)
                {
                    out.m_lower[j - 1] = static_cast<talvo_uint32>(L % (above / u));
                }
                else
                {
                    out.m_lower[j - 1] = FieldOfUnit(in_value, in_source, static_cast<talvo_uint32>(unit));
                }
            }
            if ((m > u) && (0 != L % (m / u)))
            {
                out.m_droppedPart = true;
            }
        }

        for (size_t i = 1; i < in_source.m_count; ++i)
        {
            if ((in_source.m_units[i] < m) && (0 != in_value.m_whole[i]))
            {
                out.m_droppedPart = true;
            }
        }

        if (!in_target.m_hasSecond)
        {
            out.m_droppedPart = out.m_droppedPart || (in_value.m_hasFraction && (0 != in_value.m_fraction));
        }
        else if (in_value.m_hasFraction)
        {
            const talvo_int16 ps = ClampPrecision(in_sourcePrecision);
            const talvo_int16 pt = ClampPrecision(in_targetPrecision);
            if (pt >= ps)
            {
                out.m_fraction = static_cast<talvo_uint32>(in_value.m_fraction * talvo_pow10(pt - ps));
            }
            else
            {
                const talvo_uint64 scale = talvo_pow10(ps - pt);
                out.m_fraction = static_cast<talvo_uint32>(in_value.m_fraction / scale);
                out.m_fractionCut = (0 != in_value.m_fraction % scale);
            }
        }
        return out;
    }

    bool IntervalToIntervalTypesConversion::IsLeadingTooWide(talvo_uint64 in_leading, talvo_int32 in_leadingPrecision)
    {
        return (in_leading > std::numeric_limits<talvo_uint32>::max()) ||
            (static_cast<talvo_int32>(IntervalImpl::DigitCount(in_leading)) > in_leadingPrecision);
    }
}
}
