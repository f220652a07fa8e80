/*
 * Builds the tree node for a one-operand aggregate and fixes its result type from the aggregate
 * and the operand's type. Construction refuses an unnamed identifier or a missing operand, checks
 * the operand's type, then computes type and column metadata; the coercion handler is asked first
 * and built-in rules apply when it gives no type. The check must precede the computation, whose
 * branches do not repeat it. Validation later runs only the check, and a copy takes over the
 * computed metadata.
 */
#include "SQLEngine/AETree/Value/AEAggrFunction.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AEMetadataUtils.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Value/AEAggregateMetadata.h"
#include "SQLEngine/Core/ICoercionHandler.h"
#include "SQLEngine/Core/SEUtils.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <algorithm>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;
using Support::SqlTypeMetadata;

namespace
{
    /// The operand, once the identifier has a name: a missing one is refused before any type is
    /// read.
    Support::SharedPtr<AEValueExpr> NamedAggregateOperand(SEAggrFunctionID in_functionID,
                                                          Support::SharedPtr<AEValueExpr> in_operand)
    {
        // Called for its exception alone: the returned text is dropped, and an identifier without
        // a name is reported before a missing operand.
        SEGetStringForAggrFn(in_functionID);
        if (in_operand.IsNull())
        {
            SE_THROW_INVALID_OPR("InitializeMetadata");
        }
        return in_operand;
    }

    AutoPtr<SqlTypeMetadata> NewAggregateType(talvo_int16 in_sqlType, bool in_isUnsigned = false)
    {
        return Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType,
                                                                                                in_isUnsigned);
    }

    AutoPtr<SqlTypeMetadata> NewDecimal(talvo_int16 in_precision, talvo_int16 in_scale)
    {
        AutoPtr<SqlTypeMetadata> type = NewAggregateType(SQL_DECIMAL);
        type->SetPrecision(in_precision);
        type->SetScale(in_scale);
        return type;
    }

    bool IsStatisticalAggregate(SEAggrFunctionID in_functionID)
    {
        return (SE_FUNCT_STDDEV == in_functionID) || (SE_FUNCT_STDDEV_POP == in_functionID) ||
               (SE_FUNCT_VAR == in_functionID) || (SE_FUNCT_VAR_POP == in_functionID);
    }
}

AEAggrFunction::AEAggrFunction(SEAggrFunctionID in_functionID, SESetQuantifier in_setQuantifier,
                               Support::SharedPtr<AEValueExpr> in_operand, ICoercionHandler* in_coercionHandler)
    : AEUnaryValueExpr(NamedAggregateOperand(in_functionID, std::move(in_operand))),
      m_functionID(in_functionID),
      m_functionStr(SEGetStringForAggrFn(in_functionID)),
      m_setQuantifier(in_setQuantifier),
      m_coercionHandler(in_coercionHandler)
{
    // Both steps run inside InitializeOrUnlink so that a refused type or a throwing handler does
    // not leave the operand, which others may share, pointing at a node that was never finished.
    InitializeOrUnlink({GetOperand()}, [this] {
        ValidateOperandType(*GetOperand());
        InitializeMetadata();
    });
}

// Neither the type check nor the type computation runs for a copy, so the handler is not asked
// again.
AEAggrFunction::AEAggrFunction(const AEAggrFunction& in_other)
    : AEUnaryValueExpr(in_other),
      m_functionID(in_other.m_functionID),
      m_functionStr(in_other.m_functionStr),
      m_setQuantifier(in_other.m_setQuantifier),
      m_coercionHandler(in_other.m_coercionHandler)
{
}

void AEAggrFunction::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitAggrFunction(this);
}

AEAggrFunction* AEAggrFunction::Clone() const
{
    return new AEAggrFunction(*this);
}

Support::talvo_wstring AEAggrFunction::GetLogString() const
{
    return Support::talvo_wstring(L"AEAggrFunction: ") + m_functionStr + Support::talvo_wstring(L" ") +
           AESetQuantifierText(m_setQuantifier);
}

// Operands are not compared: SUM(a) and SUM(b) are equal here, while SUM(a) and SUM(DISTINCT a)
// are not. The node type is tested first because the cast below relies on it.
bool AEAggrFunction::IsEqual(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    if (AE_NT_VX_AGGR_FN != in_another->GetNodeType())
    {
        return false;
    }
    const AEAggrFunction* other = static_cast<const AEAggrFunction*>(in_another);
    return (m_functionID == other->m_functionID) && (m_setQuantifier == other->m_setQuantifier);
}

SqlTypeMetadata* AEAggrFunction::GetMetadata() const
{
    return AEValueExpr::GetMetadata();
}

DSI::DSIColumnMetadata* AEAggrFunction::GetColumnMetadata() const
{
    return AEValueExpr::GetColumnMetadata();
}

// Checks the operand's type as it is now, which may differ from the one seen at construction; the
// stored result type is not recomputed.
void AEAggrFunction::ValidateNode()
{
    ValidateOperandType(PresentOperand());
}

void AEAggrFunction::ThrowInvalidOperandType(talvo_int16 in_sqlType) const
{
    TALVO_THROW(SESqlErrorException(
        SESqlError(SE_ERR_INVALID_OPERAND_TYPE_FOR_SET_FN),
        {Support::SqlDataTypeUtilitiesSingleton::GetInstance()->GetStringForSqlType(in_sqlType), m_functionStr}));
}

// Names what is refused for AVG, SUM, MAX and MIN, but what is accepted for the statistical
// aggregates. A type absent from the AVG and SUM list, such as an interval, passes; without a type
// from the handler, InitializeMetadata then refuses those it has no rule for.
void AEAggrFunction::ValidateOperandType(const AEValueExpr& in_operand) const
{
    const SqlTypeMetadata& type = *in_operand.GetMetadata();
    const talvo_int16 sqlType = type.GetSqlType();
    switch (m_functionID)
    {
        case SE_FUNCT_COUNT:
            return;
        case SE_FUNCT_AVG:
        case SE_FUNCT_SUM:
            if (type.IsBinaryType() || type.IsCharacterType() || type.IsWideCharacterType() || type.IsDatetimeType())
            {
                ThrowInvalidOperandType(sqlType);
            }
            return;
        case SE_FUNCT_MAX:
        case SE_FUNCT_MIN:
            // Binary values of any length have no order here, as in comparisons.
            if ((SQL_BINARY == sqlType) || (SQL_VARBINARY == sqlType) || (SQL_LONGVARBINARY == sqlType))
            {
                ThrowInvalidOperandType(sqlType);
            }
            return;
        case SE_FUNCT_STDDEV:
        case SE_FUNCT_STDDEV_POP:
        case SE_FUNCT_VAR:
        case SE_FUNCT_VAR_POP:
            if ((SQL_BIT != sqlType) && !type.IsIntegerType() && !type.IsApproximateNumericType() &&
                !type.IsExactNumericType())
            {
                ThrowInvalidOperandType(sqlType);
            }
            return;
        default:
            break;
    }
    AE_THROW_INVALID_AET();
}

void AEAggrFunction::InitializeMetadata()
{
    const AEValueExpr& operand = *GetOperand();
    const SqlTypeMetadata& operandType = *operand.GetMetadata();
    AutoPtr<SqlTypeMetadata> type;
    if (nullptr != m_coercionHandler)
    {
        type = m_coercionHandler->CoerceAggrFunctionType(m_functionID, &operandType);
    }
    // The type is null either because there is no handler or because it declined. A type from the
    // handler is taken as it is and skips the rules below.
    if (type.IsNull())
    {
        const talvo_int16 precision = operandType.GetPrecision();
        const talvo_int16 scale = operandType.GetScale();
        const bool isExact = operandType.IsExactNumericType();
        if (SE_FUNCT_COUNT == m_functionID)
        {
            type = NewAggregateType(SQL_BIGINT, true);
        }
        else if ((SE_FUNCT_MAX == m_functionID) || (SE_FUNCT_MIN == m_functionID))
        {
            type = operandType.Clone();
        }
        else if (IsStatisticalAggregate(m_functionID))
        {
            // The division rule for a dividend of precision 38 and a divisor of precision 10.
            type = isExact ? NewDecimal(38, AEMetadataUtils::CalcScale(SE_OP_DIVIDE, 38, 10, scale, 0))
                           : NewAggregateType(SQL_DOUBLE);
        }
        else if (isExact && (SE_FUNCT_SUM == m_functionID))
        {
            // A sum can gain integer digits but no fractional ones: the scale stays and the
            // precision goes to the maximum.
            type = NewDecimal(AEMetadataUtils::MAX_PRECISION, scale);
        }
        else if (isExact)
        {
            // Only AVG is left for exact operands. It gains 11 digits, all of them fractional:
            // DECIMAL(10,2) becomes precision 21 and scale 13 where both maxima allow it. Closer
            // to MAX_PRECISION, only the remaining digits are added.
            const talvo_int16 extra =
                (precision <= AEMetadataUtils::MAX_PRECISION - 11) ? 11 : AEMetadataUtils::MAX_PRECISION - precision;
            // Capped as every exact numeric scale is: over DECIMAL(38,37) s + k would be 48.
            type = NewDecimal(static_cast<talvo_int16>(precision + extra),
                              std::min<talvo_int16>(AEMetadataUtils::MAX_SCALE, static_cast<talvo_int16>(scale + extra)));
        }
        else if (operandType.IsIntervalType())
        {
            type = operandType.Clone();
        }
        else if (operandType.IsApproximateNumericType() || operandType.IsIntegerType() ||
                 (SQL_BIT == operandType.GetSqlType()))
        {
            type = NewAggregateType(SQL_DOUBLE);
        }
        else
        {
            ThrowInvalidOperandType(operandType.GetSqlType());
        }
    }

    // The column starts as a copy of the operand's, so attributes not reset here carry over; the
    // names go because the result is no longer that column.
    AutoPtr<DSI::DSIColumnMetadata> column = operand.GetColumnMetadata()->Clone();
    column->m_unnamed = true;
    column->m_name = Support::talvo_wstring();
    column->m_tableName = Support::talvo_wstring();
    column->m_schemaName = Support::talvo_wstring();
    column->m_catalogName = Support::talvo_wstring();
    // Asked even when it declined to give a type, and last, so that it can override the values set
    // above.
    if (nullptr != m_coercionHandler)
    {
        m_coercionHandler->CoerceAggrFunctionColumnMetadata(m_functionID, operand.GetColumnMetadata(), column.Get());
    }
    // Stored only after the handler has been called, so an exception from it leaves the previous
    // metadata whole.
    m_typeMetadata = std::move(type);
    m_colMetadata = std::move(column);
}
}
}
