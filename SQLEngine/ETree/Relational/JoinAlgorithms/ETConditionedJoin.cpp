/*
 * Runs a join as a state machine over pairs of units that the join algorithm supplies. DoMove
 * loads a pair, steps the master, scans the slave for rows the condition accepts, and also returns
 * the unmatched rows that the algorithm announces through IsOuterRow. The state left behind by
 * DoMove tells the next call where to resume and tells RetrieveData which side of the row is NULL.
 * The algorithm owns the row positions and the outer-join decisions; this node owns the algorithm,
 * the condition and the state. Movement is forward only, and the join must be open before it is
 * moved or reset.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/ETConditionedJoin.h"

#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IJoinAlgorithmAdapter.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IJoinUnit.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
ETConditionedJoin::ETConditionedJoin(Support::AutoPtr<ETBooleanExpr> in_condition,
                                     Support::AutoPtr<ETRelationalExpr> in_left,
                                     Support::AutoPtr<ETRelationalExpr> in_right,
                                     Support::AutoPtr<IJoinAlgorithmAdapter> in_algorithm,
                                     const std::atomic<bool>& in_isCanceled)
    : ETJoin(std::move(in_left), std::move(in_right)),
      m_condition(std::move(in_condition)),
      m_joinAlgorithm(std::move(in_algorithm)),
      m_units(nullptr, nullptr),
      m_isOpen(false),
      m_moveState(NO_PAIR),
      m_isCanceled(in_isCanceled)
{
}

ETConditionedJoin::~ETConditionedJoin() = default;

void ETConditionedJoin::SetJoinCondition(Support::AutoPtr<ETBooleanExpr> in_condition)
{
    // An open join needs its condition set beforehand, since only Open opens it.
    m_condition = std::move(in_condition);
}

void ETConditionedJoin::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitConditionedJoin(this);
}

Support::talvo_wstring ETConditionedJoin::GetLogString() const
{
    return Support::talvo_wstring(L"ETConditionedJoin");
}

size_t ETConditionedJoin::GetChildCount() const
{
    // The condition is the last child, at index 2, so the operands keep indexes 0 and 1 whether or
    // not there is one.
    return m_condition.IsNull() ? 2 : 3;
}

ETNode* ETConditionedJoin::GetChild(size_t in_index)
{
    if ((2 == in_index) && !m_condition.IsNull())
    {
        return m_condition.Get();
    }
    if (1 < in_index)
    {
        SE_THROW_INVALID_ARG();
    }
    return ETJoin::GetChild(in_index);
}

void ETConditionedJoin::Open(const Context& in_context)
{
    TALVO_ASSERT(!m_isOpen);
    if (DSI::DSI_FORWARD_ONLY != in_context.GetCursorType())
    {
        SE_THROW_INVALID_ARG();
    }
    m_moveState = NO_PAIR;
    m_joinAlgorithm->Open(DSI::DSI_FORWARD_ONLY);
    if (!m_condition.IsNull())
    {
        try
        {
            m_condition->Open();
        }
        catch (...)
        {
            // m_isOpen is still false here, so a later Close would return at once and leave the
            // operands open; they have to be closed now.
            m_joinAlgorithm->CloseRelations();
            throw;
        }
    }
    m_isOpen = true;
}

void ETConditionedJoin::Reset()
{
    TALVO_ASSERT(m_isOpen);
    m_joinAlgorithm->Reset();
    if (!m_condition.IsNull())
    {
        m_condition->Reset();
    }
    // The units are only forgotten, not closed as in ClosePair, after the algorithm has been
    // reset. The next move starts by asking for a new pair.
    m_units = std::make_pair<IJoinUnit*, IJoinUnit*>(nullptr, nullptr);
    m_moveState = NO_PAIR;
}

void ETConditionedJoin::Close()
{
    if (!m_isOpen)
    {
        return;
    }
    m_joinAlgorithm->CloseRelations();
    if (!m_condition.IsNull())
    {
        m_condition->Close();
    }
    m_isOpen = false;
}

bool ETConditionedJoin::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    if ((nullptr == m_units.first) || (nullptr == m_units.second))
    {
        SE_THROW_INVALID_ARG();
    }
    const talvo_uint16 leftCount = GetLeftColumnCount();
    const bool isLeft = in_column < leftCount;
    // With 3 left columns, column 4 of the join is column 1 of the right unit.
    const talvo_uint16 localColumn = isLeft ? in_column : static_cast<talvo_uint16>(in_column - leftCount);
    bool isNull = false;
    switch (m_moveState)
    {
        case SCANNING_SLAVE:
            break;
        case UNMATCHED_MASTER:
            // The slave's side is the NULL one. With the master on the left, a right column has
            // isLeft false, which differs from true, so it reads as NULL.
            isNull = (isLeft != m_joinAlgorithm->IsMasterJoinUnitOnLeft());
            break;
        case UNMATCHED_SLAVE:
            // The reverse case: the columns of the master's side are NULL and the slave's are read
            // from its unit.
            isNull = (isLeft == m_joinAlgorithm->IsMasterJoinUnitOnLeft());
            break;
        default:
            // The remaining states have no current row, for instance NEXT_MASTER before the first
            // successful move in a pair.
            SE_THROW_INVALID_OPR("RetrieveData");
    }
    if (isNull)
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return (isLeft ? m_units.first : m_units.second)->RetrieveData(localColumn, io_request);
}

void ETConditionedJoin::GetBookmark(talvo_uint8*)
{
    SE_THROW_INVALID_OPR("GetBookmark");
}

bool ETConditionedJoin::GotoBookmark(const talvo_uint8*)
{
    SE_THROW_INVALID_OPR("GotoBookmark");
}

void ETConditionedJoin::RegisterManagerAgent(IMemManagerAgent* in_agent)
{
    m_joinAlgorithm->RegisterManagerAgent(in_agent);
}

talvo_uint64 ETConditionedJoin::Assign(talvo_uint64 in_bytes)
{
    return m_joinAlgorithm->Assign(in_bytes);
}

talvo_uint64 ETConditionedJoin::GetRequiredMemory() const
{
    return m_joinAlgorithm->GetRequiredMemory();
}

void ETConditionedJoin::ClosePair()
{
    // Needs a loaded pair: it is called only from states that are reached after LoadNextJoinUnit
    // has filled both pointers.
    m_units.first->Close();
    m_units.second->Close();
    m_units = std::make_pair<IJoinUnit*, IJoinUnit*>(nullptr, nullptr);
    m_moveState = NO_PAIR;
}

bool ETConditionedJoin::DoMove(const ETMoveRequest& in_request)
{
    if (DSI::DSI_DIR_NEXT != in_request.GetDirection())
    {
        SE_THROW_INVALID_ARG();
    }
    // Steps that yield no row loop on to the next state. Take a left outer join in one pair,
    // master on the left, where row A has one match and row B none. The first call returns A with
    // its match; the second ends A's scan, scans B in vain and returns B as unmatched; the third
    // finds no more master rows, closes the pair, gets no other and returns false.
    for (;;)
    {
        switch (m_moveState)
        {
            case NO_PAIR:
            {
                CheckAndThrowIfCanceled(m_isCanceled.load(std::memory_order_relaxed));
                std::pair<IJoinUnit*, IJoinUnit*> units(nullptr, nullptr);
                if (!m_joinAlgorithm->LoadNextJoinUnit(units))
                {
                    // The state stays NO_PAIR, so no row can be read after the end.
                    return false;
                }
                m_units = units;
                m_moveState = NEXT_MASTER;
                break;
            }
            case NEXT_MASTER:
            case UNMATCHED_MASTER:
            {
                // A pair can be the whole join, and a condition that rejects every candidate
                // returns no row for it: the flag is read for each master row and candidate.
                PollCanceled(m_isCanceled);
                // IsOuterRow must be asked after the move, which updates its answer. Moved and
                // outer is an unmatched master row; moved alone is a new row to scan; outer alone
                // means the slave's unmatched rows follow; neither means the pair is finished.
                const bool moved = m_joinAlgorithm->MoveMaster();
                NotifyCacheInvalidationListeners();
                const bool isOuter = m_joinAlgorithm->IsOuterRow();
                if (moved && isOuter)
                {
                    m_moveState = UNMATCHED_MASTER;
                    return true;
                }
                if (moved)
                {
                    m_moveState = SCANNING_SLAVE;
                    // Each new master row needs its own seek, or the slave would continue from
                    // where the previous row's scan ended.
                    m_joinAlgorithm->SeekSlave();
                }
                else if (isOuter)
                {
                    m_moveState = UNMATCHED_SLAVE;
                }
                else
                {
                    ClosePair();
                }
                break;
            }
            case SCANNING_SLAVE:
            {
                while (m_joinAlgorithm->MoveSlave())
                {
                    PollCanceled(m_isCanceled);
                    NotifyCacheInvalidationListeners();
                    // Only TRUE accepts the pair: UNKNOWN rejects it as FALSE does.
                    if (m_condition.IsNull() || (ET_TRUE == m_condition->Evaluate()))
                    {
                        // Reported before returning, so that neither row is later output as
                        // unmatched. The state stays SCANNING_SLAVE, and the next call looks for
                        // further matches of the same master row.
                        m_joinAlgorithm->Match();
                        return true;
                    }
                }
                // Whether the master row found a match is left to MoveMaster, which may produce it
                // once more as unmatched.
                m_moveState = NEXT_MASTER;
                break;
            }
            case UNMATCHED_SLAVE:
            {
                if (m_joinAlgorithm->MoveSlave())
                {
                    TALVO_ASSERT(m_joinAlgorithm->IsOuterRow());
                    NotifyCacheInvalidationListeners();
                    return true;
                }
                // The slave's unmatched rows are the last output of a pair, so the loop goes on to
                // the next one.
                ClosePair();
                break;
            }
            default:
                SE_THROW_INVALID_OPR("DoMove");
        }
    }
}
}
}
