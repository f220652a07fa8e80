#include "SQLEngine/ETree/Value/ETArithmeticExprFactory.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Core/SEUtils.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETAddCharFunctor.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETAddFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETDivideFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETMultiplyFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETNegateFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETSubtractFunctorT.h"
#include "SQLEngine/ETree/Value/ETArithmeticExprT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    using Support::SharedPtr;
    using Support::SqlTypeMetadata;

    // The operands of one operation, as the factory received them.
    struct ArithOperands
    {
        SEArithmeticExprType m_exprType;
        const SqlTypeMetadata& m_lMetadata;
        SharedPtr<ETValueExpr>& m_lExpr;
        const SqlTypeMetadata* m_rMetadata;
        SharedPtr<ETValueExpr>& m_rExpr;
    };

    [[noreturn]] void ThrowArithOperandTypes(const ArithOperands& in_operands)
    {
        TALVO_THROW(SESqlErrorException(
            SESqlError(SE_ERR_INVALID_BINARY_ARITH_TYPE),
            {in_operands.m_lMetadata.GetTypeName(), in_operands.m_rMetadata->GetTypeName(),
             SEGetStringForArithmeticFn(in_operands.m_exprType)}));
    }

    [[noreturn]] void ThrowNoArithNegation(talvo_int16 in_sqlType)
    {
        TALVO_THROW(SESqlErrorException(
            SESqlError(SE_ERR_INVALID_ARITH_TYPE),
            {Support::SqlDataTypeUtilitiesSingleton::GetInstance()->GetStringForSqlType(in_sqlType),
             SEGetStringForArithmeticFn(SE_ARITH_NEGATION)}));
    }

    template <typename NodeT>
    ETValueExpr* BinaryArithNode(const ArithOperands& in_operands)
    {
        return new NodeT(in_operands.m_exprType, in_operands.m_lMetadata, in_operands.m_lExpr, *in_operands.m_rMetadata,
                         in_operands.m_rExpr);
    }

    // The five operators over one value type T.
    template <typename T>
    ETValueExpr* NumericArithNode(const ArithOperands& in_operands)
    {
        switch (in_operands.m_exprType)
        {
            case SE_ARITH_ADDITION: return BinaryArithNode<ETBinaryArithmeticExprT<ETAddFunctorT<T, T, T>>>(in_operands);
            case SE_ARITH_SUBTRACTION:
                return BinaryArithNode<ETBinaryArithmeticExprT<ETSubtractFunctorT<T, T, T>>>(in_operands);
            case SE_ARITH_MULTIPLICATION:
                return BinaryArithNode<ETBinaryArithmeticExprT<ETMultiplyFunctorT<T, T, T>>>(in_operands);
            case SE_ARITH_DIVISION: return BinaryArithNode<ETBinaryArithmeticExprT<ETDivideFunctorT<T, T, T>>>(in_operands);
            case SE_ARITH_NEGATION:
                if constexpr (std::is_unsigned<T>::value)
                {
                    break;
                }
                else
                {
                    return new ETUnaryArithmeticExprT<ETNegateFunctorT<T>>(in_operands.m_lMetadata, in_operands.m_lExpr);
                }
        }
        SE_THROW_INVALID_ARG();
    }

    // An integer type: the result's sign picks the signed or the unsigned form.
    template <typename SignedT>
    ETValueExpr* IntegerArithNode(const ArithOperands& in_operands, const SqlTypeMetadata& in_resultMetadata)
    {
        typedef typename std::make_unsigned<SignedT>::type UnsignedT;
        return in_resultMetadata.IsUnsigned() ? NumericArithNode<UnsignedT>(in_operands) : NumericArithNode<SignedT>(in_operands);
    }

    // Only + applies to text: the concatenation.
    template <typename FunctorT>
    ETValueExpr* CharacterArithNode(const ArithOperands& in_operands)
    {
        if (SE_ARITH_NEGATION == in_operands.m_exprType)
        {
            ThrowNoArithNegation(in_operands.m_lMetadata.GetSqlType());
        }
        if (SE_ARITH_ADDITION != in_operands.m_exprType)
        {
            ThrowArithOperandTypes(in_operands);
        }
        return BinaryArithNode<ETBinaryArithmeticExprT<FunctorT>>(in_operands);
    }

    ETValueExpr* MakeNewArithExpr(const ArithOperands& in_operands, const SqlTypeMetadata& in_resultMetadata)
    {
        TALVO_ASSERT((SE_ARITH_NEGATION == in_operands.m_exprType) || in_operands.m_rMetadata);
        if (ETArithmeticExprFactory::IsDateTimeOrInterval(in_resultMetadata) ||
            ETArithmeticExprFactory::IsDateTimeOrInterval(in_operands.m_lMetadata) ||
            ((nullptr != in_operands.m_rMetadata) && ETArithmeticExprFactory::IsDateTimeOrInterval(*in_operands.m_rMetadata)))
        {
            SE_THROW_INVALID_OPR("ETArithmeticExprFactory::MakeNewExpr");
        }
        const talvo_int16 key = in_operands.m_lMetadata.GetSqlType();
        switch (key)
        {
            case SQL_CHAR:
            case SQL_VARCHAR:
            case SQL_LONGVARCHAR: return CharacterArithNode<ETAddCharFunctor>(in_operands);
            case SQL_WCHAR:
            case SQL_WVARCHAR:
            case SQL_WLONGVARCHAR: return CharacterArithNode<ETAddWCharFunctor>(in_operands);
            case SQL_BIT:
            case SQL_BINARY:
            case SQL_VARBINARY:
            case SQL_LONGVARBINARY:
                if (SE_ARITH_NEGATION == in_operands.m_exprType)
                {
                    ThrowNoArithNegation(key);
                }
                ThrowArithOperandTypes(in_operands);
            case SQL_NUMERIC:
            case SQL_DECIMAL: return NumericArithNode<Support::TDWExactNumericType>(in_operands);
            case SQL_TINYINT: return IntegerArithNode<signed char>(in_operands, in_resultMetadata);
            case SQL_SMALLINT: return IntegerArithNode<short>(in_operands, in_resultMetadata);
            case SQL_INTEGER: return IntegerArithNode<int>(in_operands, in_resultMetadata);
            case SQL_BIGINT: return IntegerArithNode<long long>(in_operands, in_resultMetadata);
            case SQL_REAL: return NumericArithNode<float>(in_operands);
            case SQL_FLOAT:
            case SQL_DOUBLE: return NumericArithNode<double>(in_operands);
            default: SEThrowInvalidSqlType(key, __FILE__, __LINE__);
        }
    }
}

ETValueExpr* ETArithmeticExprFactory::MakeNewBinaryExpr(SEArithmeticExprType in_exprType,
                                                        const SqlTypeMetadata& in_resultMetadata,
                                                        const SqlTypeMetadata& in_lMetadata, SharedPtr<ETValueExpr> in_lExpr,
                                                        const SqlTypeMetadata& in_rMetadata, SharedPtr<ETValueExpr> in_rExpr,
                                                        IFunctorFactory& in_functorFactory)
{
    if (in_lExpr.IsNull() || in_rExpr.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // A data store's own arithmetic comes before every rule, refusals included.
    Support::AutoPtr<DSIExtBinaryValueFunctor> functor =
        in_functorFactory.CreateBinaryArithmeticFunctor(in_exprType, in_resultMetadata);
    if (!functor.IsNull())
    {
        return new ETBinaryArithmeticExpr(in_exprType, in_lMetadata, in_lExpr, in_rMetadata, in_rExpr, std::move(functor));
    }
    return MakeNewArithExpr(ArithOperands{in_exprType, in_lMetadata, in_lExpr, &in_rMetadata, in_rExpr}, in_resultMetadata);
}

ETValueExpr* ETArithmeticExprFactory::MakeNewUnaryExpr(const SqlTypeMetadata& in_metadata, SharedPtr<ETValueExpr> in_expr,
                                                       IFunctorFactory& in_functorFactory)
{
    if (in_expr.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    Support::AutoPtr<DSIExtUnaryValueFunctor> functor = in_functorFactory.CreateNegationFunctor(in_metadata);
    if (!functor.IsNull())
    {
        return new ETUnaryArithmeticExpr(in_metadata, in_expr, std::move(functor));
    }
    SharedPtr<ETValueExpr> noRight;
    return MakeNewArithExpr(ArithOperands{SE_ARITH_NEGATION, in_metadata, in_expr, nullptr, noRight}, in_metadata);
}

bool ETArithmeticExprFactory::IsDateTimeOrInterval(const SqlTypeMetadata& in_metadata)
{
    switch (in_metadata.GetSqlType())
    {
        case SQL_DATE:
        case SQL_TIME:
        case SQL_TIMESTAMP:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_TYPE_TIMESTAMP: return true;
        default: return in_metadata.IsIntervalType();
    }
}
}
}
