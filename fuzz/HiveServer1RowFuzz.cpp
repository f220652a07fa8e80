// Splits arbitrary bytes as a HiveServer1 row (TAB cells, or a system-environment "key=value"
// row) and reads every cell through the HiveServer1 retriever of a column type chosen by the
// input. Beyond crashes and sanitizer reports it checks that every cell lies inside the row or
// is the text NULL, that the cells and their separators rebuild the start of the row, that a
// TAB row with more fields than columns is refused, and that text read in pieces gives the cell
// back.

#include "Fenro/HiveClient/FenroDataRetriever.h"
#include "Fenro/HiveClient/FenroThriftHiveClientHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Talvo::Fenro;
using namespace Talvo::Support;

namespace
{
    void Check(bool in_ok, const char* in_what)
    {
        if (!in_ok)
        {
            std::fprintf(stderr, "HiveServer1 row invariant broken: %s\n", in_what);
            std::abort();
        }
    }

    struct ColumnType
    {
        talvo_int16 m_sqlType;
        bool m_isUnsigned;
    };

    const ColumnType COLUMN_TYPES[] = {
        { SQL_VARCHAR, false }, { SQL_BIT, false },     { SQL_TINYINT, false },   { SQL_TINYINT, true },
        { SQL_SMALLINT, false }, { SQL_INTEGER, false }, { SQL_INTEGER, true },    { SQL_BIGINT, false },
        { SQL_BIGINT, true },   { SQL_REAL, false },    { SQL_DOUBLE, false },    { SQL_DECIMAL, false },
        { SQL_TYPE_DATE, false }, { SQL_TYPE_TIMESTAMP, false }, { SQL_INTERVAL_YEAR_TO_MONTH, false },
        { SQL_INTERVAL_DAY_TO_SECOND, false }, { SQL_VARBINARY, false },
    };
    const size_t COLUMN_TYPE_COUNT = sizeof(COLUMN_TYPES) / sizeof(COLUMN_TYPES[0]);

    struct Types
    {
        Types() : m_metadataFactory(&m_utilities, ENC_UTF8, ENC_UTF16_LE) {}

        SqlDataTypeUtilities m_utilities;
        SqlTypeMetadataFactory m_metadataFactory;
        SqlDataFactory m_dataFactory;
    };

    bool IsInside(const std::pair<const char*, size_t>& in_cell, const std::string& in_row)
    {
        return (in_cell.first >= in_row.data()) && (in_cell.first + in_cell.second <= in_row.data() + in_row.size());
    }

    bool IsNullText(const std::pair<const char*, size_t>& in_cell)
    {
        return (4 == in_cell.second) && (0 == std::memcmp(in_cell.first, "NULL", 4));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    if ((0 == in_size) || (in_size > 4096))
    {
        return 0;
    }
    static Types types;
    // First byte: the column count (1 to 8), the separator, and the first column's type.
    const std::uint8_t control = in_data[0];
    const size_t columns = 1 + (control & 0x07);
    const char separator = (0 != (control & 0x08)) ? '=' : '\t';
    const std::string row(reinterpret_cast<const char*>(in_data) + 1, in_size - 1);

    FenroResultSetCurrentRowContext context;
    context.m_hs1Cells.resize(columns);
    const bool isSplit = HS1Helpers::SplitRow(row, separator, context.m_hs1Cells);
    Check(columns == context.m_hs1Cells.size(), "one cell per column");
    const size_t tabs = static_cast<size_t>(std::count(row.begin(), row.end(), '\t'));
    Check(isSplit == (('=' == separator) || (tabs < columns)), "a TAB row is refused exactly when it has more fields");
    if (!isSplit)
    {
        return 0;
    }

    // The cells taken from the row are a run from its start, each closed by the separator but
    // the last, which ends at a separator or at the row's end; the others are the text NULL.
    size_t position = 0;
    bool isInRow = true;
    for (size_t i = 0; i < columns; ++i)
    {
        const std::pair<const char*, size_t>& cell = context.m_hs1Cells[i];
        if (!isInRow || !IsInside(cell, row) || (cell.first != row.data() + position))
        {
            Check(IsNullText(cell) && !IsInside(cell, row), "a cell outside the row is the text NULL");
            isInRow = false;
            continue;
        }
        position += cell.second;
        if (position == row.size())
        {
            isInRow = false;
            continue;
        }
        Check(separator == row[position], "a cell taken from the row ends at a separator");
        ++position;
        if ('=' == separator)
        {
            Check(0 == i, "only a key is closed by its \"=\"");
        }
    }

    for (size_t i = 0; i < columns; ++i)
    {
        const ColumnType& type = COLUMN_TYPES[((control >> 4) + i) % COLUMN_TYPE_COUNT];
        AutoPtr<SqlTypeMetadata> metadata = types.m_metadataFactory.CreateNewSqlTypeMetadata(type.m_sqlType,
                                                                                            type.m_isUnsigned);
        if (SQL_DECIMAL == type.m_sqlType)
        {
            metadata->SetPrecision(38);
            metadata->SetScale(static_cast<talvo_int16>(control % 8));
        }
        try
        {
            AutoPtr<IFenroDataRetriever> retriever =
                FenroCreateHS1DataRetriever(metadata.Get(), nullptr, &context, static_cast<talvo_uint16>(i));
            AutoPtr<SqlData> data = types.m_dataFactory.CreateNewSqlData(*metadata);
            if ((SQL_VARCHAR != type.m_sqlType) && (SQL_VARBINARY != type.m_sqlType))
            {
                data->SetNull(false);
                Check(!retriever->RetrieveData(*data, 0, 0, -1), "a fixed-size value comes whole");
                Check(data->IsNull() == IsNullText(context.m_hs1Cells[i]), "NULL exactly for the text NULL");
                continue;
            }
            // Text in pieces of three bytes gives the cell back.
            std::string text;
            long offset = 0;
            bool hasMore = true;
            while (hasMore)
            {
                data->SetNull(false);
                hasMore = retriever->RetrieveData(*data, 0, offset, 3);
                if (data->IsNull())
                {
                    Check(!hasMore && IsNullText(context.m_hs1Cells[i]), "NULL exactly for the text NULL");
                    text = "NULL";
                    break;
                }
                Check(data->GetLength() <= 3, "a piece is at most the size asked");
                text.append(static_cast<const char*>(data->GetBuffer()), data->GetLength());
                offset += 3;
            }
            const std::pair<const char*, size_t>& cell = context.m_hs1Cells[i];
            Check(text == std::string(cell.first, cell.second), "text read in pieces is the cell");
        }
        catch (const ErrorException&)
        {
            // Text the column's type cannot take.
        }
    }
    return 0;
}
