/*
 * Works out the result type and column metadata of a node that combines two operands, for
 * arithmetic and for concatenation. Numeric literals are first retyped to suit the other operand;
 * then a NULL operand, the coercion handler or the result-type table decides the type, and the
 * column metadata follows. Concatenation shares this path for text, binary and NULL operands and
 * builds a character type itself for other pairs. An arithmetic update repeats the work only when
 * the table's entry differs from the stored type or an operand is NULL.
 */
#include "SQLEngine/AETree/Value/AEBinaryValueExpr.h"

#include "SQLEngine/AETree/AEMetadataUtils.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/Core/ICoercionHandler.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <algorithm>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
using Support::SqlTypeMetadata;

namespace
{
    // Concatenations longer than this are long character strings.
    const talvo_uint64 MAX_SHORT_CHARACTER_LENGTH = 4096;

    // SQL_BIT is not tested here, which is why the interval rule in InitializeMetadata tests for
    // it separately.
    bool IsNumber(const SqlTypeMetadata& in_type)
    {
        return in_type.IsIntegerType() || in_type.IsApproximateNumericType() || in_type.IsExactNumericType();
    }

    // Accepts the older and the newer ODBC codes alike; dates are left out, since they carry no
    // fractional seconds.
    bool IsTimeOrTimestamp(talvo_int16 in_sqlType)
    {
        return (SQL_TIME == in_sqlType) || (SQL_TYPE_TIME == in_sqlType) || (SQL_TIMESTAMP == in_sqlType) ||
               (SQL_TYPE_TIMESTAMP == in_sqlType);
    }

    AELiteral* AsLiteral(AEValueExpr& in_value)
    {
        return (AE_NT_VX_LITERAL == in_value.GetNodeType()) ? in_value.GetAsLiteral() : nullptr;
    }

    // The precision of an interval, date-time or exact numeric result of in_resultType.
    talvo_int16 ResultPrecision(SEOperatorID in_op, talvo_int16 in_resultType, const SqlTypeMetadata& in_left,
                                const SqlTypeMetadata& in_right)
    {
        // The result's class is tested before the operands', so when timestamp minus timestamp
        // yields an interval, it takes the larger operand precision and not the left one's.
        const Support::SqlDataTypeUtilities& types = *Support::SqlDataTypeUtilitiesSingleton::GetInstance();
        const talvo_int16 left = in_left.GetPrecision();
        const talvo_int16 right = in_right.GetPrecision();
        if (types.IsExactNumericType(in_resultType))
        {
            return AEMetadataUtils::CalcPrecision(in_op, left, right, in_left.GetScale(), in_right.GetScale());
        }
        if (types.IsIntervalType(in_resultType))
        {
            // A plain number only scales the interval, so its precision is ignored: an interval of
            // precision 3 times an INTEGER of precision 10 keeps 3.
            if (types.IsNumericType(in_left.GetSqlType()))
            {
                return right;
            }
            return types.IsNumericType(in_right.GetSqlType()) ? left : std::max(left, right);
        }
        if (IsTimeOrTimestamp(in_left.GetSqlType()))
        {
            // An interval can bring finer fractions than the date-time: precision 0 plus an
            // interval of precision 6 gives 6. Another kind of operand leaves the date-time's
            // precision alone.
            return in_right.IsIntervalType() ? std::max(left, right) : left;
        }
        if (IsTimeOrTimestamp(in_right.GetSqlType()))
        {
            return in_left.IsIntervalType() ? std::max(left, right) : right;
        }
        return 0;
    }

    // The length of a concatenation, saturated.
    talvo_uint64 ConcatenatedLength(const SqlTypeMetadata& in_left, const SqlTypeMetadata& in_right)
    {
        // Display sizes stand for the operands' lengths as text, so numbers count too. The
        // comparison below subtracts instead of adding because the sum itself could wrap around.
        const talvo_uint64 left = in_left.GetDisplaySize();
        const talvo_uint64 right = in_right.GetDisplaySize();
        return (left > std::numeric_limits<talvo_uint64>::max() - right) ? std::numeric_limits<talvo_uint64>::max()
                                                                         : left + right;
    }

    // A null answer is no error: InitializeMetadata then turns to the table.
    ICoercionHandler::TypePtr AskHandler(ICoercionHandler& in_handler, AELookupTableCode in_code,
                                         const SqlTypeMetadata* in_left, const SqlTypeMetadata* in_right)
    {
        switch (in_code)
        {
            case AE_LTC_PLUS:
                return in_handler.CoercePlusType(in_left, in_right);
            case AE_LTC_MINUS:
                return in_handler.CoerceMinusType(in_left, in_right);
            case AE_LTC_DIVIDE:
                return in_handler.CoerceDivideType(in_left, in_right);
            case AE_LTC_MULTIPLY:
                return in_handler.CoerceMultiplyType(in_left, in_right);
            default:
                SE_THROW_INVALID_ARG();
        }
    }

    void AskHandlerForColumn(ICoercionHandler& in_handler, AELookupTableCode in_code, const DSI::DSIColumnMetadata* in_left,
                             const DSI::DSIColumnMetadata* in_right, DSI::DSIColumnMetadata* io_result)
    {
        switch (in_code)
        {
            case AE_LTC_PLUS:
                in_handler.CoercePlusColumnMetadata(in_left, in_right, io_result);
                return;
            case AE_LTC_MINUS:
                in_handler.CoerceMinusColumnMetadata(in_left, in_right, io_result);
                return;
            case AE_LTC_DIVIDE:
                in_handler.CoerceDivideColumnMetadata(in_left, in_right, io_result);
                return;
            case AE_LTC_MULTIPLY:
                in_handler.CoerceMultiplyColumnMetadata(in_left, in_right, io_result);
                return;
            default:
                SE_THROW_INVALID_ARG();
        }
    }
}

AEBinaryValueExpr::AEBinaryValueExpr(ICoercionHandler* in_handler, Support::SharedPtr<AEValueExpr> in_left,
                                     Support::SharedPtr<AEValueExpr> in_right, bool in_isConcatenation)
    : AEBinaryExprT(std::move(in_left), std::move(in_right)),
      m_coercionHandler(in_handler),
      m_convertOperands(true),
      m_isConcatenation(in_isConcatenation)
{
    // The base class has already linked the operands to this node, and they are shared and can
    // outlive it, so the links are cleared before the throw.
    if (nullptr == in_handler)
    {
        GetLeftOperand()->SetParent(nullptr);
        GetRightOperand()->SetParent(nullptr);
        SE_THROW_INVALID_ARG();
    }
    m_hasDynamicParameter = GetLeftOperand()->HasDynamicParameter() || GetRightOperand()->HasDynamicParameter();
}

AEBinaryValueExpr::AEBinaryValueExpr(const AEBinaryValueExpr& in_other)
    : AEBinaryExprT(in_other),
      m_coercionHandler(in_other.m_coercionHandler),
      m_convertOperands(in_other.m_convertOperands),
      m_isConcatenation(in_other.m_isConcatenation)
{
}

void AEBinaryValueExpr::InitializeNewNode(AELookupTableCode in_code)
{
    InitializeOrUnlink({GetLeftOperand(), GetRightOperand()}, [&] { InitializeMetadata(in_code); });
}

void AEBinaryValueExpr::InitializeNewConcatenation()
{
    InitializeOrUnlink({GetLeftOperand(), GetRightOperand()}, [&] { InitializeConcatenationMetadata(); });
}

void AEBinaryValueExpr::InitializeConcatenationMetadata()
{
    AEValueExpr& left = *GetLeftOperand();
    AEValueExpr& right = *GetRightOperand();
    const SqlTypeMetadata& leftType = *left.GetMetadata();
    const SqlTypeMetadata& rightType = *right.GetMetadata();
    const Support::SqlDataTypeUtilities& types = *Support::SqlDataTypeUtilitiesSingleton::GetInstance();
    // These pairs are typed like a sum, handler included. The path below for mixed pairs does not
    // ask the handler, for type or column.
    if (left.IsAlwaysNull() || right.IsAlwaysNull() ||
        (types.IsCharacterOrBinaryType(leftType.GetSqlType()) &&
         types.IsCharacterOrBinaryType(rightType.GetSqlType())))
    {
        InitializeMetadata(AE_LTC_PLUS);
        return;
    }
    const bool isWide =
        types.IsWideCharacterType(leftType.GetSqlType()) || types.IsWideCharacterType(rightType.GetSqlType());
    // Display sizes of 20 for a VARCHAR and 11 for an INTEGER give 31, which stays SQL_VARCHAR;
    // 4096 is still short, 4097 becomes long.
    const talvo_uint64 length = ConcatenatedLength(leftType, rightType);
    const bool isLong = length > MAX_SHORT_CHARACTER_LENGTH;
    const talvo_int16 result =
        isWide ? (isLong ? SQL_WLONGVARCHAR : SQL_WVARCHAR) : (isLong ? SQL_LONGVARCHAR : SQL_VARCHAR);
    Support::AutoPtr<SqlTypeMetadata> type =
        Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(result, false,
                                                                                          Support::TDW_BUFFER_OWNED);
    type->SetLength(length);
    if (Support::CHARACTER_LENGTH_STORED_OCTETS == type->GetCharacterLengthUnit())
    {
        type->SetOctetLength(AEMetadataUtils::CalcCharacterOctetLength(length, type->GetEncoding()));
    }
    const SEOperatorID op = AESqlTypesLookupTable::LUTCodeToOperatorID(AE_LTC_PLUS);
    Support::AutoPtr<DSI::DSIColumnMetadata> column(m_colMetadata->Clone());
    AEMetadataUtils::CoerceColumnMetadata(op, type->GetSqlType(), type->IsUnsigned(), *left.GetColumnMetadata(),
                                          *right.GetColumnMetadata(), *column);
    m_typeMetadata = std::move(type);
    m_colMetadata = std::move(column);
    // Both operands must become text before they can be joined, and neither is always NULL on this
    // path.
    m_convertOperands = true;
    m_isAlwaysNull = false;
}

// Keeps a literal from dictating the result: beside a DECIMAL column an INTEGER literal becomes
// DECIMAL, beside a DOUBLE column it takes the table's entry for the pair.
void AEBinaryValueExpr::UpdateLiteralMetadata(AELookupTableCode in_code)
{
    AEValueExpr& left = *GetLeftOperand();
    AEValueExpr& right = *GetRightOperand();
    AELiteral* leftLiteral = AsLiteral(left);
    AELiteral* rightLiteral = AsLiteral(right);
    if ((nullptr == leftLiteral) && (nullptr == rightLiteral))
    {
        return;
    }
    const SqlTypeMetadata& leftType = *left.GetMetadata();
    const SqlTypeMetadata& rightType = *right.GetMetadata();
    if ((leftType.GetSqlType() == rightType.GetSqlType()) || !IsNumber(leftType) || !IsNumber(rightType))
    {
        return;
    }
    const talvo_int16 entry = AESqlTypesLookupTable::GetEntry(in_code, leftType, rightType);
    if (nullptr != leftLiteral)
    {
        leftLiteral->UpdateSqlType(rightType.IsExactNumericType() ? rightType.GetSqlType() : entry);
    }
    else
    {
        rightLiteral->UpdateSqlType(leftType.IsExactNumericType() ? leftType.GetSqlType() : entry);
    }
}

void AEBinaryValueExpr::InitializeMetadata(AELookupTableCode in_code)
{
    // Must come before the types are read below: a retyped literal changes what the handler and
    // the table see.
    UpdateLiteralMetadata(in_code);
    AEValueExpr& left = *GetLeftOperand();
    AEValueExpr& right = *GetRightOperand();
    const SqlTypeMetadata& leftType = *left.GetMetadata();
    const SqlTypeMetadata& rightType = *right.GetMetadata();
    const SEOperatorID op = AESqlTypesLookupTable::LUTCodeToOperatorID(in_code);

    if (left.IsAlwaysNull() || right.IsAlwaysNull())
    {
        // NULL takes the other side's type; NULL with NULL the right one's.
        const AEValueExpr& typed = left.IsAlwaysNull() ? right : left;
        Support::AutoPtr<SqlTypeMetadata> type = typed.GetMetadata()->Clone();
        Support::AutoPtr<DSI::DSIColumnMetadata> column(typed.GetColumnMetadata()->Clone());
        column->m_name = Support::talvo_wstring(L"");
        column->m_unnamed = true;
        m_typeMetadata = std::move(type);
        m_colMetadata = std::move(column);
        m_isAlwaysNull = true;
        return;
    }

    // The handler has the first word. When it answers, the table, the precision rules and the
    // conversion exceptions below are skipped, and both operands are marked for conversion.
    Support::AutoPtr<SqlTypeMetadata> type = AskHandler(*m_coercionHandler, in_code, &leftType, &rightType);
    bool convertOperands = true;
    if (type.IsNull())
    {
        talvo_int16 result = AESqlTypesLookupTable::GetEntry(in_code, leftType, rightType);
        const bool scaled = (AE_LTC_DIVIDE == in_code) || (AE_LTC_MULTIPLY == in_code);
        const bool intervalByNumber = (leftType.IsIntervalType() && (IsNumber(rightType) || (SQL_BIT == rightType.GetSqlType()))) ||
                                      (rightType.IsIntervalType() && (IsNumber(leftType) || (SQL_BIT == leftType.GetSqlType())));
        // Here the operands must keep their own types: in a timestamp plus an interval, or an
        // interval times 3, turning both into the result type would change the meaning. Adding a
        // number to an interval is not among these exceptions.
        if (leftType.IsDatetimeType() || rightType.IsDatetimeType() || (scaled && intervalByNumber))
        {
            convertOperands = false;
        }
        const talvo_int16 precision = ResultPrecision(op, result, leftType, rightType);
        const Support::SqlDataTypeUtilities& types = *Support::SqlDataTypeUtilitiesSingleton::GetInstance();
        talvo_uint64 length = 0;
        if (types.IsAnyCharacterType(result))
        {
            length = ConcatenatedLength(leftType, rightType);
            // Has to happen before the type object is created from this code. Display sizes of
            // 3000 and 2000 give 5000, so SQL_CHAR becomes SQL_LONGVARCHAR; codes that are already
            // long match neither test.
            if (length > MAX_SHORT_CHARACTER_LENGTH)
            {
                if ((SQL_WCHAR == result) || (SQL_WVARCHAR == result))
                {
                    result = SQL_WLONGVARCHAR;
                }
                else if ((SQL_CHAR == result) || (SQL_VARCHAR == result))
                {
                    result = SQL_LONGVARCHAR;
                }
            }
        }
        type = Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(
            result, false, Support::TDW_BUFFER_OWNED);
        if (type->IsIntervalType())
        {
            // Fixed at 9 whatever the operands have; only the precision set next comes from them.
            type->SetIntervalPrecision(9);
            type->SetPrecision(precision);
        }
        else if (type->IsExactNumericType())
        {
            type->SetPrecision(precision);
            // The scale is derived from the same operator and operand figures as the precision, so
            // a change to one rule has to be weighed against the other.
            type->SetScale(AEMetadataUtils::CalcScale(op, leftType.GetPrecision(), rightType.GetPrecision(),
                                                      leftType.GetScale(), rightType.GetScale()));
        }
        else if (type->IsDatetimeType())
        {
            type->SetPrecision(precision);
        }
        else if (type->IsAnyCharacterType())
        {
            type->SetLength(length);
            if (Support::CHARACTER_LENGTH_STORED_OCTETS == type->GetCharacterLengthUnit())
            {
                type->SetOctetLength(AEMetadataUtils::CalcCharacterOctetLength(length, type->GetEncoding()));
            }
        }
    }

    // Works on a copy, first with the general rules and then with the handler's changes, so the
    // handler has the last word even when the table chose the type.
    Support::AutoPtr<DSI::DSIColumnMetadata> column(m_colMetadata->Clone());
    AEMetadataUtils::CoerceColumnMetadata(op, type->GetSqlType(), type->IsUnsigned(), *left.GetColumnMetadata(),
                                          *right.GetColumnMetadata(), *column);
    AskHandlerForColumn(*m_coercionHandler, in_code, left.GetColumnMetadata(), right.GetColumnMetadata(), column.Get());
    // The members change together and last, so an exception above leaves the node's old type,
    // column and flags consistent with each other.
    m_typeMetadata = std::move(type);
    m_colMetadata = std::move(column);
    m_convertOperands = convertOperands;
    m_isAlwaysNull = false;
}

void AEBinaryValueExpr::DoUpdateMetadata(AELookupTableCode in_code)
{
    // A NULL operand never asks the tables, which may have no entry for its placeholder type.
    if (GetLeftOperand()->IsAlwaysNull() || GetRightOperand()->IsAlwaysNull())
    {
        // Computed anew each time, since the node's type is copied from the other operand, whose
        // own type may have changed.
        InitializeMetadata(in_code);
        return;
    }
    const talvo_int16 entry =
        AESqlTypesLookupTable::GetEntry(in_code, *GetLeftOperand()->GetMetadata(), *GetRightOperand()->GetMetadata());
    // Only the type code is compared: when an operand's precision or length changes but the entry
    // stays the same, the stored metadata is kept. A stored type that differs from its entry, say
    // SQL_LONGVARCHAR chosen for length where the table says SQL_VARCHAR, is computed afresh on
    // each update.
    if ((!m_typeMetadata.IsNull()) && (entry == m_typeMetadata->GetSqlType()))
    {
        return;
    }
    InitializeMetadata(in_code);
}
}
}
