/*
 * Fits floating-point and exact numeric values to the scale and then the precision that a target
 * declares. Both paths work in place on the target's own TDWExactNumericType, so the target can
 * already hold a changed value when an error is returned. A lost fraction is only a pending result
 * until the precision check has passed, because an out-of-range error takes its place.
 */
#include "Support/TypedDataWrapper/Conversions/ExactNumCvt.h"

#include <sql.h>

namespace Talvo
{
namespace Support
{
    // Refusals take their sign from in_value or from the converted target, whichever is reliable
    // at that point. DECIMAL gets no exemption from the precision check here, unlike in
    // ConvertNumeric.
    template <typename F>
    AutoPtr<ConversionResult> ApproxNumToNumeric(const F& in_value, SqlData& io_target)
    {
        const SqlTypeMetadata* meta = io_target.GetMetadata();
        TALVO_ASSERT(meta->IsExactNumericType());
        io_target.SetConvertedLength(sizeof(TDWExactNumericType));
        // An infinity or NaN has no exact value: it is beyond every target.
        if (!std::isfinite(in_value))
        {
            // signbit also gives an answer for a NaN, where a comparison with zero would be false
            // for either sign.
            return NumCvtImpl::OutOfRange(!std::signbit(in_value));
        }
        TDWExactNumericType& target = *static_cast<TDWExactNumericType*>(io_target.GetBuffer());
        target.SetShortest(in_value);
        AutoPtr<ConversionResult> pending;
        if (meta->GetScale() != target.GetScale())
        {
            bool failed = false;
            // SetScale reports two things: failed when the value cannot take the scale, and its
            // return value when digits were lost. For example, 2.567 at scale 2 becomes 2.56 and
            // counts as cut.
            const bool cut = target.SetScale(meta->GetScale(), failed);
            if (failed)
            {
                return NumCvtImpl::OutOfRange(!std::signbit(in_value));
            }
            if (cut)
            {
                pending = NumCvtImpl::Truncated(target.IsPositive());
            }
        }
        // With precision 5 and scale 2, 1234.56 has six digits and is refused even though its
        // scale fits.
        if (static_cast<talvo_uint32>(meta->GetPrecision()) < target.GetPrecision())
        {
            return NumCvtImpl::OutOfRange(target.IsPositive());
        }
        return pending;
    }

    // The template body is visible only in this source file, so a further floating-point type
    // needs its own instantiation here to link.
    template AutoPtr<ConversionResult> ApproxNumToNumeric<float>(const float&, SqlData&);
    template AutoPtr<ConversionResult> ApproxNumToNumeric<double>(const double&, SqlData&);

    AutoPtr<ConversionResult> KIVExactNumToKIVExactNumCvt::Convert(SqlData& in_source, SqlData& io_target)
    {
        TALVO_ASSERT(in_source.GetMetadata()->IsExactNumericType());
        TALVO_ASSERT(io_target.GetMetadata()->IsExactNumericType());
        if (NumCvtImpl::PropagateNull(in_source, io_target))
        {
            return AutoPtr<ConversionResult>();
        }
        TALVO_ASSERT(in_source.GetBuffer());
        TALVO_ASSERT(io_target.GetBuffer());
        io_target.SetConvertedLength(sizeof(TDWExactNumericType));
        return ConvertNumeric(static_cast<const TDWExactNumericType*>(in_source.GetBuffer()),
                              static_cast<TDWExactNumericType*>(io_target.GetBuffer()), io_target.GetMetadata());
    }

    AutoPtr<ConversionResult> KIVExactNumToKIVExactNumCvt::ConvertNumeric(
        const TDWExactNumericType* in_sourceData, TDWExactNumericType* io_targetData, const SqlTypeMetadata* in_targetMeta)
    {
        TALVO_ASSERT(in_sourceData);
        TALVO_ASSERT(io_targetData);
        TALVO_ASSERT(in_targetMeta);
        TALVO_ASSERT(in_targetMeta->IsExactNumericType());
        *io_targetData = *in_sourceData;
        // Out-of-range results use the source's sign, which rescaling the target cannot affect.
        const bool sourcePositive = in_sourceData->IsPositive();
        AutoPtr<ConversionResult> pending;
        if (in_targetMeta->GetScale() != io_targetData->GetScale())
        {
            bool failed = false;
            const bool cut = io_targetData->SetScale(in_targetMeta->GetScale(), failed);
            if (failed)
            {
                return NumCvtImpl::OutOfRange(sourcePositive);
            }
            if (cut)
            {
                // The sign is that of the cut value: -0.004 at scale 2 becomes zero and is
                // reported as a result of zero or more.
                pending = NumCvtImpl::Truncated(io_targetData->IsPositive());
            }
        }
        // DECIMAL may hold more digits than declared; NUMERIC holds exactly its precision.
        if (SQL_DECIMAL == in_targetMeta->GetSqlType())
        {
            return pending;
        }
        // For NUMERIC(4,2), 123.45 has five digits and is refused; a DECIMAL target has already
        // returned with it.
        if (io_targetData->GetPrecision() > static_cast<talvo_uint32>(in_targetMeta->GetPrecision()))
        {
            return NumCvtImpl::OutOfRange(sourcePositive);
        }
        return pending;
    }
}
}
