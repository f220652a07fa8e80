/*
 * Presents a data-engine result set as a relation by passing moves, reads, bookmarks and writes on
 * to the shared m_table. DoMove and GotoBookmark record whether they landed on a row, and Reset
 * clears that record. RetrieveData and MarkCell consult it before they go to the table, because
 * columns of an outer join's operand may be asked for while it has no row. The caller keeps the
 * order of batch, row and write calls, which are forwarded as they come.
 */
#include "SQLEngine/ETree/Relational/ETTable.h"

#include "DSI/Client/IColumns.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
ETTable::ETTable(Support::SharedPtr<DSIExtResultSet> in_table, bool in_isOuterJoinOperand)
    : m_table(std::move(in_table)),
      m_isOuterJoinOperand(in_isOuterJoinOperand),
      m_hasCurrentRow(false),
      m_isOpen(false),
      m_columnCount(0)
{
    // The null test stands first, so that GetSelectColumns is not called through a null pointer.
    if (m_table.IsNull() || (nullptr == m_table->GetSelectColumns()))
    {
        SE_THROW_INVALID_ARG();
    }
    // Taken once; GetColumnCount and the range check for outer-join NULLs both use this stored
    // number.
    m_columnCount = m_table->GetSelectColumns()->GetColumnCount();
}

ETTable::~ETTable() {}

void ETTable::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitTable(this);
}

ETNode* ETTable::GetChild(size_t)
{
    SE_THROW_INVALID_OPR("GetChild");
}

Support::talvo_wstring ETTable::GetLogString() const
{
    Support::talvo_wstring catalog;
    Support::talvo_wstring schema;
    Support::talvo_wstring name;
    m_table->GetCatalogName(catalog);
    m_table->GetSchemaName(schema);
    m_table->GetTableName(name);
    return ETQualifiedLogString(L"ETTable: ", catalog, schema, name);
}

void ETTable::Open(const Context& in_context)
{
    if (m_isOpen)
    {
        SE_THROW_INVALID_OPR("Open");
    }
    m_table->SetCursorType(in_context.GetCursorType());
    // Set last, so that an exception from SetCursorType leaves the node closed and Open can be
    // called again.
    m_isOpen = true;
}

void ETTable::Close()
{
    // A Close without an Open, or a second one, does nothing.
    if (m_isOpen)
    {
        m_table->CloseCursor();
        m_isOpen = false;
    }
}

void ETTable::Reset()
{
    m_table->Reset();
    // Until the next successful move an outer-join operand answers NULL again.
    m_hasCurrentRow = false;
}

DSI::IColumn* ETTable::GetColumn(talvo_uint16 in_column)
{
    return m_table->GetSelectColumns()->GetColumn(in_column);
}

DSI::IColumns* ETTable::GetColumns()
{
    return m_table->GetSelectColumns();
}

bool ETTable::GetDataNeeded(talvo_uint16 in_column)
{
    return m_table->GetDataNeeded(in_column);
}

bool ETTable::GetRowCount(talvo_uint64& out_rowCount)
{
    return m_table->GetRowCount(out_rowCount);
}

bool ETTable::IsOffsetSupported()
{
    return m_table->IsOffsetSupported();
}

bool ETTable::DoMove(const ETMoveRequest& in_request)
{
    // A move past the last row stores false, which switches an outer-join operand to NULL values;
    // for another table RetrieveData and MarkCell ignore the flag.
    m_hasCurrentRow = m_table->Move(in_request.GetDirection(), in_request.GetOffset());
    return m_hasCurrentRow;
}

bool ETTable::RetrieveOuterJoinNull(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    // The table is not consulted for a NULL, so the range is checked here: with 3 columns, index 2
    // is answered and index 3 raises the error.
    if (in_column >= m_columnCount)
    {
        SE_THROW_INVALID_ARG();
    }
    io_request.GetSqlData()->SetNull(true);
    return false;
}

bool ETTable::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    if (IsOuterJoinNullRow())
    {
        return RetrieveOuterJoinNull(in_column, io_request);
    }
    return m_table->RetrieveData(in_column, io_request.GetSqlData(), io_request.GetOffset(), io_request.GetMaxSize());
}

bool ETTable::MarkCell(talvo_uint16 in_column)
{
    if (IsOuterJoinNullRow())
    {
        return false;
    }
    m_table->MarkCell(in_column);
    return true;
}

talvo_uint16 ETTable::GetBookmarkSize()
{
    return Support::talvo_number_cast<talvo_uint16>(m_table->GetBookmarkSize());
}

void ETTable::GetBookmark(talvo_uint8* out_bookmark)
{
    m_table->GetBookmark(out_bookmark);
}

bool ETTable::GotoBookmark(const talvo_uint8* in_bookmark)
{
    // A failed jump counts as having no current row, just like a failed move.
    m_hasCurrentRow = m_table->GotoBookmark(in_bookmark);
    return m_hasCurrentRow;
}

void ETTable::AppendRow()
{
    m_table->AppendRow();
}

void ETTable::DeleteRow()
{
    m_table->DeleteRow();
}

Support::AutoPtr<DSI::IResult> ETTable::OnFinishDMLBatch()
{
    // The table fills this through an output parameter and the caller becomes the owner. It stays
    // null when the table sets no result.
    Support::AutoPtr<DSI::IResult> modifiedRows;
    m_table->OnFinishDMLBatch(modifiedRows);
    return modifiedRows;
}

void ETTable::OnFinishRowUpdate()
{
    m_table->OnFinishRowUpdate();
}

void ETTable::OnStartDMLBatch(DMLType in_type, size_t in_rowCount, const std::vector<talvo_uint16>& in_columns)
{
    // An unknown count (all bits set) reaches the table as -1.
    m_table->OnStartDMLBatch(in_type, static_cast<talvo_int64>(in_rowCount), in_columns);
}

void ETTable::OnStartRowUpdate()
{
    m_table->OnStartRowUpdate();
}

bool ETTable::WriteData(talvo_uint16 in_column, Support::SqlData* in_sqlData, talvo_int64 in_offset, bool in_isDefault)
{
    // A null pointer and the flag both mean DEFAULT and must agree. An SQL NULL therefore has to
    // come as a data object marked null, not as a null pointer.
    TALVO_ASSERT(in_isDefault == !in_sqlData);
    return m_table->WriteData(in_column, in_sqlData, in_offset, in_isDefault);
}
}
}
