#pragma once
// A subquery used as a relation: correlated with an outer query, standing in FROM, PIVOT or
// UNPIVOT, or with filters pushed into it that depend on it. A correlated one is opened anew for
// each outer row, so its body sees that row's values.

#include "SQLEngine/ETree/Relational/ETUnaryRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class MemScopeManager;

    class ETSubQuery : public ETUnaryRelationalExpr
    {
    public:
        /// The operand must be closed. A correlated subquery needs in_scope, the memory scope of
        /// its body (not owned), and marks its body openable after Close.
        ETSubQuery(Support::AutoPtr<ETRelationalExpr> in_operand, bool in_isCorrelated, bool in_isOuterJoinOperand,
                   bool in_isDerivedTable, MemScopeManager* in_scope);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_SUBQUERY; }

        Support::talvo_wstring GetLogString() const override;

        /// A correlated body stays closed until the first move, when the outer row is current.
        void Open(const Context& in_context) override;

        void Close() override;

        bool IsOpen() override { return m_isOpen; }

        /// A correlated body is closed and opened again; another one is reset.
        void Reset() override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_operand->GetColumn(in_column); }

        DSI::IColumns* GetColumns() override { return m_operand->GetColumns(); }

        talvo_uint16 GetColumnCount() override { return m_operand->GetColumnCount(); }

        bool GetRowCount(talvo_uint64& out_rowCount) override { return m_operand->GetRowCount(out_rowCount); }

        bool IsOffsetSupported() override { return false; }

        /// As the NULL-supplying side of an outer join without a current row, NULL.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16 in_column) override;

        bool IsCorrelated() const { return m_isCorrelated; }

        bool IsDerivedTable() const { return m_isDerivedTable; }

    protected:
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        void OpenOperand();

        DSI::DSICursorType m_cursorType;
        const bool m_isCorrelated;
        const bool m_isOuterJoinOperand;
        const bool m_isDerivedTable;
        bool m_hasCurrentRow;
        bool m_isOpen;
        bool m_operandIsOpen;
        MemScopeManager* m_scopeManager;
    };
}
}
