/*
 * Settles NaN before the ordinary comparison, because < is false both ways for NaN and on its own
 * would make NaN look equal to every number.
 */
#pragma once
// Floating-point cells in a total order: NaN after every number and equal to NaN.

#include "SQLEngine/TemporaryTable/ETCellComparatorT.h"

#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
    template <typename T>
    class ETFloatCellComparatorT : public ICellComparator
    {
    public:
        talvo_int32 Compare(const void* in_left, talvo_uint32, const void* in_right, talvo_uint32) const override
        {
            return ETCompareCells<T>(in_left, in_right, [](const T& in_leftValue, const T& in_rightValue) {
                // NaN against 1.0 gives 1, 1.0 against NaN gives -1, and NaN against NaN gives 0.
                if (std::isnan(in_leftValue))
                {
                    return std::isnan(in_rightValue) ? 0 : 1;
                }
                if (std::isnan(in_rightValue))
                {
                    return -1;
                }
                return ETCellComparatorT<T>::ByLessThan(in_leftValue, in_rightValue);
            });
        }
    };
}
}
