#include "SQLEngine/ETree/Relational/ETNestedLoopJoin.h"

#include "DSI/Memory/IMemoryContext.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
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
    if (m_condition.IsNull() && !in_conditionOptional)
    {
        SE_THROW_INVALID_ARG();
    }
}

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
    const Context operands(in_context.GetCursorType());
    const std::vector<ETNestedLoopJoin*>& chain = Chain();
    for (ETNestedLoopJoin* join : chain)
    {
        if (!join->m_condition.IsNull())
        {
            join->m_condition->Open();
        }
    }
    chain.back()->m_leftOperand->Open(operands);
    for (auto join = chain.rbegin(); join != chain.rend(); ++join)
    {
        (*join)->m_rightOperand->Open(operands);
        (*join)->Opened();
    }
}

bool ETNestedLoopJoin::IsOpen()
{
    const std::vector<ETNestedLoopJoin*>& chain = Chain();
    for (ETNestedLoopJoin* join : chain)
    {
        if (!join->m_rightOperand->IsOpen() || (!join->m_condition.IsNull() && !join->m_condition->IsOpen()))
        {
            return false;
        }
    }
    return chain.back()->m_leftOperand->IsOpen();
}

void ETNestedLoopJoin::Close()
{
    if (!IsOpen())
    {
        return;
    }
    const std::vector<ETNestedLoopJoin*>& chain = Chain();
    chain.back()->m_leftOperand->Close();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        ETNestedLoopJoin* join = *it;
        join->m_rightOperand->Close();
        if (!join->m_condition.IsNull())
        {
            join->m_condition->Close();
        }
        join->ClearState();
    }
}

void ETNestedLoopJoin::Reset()
{
    const std::vector<ETNestedLoopJoin*>& chain = Chain();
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
    Chain().back()->m_leftOperand->DisableCacheSelectivelyInSubtree();
}

bool ETNestedLoopJoin::IsOffsetSupported()
{
    const std::vector<ETNestedLoopJoin*>& chain = Chain();
    for (ETNestedLoopJoin* join : chain)
    {
        if (!join->m_rightOperand->IsOffsetSupported())
        {
            return false;
        }
    }
    return chain.back()->m_leftOperand->IsOffsetSupported();
}

ETRelationalExpr* ETNestedLoopJoin::CellOperand(talvo_uint16& io_column)
{
    ETRelationalExpr* operand = ColumnOperand(io_column);
    return IsNullSide(operand == m_leftOperand.Get()) ? nullptr : operand;
}

bool ETNestedLoopJoin::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    ETRelationalExpr* operand = CellOperand(in_column);
    while ((nullptr != operand) && IsNestedLoopJoin(operand))
    {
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

bool ETNestedLoopJoin::DoMove(const ETMoveRequest& in_request)
{
    // Each join of the chain is a level, 0 the outermost. A level that needs a left row asks the
    // level below, and the innermost its left operand; a row of a level is the left row of the
    // level above, which then starts on it.
    const std::vector<ETNestedLoopJoin*>& chain = Chain();
    size_t level = 0;
    Step step = NextPair(in_request);
    while (true)
    {
        PollCancel();
        ETNestedLoopJoin* join = chain[level];
        if (Step::NEED_LEFT == step)
        {
            if (level + 1 < chain.size())
            {
                ++level;
                step = chain[level]->NextPair(in_request);
                continue;
            }
            if (join->m_leftOperand->Move(in_request))
            {
                join->StartLeftRow();
                step = join->NextPair(in_request);
            }
            else
            {
                step = join->LeftEnded(in_request);
            }
            continue;
        }
        if (0 == level)
        {
            return Step::ROW == step;
        }
        // The inner join moved, as its Move would tell its listeners.
        join->NotifyCacheInvalidationListeners();
        --level;
        if (Step::ROW == step)
        {
            chain[level]->StartLeftRow();
            step = chain[level]->NextPair(in_request);
        }
        else
        {
            step = chain[level]->LeftEnded(in_request);
        }
    }
}

void ETNestedLoopJoin::StartLeftRow()
{
    m_rightOperand->Reset();
    m_needsLeftRow = false;
}

ETNestedLoopJoin::Step ETNestedLoopJoin::LeftEnded(const ETMoveRequest&)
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
    if (nullptr != m_cancelContext)
    {
        CheckAndThrowIfCanceled(m_cancelContext->IsCanceled());
    }
}

bool ETNestedLoopJoin::MoveRight(const ETMoveRequest& in_request)
{
    PollCancel();
    return m_rightOperand->Move(in_request);
}

bool ETNestedLoopJoin::ConditionHolds()
{
    return ET_TRUE == m_condition->Evaluate();
}
}
}
