#pragma once
// Division.

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETIntervalFunctorsT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETNumericFunctorsT.h"

namespace Talvo
{
namespace SQLEngine
{
    /// R is the result type, L and Rt the operands'; the numeric forms have all three alike.
    template <typename R, typename L, typename Rt>
    class ETDivideFunctorT : public ETNumericFunctorForm<R, L, Rt, ETDivideOperation>::Type
    {
    public:
        ETDivideFunctorT(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData)
            : ETNumericFunctorForm<R, L, Rt, ETDivideOperation>::Type(in_leftData, in_rightData)
        {
        }
    };
}
}
