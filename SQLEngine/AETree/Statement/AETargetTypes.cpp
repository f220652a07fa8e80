/*
 * Adapts a value about to be written to its target column. DEFAULT and literal nodes are each
 * handled by their own function, which recognises its node type, changes the node in place and
 * reports whether the type matched. A separate helper raises the error for types that cannot be
 * inserted.
 */
#include "SQLEngine/AETree/Statement/AETargetTypes.h"

#include "SQLEngine/AETree/AESqlTypesLookupTable.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    bool IsNumeric(const Support::SqlTypeMetadata& in_type)
    {
        return in_type.IsIntegerType() || in_type.IsApproximateNumericType() || in_type.IsExactNumericType();
    }
}

bool AESetDefaultTarget(AEValueExpr& io_value, const Support::SqlTypeMetadata& in_target)
{
    if (AE_NT_VX_DEFAULT != io_value.GetNodeType())
    {
        return false;
    }
    io_value.GetAsDefault()->SetMetadata(in_target);
    return true;
}

bool AERetypeLiteralForTarget(AEValueExpr& io_value, const Support::SqlTypeMetadata& in_target)
{
    if (AE_NT_VX_LITERAL != io_value.GetNodeType())
    {
        return false;
    }
    AELiteral& literal = *io_value.GetAsLiteral();
    const Support::SqlTypeMetadata& type = *literal.GetMetadata();
    // True means "is a literal", not "was changed": a character literal for an integer column
    // keeps its type and still answers true.
    if ((in_target.GetSqlType() == type.GetSqlType()) || !IsNumeric(in_target) || !IsNumeric(type))
    {
        return true;
    }
    // An exact numeric column imposes its own SQL type, even on an approximate literal. For other
    // numeric columns the table decides, with the column's type as left operand and the literal's
    // as right.
    literal.UpdateSqlType(in_target.IsExactNumericType()
                              ? in_target.GetSqlType()
                              : AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, in_target, type));
    return true;
}

void AEThrowIncompatibleInsertType(talvo_int16 in_targetType, talvo_int16 in_sourceType)
{
    const Support::SqlDataTypeUtilities& names = *Support::SqlDataTypeUtilitiesSingleton::GetInstance();
    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_TYPE_FOR_INSERT),
                                    {names.GetStringForSqlType(in_targetType), names.GetStringForSqlType(in_sourceType)}));
}
}
}
