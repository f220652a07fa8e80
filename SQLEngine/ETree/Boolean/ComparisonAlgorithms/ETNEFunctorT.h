/*
 * Plugs <> into ETComparisonFunctorT, which passes both values to Holds.
 */
#pragma once
// Left <> right, the negation of =.

#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETComparisonFunctorT.h"

namespace Talvo
{
namespace SQLEngine
{
    struct ETNERelation
    {
        static constexpr const char* NAME = "ETNEFunctorT";

        template <typename T>
        static bool Holds(const T& in_left, const T& in_right)
        {
            // For two NaNs this is false, where the plain operator would give true.
            return ETComparisonNotEqual(in_left, in_right);
        }
    };

    template <typename T>
    using ETNEFunctorT = ETComparisonFunctorT<T, ETNERelation>;
}
}
