/*
 * Copies rows from a forward-only source into a temporary table so that they can be read again in
 * any order. MoveToRow drives the copying: it pulls source rows only as far as the requested one,
 * then positions the table on it. RetrieveData reads from the table, translating the source's
 * column number into the kept one. When no column is kept there is no table, and rows are merely
 * counted.
 */
#include "Fenro/DataEngine/FenroRowsCopy.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIResultTypes.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IStatement.h"
#include "DSI/Memory/MemoryManager.h"
#include "DSI/Memory/StatementMemoryContext.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/ETree/Tables/ETMSSwapAssistant.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTable.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTableInfo.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    // Marks a dropped column in m_columnMap, so no kept column may have this number.
    constexpr talvo_uint16 NOT_KEPT = 0xFFFF;

    // Blocks of 1 MiB, a few resident, the rest swapped out.
    constexpr talvo_uint64 ROWS_BLOCK_SIZE = 1048576;
    constexpr talvo_uint64 ROWS_WANTED_BLOCKS = 8;
    constexpr talvo_uint64 ROWS_MINIMUM_BLOCKS = 1;
}

// The source must offer select columns and stand before its first row, since copying starts with
// its next move.
FenroRowsCopy::FenroRowsCopy(DSI::IStatement& in_statement, SharedPtr<SQLEngine::DSIExtResultSet> in_source,
                             const std::vector<bool>& in_isNeeded) :
    m_source(std::move(in_source)),
    m_memoryContext(DSI::StatementMemoryContext::Create(&in_statement)),
    m_columns(new DSI::DSIResultSetColumns(true)),
    m_rowCount(0),
    m_isSourceEnded(false)
{
    const DSI::IColumns& columns = *m_source->GetSelectColumns();
    m_columnMap.assign(columns.GetColumnCount(), NOT_KEPT);
    SqlDataFactory factory;
    for (talvo_uint16 i = 0; i < columns.GetColumnCount(); ++i)
    {
        // A column beyond the end of in_isNeeded counts as not needed.
        if ((i >= in_isNeeded.size()) || !in_isNeeded[i])
        {
            continue;
        }
        const DSI::IColumn& column = *columns.GetColumn(i);
        // With columns 0 and 2 needed out of three, m_columnMap becomes 0, NOT_KEPT, 1 and
        // m_keptColumns becomes 0, 2.
        m_columnMap[i] = static_cast<talvo_uint16>(m_keptColumns.size());
        m_keptColumns.push_back(i);
        m_cells.push_back(factory.CreateNewSqlData(*column.GetMetadata()));
        // A declared length does not bound a server's value: the row keeps its first bytes, the
        // long-data cache the whole value.
        AutoPtr<SqlTypeMetadata> type = column.GetMetadata()->Clone();
        if (type->IsCharacterOrBinaryType())
        {
            // Changes only the clone; the source's metadata, from which the copy cell was made,
            // stays as declared.
            type->SetLOBType(true);
        }
        m_columns->AddColumn(AutoPtr<DSI::IColumn>(
            new DSI::DSIResultSetColumn(std::move(type), column.GetColumnMetadata()->Clone())));
    }
    if (m_keptColumns.empty())
    {
        return;
    }
    DSI::IConnection& connection = *in_statement.GetParentConnection();
    const bool compress = 0 != connection.GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS)->GetUInt16Value();
    DSI::MemoryManager& memory = DSI::MemoryManager::GetInstance();
    AutoPtr<DSI::TemporaryTableInfo> info(
        new SQLEngine::ETTemporaryTableInfo(connection, *m_memoryContext, compress, *m_columns, memory));
    AutoPtr<DSI::ISwapAssistant> assistant(
        new SQLEngine::ETMSSwapAssistant(memory.ChooseBlockCount(ROWS_WANTED_BLOCKS), memory));
    m_rows.Attach(new SQLEngine::ETTemporaryTable(*m_memoryContext, std::move(info), nullptr, ROWS_BLOCK_SIZE,
                                                  ROWS_MINIMUM_BLOCKS, assistant.Detach(), compress, memory));
}

FenroRowsCopy::~FenroRowsCopy()
{
    // The rows' long values live in the description the table owns: the table goes first.
    m_rows.Attach(nullptr);
}

void FenroRowsCopy::AppendSourceRow()
{
    // Counted even without a table, because MoveToRow decides by this number whether a row exists.
    ++m_rowCount;
    if (m_rows.IsNull())
    {
        return;
    }
    m_rows->AppendRow();
    for (size_t kept = 0; kept < m_keptColumns.size(); ++kept)
    {
        SqlData& cell = *m_cells[kept];
        // The cell is reused for every row, so a null left by the previous row is cleared before
        // the next value is read.
        cell.SetNull(false);
        m_source->RetrieveData(m_keptColumns[kept], &cell, 0, DSI::RETRIEVE_ALL_DATA);
        m_rows->WriteData(static_cast<talvo_uint16>(kept), &cell, 0);
    }
}

bool FenroRowsCopy::MoveToRow(talvo_uint64 in_row)
{
    // After 3 copied rows, asking for row 5 reads up to 3 more, while asking for row 1 reads none.
    while (!m_isSourceEnded && (m_rowCount <= in_row))
    {
        if (m_source->Move(DSI::DSI_DIR_NEXT, 0))
        {
            AppendSourceRow();
        }
        else
        {
            // Remembered so that an ended source is not moved again.
            m_isSourceEnded = true;
        }
    }
    if (in_row >= m_rowCount)
    {
        return false;
    }
    return m_rows.IsNull() || m_rows->Move(DSI::DSI_DIR_ABSOLUTE, static_cast<talvo_int64>(in_row));
}

bool FenroRowsCopy::RetrieveData(talvo_uint16 in_column, SqlData* io_data, talvo_int64 in_offset,
                                 talvo_int64 in_maxSize)
{
    // Also protects the use of m_rows below: it is null only when no column is kept, and then
    // every column number is rejected here.
    if ((in_column >= m_columnMap.size()) || (NOT_KEPT == m_columnMap[in_column]) || (nullptr == io_data))
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroGenericRSFetchError")));
    }
    return m_rows->RetrieveData(m_columnMap[in_column], io_data, in_offset, in_maxSize);
}
}
}
