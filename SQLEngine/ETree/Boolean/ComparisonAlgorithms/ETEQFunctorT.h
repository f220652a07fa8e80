/*
 * Plugs equality into ETComparisonFunctorT, which reads both values in place, passes them to Holds
 * and reports a null buffer under NAME.
 */
#pragma once
// Left = right; floating NaNs are equal to each other.

#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETComparisonFunctorT.h"

namespace Talvo
{
namespace SQLEngine
{
    struct ETEQRelation
    {
        static constexpr const char* NAME = "ETEQFunctorT";

        template <typename T>
        static bool Holds(const T& in_left, const T& in_right)
        {
            return ETComparisonEqual(in_left, in_right);
        }
    };

    template <typename T>
    using ETEQFunctorT = ETComparisonFunctorT<T, ETEQRelation>;
}
}
