/*
 * Supplies the stateless steps from which a comparing predicate builds its metadata. A caller
 * reads operand types through TypeOf, rejects binary ones, folds the candidates to one type, and
 * then folds precision, scale, length and interval precision over the candidates and the tested
 * value. Precision comes before scale, because FoldScale takes it as an input. The column metadata
 * is merged last, against the finished result type.
 */
#include "SQLEngine/AETree/Boolean/AEPredicateMetadata.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/AETree/AEMetadataUtils.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The largest value in_get reads of the tested value and the candidates (not empty).
    template <typename GetT>
    auto Largest(AEPredicateMetadata::Types in_candidates, const Support::SqlTypeMetadata& in_tested, GetT in_get)
        -> decltype(in_get(in_tested))
    {
        // The tested value alone would give a result, so an empty candidate list has to be refused
        // explicitly.
        if (in_candidates.empty())
        {
            SE_THROW_INVALID_ARG();
        }
        // Starting from the tested value means the result is never below it: a tested length of 10
        // with candidates of 4 and 25 gives 25.
        auto largest = in_get(in_tested);
        for (const Support::SqlTypeMetadata* candidate : in_candidates)
        {
            largest = std::max(largest, in_get(*candidate));
        }
        return largest;
    }
}

ICoercionHandler& AEPredicateMetadata::GetCoercionHandler(DSIExtDataEngineContext& in_context)
{
    DSIExtCoercionHandler* handler = in_context.GetCustomBehaviorProvider()->GetCoercionHandler();
    TALVO_ASSERT(handler);
    return *handler;
}

const Support::SqlTypeMetadata& AEPredicateMetadata::TypeOf(const DSI::IColumn& in_operand)
{
    const Support::SqlTypeMetadata* type = in_operand.GetMetadata();
    if (nullptr == type)
    {
        SE_THROW_INVALID_ARG();
    }
    // The reference points at the operand's own metadata, so it must not outlive that metadata.
    return *type;
}

bool AEPredicateMetadata::IsCharacterLiteral(const AEValueExpr& in_value)
{
    // The node type is tested first because the static_cast is valid only for a literal node; the
    // short circuit keeps other nodes away from it.
    return (AE_NT_VX_LITERAL == in_value.GetNodeType()) &&
           (PS_LITERAL_CHARSTR == static_cast<const AELiteral&>(in_value).GetLiteralType());
}

void AEPredicateMetadata::RejectBinaryOperands(talvo_int16 in_testedType, Types in_candidates)
{
    for (const Support::SqlTypeMetadata* candidate : in_candidates)
    {
        AESemantics::ValidatePredicateOperands(in_testedType, candidate->GetSqlType(), PS_NT_NO_PREDICATE);
    }
}

void AEPredicateMetadata::CoerceComparisonColumn(ICoercionHandler& in_handler,
                                                 const Support::SqlTypeMetadata& in_resultType,
                                                 const DSI::DSIColumnMetadata& in_left,
                                                 const DSI::DSIColumnMetadata& in_right,
                                                 DSI::DSIColumnMetadata& io_result)
{
    AEMetadataUtils::CoerceColumnMetadata(AEMetadataUtils::COMPARISON_OP, in_resultType.GetSqlType(),
                                          in_resultType.IsUnsigned(), in_left, in_right, io_result);
    // The handler runs after the standard merge, so it sees the merged result and has the last
    // word on it.
    in_handler.CoerceOtherColumnMetadata(&in_left, &in_right, &io_result);
}

talvo_int16 AEPredicateMetadata::FoldPrecision(talvo_int16 in_type, Types in_operands)
{
    if (in_operands.empty())
    {
        SE_THROW_INVALID_ARG();
    }
    const auto temporal = [](const Support::SqlTypeMetadata* in_operand) {
        return in_operand->IsDatetimeType() || in_operand->IsIntervalType();
    };
    const Support::SqlDataTypeUtilities& types = *Support::SqlDataTypeUtilitiesSingleton::GetInstance();
    // The restriction applies only if at least one operand is temporal. When in_type is temporal
    // but no operand is, all operands take part, so the loop still finds a precision.
    const bool onlyTemporal = (types.IsDatetimeType(in_type) || types.IsIntervalType(in_type)) &&
                              std::any_of(in_operands.begin(), in_operands.end(), temporal);
    bool found = false;
    talvo_int16 precision = 0;
    for (const Support::SqlTypeMetadata* operand : in_operands)
    {
        // For a timestamp result over an integer of precision 10 and a timestamp of precision 3,
        // the integer is skipped and the 3 is used.
        if (onlyTemporal && !temporal(operand))
        {
            continue;
        }
        // The first operand used is passed as both arguments, so a single operand also goes
        // through the rules of in_type, and the initial 0 never enters the fold.
        precision = AEMetadataUtils::CalcComparePrecision(in_type, operand->GetPrecision(),
                                                          found ? precision : operand->GetPrecision());
        found = true;
    }
    return precision;
}

void AEPredicateMetadata::FoldCandidateTypes(Types in_types, Columns in_columns, talvo_int16& out_type,
                                             const DSI::DSIColumnMetadata*& out_column, bool& out_allUnsigned)
{
    // The two lists run in parallel: in_columns[i] must describe the same candidate as
    // in_types[i].
    if (in_types.empty() || (in_columns.size() != in_types.size()))
    {
        SE_THROW_INVALID_ARG();
    }
    talvo_int16 running = in_types[0]->GetSqlType();
    bool allUnsigned = in_types[0]->IsUnsigned();
    const DSI::DSIColumnMetadata* column = in_columns[0];
    for (size_t i = 1; i < in_types.size(); ++i)
    {
        const talvo_int16 folded = AEUtils::ComputeTypeUsingPrecedence(running, in_types[i]->GetSqlType());
        // The column moves only when the folded type changes. If the running type goes A, B, B
        // over three candidates, out_column is the column of candidate 1, not of candidate 2.
        if (folded != running)
        {
            running = folded;
            column = in_columns[i];
        }
        allUnsigned = allUnsigned && in_types[i]->IsUnsigned();
    }
    out_type = running;
    out_column = column;
    out_allUnsigned = allUnsigned;
}

talvo_int16 AEPredicateMetadata::FoldScale(talvo_int16 in_type, talvo_int16 in_precision, Types in_candidates,
                                           const Support::SqlTypeMetadata& in_tested)
{
    if (in_candidates.empty())
    {
        SE_THROW_INVALID_ARG();
    }
    // The candidates are folded among themselves first and the tested value is merged last. With
    // one candidate the loop does not run, and only the final call applies.
    talvo_int16 scale = in_candidates[0]->GetScale();
    for (size_t i = 1; i < in_candidates.size(); ++i)
    {
        scale = AEMetadataUtils::CalcCompareScale(in_type, in_precision, in_candidates[i]->GetScale(), scale);
    }
    return AEMetadataUtils::CalcCompareScale(in_type, in_precision, in_tested.GetScale(), scale);
}

talvo_uint64 AEPredicateMetadata::FoldLength(Types in_candidates, const Support::SqlTypeMetadata& in_tested)
{
    return Largest(in_candidates, in_tested, [](const Support::SqlTypeMetadata& in_type) { return in_type.GetLength(); });
}

talvo_int32 AEPredicateMetadata::FoldIntervalPrecision(Types in_candidates, const Support::SqlTypeMetadata& in_tested)
{
    return Largest(in_candidates, in_tested,
                   [](const Support::SqlTypeMetadata& in_type) { return in_type.GetIntervalPrecision(); });
}
}
}
