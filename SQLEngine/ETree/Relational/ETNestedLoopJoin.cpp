/*
 * Runs trees of nested-loop joins as a state machine. DoMove keeps a stack of joins, fetches a row
 * from an operand and lets RightMoved or LeftRowMoved say what is needed next, until the outermost
 * join has a row or reaches its end. m_needsLeftRow carries the state from one move to the next,
 * and every new left row resets the right operand. Opening, closing and bookmarks go through Walk,
 * which applies callbacks to joins and operands, while RightMoved and IsNullSide let a kind of
 * join set its own rules.
 */
#include "SQLEngine/ETree/Relational/ETNestedLoopJoin.h"

#include "DSI/Memory/IMemoryContext.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <limits>
#include <utility>

namespace Talvo
{
namespace SQLEngine
{
// Guards the casts to ETNestedLoopJoin in this code, so a node type listed here must belong to a
// class derived from it. IsJoinExpr would not do, because ETJoin answers true for other joins as
// well.
bool ETNestedLoopJoin::IsNestedLoopJoin(ETRelationalExpr* in_relation)
{
    switch (in_relation->GetNodeType())
    {
        case ET_NT_CROSS_JOIN:
        case ET_NT_INNER_JOIN:
        case ET_NT_LEFT_OUTER_JOIN:
        case ET_NT_RIGHT_OUTER_JOIN:
        case ET_NT_FULL_OUTER_JOIN:
            return true;
        default:
            return false;
    }
}

ETNestedLoopJoin::ETNestedLoopJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                                   Support::AutoPtr<ETBooleanExpr> in_condition, bool in_conditionOptional)
    : ETJoin(std::move(in_left), std::move(in_right)), m_condition(std::move(in_condition)), m_needsLeftRow(true)
{
    // Kinds that pass true may have no condition, which is why m_condition is tested for null
    // before it is opened, reset or closed.
    if (m_condition.IsNull() && !in_conditionOptional)
    {
        SE_THROW_INVALID_ARG();
    }
    // Joins are built inside out, so the right operand's counts are known: a chain of right
    // joins, which nests down the right, counts its columns in one step per join.
    m_rightSpineColumnCount = GetLeftColumnCount();
    // A borrowed pointer into the right operand's tree, so that tree must stay in place after
    // construction.
    m_rightSpineEnd = m_rightOperand.Get();
    if (IsNestedLoopJoin(m_rightSpineEnd))
    {
        const ETNestedLoopJoin* right = static_cast<ETNestedLoopJoin*>(m_rightSpineEnd);
        // For A joined to (B joined to C) with 2, 3 and 4 columns, the inner join holds 3 and ends
        // at C. This join then holds 2 + 3 = 5 with the same end, and GetColumnCount gives 5 + 4 =
        // 9.
        m_rightSpineColumnCount += right->m_rightSpineColumnCount;
        m_rightSpineEnd = right->m_rightSpineEnd;
    }
}

// Lists this join first, then each nested-loop join reached through left operands, the innermost
// last. It is built on first use and kept, so a left operand replaced afterwards would leave stale
// pointers in it.
const std::vector<ETNestedLoopJoin*>& ETNestedLoopJoin::Chain()
{
    if (m_chain.empty())
    {
        for (ETNestedLoopJoin* join = this;;)
        {
            m_chain.push_back(join);
            if (!IsNestedLoopJoin(join->m_leftOperand.Get()))
            {
                break;
            }
            join = static_cast<ETNestedLoopJoin*>(join->m_leftOperand.Get());
        }
    }
    return m_chain;
}

void ETNestedLoopJoin::Open(const Context& in_context)
{
    // Only the cursor type goes down. A limit on joined rows must not cut an operand short, since
    // many of its rows may match nothing.
    const Context operands(in_context.GetCursorType());
    const auto nothing = [](ETNestedLoopJoin*) {};
    // Conditions are opened in a walk of their own, before the first operand is opened.
    Walk(
        [](ETNestedLoopJoin* in_join) {
            if (!in_join->m_condition.IsNull())
            {
                in_join->m_condition->Open();
            }
        },
        [](ETRelationalExpr*) {}, nothing);
    Walk(nothing, [&operands](ETRelationalExpr* in_operand) { in_operand->Open(operands); },
         [](ETNestedLoopJoin* in_join) { in_join->Opened(); });
}

bool ETNestedLoopJoin::IsOpen()
{
    bool open = true;
    Walk(
        [&open](ETNestedLoopJoin* in_join) {
            open = open && (in_join->m_condition.IsNull() || in_join->m_condition->IsOpen());
        },
        [&open](ETRelationalExpr* in_operand) { open = open && in_operand->IsOpen(); }, [](ETNestedLoopJoin*) {});
    return open;
}

void ETNestedLoopJoin::Close()
{
    if (!IsOpen())
    {
        return;
    }
    Walk([](ETNestedLoopJoin*) {}, [](ETRelationalExpr* in_operand) { in_operand->Close(); },
         [](ETNestedLoopJoin* in_join) {
             if (!in_join->m_condition.IsNull())
             {
                 in_join->m_condition->Close();
             }
             // Without this a reopened join could go on asking for right rows before it has a left
             // one.
             in_join->ClearState();
         });
}

talvo_uint16 ETNestedLoopJoin::GetColumnCount()
{
    return static_cast<talvo_uint16>(m_rightSpineColumnCount + m_rightSpineEnd->GetColumnCount());
}

const std::vector<talvo_uint16>& ETNestedLoopJoin::OperandBookmarkSizes()
{
    if (!m_bookmarkSizesKnown)
    {
        m_operandBookmarkSizes.clear();
        // The sizes are stored in walk order. GetBookmark and GotoBookmark make the same walk and
        // match them by position, so the three must visit the operands alike.
        Walk([](ETNestedLoopJoin*) {},
             [this](ETRelationalExpr* in_operand) { m_operandBookmarkSizes.push_back(in_operand->GetBookmarkSize()); },
             [](ETNestedLoopJoin*) {});
        m_bookmarkSizesKnown = true;
    }
    return m_operandBookmarkSizes;
}

talvo_uint16 ETNestedLoopJoin::GetBookmarkSize()
{
    // A sum past 16 bits would wrap, and the caller would size its buffer from the wrapped one.
    const unsigned unknown = std::numeric_limits<talvo_uint16>::max();
    unsigned size = 0;
    for (talvo_uint16 operandSize : OperandBookmarkSizes())
    {
        // One operand without bookmarks is enough to give 0, since a joined row can be restored
        // only from all its parts.
        if (0 == operandSize)
        {
            return 0;
        }
        size += operandSize;
        if (size >= unknown)
        {
            return 0;
        }
    }
    return static_cast<talvo_uint16>(size);
}

void ETNestedLoopJoin::GetBookmark(talvo_uint8* out_bookmark)
{
    // The sizes are read here but not filled in, so the caller must have asked for GetBookmarkSize
    // first.
    TALVO_ASSERT(m_bookmarkSizesKnown);
    TALVO_ASSERT(0 != this->GetBookmarkSize());
    size_t operand = 0;
    talvo_uint8* at = out_bookmark;
    Walk([](ETNestedLoopJoin*) {},
         [this, &operand, &at](ETRelationalExpr* in_operand) {
             in_operand->GetBookmark(at);
             // With operand sizes 4, 8 and 4, the parts start at bytes 0, 4 and 12.
             at += m_operandBookmarkSizes[operand++];
         },
         [](ETNestedLoopJoin*) {});
}

bool ETNestedLoopJoin::GotoBookmark(const talvo_uint8* in_bookmark)
{
    TALVO_ASSERT(m_bookmarkSizesKnown);
    TALVO_ASSERT(0 != this->GetBookmarkSize());
    size_t operand = 0;
    const talvo_uint8* at = in_bookmark;
    bool found = true;
    Walk([](ETNestedLoopJoin*) {},
         [this, &operand, &at, &found](ETRelationalExpr* in_operand) {
             // After the first failure the walk goes on, but the remaining operands are no longer
             // positioned.
             found = found && in_operand->GotoBookmark(at);
             at += m_operandBookmarkSizes[operand++];
         },
         [](ETNestedLoopJoin*) {});
    if (found)
    {
        // Inner joins first: an outer join's condition may read an inner join's NULL side.
        Walk([](ETNestedLoopJoin*) {}, [](ETRelationalExpr*) {}, [](ETNestedLoopJoin* in_join) { in_join->BookmarkReached(); });
    }
    return found;
}

void ETNestedLoopJoin::Reset()
{
    const std::vector<ETNestedLoopJoin*>& chain = Chain();
    // Only the innermost left operand is reset here. Right operands are reset by StartLeftRow when
    // a left row arrives, and ClearState below makes sure that a left row is asked for first.
    chain.back()->m_leftOperand->Reset();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        ETNestedLoopJoin* join = *it;
        if (!join->m_condition.IsNull())
        {
            join->m_condition->Reset();
        }
        join->ClearState();
    }
}

void ETNestedLoopJoin::DisableCacheSelectivelyInSubtree()
{
    // Right operands are read again for every left row, so the request is not passed to them.
    Chain().back()->m_leftOperand->DisableCacheSelectivelyInSubtree();
}

bool ETNestedLoopJoin::IsOffsetSupported()
{
    bool supported = true;
    Walk([](ETNestedLoopJoin*) {},
         [&supported](ETRelationalExpr* in_operand) { supported = supported && in_operand->IsOffsetSupported(); },
         [](ETNestedLoopJoin*) {});
    return supported;
}

ETRelationalExpr* ETNestedLoopJoin::CellOperand(talvo_uint16& io_column)
{
    ETRelationalExpr* operand = ColumnOperand(io_column);
    // Null tells the caller that the current row has NULL on that side, as for the right columns
    // of an unmatched left row.
    return IsNullSide(operand == m_leftOperand.Get()) ? nullptr : operand;
}

bool ETNestedLoopJoin::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    ETRelationalExpr* operand = CellOperand(in_column);
    while ((nullptr != operand) && IsNestedLoopJoin(operand))
    {
        // The descent cannot stop early: a join further down may have a NULL side of its own that
        // covers this column.
        operand = static_cast<ETNestedLoopJoin*>(operand)->CellOperand(in_column);
    }
    if (nullptr == operand)
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return operand->RetrieveData(in_column, io_request);
}

bool ETNestedLoopJoin::MarkCell(talvo_uint16 in_column)
{
    ETRelationalExpr* operand = CellOperand(in_column);
    while ((nullptr != operand) && IsNestedLoopJoin(operand))
    {
        operand = static_cast<ETNestedLoopJoin*>(operand)->CellOperand(in_column);
    }
    return (nullptr != operand) && operand->MarkCell(in_column);
}

// Take left rows a and b, right rows 1 and 2, and an inner join matching (a, 2) and (b, 1). The
// first move fetches a, rejects 1 and returns with 2. The second resumes on the right, finds its
// end, fetches b, resets the right operand and returns with 1.
bool ETNestedLoopJoin::DoMove(const ETMoveRequest& in_request)
{
    // The joins being moved, this one at the bottom: a join that needs a row of an operand that
    // is a nested-loop join goes on above it, and gives it its row (or its end) when it has one.
    // The stack keeps its room from move to move.
    std::vector<ETNestedLoopJoin*>& moving = m_moving;
    // Also clears whatever a move that ended in an exception left on the stack.
    moving.assign(1, this);
    Step step = Resume();
    while (true)
    {
        // Polled at every step and not once per move, since a condition may reject a long run of
        // pairs before a row is found.
        PollCancel();
        ETNestedLoopJoin* join = moving.back();
        if ((Step::NEED_LEFT == step) || (Step::NEED_RIGHT == step))
        {
            const bool left = (Step::NEED_LEFT == step);
            ETRelationalExpr* operand = left ? join->m_leftOperand.Get() : join->m_rightOperand.Get();
            if (IsNestedLoopJoin(operand))
            {
                moving.push_back(static_cast<ETNestedLoopJoin*>(operand));
                step = moving.back()->Resume();
                continue;
            }
            const bool moved = operand->Move(in_request);
            step = left ? join->LeftRowMoved(moved) : join->RightMoved(moved);
            continue;
        }
        // The step is ROW or END here, and with one join on the stack it is the answer to the
        // caller.
        if (1 == moving.size())
        {
            return Step::ROW == step;
        }
        // The inner join moved, as its Move would tell its listeners.
        join->NotifyCacheInvalidationListeners();
        moving.pop_back();
        ETNestedLoopJoin* outer = moving.back();
        const bool moved = (Step::ROW == step);
        // The finished inner join stands in for an operand's Move: its ROW counts as moved and its
        // END as not moved.
        step = (join == outer->m_leftOperand.Get()) ? outer->LeftRowMoved(moved) : outer->RightMoved(moved);
    }
}

ETNestedLoopJoin::Step ETNestedLoopJoin::LeftRowMoved(bool in_moved)
{
    if (!in_moved)
    {
        return LeftEnded();
    }
    StartLeftRow();
    // StartLeftRow has cleared the flag, so this normally asks for the first right row.
    return Resume();
}

ETNestedLoopJoin::Step ETNestedLoopJoin::Resume()
{
    return m_needsLeftRow ? Step::NEED_LEFT : Step::NEED_RIGHT;
}

void ETNestedLoopJoin::StartLeftRow()
{
    // Lets every left row meet all the right rows from the start.
    m_rightOperand->Reset();
    m_needsLeftRow = false;
}

ETNestedLoopJoin::Step ETNestedLoopJoin::LeftEnded()
{
    return Step::END;
}

bool ETNestedLoopJoin::IsNullSide(bool) const
{
    return false;
}

void ETNestedLoopJoin::ClearState()
{
    m_needsLeftRow = true;
}

void ETNestedLoopJoin::PollCancel()
{
    // Without a cancel context the join runs on unchecked.
    if (nullptr != m_cancelContext)
    {
        CheckAndThrowIfCanceled(m_cancelContext->IsCanceled());
    }
}

bool ETNestedLoopJoin::ConditionHolds()
{
    // SQL conditions have three values, and UNKNOWN counts as no match just like FALSE. The
    // condition is dereferenced, so a join without one must not call this.
    return ET_TRUE == m_condition->Evaluate();
}
}
}
