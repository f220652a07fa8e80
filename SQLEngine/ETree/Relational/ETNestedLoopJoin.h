#pragma once
// The nested-loop joins: for every row of the left operand the right operand is read again from
// its start. A chain of nested-loop joins down the left operands opens, moves, reads and closes
// from its outermost join in loops, so that a statement of many joins runs on a small stack.

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/Relational/ETJoin.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IMemoryContext;
}

namespace SQLEngine
{
    class ETNestedLoopJoin : public ETJoin
    {
    public:
        /// Whether in_relation is one of the nested-loop joins.
        static bool IsNestedLoopJoin(ETRelationalExpr* in_relation);

        /// The statement's context, whose cancel flag each step of a move polls, so that a join
        /// that reads many pairs for one row still stops promptly. Not owned; null polls nothing.
        void SetCancelContext(const DSI::IMemoryContext* in_context) { m_cancelContext = in_context; }

        /// The condition's Open, then each operand's with the caller's cursor type and no row
        /// limit: a row limit never passes through a join.
        void Open(const Context& in_context) override;

        /// Both operands open, and the condition where there is one.
        bool IsOpen() override;

        /// Nothing unless the join is open; then both operands and the condition.
        void Close() override;

        /// The left operand and the condition; the right operand is reset for the next left row.
        void Reset() override;

        /// The left operand only: the right one, read again for every left row, keeps its caches.
        void DisableCacheSelectivelyInSubtree() override;

        /// Unknown without reading the rows; a cross join knows its count.
        bool GetRowCount(talvo_uint64&) override { return false; }

        bool IsOffsetSupported() override;

        /// The cell of the side that holds the column; a side the current row extends with
        /// NULLs gives NULL without reaching its operand.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        /// False for a side the current row extends with NULLs.
        bool MarkCell(talvo_uint16 in_column) override;

    protected:
        /// What one step of a join gives: a row, the need of the next left row, or the end.
        enum class Step
        {
            ROW,
            NEED_LEFT,
            END
        };

        /// A null condition raises SEInvalidArgumentException unless in_conditionOptional.
        ETNestedLoopJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                         Support::AutoPtr<ETBooleanExpr> in_condition, bool in_conditionOptional);

        /// Drives the chain of nested-loop joins down the left operands from this one.
        bool DoMove(const ETMoveRequest& in_request) override;

        /// Moves the right operand until a row to give; NEED_LEFT once the left row is done.
        virtual Step NextPair(const ETMoveRequest& in_request) = 0;

        /// The left operand is on a new row: the right operand starts again.
        virtual void StartLeftRow();

        /// The left operand has no more rows.
        virtual Step LeftEnded(const ETMoveRequest& in_request);

        /// Whether the current row extends the left side (or the right one) with NULLs.
        virtual bool IsNullSide(bool in_isLeftSide) const;

        /// The join's own state as after construction, at Reset and Close.
        virtual void ClearState();

        /// After both operands opened.
        virtual void Opened() {}

        /// Nothing of the nested-loop joins reaches an operand on destruction.
        bool CanLoseOperandsFirst() const override { return true; }

        /// The condition evaluated on the current pair: only TRUE matches.
        bool ConditionHolds();

        /// The right operand's move, after polling the cancel flag.
        bool MoveRight(const ETMoveRequest& in_request);

        Support::AutoPtr<ETBooleanExpr> m_condition;
        bool m_needsLeftRow;

    private:
        // The operand holding the cell of io_column, or null for a NULL-extended side.
        ETRelationalExpr* CellOperand(talvo_uint16& io_column);

        void PollCancel();

        // This join and the nested-loop joins down its left operands, outermost first.
        const std::vector<ETNestedLoopJoin*>& Chain();

        std::vector<ETNestedLoopJoin*> m_chain;
        const DSI::IMemoryContext* m_cancelContext = nullptr;
    };
}
}
