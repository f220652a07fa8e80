/*
 * Plugs >= into ETComparisonFunctorT, which passes both values to Holds.
 */
#pragma once
// Left >= right; false when a floating value is NaN.

#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETComparisonFunctorT.h"

namespace Talvo
{
namespace SQLEngine
{
    struct ETGERelation
    {
        static constexpr const char* NAME = "ETGEFunctorT";

        template <typename T>
        static bool Holds(const T& in_left, const T& in_right)
        {
            // Two NaNs give false here, although ETEQRelation holds for them.
            return in_left >= in_right;
        }
    };

    template <typename T>
    using ETGEFunctorT = ETComparisonFunctorT<T, ETGERelation>;
}
}
