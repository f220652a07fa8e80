#pragma once
// Addition.

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETDateFunctorsT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETIntervalFunctorsT.h"

namespace Talvo
{
namespace SQLEngine
{
    /// R is the result type, L and Rt the operands'; the numeric forms have all three alike.
    template <typename R, typename L, typename Rt>
    class ETAddFunctorT : public ETNumericFunctorForm<R, L, Rt, ETAddOperation>::Type
    {
    public:
        ETAddFunctorT(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData)
            : ETNumericFunctorForm<R, L, Rt, ETAddOperation>::Type(in_leftData, in_rightData)
        {
        }
    };
}
}
