/*
 * Presents a child relation and a value list as one relation with a single column numbering.
 * Numbers below the child's column count go to the child, the others to the value list after
 * subtracting that count. Moves, row count, bookmarks and offset support are the child's alone,
 * because the extra columns add no rows. Opening, closing and resetting act on both, child first.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/ETAddColRelation.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
// The descriptions of the extra columns are owned here, while the child and the values must
// outlive this node. The total is fixed at construction, and the bounds checks and the column list
// rely on it.
ETAddColRelation::ETAddColRelation(ETRelationalExpr& in_child, ETValueList& in_values,
                                   Support::AutoPtr<DSI::IColumns> in_extraColumns,
                                   Support::IWarningListener&)
    : m_child(in_child),
      m_values(in_values),
      m_extraColumns(std::move(in_extraColumns)),
      m_colCount(static_cast<talvo_uint16>(in_child.GetColumnCount() + in_values.GetChildCount()))
{
}

ETAddColRelation::~ETAddColRelation() = default;

void ETAddColRelation::AcceptVisitor(ETNodeVisitor*)
{
    SE_THROW_INVALID_OPR("AcceptVisitor");
}

ETNodeType ETAddColRelation::GetNodeType() const
{
    return m_child.GetNodeType();
}

ETNode* ETAddColRelation::GetChild(size_t in_index)
{
    if (0 == in_index)
    {
        return &m_child;
    }
    if (1 == in_index)
    {
        return &m_values;
    }
    SE_THROW_INVALID_ARG();
}

Support::talvo_wstring ETAddColRelation::GetLogString() const
{
    return Support::talvo_wstring(L"ETAddColRelation");
}

void ETAddColRelation::Close()
{
    m_child.Close();
    m_values.Close();
}

bool ETAddColRelation::IsOpen()
{
    return m_child.IsOpen() && m_values.IsOpen();
}

void ETAddColRelation::Reset()
{
    m_child.Reset();
    m_values.Reset();
}

void ETAddColRelation::Open(const Context& in_context)
{
    m_child.Open(in_context);
    try
    {
        m_values.Open();
    }
    catch (...)
    {
        m_child.Close();
        throw;
    }
}

DSI::IColumn* ETAddColRelation::GetColumn(talvo_uint16 in_column)
{
    TALVO_ASSERT(in_column < m_colCount);
    // With 3 child columns and 2 values, columns 0 to 2 are the child's and column 4 becomes extra
    // column 1.
    const talvo_uint16 childCount = m_child.GetColumnCount();
    if (in_column < childCount)
    {
        return m_child.GetColumn(in_column);
    }
    return m_extraColumns->GetColumn(static_cast<talvo_uint16>(in_column - childCount));
}

DSI::IColumns* ETAddColRelation::GetColumns()
{
    if (m_columns.IsNull())
    {
        // The list refers to the columns, which live as long as the child and this node.
        Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(false));
        for (talvo_uint16 i = 0; i < m_colCount; ++i)
        {
            columns->AddColumn(GetColumn(i));
        }
        m_columns = std::move(columns);
    }
    return m_columns.Get();
}

bool ETAddColRelation::GetDataNeeded(talvo_uint16 in_column)
{
    TALVO_ASSERT(in_column < m_colCount);
    // Reporting an extra column as needed keeps a consumer that stores only needed columns from
    // leaving it out.
    return (in_column < m_child.GetColumnCount()) ? m_child.GetDataNeeded(in_column) : true;
}

bool ETAddColRelation::GetRowCount(talvo_uint64& out_rowCount)
{
    return m_child.GetRowCount(out_rowCount);
}

bool ETAddColRelation::IsOffsetSupported()
{
    return m_child.IsOffsetSupported();
}

bool ETAddColRelation::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    const talvo_uint16 childCount = m_child.GetColumnCount();
    if (in_column < childCount)
    {
        return m_child.RetrieveData(in_column, io_request);
    }
    // The value at this index is described by the extra column of the same index, so both lists
    // must have the same order and length.
    return m_values.RetrieveData(in_column - childCount, io_request);
}

bool ETAddColRelation::MarkCell(talvo_uint16 in_column)
{
    return (in_column < m_child.GetColumnCount()) ? m_child.MarkCell(in_column) : false;
}

void ETAddColRelation::GetBookmark(talvo_uint8* out_bookmark)
{
    // The child's position is enough to find a row again, since the extra values are computed on
    // the child's current row and have no position of their own.
    m_child.GetBookmark(out_bookmark);
}

talvo_uint16 ETAddColRelation::GetBookmarkSize()
{
    return m_child.GetBookmarkSize();
}

bool ETAddColRelation::GotoBookmark(const talvo_uint8* in_bookmark)
{
    return m_child.GotoBookmark(in_bookmark);
}

bool ETAddColRelation::DoMove(const ETMoveRequest& in_request)
{
    // The child's own move step, so that its listeners hear of the move; the values read the
    // new row when they are retrieved.
    return m_child.Move(in_request);
}
}
}
