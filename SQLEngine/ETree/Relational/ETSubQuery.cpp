/*
 * Passes the operand's rows through and decides when the operand is opened. m_isOpen stands for
 * this node and m_operandIsOpen for the body, because a correlated subquery counts as open while
 * its body is still closed. DoMove or Reset then opens the body. DoMove also records whether a row
 * is current, and RetrieveData and MarkCell rely on that for an outer join.
 */
#include "SQLEngine/ETree/Relational/ETSubQuery.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/MemManager/MemScopeManager.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
ETSubQuery::ETSubQuery(Support::AutoPtr<ETRelationalExpr> in_operand, bool in_isCorrelated, bool in_isOuterJoinOperand,
                       bool in_isDerivedTable, MemScopeManager* in_scope)
    : ETUnaryRelationalExpr(std::move(in_operand)),
      m_cursorType(DSI::DSI_FORWARD_ONLY),
      m_isCorrelated(in_isCorrelated),
      m_isOuterJoinOperand(in_isOuterJoinOperand),
      m_isDerivedTable(in_isDerivedTable),
      m_hasCurrentRow(false),
      m_isOpen(false),
      m_operandIsOpen(false),
      m_scopeManager(in_scope)
{
    TALVO_ASSERT(!m_operand->IsOpen());
    if (m_isCorrelated)
    {
        TALVO_ASSERT(m_scopeManager);
        // Reset closes and reopens this body, so it must stay usable after a Close.
        m_operand->SetCanReopenAfterClose();
    }
}

void ETSubQuery::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSubQuery(this);
}

Support::talvo_wstring ETSubQuery::GetLogString() const
{
    return Support::talvo_wstring(L"ETSubQuery");
}

void ETSubQuery::OpenOperand()
{
    // Only the cursor type is handed down, not the caller's row limit. The flag is set after Open
    // returns, so Close leaves an operand alone whose Open threw.
    m_operand->Open(Context(m_cursorType));
    m_operandIsOpen = true;
}

void ETSubQuery::Open(const Context& in_context)
{
    TALVO_ASSERT(!m_isOpen);
    TALVO_ASSERT(!m_operandIsOpen);
    m_cursorType = in_context.GetCursorType();
    m_hasCurrentRow = false;
    if (m_isCorrelated)
    {
        // Done before the body can be opened, which a later DoMove or Reset does.
        m_scopeManager->Allocate();
    }
    else
    {
        OpenOperand();
    }
    m_isOpen = true;
}

void ETSubQuery::Close()
{
    if (m_operandIsOpen)
    {
        m_operand->Close();
        m_operandIsOpen = false;
    }
    m_hasCurrentRow = false;
    m_isOpen = false;
}

void ETSubQuery::Reset()
{
    TALVO_ASSERT(m_isOpen);
    m_hasCurrentRow = false;
    if (m_isCorrelated)
    {
        if (m_operandIsOpen)
        {
            m_operand->Close();
            m_operandIsOpen = false;
        }
        // Opened at once, not on the next move, so the outer row must already be current when
        // Reset is called.
        OpenOperand();
        return;
    }
    TALVO_ASSERT(m_operandIsOpen);
    m_operand->Reset();
}

bool ETSubQuery::DoMove(const ETMoveRequest& in_request)
{
    TALVO_ASSERT(m_isOpen);
    if (!m_operandIsOpen)
    {
        OpenOperand();
    }
    m_hasCurrentRow = m_operand->Move(in_request);
    return m_hasCurrentRow;
}

bool ETSubQuery::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    TALVO_ASSERT(m_isOpen);
    TALVO_ASSERT(m_operandIsOpen);
    if (m_isOuterJoinOperand && !m_hasCurrentRow)
    {
        // The operand is not asked for data in this branch, so the column range is checked here.
        if (in_column >= m_operand->GetColumnCount())
        {
            SE_THROW_INVALID_ARG();
        }
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return m_operand->RetrieveData(in_column, io_request);
}

bool ETSubQuery::MarkCell(talvo_uint16 in_column)
{
    TALVO_ASSERT(m_isOpen);
    TALVO_ASSERT(m_operandIsOpen);
    if (m_isOuterJoinOperand && !m_hasCurrentRow)
    {
        return false;
    }
    return m_operand->MarkCell(in_column);
}
}
}
