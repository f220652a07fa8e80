#pragma once
// Re-expressing an interval value in the fields of another interval kind of its family.

#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class IConversionListener;

    /// A value re-expressed in a target kind's fields.
    struct RefoldedInterval
    {
        /// The leading field, computed in 64 bits so that a too-wide total is seen, never wrapped.
        talvo_uint64 m_leading;
        /// The further whole fields of the target, after the leading one.
        talvo_uint32 m_lower[3];
        /// In units of the target precision; 0 when the target has no second.
        talvo_uint32 m_fraction;
        /// A non-zero part of the value below the target's smallest field was dropped.
        bool m_droppedPart;
        /// Fraction digits beyond the target precision were dropped.
        bool m_fractionCut;
    };

    class IntervalToIntervalTypesConversion
    {
    public:
        /// Folds or splits in_value (of kind in_source, fraction at in_sourcePrecision) into the
        /// fields of in_target, fraction at in_targetPrecision. Fields are taken as stored;
        /// nothing is checked against its usual range. Precisions are read within 0 to 9.
        static RefoldedInterval Refold(
            const IntervalFieldsView& in_value,
            const IntervalKindShape& in_source,
            talvo_int16 in_sourcePrecision,
            const IntervalKindShape& in_target,
            talvo_int16 in_targetPrecision);

        /// True when the leading field exceeds 32 bits or has more digits than
        /// in_leadingPrecision (0 counting one digit; a precision of 0 or less fails every value).
        static bool IsLeadingTooWide(talvo_uint64 in_leading, talvo_int32 in_leadingPrecision);
    };
}
}
