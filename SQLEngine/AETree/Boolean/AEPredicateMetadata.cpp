#include "SQLEngine/AETree/Boolean/AEPredicateMetadata.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/AETree/AEMetadataUtils.h"
#include "SQLEngine/AETree/AESemantics.h"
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
    return *type;
}

bool AEPredicateMetadata::IsCharacterLiteral(const AEValueExpr& in_value)
{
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
    const bool onlyTemporal = (types.IsDatetimeType(in_type) || types.IsIntervalType(in_type)) &&
                              std::any_of(in_operands.begin(), in_operands.end(), temporal);
    bool found = false;
    talvo_int16 precision = 0;
    for (const Support::SqlTypeMetadata* operand : in_operands)
    {
        if (onlyTemporal && !temporal(operand))
        {
            continue;
        }
        precision = AEMetadataUtils::CalcComparePrecision(in_type, operand->GetPrecision(),
                                                          found ? precision : operand->GetPrecision());
        found = true;
    }
    return precision;
}
}
}
