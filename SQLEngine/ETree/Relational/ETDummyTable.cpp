/*
 * Serves one row that has no columns: the first next-row move finds it, and later moves find
 * nothing until Reset() or Close() clears m_isRowReturned. Requests for a child, a column, a cell
 * or a bookmark raise an exception.
 */
#include "SQLEngine/ETree/Relational/ETDummyTable.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
void ETDummyTable::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitDummyTable(this);
}

ETNode* ETDummyTable::GetChild(size_t)
{
    SE_THROW_INVALID_OPR("GetChild");
}

Support::talvo_wstring ETDummyTable::GetLogString() const
{
    return Support::talvo_wstring(L"ETDummyTable");
}

void ETDummyTable::Open(const Context&)
{
    TALVO_ASSERT(!m_isOpen);
    m_isOpen = true;
}

void ETDummyTable::Close()
{
    // Both flags are cleared, so a later Open() passes its assertion and starts with the row still
    // to come.
    m_isOpen = false;
    m_isRowReturned = false;
}

void ETDummyTable::Reset()
{
    TALVO_ASSERT(m_isOpen);
    m_isRowReturned = false;
}

DSI::IColumn* ETDummyTable::GetColumn(talvo_uint16)
{
    SE_THROW_INVALID_ARG();
}

bool ETDummyTable::GetRowCount(talvo_uint64& out_rowCount)
{
    // The count is constant: it stays 1 before opening and after the row was returned.
    out_rowCount = 1;
    return true;
}

bool ETDummyTable::RetrieveData(talvo_uint16, Support::DataRequest&)
{
    TALVO_ASSERT(m_isOpen);
    SE_THROW_INVALID_OPR("RetrieveData");
}

bool ETDummyTable::MarkCell(talvo_uint16)
{
    TALVO_ASSERT(m_isOpen);
    SE_THROW_INVALID_OPR("MarkCell");
}

void ETDummyTable::GetBookmark(talvo_uint8*)
{
    SE_THROW_INVALID_OPR("GetBookmark");
}

bool ETDummyTable::GotoBookmark(const talvo_uint8*)
{
    SE_THROW_INVALID_OPR("GotoBookmark");
}

bool ETDummyTable::DoMove(const ETMoveRequest& in_request)
{
    TALVO_ASSERT(m_isOpen);
    if (DSI::DSI_DIR_NEXT != in_request.GetDirection())
    {
        SE_THROW_INVALID_ARG();
    }
    // The first move sets the flag and returns true; the second finds it set and returns false, as
    // does each one after it.
    if (m_isRowReturned)
    {
        return false;
    }
    m_isRowReturned = true;
    return true;
}
}
}
