#pragma once
// A relation of scripted character rows for the tests of operators that read a whole relation:
// each cell is NULL, DEFAULT or text handed out in pieces of a chosen size, the row count may be
// known or not, and a hook runs after each move.

#include "InertRelation.h"

#include "DSI/Client/IColumns.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ETreeTest
{
    /// A cell: text, or NULL when empty; DEFAULT_CELL stands for the DEFAULT of a VALUES row.
    typedef std::optional<std::string> TextCell;
    typedef std::vector<TextCell> TextRow;

    inline const TextCell& DefaultCell()
    {
        static const TextCell cell(std::string("\x01" "DEFAULT"));
        return cell;
    }

    class TextRowsRelation : public InertRelation
    {
    public:
        TextRowsRelation(DSI::IColumns& in_columns, std::vector<TextRow> in_rows)
            : m_columns(in_columns), m_rows(std::move(in_rows))
        {
        }

        ETNodeType GetNodeType() const override { return ET_NT_TABLE; }
        void Open(const Context&) override
        {
            ++m_opens;
            m_isOpen = true;
            m_current = static_cast<size_t>(-1);
        }
        void Close() override { m_isOpen = false; }
        bool IsOpen() override { return m_isOpen; }
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_columns.GetColumn(in_column); }
        DSI::IColumns* GetColumns() override { return &m_columns; }
        talvo_uint16 GetColumnCount() override { return m_columns.GetColumnCount(); }
        bool GetRowCount(talvo_uint64& out_count) override
        {
            out_count = m_rows.size();
            return m_knowsRowCount;
        }
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            ++m_retrieves;
            const TextCell& cell = m_rows.at(m_current).at(in_column);
            Support::SqlData* data = io_request.GetSqlData();
            if (cell == DefaultCell())
            {
                io_request.SetIsDefault(true);
                return false;
            }
            if (!cell)
            {
                data->SetNull(true);
                return false;
            }
            const size_t offset = static_cast<size_t>(io_request.GetOffset());
            const size_t length = std::min(m_pieceSize, cell->size() - offset);
            data->SetLength(static_cast<talvo_uint32>(length));
            std::memcpy(data->GetBuffer(), cell->data() + offset, length);
            return offset + length < cell->size();
        }

        size_t m_pieceSize = 1000;
        bool m_knowsRowCount = true;
        /// Runs after each move onto a row, with the row's number.
        std::function<void(size_t)> m_afterMove;
        int m_retrieves = 0;
        int m_opens = 0;

    protected:
        bool DoMove(const ETMoveRequest&) override
        {
            if (++m_current >= m_rows.size())
            {
                m_current = m_rows.size();
                return false;
            }
            if (m_afterMove)
            {
                m_afterMove(m_current);
            }
            return true;
        }

    private:
        DSI::IColumns& m_columns;
        std::vector<TextRow> m_rows;
        size_t m_current = static_cast<size_t>(-1);
        bool m_isOpen = false;
    };
}
