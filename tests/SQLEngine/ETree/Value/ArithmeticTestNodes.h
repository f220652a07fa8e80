/*
 * Builds one binary arithmetic node over scripted operands, with the same C++ type for both
 * operands and the result. MakeArithmetic maps the operator to a functor class, and the single
 * metadata object describes both operands, so T has to be the C++ type that in_type stores, as
 * long long is for BIGINT.
 */
#pragma once
// The binary arithmetic node of an operator over one numeric type, for the arithmetic tests.

#include "../ScriptedOperands.h"

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETAddFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETDivideFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETMultiplyFunctorT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETSubtractFunctorT.h"
#include "SQLEngine/ETree/Value/ETArithmeticExprT.h"

namespace ScriptedOperands
{
    template <typename T>
    inline Support::SharedPtr<ETValueExpr> MakeArithmetic(SEArithmeticExprType in_op, const Support::SqlTypeMetadata& in_type,
                                                   SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right)
    {
        switch (in_op)
        {
            case SE_ARITH_ADDITION:
                return SharedPtr<ETValueExpr>(
                    new ETBinaryArithmeticExprT<ETAddFunctorT<T, T, T>>(in_op, in_type, in_left, in_type, in_right));
            case SE_ARITH_SUBTRACTION:
                return SharedPtr<ETValueExpr>(
                    new ETBinaryArithmeticExprT<ETSubtractFunctorT<T, T, T>>(in_op, in_type, in_left, in_type, in_right));
            case SE_ARITH_MULTIPLICATION:
                return SharedPtr<ETValueExpr>(
                    new ETBinaryArithmeticExprT<ETMultiplyFunctorT<T, T, T>>(in_op, in_type, in_left, in_type, in_right));
            // Every operator other than the three above gets the divide functor, while in_op still
            // goes to the node unchanged, so callers should pass only the four binary operators.
            default:
                return SharedPtr<ETValueExpr>(
                    new ETBinaryArithmeticExprT<ETDivideFunctorT<T, T, T>>(in_op, in_type, in_left, in_type, in_right));
        }
    }

}
