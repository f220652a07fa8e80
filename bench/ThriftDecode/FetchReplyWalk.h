#pragma once
// Walks every cell of a columnar fetch reply the way a column reader does: the present
// alternative of each column, each value with its bit of the null bitmap. Works on the message
// classes of either generated variant.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ThriftDecodeBench
{
    inline bool IsNull(const std::string& in_nulls, size_t in_row)
    {
        const size_t byte = in_row >> 3;
        return byte < in_nulls.size() && ((static_cast<unsigned char>(in_nulls[byte]) >> (in_row & 7)) & 1);
    }

    template <typename ColumnT>
    uint64_t WalkNumbers(const ColumnT& in_column)
    {
        uint64_t sum = 0;
        for (size_t row = 0; row < in_column.values.size(); ++row)
        {
            if (!IsNull(in_column.nulls, row))
            {
                sum += static_cast<uint64_t>(in_column.values[row]);
            }
        }
        return sum;
    }

    template <typename ColumnT>
    uint64_t WalkStrings(const ColumnT& in_column)
    {
        uint64_t sum = 0;
        for (size_t row = 0; row < in_column.values.size(); ++row)
        {
            if (!IsNull(in_column.nulls, row))
            {
                sum += in_column.values[row].size() + static_cast<unsigned char>(in_column.values[row][0]);
            }
        }
        return sum;
    }

    /// A checksum over every non-NULL cell, so the walk cannot be optimised away.
    template <typename ReplyT>
    uint64_t WalkCells(const ReplyT& in_reply)
    {
        uint64_t sum = 0;
        for (const auto& column : in_reply.results.columns)
        {
            if (column.__isset.i32Val)
            {
                sum += WalkNumbers(column.i32Val);
            }
            else if (column.__isset.i64Val)
            {
                sum += WalkNumbers(column.i64Val);
            }
            else if (column.__isset.doubleVal)
            {
                sum += WalkNumbers(column.doubleVal);
            }
            else if (column.__isset.stringVal)
            {
                sum += WalkStrings(column.stringVal);
            }
        }
        return sum;
    }
}
