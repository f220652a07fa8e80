/*
 * Yields the rows of one table as a bookmark source names them, moving forward only. Open readies
 * the table alone; the first DoMove opens the source and hands it to the table, and later moves go
 * straight to ETTable. Close undoes this in the opposite order, and m_isSourceOpened remembers
 * between moves whether the two are linked.
 */
#include "SQLEngine/ETree/Relational/ETIndexedTable.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Relational/ETBookmarkSource.h"

namespace Talvo
{
namespace SQLEngine
{
ETIndexedTable::ETIndexedTable(Support::SharedPtr<DSIExtResultSet> in_table,
                               Support::AutoPtr<ETBookmarkSource> in_source,
                               bool in_isOuterJoinOperand)
    : ETTable(std::move(in_table), in_isOuterJoinOperand), m_source(std::move(in_source))
{
    if (m_source.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

ETIndexedTable::~ETIndexedTable() {}

void ETIndexedTable::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitIndexedTable(this);
}

ETNode* ETIndexedTable::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SE_THROW_INVALID_ARG();
    }
    return m_source.Get();
}

Support::talvo_wstring ETIndexedTable::GetLogString() const
{
    return Support::talvo_wstring(L"ETIndexedTable");
}

void ETIndexedTable::Open(const Context& in_context)
{
    if (DSI::DSI_FORWARD_ONLY != in_context.GetCursorType())
    {
        SE_THROW_INVALID_ARG();
    }
    ETTable::Open(Context());
}

void ETIndexedTable::Close()
{
    // The table was given a bare pointer to a source that this node owns, so it lets go before the
    // source closes.
    m_table->SetBookmarkSource(nullptr);
    m_source->Close();
    // Makes the first move after a reopen open and attach the source again.
    m_isSourceOpened = false;
    ETTable::Close();
}

bool ETIndexedTable::GetRowCount(talvo_uint64&)
{
    // How many rows come out depends on the bookmarks still to be read, so no count is offered and
    // the argument stays untouched.
    return false;
}

bool ETIndexedTable::DoMove(const ETMoveRequest& in_request)
{
    TALVO_ASSERT_MSG(!m_table.IsNull(), "!m_deiTable.IsNull()");
    if (DSI::DSI_DIR_NEXT != in_request.GetDirection())
    {
        SE_THROW_INVALID_ARG();
    }
    // Opening waits for the first row request, so a node that is never moved does not open its
    // source.
    if (!m_isSourceOpened)
    {
        m_source->Open();
        m_table->SetBookmarkSource(m_source.Get());
        m_isSourceOpened = true;
    }
    return ETTable::DoMove(in_request);
}
}
}
