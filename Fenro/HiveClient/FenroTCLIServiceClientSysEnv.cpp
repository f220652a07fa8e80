// Rows of the system environment table, kept in a row-set buffer the driver fills itself.

#include "Fenro/HiveClient/FenroTCLIServiceClient.h"

#include "Fenro/HiveClient/FenroCatalogSupport.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Logging/LogHelpers.h"

namespace Talvo
{
namespace Fenro
{
namespace
{
    using CatalogSupport::LOG_CLASS;
    using CatalogSupport::LOG_NAMESPACE;

    // Two marks are involved: __set_value marks the inner text as present, while the outer flag
    // that selects stringVal has to be raised by hand.
    hs2::TColumnValue TextCell(const std::string& in_text)
    {
        hs2::TColumnValue cell;
        cell.__isset.stringVal = true;
        cell.stringVal.__set_value(in_text);
        return cell;
    }

    // Makes column in_index a text column of at least in_rows values, adding empty columns and
    // empty texts as needed.
    void PadTextColumn(hs2::TRowSet& io_rowSet, size_t in_index, talvo_uint64 in_rows)
    {
        // Growing the vector may move its elements, so the reference to the column is taken only
        // after this loop.
        while (io_rowSet.columns.size() <= in_index)
        {
            io_rowSet.columns.emplace_back();
        }
        hs2::TColumn& column = io_rowSet.columns[in_index];
        // Only ever lengthens the column: values already stored are kept, and a longer column is
        // not cut.
        if (column.stringVal.values.size() < in_rows)
        {
            column.stringVal.values.resize(static_cast<size_t>(in_rows));
        }
        column.__isset.stringVal = true;
    }
}

// Appends one key and value in the layout the connection uses, columnar or row-based. With one
// column the pair is joined, so key A and value 1 become "A=1"; otherwise they fill two columns of
// the same row.
void FenroTCLIServiceClient::AddSysEnvTableRowTorBuffer(const std::string& in_key, const std::string& in_value,
                                                        FenroRowSetBuffer& io_buffer)
{
    hs2::TRowSet& rowSet = io_buffer.m_fetchResultsResp.results;
    const bool isOneColumn = m_settings->m_systemTableRequresRowParsing;
    // The table reads as many rows as the buffer counts.
    ++io_buffer.m_numRows;
    if (m_isColumnar)
    {
        if (rowSet.columns.empty())
        {
            rowSet.columns.emplace_back();
        }
        // Sized for two columns even in the one-column form, because
        // PrepareSysEnvResultBufferForDataRetrieval adds the second column before the rows are
        // read.
        if (io_buffer.m_nullBitmapSizes.size() < 2)
        {
            io_buffer.m_nullBitmapSizes.resize(2, 0);
        }
        rowSet.columns[0].__isset.stringVal = true;
        if (isOneColumn)
        {
            rowSet.columns[0].stringVal.values.push_back(in_key + "=" + in_value);
            return;
        }
        rowSet.columns[0].stringVal.values.push_back(in_key);
        if (1 == rowSet.columns.size())
        {
            rowSet.columns.emplace_back();
        }
        rowSet.columns[1].__isset.stringVal = true;
        rowSet.columns[1].stringVal.values.push_back(in_value);
        return;
    }
    hs2::TRow row;
    row.colVals.push_back(TextCell(isOneColumn ? in_key + "=" + in_value : in_key));
    if (!isOneColumn)
    {
        row.colVals.push_back(TextCell(in_value));
    }
    rowSet.rows.push_back(std::move(row));
}

// Brings the filled buffer to two columns in either layout. It may run again on the same buffer:
// preparers are created only while there are none, and padding adds only what is missing.
void FenroTCLIServiceClient::PrepareSysEnvResultBufferForDataRetrieval(FenroRowSetBuffer& io_buffer,
                                                                       FenroQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "PrepareSysEnvResultBufferForDataRetrieval");
    hs2::TRowSet& rowSet = io_buffer.m_fetchResultsResp.results;
    if (m_isColumnar)
    {
        if (io_buffer.m_nullBitmapSizes.size() < 2)
        {
            io_buffer.m_nullBitmapSizes.resize(2, 0);
        }
        // Preparers need the result's column types: the table's data engine sets them on the
        // context before the first fetch.
        FenroHS2AutoQueryExecutionContext* context = dynamic_cast<FenroHS2AutoQueryExecutionContext*>(&io_context);
        if (io_buffer.m_columnPreparers.empty() && (nullptr != context) && !context->m_currentRowContext.IsNull() &&
            context->m_currentRowContext->m_isInitialized)
        {
            CreateColumnarResultColumnPreparers(io_buffer, *context);
        }
        // Column lengths must match m_numRows. After three one-column rows, column 0 already holds
        // three texts and column 1 is created with three empty ones. An empty table still gets
        // both columns, each without values.
        PadTextColumn(rowSet, 0, io_buffer.m_numRows);
        PadTextColumn(rowSet, 1, io_buffer.m_numRows);
        return;
    }
    for (hs2::TRow& row : rowSet.rows)
    {
        if (1 == row.colVals.size())
        {
            // The added cell has no value marked as present, unlike the empty text used in the
            // columnar layout.
            row.colVals.emplace_back();
        }
    }
}
}
}
