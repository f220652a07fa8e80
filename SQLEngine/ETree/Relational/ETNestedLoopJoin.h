#pragma once
// The nested-loop joins: for every row of the left operand the right operand is read again from
// its start. Nested-loop joins nested in each other, down either operand, open, move, read,
// position and close from their outermost join in loops, so that a statement of many joins (a
// left-deep chain, or a chain of right joins, which nests down the right) runs on a small stack.

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/Relational/ETJoin.h"

#include <utility>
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

        /// The left column counts of the nested-loop joins down the right operands, read at
        /// construction, and the current count of the last right operand.
        talvo_uint16 GetColumnCount() override;

        /// The sum of the sizes of the operands below the nested joins; 0 when one has no
        /// bookmarks or the sum would reach 0xFFFF.
        talvo_uint16 GetBookmarkSize() override;

        /// The operands' bookmarks below the nested joins, left to right.
        void GetBookmark(talvo_uint8* out_bookmark) override;

        /// Positions each operand below the nested joins, left to right, until one fails.
        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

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
        /// What one step of a join gives: a row, the need of the next left or right row, or the
        /// end.
        enum class Step
        {
            ROW,
            NEED_LEFT,
            NEED_RIGHT,
            END
        };

        /// A null condition raises SEInvalidArgumentException unless in_conditionOptional.
        ETNestedLoopJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                         Support::AutoPtr<ETBooleanExpr> in_condition, bool in_conditionOptional);

        /// Drives the nested-loop joins nested in this one with a stack of its own.
        bool DoMove(const ETMoveRequest& in_request) override;

        /// The first step of a move: a new left row, or the next right row for the current one.
        virtual Step Resume();

        /// The right operand moved (in_moved) or has no more rows: a row to give, the next right
        /// row, or NEED_LEFT once the left row is done.
        virtual Step RightMoved(bool in_moved) = 0;

        /// The left operand is on a new row: the right operand starts again.
        virtual void StartLeftRow();

        /// The left operand has no more rows.
        virtual Step LeftEnded();

        /// Both operands were positioned on a bookmark's row.
        virtual void BookmarkReached() {}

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

        // Visits the nested-loop joins nested in this one through either operand without
        // recursion: in_before on a join, in_operand on each operand that is none (left to
        // right), in_after on a join once both its operands are done.
        template <typename BeforeT, typename OperandT, typename AfterT>
        void Walk(BeforeT in_before, OperandT in_operand, AfterT in_after);

        Support::AutoPtr<ETBooleanExpr> m_condition;
        bool m_needsLeftRow;

    private:
        // The operand holding the cell of io_column, or null for a NULL-extended side.
        ETRelationalExpr* CellOperand(talvo_uint16& io_column);

        void PollCancel();

        // The left operand moved (in_moved) or has no more rows.
        Step LeftRowMoved(bool in_moved);

        // This join and the nested-loop joins down its left operands, outermost first.
        const std::vector<ETNestedLoopJoin*>& Chain();

        // The bookmark size of each operand below the nested joins, left to right.
        const std::vector<talvo_uint16>& OperandBookmarkSizes();

        // Down the right operands: the nested-loop joins' left column counts, and the first
        // right operand that is none.
        unsigned m_rightSpineColumnCount;
        ETRelationalExpr* m_rightSpineEnd;

        std::vector<ETNestedLoopJoin*> m_chain;
        std::vector<ETNestedLoopJoin*> m_moving;
        std::vector<talvo_uint16> m_operandBookmarkSizes;
        bool m_bookmarkSizesKnown = false;
        const DSI::IMemoryContext* m_cancelContext = nullptr;
    };

    template <typename BeforeT, typename OperandT, typename AfterT>
    void ETNestedLoopJoin::Walk(BeforeT in_before, OperandT in_operand, AfterT in_after)
    {
        // Each entry is a join and how many of its operands are done.
        std::vector<std::pair<ETNestedLoopJoin*, int>> pending{{this, 0}};
        while (!pending.empty())
        {
            ETNestedLoopJoin* join = pending.back().first;
            const int done = pending.back().second;
            if (2 == done)
            {
                pending.pop_back();
                in_after(join);
                continue;
            }
            if (0 == done)
            {
                in_before(join);
            }
            ++pending.back().second;
            ETRelationalExpr* operand = (0 == done) ? join->m_leftOperand.Get() : join->m_rightOperand.Get();
            if (IsNestedLoopJoin(operand))
            {
                pending.emplace_back(static_cast<ETNestedLoopJoin*>(operand), 0);
            }
            else
            {
                in_operand(operand);
            }
        }
    }
}
}
