/*
 * Turns the rows of a metadata source into strings that a test can compare with literals. The
 * constructor makes one buffer per supported SQL type, Cell has the source fill the matching
 * buffer and renders it as text, and Rows moves the source forward and joins the cells of each row
 * with bars. The buffers are reused from cell to cell, so a value is copied into a string before
 * the next one is read.
 */
#pragma once
// Reads the rows of a type-info source, each cell in the buffer type the pipeline gives it.

#include "DSI/Client/MetadataSourceTestSupport.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include <sqlext.h>

#include <string>
#include <vector>

namespace TalvoTest
{
    /// Reads sources' cells into buffers of SMALLINT, INTEGER, BIT or WVARCHAR.
    class TypeInfoReader
    {
    public:
        explicit TypeInfoReader(Talvo::DSI::IConnection& in_connection)
        {
            // The order here fixes the indexes 0 to 3 that Cell works with, so both must change
            // together.
            for (talvo_int16 type : {SQL_SMALLINT, SQL_INTEGER, SQL_BIT, SQL_WVARCHAR})
            {
                m_types.push_back(in_connection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(type));
                // The length has to be set before the buffer is created from this metadata on the
                // next line.
                m_types.back()->SetLength(256);
                m_buffers.push_back(in_connection.GetSqlDataFactory().CreateNewSqlData(*m_types.back()));
            }
        }

        /// The cell as text ("<NULL>" for NULL), read into a buffer of in_sqlType.
        std::string Cell(Talvo::DSI::DSIMetadataSource& io_source, Talvo::DSI::DSIOutputMetadataColumnTag in_tag, talvo_int16 in_sqlType)
        {
            // A type that is none of the first three falls through to index 3, the WVARCHAR
            // buffer.
            const size_t index = (SQL_SMALLINT == in_sqlType) ? 0 : (SQL_INTEGER == in_sqlType) ? 1 : (SQL_BIT == in_sqlType) ? 2 : 3;
            Talvo::Support::SqlData& data = *m_buffers[index];
            io_source.GetMetadata(in_tag, &data, 0, Talvo::DSI::RETRIEVE_ALL_DATA);
            // NULL is tested first, since the bytes of a NULL cell need not hold a value.
            if (data.IsNull())
            {
                return "<NULL>";
            }
            switch (index)
            {
                case 0:
                {
                    talvo_int16 value = 0;
                    std::memcpy(&value, data.GetBuffer(), sizeof(value));
                    return std::to_string(value);
                }
                case 1:
                {
                    talvo_int32 value = 0;
                    std::memcpy(&value, data.GetBuffer(), sizeof(value));
                    return std::to_string(value);
                }
                case 2:
                    // The byte is promoted to int, so a set bit reads "1" and not a control
                    // character.
                    return std::to_string(*static_cast<const talvo_uint8*>(data.GetBuffer()));
                default:
                    return TextOf(data);
            }
        }

        /// Each row as "TYPE_NAME|DATA_TYPE|COLUMN_SIZE" followed by the extra cells asked for.
        std::vector<std::string> Rows(
            Talvo::DSI::DSIMetadataSource& io_source,
            const std::vector<std::pair<Talvo::DSI::DSIOutputMetadataColumnTag, talvo_int16>>& in_extra = {})
        {
            std::vector<std::string> rows;
            // Reading starts from where the source stands, so rows already passed are not given,
            // and a source at its end gives an empty list.
            while (io_source.Move(Talvo::DSI::DSI_DIR_NEXT, 0))
            {
                std::string row = Cell(io_source, Talvo::DSI::DSI_TYPE_NAME_COLUMN_TAG, SQL_WVARCHAR) + "|" +
                    Cell(io_source, Talvo::DSI::DSI_DATA_TYPE_COLUMN_TAG, SQL_SMALLINT) + "|" +
                    Cell(io_source, Talvo::DSI::DSI_COLUMN_SIZE_COLUMN_TAG, SQL_INTEGER);
                for (const auto& extra : in_extra)
                {
                    // Extra cells follow in the order asked for, a NULL one adding "|<NULL>".
                    row += "|" + Cell(io_source, extra.first, extra.second);
                }
                rows.push_back(row);
            }
            return rows;
        }

    private:
        // Declared before m_buffers and therefore destroyed after it, so the metadata outlives the
        // data created from it.
        std::vector<Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata>> m_types;
        std::vector<Talvo::Support::AutoPtr<Talvo::Support::SqlData>> m_buffers;
    };
}
