#pragma once
// The select list computed over the operand's current row; a value is computed only when its
// cell is read.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/ETree/Relational/ETBinaryRelationalExpr.h"
#include "SQLEngine/ETree/Value/ETValueList.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETProject : public ETBinaryLeftRelationalExpr<ETValueList>
    {
    public:
        /// in_columns, the algebra value list the projection was built from, describes its columns
        /// and must outlive it. A null operand or list raises SEInvalidArgumentException; a list of
        /// more values than a 16-bit column count holds raises the number-cast error.
        ETProject(Support::AutoPtr<ETRelationalExpr> in_operand, Support::AutoPtr<ETValueList> in_projectionList,
                  DSI::IColumns& in_columns);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_PROJECT; }

        Support::talvo_wstring GetLogString() const override;

        /// The projection list, then the operand in the caller's context, row limit included. A
        /// failing operand closes the list again.
        void Open(const Context& in_context) override;

        /// Only when the operand is open: the operand, then the list.
        void Close() override;

        bool IsOpen() override { return m_leftOperand->IsOpen(); }

        /// Only while open: the list, then the operand.
        void Reset() override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        DSI::IColumns* GetColumns() override;

        talvo_uint16 GetColumnCount() override { return m_columnCount; }

        /// Every value of the list is read.
        bool GetDataNeeded(talvo_uint16) override { return true; }

        bool GetRowCount(talvo_uint64& out_rowCount) override { return m_leftOperand->GetRowCount(out_rowCount); }

        bool IsOffsetSupported() override { return m_leftOperand->IsOffsetSupported(); }

        /// The value at in_column over the current row; an index past the list fails an
        /// assertion.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            return m_rightOperand->RetrieveData(in_column, io_request);
        }

        bool MarkCell(talvo_uint16 in_column) override { return m_rightOperand->MarkCell(in_column); }

        ETValueList* GetProjectList() { return m_rightOperand.Get(); }

    protected:
        bool DoMove(const ETMoveRequest& in_request) override { return m_leftOperand->Move(in_request); }

    private:
        DSI::IColumns& m_columns;
        talvo_uint16 m_columnCount;
    };
}
}
