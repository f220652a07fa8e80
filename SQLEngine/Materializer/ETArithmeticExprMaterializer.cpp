#include "SQLEngine/Materializer/ETArithmeticExprMaterializer.h"

#include "DSI/Core/IConnection.h"
#include "SQLEngine/AETree/AENodeType.h"
#include "SQLEngine/AETree/Value/AEBinaryValueExpr.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Core/SEStackHeadroom.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Value/ETArithmeticExprFactory.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <utility>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    using Support::AutoPtr;
    using Support::SharedPtr;
    using Support::SqlTypeMetadata;

    // A chain down the left operands is built, read and released in loops; any other nesting
    // recurses, so one deeper than the stack holds is refused here, while it is built, rather
    // than overflowing when it runs.
    constexpr size_t ARITHMETIC_STACK_RESERVE = 256 * 1024;

    thread_local size_t t_arithmeticDepth = 0;

    enum class ValueFamily
    {
        NUMBER_OR_TEXT,
        DATE_TIME,
        INTERVAL
    };

    ValueFamily FamilyOf(const SqlTypeMetadata& in_type)
    {
        switch (in_type.GetSqlType())
        {
            case SQL_DATE:
            case SQL_TIME:
            case SQL_TIMESTAMP:
            case SQL_TYPE_DATE:
            case SQL_TYPE_TIME:
            case SQL_TYPE_TIMESTAMP: return ValueFamily::DATE_TIME;
            default: return in_type.IsIntervalType() ? ValueFamily::INTERVAL : ValueFamily::NUMBER_OR_TEXT;
        }
    }

    // In date-time and interval arithmetic only an operand of the result's family takes the
    // result's type: the date-time moved by an interval or a day count, the interval scaled by a
    // number, both intervals of a sum. A day count, an interval added to a date-time and a number
    // scaling an interval are read in their own types, and the operands of a difference of two
    // date-times, whose result is a number, as they are.
    bool TakesResultType(const SqlTypeMetadata& in_result, const SqlTypeMetadata& in_operand)
    {
        return FamilyOf(in_operand) == FamilyOf(in_result);
    }

    bool IsDateTimeOrInterval(const SqlTypeMetadata& in_type)
    {
        return ValueFamily::NUMBER_OR_TEXT != FamilyOf(in_type);
    }

    // An exact numeric result keeps each operand's own precision and scale under the result's
    // type code; any other result is the type both operands take.
    AutoPtr<SqlTypeMetadata> ArithmeticOperandTarget(ETMaterializer& in_materializer, const SqlTypeMetadata& in_result,
                                           const SqlTypeMetadata& in_operand)
    {
        if (!in_result.IsExactNumericType() || (0 != in_result.GetUserDataType()))
        {
            return in_result.Clone();
        }
        AutoPtr<SqlTypeMetadata> target =
            in_materializer.GetConnection()->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(
                in_result.GetSqlType(), false, Support::TDW_BUFFER_OWNED);
        target->SetPrecision(in_operand.GetPrecision());
        target->SetScale(in_operand.GetScale());
        return target;
    }

    // The type an operand is converted to before the factory reads it.
    AutoPtr<SqlTypeMetadata> OperandTarget(ETMaterializer& in_materializer, const SqlTypeMetadata& in_result,
                                           const SqlTypeMetadata& in_operand, bool in_isDateTimeOrInterval)
    {
        if (in_isDateTimeOrInterval && !TakesResultType(in_result, in_operand))
        {
            return in_operand.Clone();
        }
        return ArithmeticOperandTarget(in_materializer, in_result, in_operand);
    }

    void ConvertArithmeticOperand(ETMaterializer& in_materializer, AEValueExpr* in_aeExpr, const SqlTypeMetadata& in_target,
                 SharedPtr<ETValueExpr>& io_expr)
    {
        ETMaterializerUtils::AddConversionNode(in_aeExpr, in_target, io_expr,
                                               in_materializer.GetExecutorContext()->GetWarningListener(), false,
                                               in_materializer.GetConnection());
    }
}

ETArithmeticExprMaterializer::ETArithmeticExprMaterializer(ETMaterializer* in_materializer)
    : m_materializer(in_materializer)
{
    if (nullptr == in_materializer)
    {
        SE_THROW_INVALID_ARG();
    }
}

SharedPtr<ETValueExpr> ETArithmeticExprMaterializer::Materialize(AEBinaryValueExpr* in_node,
                                                                 SEArithmeticExprType in_exprType)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    SENestingGuard depth(ARITHMETIC_STACK_RESERVE, t_arithmeticDepth);
    // The links down the left operands, this node first, built from the innermost in a loop:
    // the operands come in the order of one node materializing the next.
    std::vector<std::pair<AEBinaryValueExpr*, SEArithmeticExprType>> chain(1, std::make_pair(in_node, in_exprType));
    SEArithmeticExprType linkType = in_exprType;
    for (AEValueExpr* left = in_node->GetLeftOperand(); IsChainLink(left, linkType);
         left = left->GetAsBinaryValueExpr()->GetLeftOperand())
    {
        chain.emplace_back(left->GetAsBinaryValueExpr(), linkType);
    }
    SharedPtr<ETValueExpr> value = m_materializer->MaterializeValueExpr(chain.back().first->GetLeftOperand());
    for (size_t i = chain.size(); 0 < i--;)
    {
        AEBinaryValueExpr* link = chain[i].first;
        SharedPtr<ETValueExpr> right = m_materializer->MaterializeValueExpr(link->GetRightOperand());
        value = Build(link, chain[i].second, std::move(value), std::move(right));
        if (0 < i)
        {
            link->SetMaterializedValueExpr(value.Get());
        }
    }
    return value;
}

bool ETArithmeticExprMaterializer::IsChainLink(AEValueExpr* in_node, SEArithmeticExprType& out_exprType)
{
    if (!in_node->IsBinaryValueExpr() || in_node->IsAlwaysNull())
    {
        return false;
    }
    switch (in_node->GetNodeType())
    {
        case AE_NT_VX_ADD: out_exprType = SE_ARITH_ADDITION; return true;
        case AE_NT_VX_SUBTRACT: out_exprType = SE_ARITH_SUBTRACTION; return true;
        case AE_NT_VX_MULTIPLY: out_exprType = SE_ARITH_MULTIPLICATION; return true;
        case AE_NT_VX_DIVIDE: out_exprType = SE_ARITH_DIVISION; return true;
        default: return false;
    }
}

SharedPtr<ETValueExpr> ETArithmeticExprMaterializer::Build(AEBinaryValueExpr* in_node,
                                                           SEArithmeticExprType in_exprType,
                                                           SharedPtr<ETValueExpr> in_left,
                                                           SharedPtr<ETValueExpr> in_right)
{
    AEValueExpr* leftNode = in_node->GetLeftOperand();
    AEValueExpr* rightNode = in_node->GetRightOperand();
    SharedPtr<ETValueExpr> left = std::move(in_left);
    SharedPtr<ETValueExpr> right = std::move(in_right);
    const SqlTypeMetadata& result = *in_node->GetMetadata();
    const SqlTypeMetadata& leftType = *leftNode->GetMetadata();
    const SqlTypeMetadata& rightType = *rightNode->GetMetadata();
    TALVO_ASSERT(m_materializer->GetFunctorFactory());
    IFunctorFactory& functors = *m_materializer->GetFunctorFactory();
    // A concatenation converts each operand to its text, dates and times too.
    const bool isDateTimeOrInterval =
        !in_node->IsConcatenation() &&
        (IsDateTimeOrInterval(result) || IsDateTimeOrInterval(leftType) || IsDateTimeOrInterval(rightType));
    if (!in_node->GetConvertOperands() && !isDateTimeOrInterval)
    {
        return SharedPtr<ETValueExpr>(ETArithmeticExprFactory::MakeNewBinaryExpr(in_exprType, result, leftType, left,
                                                                                  rightType, right, functors));
    }
    AutoPtr<SqlTypeMetadata> leftTarget = OperandTarget(*m_materializer, result, leftType, isDateTimeOrInterval);
    AutoPtr<SqlTypeMetadata> rightTarget = OperandTarget(*m_materializer, result, rightType, isDateTimeOrInterval);
    ConvertArithmeticOperand(*m_materializer, leftNode, *leftTarget, left);
    ConvertArithmeticOperand(*m_materializer, rightNode, *rightTarget, right);
    return SharedPtr<ETValueExpr>(ETArithmeticExprFactory::MakeNewBinaryExpr(in_exprType, result, *leftTarget, left,
                                                                              *rightTarget, right, functors));
}

SharedPtr<ETValueExpr> ETArithmeticExprMaterializer::Materialize(AENegate* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    SENestingGuard depth(ARITHMETIC_STACK_RESERVE, t_arithmeticDepth);
    SharedPtr<ETValueExpr> operand = m_materializer->MaterializeValueExpr(in_node->GetOperand());
    const SqlTypeMetadata& type = *in_node->GetMetadata();
    ConvertArithmeticOperand(*m_materializer, in_node->GetOperand(), type, operand);
    TALVO_ASSERT(m_materializer->GetFunctorFactory());
    return SharedPtr<ETValueExpr>(
        ETArithmeticExprFactory::MakeNewUnaryExpr(type, operand, *m_materializer->GetFunctorFactory()));
}
}
}
