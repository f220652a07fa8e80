#pragma once
// Division.

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETArithFunctorBaseT.h"

namespace Talvo
{
namespace SQLEngine
{
    /// R is the result type, L and Rt the operands'; the integer form has all three alike.
    template <typename R, typename L, typename Rt>
    class ETDivideFunctorT : public ETIntegerFunctorT<R, ETIntegerDivide>
    {
        static_assert(std::is_same<R, L>::value && std::is_same<R, Rt>::value, "one integer type throughout");

    public:
        using ETIntegerFunctorT<R, ETIntegerDivide>::ETIntegerFunctorT;
    };
}
}
