/*
 * Settles NaN before the less-than comparison sees the values: less-than is false both ways for
 * NaN, which would make it equal to every number and leave a sort without a consistent order.
 */
#pragma once
// Floating-point cells in a total order: NaN after every number and equal to NaN.

#include "SQLEngine/ETree/Tables/ETCellComparatorT.h"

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
                const bool isLeftNan = std::isnan(in_leftValue);
                const bool isRightNan = std::isnan(in_rightValue);
                if (isLeftNan || isRightNan)
                {
                    // NaN against 5 gives 1 - 0 = 1, 5 against NaN gives -1, and two NaNs give 0.
                    return static_cast<talvo_int32>(isLeftNan) - static_cast<talvo_int32>(isRightNan);
                }
                return ETCellComparatorT<T>::ByLessThan(in_leftValue, in_rightValue);
            });
        }
    };
}
}
