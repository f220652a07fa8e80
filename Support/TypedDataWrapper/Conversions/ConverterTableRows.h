#pragma once
// The builder tables are written as lists of rows, one filled cell per line, ordered by source
// then target TDWType; these helpers check the order at compile time and store the rows.

#include "Support/TypedDataWrapper/TDWType.h"

#include <cstddef>
#include <iterator>

namespace Talvo
{
namespace Support
{
    template <typename Builder>
    struct ConverterTableRow
    {
        TDWType m_source;
        TDWType m_target;
        Builder m_builder;
    };

    /// True when every row is strictly after the one before it (so no cell is written twice).
    template <typename Rows>
    constexpr bool AreRowsInOrder(const Rows& in_rows)
    {
        const std::size_t count = std::end(in_rows) - std::begin(in_rows);
        for (std::size_t i = 1; i < count; ++i)
        {
            const bool after = (in_rows[i - 1].m_source < in_rows[i].m_source) ||
                ((in_rows[i - 1].m_source == in_rows[i].m_source) && (in_rows[i - 1].m_target < in_rows[i].m_target));
            if (!after)
            {
                return false;
            }
        }
        return true;
    }

    template <typename Rows, typename Table>
    void StoreRows(const Rows& in_rows, Table& io_table)
    {
        for (const auto& row : in_rows)
        {
            io_table[row.m_source][row.m_target] = row.m_builder;
        }
    }
}
}
