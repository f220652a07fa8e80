/*
 * Serves a fixed vector of text rows through the relation interface: a move computes a target row
 * number, and RetrieveData copies one cell of that row into the caller's request. The cursor m_row
 * is the state they share: Open and Reset put it before the first row, DoMove sets it otherwise,
 * and a read needs a successful move before it. Public members log the moves, the columns read,
 * the contexts and the resets, for a test to look at once the operator above has run. ReadRow and
 * ReadRows are the consuming side and turn cells or remaining rows into one string to compare with
 * a literal.
 */
#pragma once
// A relation of text rows that moves in every direction, hands each cell out within the
// request's maximum size, and records the directions it was moved in: the operand of the sort,
// DISTINCT and TOP tests.

#include "Tables/SortTableFixture.h"

#include <string>
#include <vector>

namespace SortTableTest
{
class ScrollingRows : public InertRelation
{
public:
    ScrollingRows(DSI::IColumns& in_columns, std::vector<TextRow> in_rows) : m_rows(std::move(in_rows)), m_columns(in_columns)
    {
    }

    ETNodeType GetNodeType() const override { return ET_NT_TABLE; }
    void Open(const Context& in_context) override
    {
        m_contexts.push_back(in_context);
        m_isOpen = true;
        m_row = BEFORE_FIRST;
    }
    void Close() override { m_isOpen = false; }
    bool IsOpen() override { return m_isOpen; }
    void Reset() override
    {
        ++m_resets;
        m_row = BEFORE_FIRST;
    }
    DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_columns.GetColumn(in_column); }
    DSI::IColumns* GetColumns() override { return &m_columns; }
    talvo_uint16 GetColumnCount() override { return m_columns.GetColumnCount(); }
    bool GetRowCount(talvo_uint64& out_count) override
    {
        // The count is written even while m_knowsRowCount is false; only the return value tells
        // the caller whether to rely on it.
        out_count = m_rows.size();
        return m_knowsRowCount;
    }
    bool IsOffsetSupported() override { return true; }
    bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
    {
        m_retrieved.push_back(in_column);
        // at() throws std::out_of_range while the cursor stands before the first or after the last
        // row, since -1 becomes a huge size_t, so a read without a successful move cannot pass
        // unnoticed.
        const TextCell& cell = m_rows.at(static_cast<size_t>(m_row)).at(in_column);
        Support::SqlData* data = io_request.GetSqlData();
        if (!cell)
        {
            data->SetNull(true);
            return false;
        }
        // Offset and maximum size count bytes. A cell of 10 bytes read with a maximum of 4 gives
        // bytes 4 to 7 at offset 4 and returns true for more; at offset 8 it gives the last 2 and
        // returns false.
        const size_t offset = static_cast<size_t>(io_request.GetOffset());
        size_t length = cell->size() - offset;
        const bool isCut = (0 <= io_request.GetMaxSize()) && (length > static_cast<size_t>(io_request.GetMaxSize()));
        if (isCut)
        {
            length = static_cast<size_t>(io_request.GetMaxSize());
        }
        data->SetLength(static_cast<talvo_uint32>(length));
        std::memcpy(data->GetBuffer(), cell->data() + offset, length);
        return isCut;
    }

    /// The directions of every move: F(irst) L(ast) N(ext) P(rior) A(bsolute) R(elative).
    std::string m_moves;
    /// Column numbers in the order they were read.
    std::vector<talvo_uint16> m_retrieved;
    std::vector<Context> m_contexts;
    std::vector<TextRow> m_rows;
    bool m_knowsRowCount = true;
    int m_resets = 0;

protected:
    bool DoMove(const ETMoveRequest& in_request) override
    {
        const talvo_int64 count = static_cast<talvo_int64>(m_rows.size());
        talvo_int64 target = m_row;
        switch (in_request.GetDirection())
        {
            case DSI::DSI_DIR_FIRST: m_moves += 'F'; target = 0; break;
            case DSI::DSI_DIR_LAST: m_moves += 'L'; target = count - 1; break;
            case DSI::DSI_DIR_NEXT: m_moves += 'N'; target = m_row + 1; break;
            case DSI::DSI_DIR_PRIOR: m_moves += 'P'; target = m_row - 1; break;
            case DSI::DSI_DIR_ABSOLUTE: m_moves += 'A'; target = in_request.GetOffset() - 1; break;
            case DSI::DSI_DIR_RELATIVE: m_moves += 'R'; target = m_row + in_request.GetOffset(); break;
            default: throw std::logic_error("no such direction");
        }
        // However far outside the target lies, the cursor stops right beside the rows: with 3
        // rows, a relative move of 5 from row 1 leaves m_row at 3, and PRIOR then reaches row 2.
        if ((target < 0) || (target >= count))
        {
            m_row = (target < 0) ? BEFORE_FIRST : count;
            return false;
        }
        m_row = target;
        return true;
    }

private:
    static constexpr talvo_int64 BEFORE_FIRST = -1;

    DSI::IColumns& m_columns;
    talvo_int64 m_row = BEFORE_FIRST;
    bool m_isOpen = false;
};

/// Reads the cells of in_columns of the current row, '/' apart, "N" for NULL.
inline std::string ReadRow(ETRelationalExpr& io_relation, const std::vector<talvo_uint16>& in_columns)
{
    std::string row;
    for (talvo_uint16 column : in_columns)
    {
        Support::DataRequest request(*io_relation.GetColumn(column)->GetMetadata(), true);
        // ScrollingRows sets the flag for a NULL cell but does not clear it for others.
        request.GetSqlData()->SetNull(false);
        request.SetMaxSize(-1);
        io_relation.RetrieveData(column, request);
        Support::SqlData* data = request.GetSqlData();
        row += (row.empty() ? "" : "/") +
            (data->IsNull() ? std::string("N") : std::string(static_cast<const char*>(data->GetBuffer()), data->GetLength()));
    }
    return row;
}

/// Every row from the current position on by NEXT, ',' apart.
inline std::string ReadRows(ETRelationalExpr& io_relation, const std::vector<talvo_uint16>& in_columns)
{
    std::string rows;
    while (io_relation.Move(ETMoveRequest(DSI::DSI_DIR_NEXT, 0)))
    {
        rows += (rows.empty() ? "" : ",") + ReadRow(io_relation, in_columns);
    }
    return rows;
}
}
