#pragma once
// TOP n, TOP n PERCENT and TOP with a skip count: the operand's rows after the first skip-count
// ones, at most top-count of them. The limit goes down as the operand's row limit, so a sort
// below keeps only the rows it needs.

#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Relational/ETUnaryRelationalExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace DSI
{
    class IStatement;
}
namespace SQLEngine
{
    class ETTop : public ETUnaryRelationalExpr
    {
    public:
        /// A null top value raises SEInvalidArgumentException. in_isPercent: the top value, a
        /// DOUBLE, is a percentage of the operand's rows; otherwise a BIGINT count.
        ETTop(DSI::IStatement& in_statement, Support::AutoPtr<ETRelationalExpr> in_operand,
              Support::SharedPtr<ETValueExpr> in_topValue, bool in_isPercent);

        /// Both BIGINT counts; a null one raises SEInvalidArgumentException.
        ETTop(DSI::IStatement& in_statement, Support::AutoPtr<ETRelationalExpr> in_operand,
              Support::SharedPtr<ETValueExpr> in_skipValue, Support::SharedPtr<ETValueExpr> in_topValue);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_TOP; }

        Support::talvo_wstring GetLogString() const override;

        void Close() override;

        bool IsOpen() override;

        /// Position 0; the counts keep their values from Open.
        void Reset() override;

        /// Reads the counts, then opens the operand limited to top + skip rows. A negative or
        /// NULL count raises SE_ERR_INVALID_VALUE_FOR_TOP. The percent form opens the operand
        /// without a limit first, since a sort knows its row count only once it has read its
        /// rows; an operand that still cannot tell raises SE_ERR_TOP_PERCENT_CANT_GET_ROWCOUNT.
        void Open(const Context& in_context) override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_operand->GetColumn(in_column); }

        DSI::IColumns* GetColumns() override { return m_operand->GetColumns(); }

        talvo_uint16 GetColumnCount() override { return m_operand->GetColumnCount(); }

        /// The operand's count less the skipped rows, at most the top count.
        bool GetRowCount(talvo_uint64& out_rowCount) override;

        bool IsOffsetSupported() override { return m_operand->IsOffsetSupported(); }

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            return m_operand->RetrieveData(in_column, io_request);
        }

        bool MarkCell(talvo_uint16 in_column) override { return m_operand->MarkCell(in_column); }

    protected:
        /// The visible rows are operand rows skip + 1 to skip + top, numbered from 1; FIRST
        /// lands on row skip + 1, as NEXT does. LAST raises SEInvalidArgumentException.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        // Reads a count of the open value expression as a BIGINT that is neither negative nor NULL.
        static talvo_uint64 RetrieveCount(ETValueExpr& in_value);

        void ComputePercentageRowCount();

        void OpenForPercent(const Context& in_context);

        void OpenForCount(const Context& in_context);

        // Moves the operand NEXT until it stands on row skip + 1 at least; false when it ends first.
        bool SkipRows();

        Support::SharedPtr<ETValueExpr> m_skipValue;
        Support::SharedPtr<ETValueExpr> m_topValue;
        const bool m_isPercent;
        talvo_uint64 m_position;
        talvo_uint64 m_skipCount;
        talvo_uint64 m_topCount;
        double m_percentage;
    };
}
}
