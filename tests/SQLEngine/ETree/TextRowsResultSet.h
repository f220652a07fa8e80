/*
 * Serves rows held in memory through the result set interface, so that a test can drive a cursor
 * over them and then check the counters. One signed position ties the methods together: Move and
 * GotoBookmark set it, RetrieveData and GetBookmark read it, and Reset, CloseCursor and SetRows
 * put it back before the first row. After a Move it lies between -1 and the row count, and both
 * ends mean that there is no row. A caller has to be on a row before it reads a cell.
 */
#pragma once
// A data-engine table of scripted text rows: moves in every direction, cells handed out from
// their offset up to the size asked for, bookmarks of 8 bytes (the row number) or none, and
// counts of what it was asked to do.

#include "TextRowsRelation.h"

#include "SQLEngine/DSIExt/TableResultSetDouble.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ETreeTest
{
    class TextRowsResultSet : public TalvoTest::TableResultSetDouble
    {
    public:
        /// Character and binary columns get in_octetLength; every column's data is needed.
        TextRowsResultSet(const TalvoTest::TableDescription& in_description, std::vector<TextRow> in_rows,
                          talvo_uint64 in_octetLength = 1 << 20)
            : TableResultSetDouble(in_description), m_rows(std::move(in_rows))
        {
            // Changes the metadata of the select columns in place. The length is only declared:
            // RetrieveData does not compare a cell's size with it.
            DSI::IColumns& columns = *GetSelectColumns();
            for (talvo_uint16 c = 0; c < columns.GetColumnCount(); ++c)
            {
                Support::SqlTypeMetadata& type = *columns.GetColumn(c)->GetMetadata();
                if (type.IsCharacterOrBinaryType())
                {
                    type.SetCharacterLengthUnit(Support::CHARACTER_LENGTH_STORED_OCTETS);
                    type.SetBinaryLengthUnit(Support::BINARY_LENGTH_STORED_OCTETS);
                    type.SetOctetLength(in_octetLength);
                    type.SetColumnSize(in_octetLength);
                }
            }
            m_isNeeded.assign(columns.GetColumnCount(), true);
        }

        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override
        {
            // Counts moves that find no row as well.
            ++m_moves;
            const talvo_int64 size = static_cast<talvo_int64>(m_rows.size());
            switch (in_direction)
            {
                case DSI::DSI_DIR_FIRST: m_position = 0; break;
                case DSI::DSI_DIR_LAST: m_position = size - 1; break;
                case DSI::DSI_DIR_NEXT: ++m_position; break;
                case DSI::DSI_DIR_PRIOR: --m_position; break;
                case DSI::DSI_DIR_ABSOLUTE: m_position = in_offset; break;
                default: m_position += in_offset; break;
            }
            // Stops one step outside the rows at either end. With 3 rows, repeated NEXT moves stay
            // at 3, and a single PRIOR then returns to row 2. Without rows every direction ends at
            // -1 or 0, and HasRow is false for both.
            m_position = std::max<talvo_int64>(-1, std::min(size, m_position));
            return HasRow();
        }

        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override
        {
            ++m_retrieves;
            // Off a row, at() throws: position -1 becomes a huge index. DefaultCell gets no
            // special treatment here and would be handed out as plain text.
            const TextCell& cell = m_rows.at(static_cast<size_t>(m_position)).at(in_column);
            if (!cell)
            {
                io_data->SetNull(true);
                return false;
            }
            const size_t offset = static_cast<size_t>(in_offset);
            // Limiting the offset keeps the subtraction from wrapping when it lies past the end. A
            // 10-byte cell read 4 bytes at a time gives 4, 4 and 2 bytes at offsets 0, 4 and 8,
            // and returns true, true and false.
            const size_t rest = cell->size() - std::min(offset, cell->size());
            const size_t length = (in_maxSize < 0) ? rest : std::min(rest, static_cast<size_t>(in_maxSize));
            io_data->SetNull(false);
            io_data->SetLength(static_cast<talvo_uint32>(length));
            if (0 != length)
            {
                std::memcpy(io_data->GetBuffer(), cell->data() + offset, length);
            }
            return length < rest;
        }

        talvo_uint32 GetBookmarkSize() override { return m_bookmarkSize; }

        // Writes the whole position whatever m_bookmarkSize says, so the buffer needs room for 8
        // bytes.
        void GetBookmark(talvo_uint8* out_bookmark) override { std::memcpy(out_bookmark, &m_position, sizeof(m_position)); }

        bool GotoBookmark(const talvo_uint8* in_bookmark) override
        {
            ++m_gotos;
            // The position is taken over without limiting it. A bookmark of row 4 used after
            // SetRows left 3 rows returns false.
            std::memcpy(&m_position, in_bookmark, sizeof(m_position));
            return HasRow();
        }

        void Reset() override
        {
            ++m_resets;
            m_position = -1;
        }

        // Keeps the rows, so they can be read again; it differs from Reset only in the counter.
        void CloseCursor() override
        {
            ++m_closes;
            m_position = -1;
        }

        bool GetDataNeeded(talvo_uint16 in_column) override { return m_isNeeded.at(in_column); }

        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override { m_isNeeded.at(in_column) = in_isNeeded; }

        /// Other rows from now on, as a table changed between two readings.
        void SetRows(std::vector<TextRow> in_rows)
        {
            // The rewind keeps the old position from pointing into the new rows; the counters and
            // the needed flags stay as they are.
            m_rows = std::move(in_rows);
            m_position = -1;
        }

        /// 0: no bookmarks.
        talvo_uint32 m_bookmarkSize = 0;
        int m_moves = 0;
        int m_gotos = 0;
        int m_retrieves = 0;
        int m_resets = 0;
        int m_closes = 0;

    private:
        bool HasRow() const { return (0 <= m_position) && (m_position < static_cast<talvo_int64>(m_rows.size())); }

        std::vector<TextRow> m_rows;
        std::vector<bool> m_isNeeded;
        talvo_int64 m_position = -1;
    };
}
