/*
 * Steps through rows of value expressions kept in one flat list, where a row is found by
 * arithmetic from its number and the column count. m_currentRow counts from 1, and 0 is the place
 * before the first row, so a successful move or GotoBookmark must come before a read or
 * GetBookmark. Open, Close and Reset put it back to 0.
 */
#include "SQLEngine/ETree/Relational/ETTableConstructor.h"

#include "DSI/Client/IColumns.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"

#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
ETTableConstructor::ETTableConstructor(Support::AutoPtr<DSI::IColumns> in_columns)
    : ETUnaryExprT(Support::AutoPtr<ETValueList>(new ETValueList())),
      m_columns(std::move(in_columns)),
      m_currentRow(0),
      m_numColumns(m_columns.IsNull() ? 0 : m_columns->GetColumnCount()),
      m_isOpen(false)
{
    // RowCount divides by this width, so it must not be 0. Null columns give 0 as well and end
    // here.
    TALVO_ASSERT(m_numColumns);
}

ETTableConstructor::~ETTableConstructor() {}

void ETTableConstructor::AddRow(const std::vector<Support::SharedPtr<ETValueExpr>>& in_row)
{
    // The list holds no row boundaries: one value too many or too few would shift every later row.
    TALVO_ASSERT(in_row.size() == m_numColumns);
    for (const Support::SharedPtr<ETValueExpr>& value : in_row)
    {
        m_operand->AppendNode(value);
    }
}

void ETTableConstructor::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitTableConstructor(this);
}

Support::talvo_wstring ETTableConstructor::GetLogString() const
{
    return Support::talvo_wstring(L"ETTableConstructor");
}

void ETTableConstructor::Open(const Context& in_context)
{
    // Checked before the list is opened, so a refused cursor type leaves the node closed.
    if (DSI::DSI_FORWARD_ONLY != in_context.GetCursorType())
    {
        SE_THROW_INVALID_ARG();
    }
    m_operand->Open();
    m_currentRow = 0;
    m_isOpen = true;
}

void ETTableConstructor::Close()
{
    if (m_isOpen)
    {
        m_operand->Close();
        m_currentRow = 0;
        m_isOpen = false;
    }
}

void ETTableConstructor::Reset()
{
    TALVO_ASSERT(m_isOpen);
    m_operand->Reset();
    m_currentRow = 0;
}

DSI::IColumn* ETTableConstructor::GetColumn(talvo_uint16 in_column)
{
    return m_columns->GetColumn(in_column);
}

talvo_uint64 ETTableConstructor::RowCount() const
{
    // Only whole rows are allowed: 6 values in 3 columns are 2 rows, 7 values fail.
    TALVO_ASSERT(0 == GetOperand()->GetChildCount() % m_numColumns);
    return GetOperand()->GetChildCount() / m_numColumns;
}

bool ETTableConstructor::GetRowCount(talvo_uint64& out_rowCount)
{
    out_rowCount = RowCount();
    return true;
}

size_t ETTableConstructor::CurrentEntry(talvo_uint16 in_column) const
{
    TALVO_ASSERT(m_isOpen);
    TALVO_ASSERT(m_currentRow);
    // Rows count from 1 and columns from 0: with 3 columns, column 1 of row 2 is entry (2 - 1) * 3
    // + 1 = 4.
    return static_cast<size_t>((m_currentRow - 1) * m_numColumns + in_column);
}

bool ETTableConstructor::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    return m_operand->RetrieveData(CurrentEntry(in_column), io_request);
}

bool ETTableConstructor::MarkCell(talvo_uint16 in_column)
{
    return m_operand->MarkCell(CurrentEntry(in_column));
}

bool ETTableConstructor::DoMove(const ETMoveRequest&)
{
    TALVO_ASSERT(m_isOpen);
    // On the last row the number stays as it is, so that row remains current and further moves
    // fail too. Without rows the first move already fails.
    if (m_currentRow < RowCount())
    {
        ++m_currentRow;
        return true;
    }
    return false;
}

void ETTableConstructor::GetBookmark(talvo_uint8* out_bookmark)
{
    TALVO_ASSERT(m_isOpen);
    TALVO_ASSERT(m_currentRow);
    TALVO_ASSERT(out_bookmark);
    std::memcpy(out_bookmark, &m_currentRow, sizeof(m_currentRow));
}

bool ETTableConstructor::GotoBookmark(const talvo_uint8* in_bookmark)
{
    TALVO_ASSERT(m_isOpen);
    TALVO_ASSERT(in_bookmark);
    talvo_uint64 row = 0;
    std::memcpy(&row, in_bookmark, sizeof(row));
    // Compared as a row number, so that no product of the row and the width can wrap.
    if ((0 == row) || (row > RowCount()))
    {
        return false;
    }
    // Unlike DoMove this can go back: bookmark 1 is accepted while row 3 is current.
    m_currentRow = row;
    return true;
}
}
}
