#pragma once
// Cells of a fixed-width type, ordered by the type's own less-than.

#include "SQLEngine/DSIExt/ICellComparator.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace Talvo
{
namespace SQLEngine
{
    /// Reads the value of a stored cell. Cells in row blocks are only 4-aligned, so plain types
    /// are copied out rather than read in place.
    template <typename T>
    class ETCellValue
    {
    public:
        explicit ETCellValue(const void* in_cell)
        {
            if constexpr (std::is_trivially_copyable_v<T>)
            {
                std::memcpy(m_copy, in_cell, sizeof(T));
                m_value = std::launder(reinterpret_cast<const T*>(m_copy));
            }
            else
            {
                m_value = static_cast<const T*>(in_cell);
            }
        }

        ETCellValue(const ETCellValue&) = delete;
        ETCellValue& operator=(const ETCellValue&) = delete;

        const T& Get() const { return *m_value; }

    private:
        alignas(T) unsigned char m_copy[sizeof(T)];
        const T* m_value;
    };

    /// Reads both cells (neither may be null) and hands their values to in_order.
    template <typename T, typename Order>
    talvo_int32 ETCompareCells(const void* in_left, const void* in_right, Order in_order)
    {
        TALVO_ASSERT(in_left);
        TALVO_ASSERT(in_right);
        const ETCellValue<T> left(in_left);
        const ETCellValue<T> right(in_right);
        return in_order(left.Get(), right.Get());
    }

    /// -1, 1 or 0 by T's less-than; the lengths are not read. For floating point NaN is then
    /// equal to every value.
    template <typename T>
    class ETCellComparatorT : public ICellComparator
    {
    public:
        talvo_int32 Compare(const void* in_left, talvo_uint32, const void* in_right, talvo_uint32) const override
        {
            return ETCompareCells<T>(in_left, in_right, &ByLessThan);
        }

        static talvo_int32 ByLessThan(const T& in_left, const T& in_right)
        {
            // Without a branch on the values: in a sort their order is a coin toss.
            return static_cast<talvo_int32>(in_right < in_left) - static_cast<talvo_int32>(in_left < in_right);
        }
    };
}
}
