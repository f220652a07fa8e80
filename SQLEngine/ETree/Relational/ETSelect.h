#pragma once
// The rows of the operand for which the predicate is TRUE.

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/Relational/ETBinaryRelationalExpr.h"

#include <atomic>

namespace Talvo
{
namespace SQLEngine
{
    class ETSelect : public ETBinaryLeftRelationalExpr<ETBooleanExpr>
    {
    public:
        /// A null operand or predicate raises SEInvalidArgumentException.
        ETSelect(Support::AutoPtr<ETRelationalExpr> in_operand, Support::AutoPtr<ETBooleanExpr> in_predicate);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_SELECT; }

        Support::talvo_wstring GetLogString() const override;

        /// The statement's cancel flag, read for each row the predicate rejects, so that a scan
        /// that keeps no row still stops promptly. Not owned; null reads none.
        void SetCancelFlag(const std::atomic<bool>* in_isCanceled) { m_isCanceled = in_isCanceled; }

        /// The predicate, then the operand in the caller's cursor type without a row limit: a
        /// limit on the operand's rows would count rejected ones. A failing operand closes the
        /// predicate again.
        void Open(const Context& in_context) override;

        /// Only when both the operand and the predicate are open.
        void Close() override;

        bool IsOpen() override;

        void Reset() override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_leftOperand->GetColumn(in_column); }

        DSI::IColumns* GetColumns() override { return m_leftOperand->GetColumns(); }

        talvo_uint16 GetColumnCount() override { return m_leftOperand->GetColumnCount(); }

        /// Unknown without reading the rows.
        bool GetRowCount(talvo_uint64&) override { return false; }

        bool IsOffsetSupported() override { return m_leftOperand->IsOffsetSupported(); }

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            return m_leftOperand->RetrieveData(in_column, io_request);
        }

        bool MarkCell(talvo_uint16 in_column) override { return m_leftOperand->MarkCell(in_column); }

    protected:
        /// Moves the operand by the request until the predicate is TRUE for its row or no row
        /// is left; FALSE and UNKNOWN both skip the row.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        const std::atomic<bool>* m_isCanceled = nullptr;
    };
}
}
