/*
 * Serves rows from memory through one cursor index, m_current, which reading, writing, appending
 * and deleting share. The index starts at -1, before the first row, so a Move or an AppendRow has
 * to come before a cell is read or written. Each cursor or DML call adds its line to m_calls in
 * the order received, which lets a test compare the whole sequence at once; RetrieveData leaves no
 * line. Tests may inspect or change the rows, the width and the default value directly between
 * calls.
 */
#pragma once
// A table of character columns for the DML statements' tests: it keeps its rows, records every
// DML call it receives as one line, and refuses a written value longer than its cell width.

#include "TextRowsRelation.h"

#include "DSI/Core/ResultTestDoubles.h"
#include "SQLEngine/DSIExt/TableResultSetDouble.h"

#include <sqlext.h>

#include <string>
#include <vector>

namespace ETreeTest
{
    class DmlTableDouble : public TalvoTest::TableResultSetDouble
    {
    public:
        DmlTableDouble(size_t in_columnCount, std::vector<TextRow> in_rows = {})
            : TableResultSetDouble(Describe(in_columnCount)), m_rows(std::move(in_rows))
        {
        }

        // Direction and offset are ignored: a call steps one row forward. The step past the last
        // row is logged too, so a full scan of two rows leaves three "Move" lines.
        bool Move(DSI::DSIDirection, talvo_int64) override
        {
            m_calls.push_back("Move");
            ++m_current;
            return m_current < static_cast<talvo_int64>(m_rows.size());
        }
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64, talvo_int64) override
        {
            // Both at() calls check their range, so a read before the first Move throws
            // std::out_of_range, the index -1 having turned into a huge size_t.
            const TextCell& cell = m_rows.at(static_cast<size_t>(m_current)).at(in_column);
            io_data->SetNull(!cell);
            if (cell)
            {
                io_data->SetLength(static_cast<talvo_uint32>(cell->size()));
                std::memcpy(io_data->GetBuffer(), cell->data(), cell->size());
            }
            return false;
        }
        void Reset() override
        {
            m_calls.push_back("Reset");
            m_current = -1;
        }
        void CloseCursor() override
        {
            m_calls.push_back("CloseCursor");
            m_current = -1;
        }
        void OnStartDMLBatch(DMLType in_type, talvo_int64 in_rows, const std::vector<talvo_uint16>& in_columns) override
        {
            std::string call = "Start " + std::to_string(in_type) + " " + std::to_string(in_rows);
            for (const talvo_uint16 column : in_columns)
            {
                call += " c" + std::to_string(column);
            }
            m_calls.push_back(call);
            m_batchColumns = in_columns;
        }
        /// A batch with columns hands out a result of its own.
        void OnFinishDMLBatch(Support::AutoPtr<DSI::IResult>& io_result) override
        {
            m_calls.push_back("Finish");
            // The columns remembered from the start of the batch decide this; a batch started
            // without columns leaves io_result untouched.
            if (!m_batchColumns.empty())
            {
                io_result.Attach(new TalvoTest::ScriptedResult(DSI::DSI_RESULT_SET));
            }
        }
        void AppendRow() override
        {
            m_calls.push_back("Append");
            // The new row has one NULL cell per described column and becomes the current row, so
            // the writes that follow fill it.
            m_rows.emplace_back(m_description.columns.size());
            m_current = static_cast<talvo_int64>(m_rows.size()) - 1;
        }
        void DeleteRow() override
        {
            m_calls.push_back("Delete");
            m_rows.erase(m_rows.begin() + m_current);
            // Stepping back makes the next Move land on the row that slid into the gap: deleting
            // row 1 of 3 leaves the index at 0, and Move then reaches the former row 2.
            --m_current;
        }
        void OnStartRowUpdate() override { m_calls.push_back("StartRow"); }
        void OnFinishRowUpdate() override { m_calls.push_back("FinishRow"); }
        bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_int64 in_offset, bool in_isDefault) override
        {
            TextCell& cell = m_rows.at(static_cast<size_t>(m_current)).at(in_column);
            if (in_isDefault)
            {
                m_calls.push_back("Write " + std::to_string(in_column) + " DEFAULT");
                cell = m_default;
                return false;
            }
            if (in_data->IsNull())
            {
                m_calls.push_back("Write " + std::to_string(in_column) + " NULL");
                cell.reset();
                return false;
            }
            const std::string piece(static_cast<const char*>(in_data->GetBuffer()), in_data->GetLength());
            m_calls.push_back("Write " + std::to_string(in_column) + " @" + std::to_string(in_offset) + " " + piece);
            // Offset 0 replaces the cell and a later offset appends to it: "ab" at 0, then "cd" at
            // 2, gives "abcd". The offset's value is logged but not used as a position.
            cell = ((0 == in_offset) || !cell) ? piece : *cell + piece;
            // True reports a value that is too long. The check covers the joined cell, so a later
            // piece can trip it, and the cell keeps the full text. Defaults and NULLs return
            // earlier and are not measured.
            return m_width < cell->size();
        }

        std::vector<TextRow> m_rows;
        std::vector<std::string> m_calls;
        size_t m_width = 100;
        TextCell m_default = TextCell("d");

    private:
        static TalvoTest::TableDescription Describe(size_t in_columnCount)
        {
            TalvoTest::TableDescription description{"", "", "t", {}};
            for (size_t column = 0; column < in_columnCount; ++column)
            {
                description.columns.push_back({"c" + std::to_string(column), SQL_VARCHAR});
            }
            return description;
        }

        talvo_int64 m_current = -1;
        std::vector<talvo_uint16> m_batchColumns;
    };
}
