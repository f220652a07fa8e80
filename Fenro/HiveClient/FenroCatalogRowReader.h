/*
 * Each read first picks the layout: if the row set has any columns they are used, otherwise its
 * rows are. Column and Cell do the bounds checks on the index for Text, Int and IsNull, and a
 * failed check ends in Missing, which throws. NULL is not an error in either layout, so a caller
 * that must tell NULL from a real value asks IsNull as well as Text.
 */
#pragma once
// Reads the cells of one row of a catalog result, column-based or row-based (internal to
// HiveClient).

#include "Fenro/HiveClient/FenroCatalogSupport.h"

#include <string>

namespace Talvo
{
namespace Fenro
{
namespace CatalogSupport
{
    /// One row of a catalog row set in either layout; a missing cell is an incomplete result.
    class FenroCatalogRowReader
    {
    public:
        FenroCatalogRowReader(const hs2::TRowSet& in_rowSet, size_t in_row) : m_rowSet(in_rowSet), m_row(in_row) {}

        // The result refers to the string inside the row set, so it is valid only while that row
        // set lives unchanged.
        const std::string& Text(unsigned in_column) const
        {
            if (!m_rowSet.columns.empty())
            {
                const hs2::TColumn& column = Column(in_column);
                if (!column.__isset.stringVal || (m_row >= column.stringVal.values.size()))
                {
                    Missing(in_column);
                }
                return column.stringVal.values[m_row];
            }
            return Cell(in_column).stringVal.value;
        }

        // Accepts 32, 16 or 64-bit integers, tried in that order. With none present, the column
        // layout throws, while a row cell gives 0.
        talvo_int32 Int(unsigned in_column) const
        {
            if (!m_rowSet.columns.empty())
            {
                const hs2::TColumn& column = Column(in_column);
                if (column.__isset.i32Val && (m_row < column.i32Val.values.size()))
                {
                    return column.i32Val.values[m_row];
                }
                if (column.__isset.i16Val && (m_row < column.i16Val.values.size()))
                {
                    return column.i16Val.values[m_row];
                }
                if (column.__isset.i64Val && (m_row < column.i64Val.values.size()))
                {
                    return static_cast<talvo_int32>(column.i64Val.values[m_row]);
                }
                Missing(in_column);
            }
            const hs2::TColumnValue& cell = Cell(in_column);
            return cell.__isset.i32Val   ? cell.i32Val.value
                   : cell.__isset.i16Val ? cell.i16Val.value
                   : cell.__isset.i64Val ? static_cast<talvo_int32>(cell.i64Val.value)
                                         : 0;
        }

        /// A NULL text cell: its bit in the column's nulls, or a row cell without a value.
        bool IsNull(unsigned in_column) const
        {
            if (!m_rowSet.columns.empty())
            {
                const std::string& nulls = Column(in_column).stringVal.nulls;
                // One bit per row, lowest bit first: row 10 is bit 2 of byte 1. A bitmap too short
                // to reach the row means not NULL, so trailing bytes may be absent.
                return ((m_row / 8) < nulls.size()) &&
                       (0 != ((static_cast<unsigned char>(nulls[m_row / 8]) >> (m_row % 8)) & 1));
            }
            return !Cell(in_column).stringVal.__isset.value;
        }

    private:
        const hs2::TColumn& Column(unsigned in_column) const
        {
            if (in_column >= m_rowSet.columns.size())
            {
                Missing(in_column);
            }
            return m_rowSet.columns[in_column];
        }

        const hs2::TColumnValue& Cell(unsigned in_column) const
        {
            if ((m_row >= m_rowSet.rows.size()) || (in_column >= m_rowSet.rows[m_row].colVals.size()))
            {
                Missing(in_column);
            }
            return m_rowSet.rows[m_row].colVals[in_column];
        }

        // Being noreturn lets the bounds checks above fall straight through to their indexing.
        [[noreturn]] static void Missing(unsigned in_column)
        {
            ThrowError(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR, L"FenroCatalogResultIncomplete",
                       { "no value in column " + std::to_string(in_column) });
        }

        // Held by reference: the row set must outlive the reader.
        const hs2::TRowSet& m_rowSet;
        size_t m_row;
    };
}
}
}
