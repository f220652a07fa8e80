#pragma once
// Rows of small integers (NULL where empty) for the join tests, a move listener, and the join by the SQL rules that
// every algorithm's output is checked against: a nested loop over both inputs.

#include "SQLEngine/Core/AEJoinType.h"
#include "SQLEngine/ETree/ETBoolean.h"
#include "SQLEngine/ETree/ETCacheInvalidationListener.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace JoinTest
{
    using namespace Talvo;
    using namespace Talvo::SQLEngine;

    typedef std::optional<int> Cell;
    typedef std::vector<Cell> Row;
    typedef std::vector<Row> Rows;

    /// The condition on a left and a right row.
    typedef std::function<ETBoolean(const Row&, const Row&)> RowPredicate;

    /// A listener that a test registers with a relation to see that its moves are told.
    class MoveListener : public ETCacheInvalidationListener
    {
    public:
        MoveListener() : ETCacheInvalidationListener(false) {}
    };

    /// The INTEGER value a request was answered with.
    inline Cell CellOf(const Support::DataRequest& in_request)
    {
        Support::SqlData* data = in_request.GetSqlData();
        return data->IsNull() ? Cell() : Cell(*static_cast<const talvo_int32*>(data->GetBuffer()));
    }

    /// Answers an INTEGER request with the cell.
    inline void SetCell(const Cell& in_cell, Support::DataRequest& io_request)
    {
        Support::SqlData* data = io_request.GetSqlData();
        data->SetNull(!in_cell);
        if (in_cell)
        {
            *static_cast<talvo_int32*>(data->GetBuffer()) = *in_cell;
        }
    }

    /// a = b, UNKNOWN when either is NULL.
    inline ETBoolean SqlEquals(const Cell& in_left, const Cell& in_right)
    {
        if (!in_left || !in_right)
        {
            return ET_UNKNOWN;
        }
        return (*in_left == *in_right) ? ET_TRUE : ET_FALSE;
    }

    /// a < b, UNKNOWN when either is NULL.
    inline ETBoolean SqlLess(const Cell& in_left, const Cell& in_right)
    {
        if (!in_left || !in_right)
        {
            return ET_UNKNOWN;
        }
        return (*in_left < *in_right) ? ET_TRUE : ET_FALSE;
    }

    /// Sorts rows as std::sort does (cells in order, NULL first, a row before its extensions), through
    /// byte keys that compare as the rows do: sorting the rows themselves was a quarter of the hash
    /// join suite's time in the unoptimised test build.
    inline void SortRows(Rows& io_rows)
    {
        std::vector<std::string> keys;
        keys.reserve(io_rows.size());
        for (const Row& row : io_rows)
        {
            std::string key;
            for (const Cell& cell : row)
            {
                // A NULL is 0 and four zero bytes, a value 1 and its bits big-endian, sign bit flipped.
                const uint32_t bits = cell ? (static_cast<uint32_t>(*cell) ^ 0x80000000u) : 0u;
                const char bytes[] = {char(cell ? 1 : 0), char(bits >> 24), char(bits >> 16), char(bits >> 8), char(bits)};
                key.append(bytes, sizeof(bytes));
            }
            keys.push_back(std::move(key));
        }
        // Unsigned bytes, as std::string compares them.
        std::sort(keys.begin(), keys.end());
        for (size_t r = 0; r < keys.size(); ++r)
        {
            const std::string& key = keys[r];
            Row row(key.size() / 5);
            for (size_t c = 0; c < row.size(); ++c)
            {
                const unsigned char* bytes = reinterpret_cast<const unsigned char*>(key.data()) + (5 * c);
                if (0 != bytes[0])
                {
                    const uint32_t bits = (uint32_t(bytes[1]) << 24) | (uint32_t(bytes[2]) << 16) |
                                          (uint32_t(bytes[3]) << 8) | uint32_t(bytes[4]);
                    row[c] = static_cast<int>(bits ^ 0x80000000u);
                }
            }
            io_rows[r] = std::move(row);
        }
    }

    /// The join's rows as a sorted multiset: each pair for which the predicate is TRUE, then for
    /// a preserved side each of its rows without such a pair, NULLs for the other side's columns.
    inline Rows NestedLoopJoin(AEJoinType in_type, const Rows& in_left, size_t in_leftWidth, const Rows& in_right,
                               size_t in_rightWidth, const RowPredicate& in_predicate)
    {
        Rows out;
        std::vector<bool> rightMatched(in_right.size(), false);
        const bool keepLeft = (AE_LEFT_OUTER_JOIN == in_type) || (AE_FULL_OUTER_JOIN == in_type);
        const bool keepRight = (AE_RIGHT_OUTER_JOIN == in_type) || (AE_FULL_OUTER_JOIN == in_type);
        for (const Row& left : in_left)
        {
            bool matched = false;
            for (size_t r = 0; r < in_right.size(); ++r)
            {
                if (ET_TRUE == in_predicate(left, in_right[r]))
                {
                    matched = true;
                    rightMatched[r] = true;
                    Row joined(left);
                    joined.insert(joined.end(), in_right[r].begin(), in_right[r].end());
                    out.push_back(joined);
                }
            }
            if (!matched && keepLeft)
            {
                Row joined(left);
                joined.resize(in_leftWidth + in_rightWidth);
                out.push_back(joined);
            }
        }
        for (size_t r = 0; keepRight && (r < in_right.size()); ++r)
        {
            if (!rightMatched[r])
            {
                Row joined(in_leftWidth);
                joined.insert(joined.end(), in_right[r].begin(), in_right[r].end());
                out.push_back(joined);
            }
        }
        SortRows(out);
        return out;
    }

    inline std::ostream& operator<<(std::ostream& io_out, const Row& in_row)
    {
        io_out << "(";
        for (size_t i = 0; i < in_row.size(); ++i)
        {
            io_out << (i ? ", " : "");
            if (in_row[i])
            {
                io_out << *in_row[i];
            }
            else
            {
                io_out << "NULL";
            }
        }
        return io_out << ")";
    }

    inline const char* JoinTypeName(AEJoinType in_type)
    {
        static const char* const names[] = {"INNER", "LEFT", "RIGHT", "FULL"};
        return names[in_type];
    }
}
