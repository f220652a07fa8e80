/*
 * Joins by passes: each pass fills m_slave with a block of buffered rows and runs m_master past it
 * from the start. The buffered operand is read one row ahead, so m_rowsRemain tells both that
 * another pass follows and, once false, that the current pass is the last. Open or Reset fetches
 * that first row, after which LoadMasterSlave is called once for each pass until it returns false.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/NBJoinAlgorithm.h"

#include "DSI/Core/IStatement.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/InMemJoinUnit.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/RelationWrapperJoinUnit.h"

namespace Talvo
{
namespace SQLEngine
{
NBJoinAlgorithm::NBJoinAlgorithm(const DSI::IMemoryContext& in_memoryContext, DSIExtDataEngineContext& in_context,
                                 ETRelationalExpr& in_left, ETRelationalExpr& in_right, AEJoinType in_joinType,
                                 const std::atomic<bool>& in_isCanceled)
    : AbstractJoinAlgorithmAdapter(in_joinType),
      m_bufferedRelation((AE_RIGHT_OUTER_JOIN == in_joinType) ? in_right : in_left),
      m_rowsRemain(true),
      m_isStarted(false),
      m_agent(nullptr),
      m_totalAssigned(0),
      m_isCanceled(in_isCanceled)
{
    // The master is whichever operand is not buffered, so it is the left one only for a right
    // outer join.
    m_isMasterOnLeft = (AE_RIGHT_OUTER_JOIN == in_joinType);
    m_slave = Support::AutoPtr<InMemJoinUnit>(
        new InMemJoinUnit(m_bufferedRelation, *in_context.GetStatement()->GetParentConnection()));
    m_master = Support::AutoPtr<RelationWrapperJoinUnit>(
        new RelationWrapperJoinUnit(in_memoryContext, in_context, m_isMasterOnLeft ? in_left : in_right,
                                    AE_FULL_OUTER_JOIN == in_joinType, in_isCanceled));
}

NBJoinAlgorithm::~NBJoinAlgorithm() = default;

void NBJoinAlgorithm::MoveBuffered()
{
    m_rowsRemain = m_bufferedRelation.Move(ETMoveRequest());
}

void NBJoinAlgorithm::Open(DSI::DSICursorType in_cursorType)
{
    m_bufferedRelation.Open(ETRelationalExpr::Context(in_cursorType));
    try
    {
        MoveBuffered();
        m_slave->Reset();
        m_master->OpenRelation();
        m_isStarted = false;
    }
    catch (...)
    {
        // A failure after the buffered operand was opened closes it again, so that the caller does
        // not get a half-open join.
        m_bufferedRelation.Close();
        throw;
    }
}

bool NBJoinAlgorithm::LoadMasterSlave(std::pair<ISlaveJoinUnit*, IMasterJoinUnit*>& io_units)
{
    if (!m_isStarted)
    {
        // A full outer join over an empty buffered operand still makes one pass, in which every
        // master row comes out unmatched.
        if (!m_rowsRemain && (AE_FULL_OUTER_JOIN != m_joinType))
        {
            return false;
        }
    }
    else
    {
        // A later pass needs an emptied block and a rewound master; the first one skips this
        // because Open and Reset have just done it.
        if (!m_rowsRemain)
        {
            return false;
        }
        m_slave->Reset();
        m_master->ResetRelation();
    }
    LoadSlaveUnit();
    m_isStarted = true;
    io_units = std::make_pair<ISlaveJoinUnit*, IMasterJoinUnit*>(m_slave.Get(), m_master.Get());
    return true;
}

void NBJoinAlgorithm::LoadSlaveUnit()
{
    // Without this check the loop below would load nothing, m_rowsRemain would stay true and the
    // passes would never end.
    if (!m_slave->CanAppendRow())
    {
        SE_THROW_INVALID_OPR("LoadSlaveUnit");
    }
    // Cancellation is looked at once for each block here, not for each row.
    CheckAndThrowIfCanceled(m_isCanceled.load(std::memory_order_relaxed));
    // The current row is stored before the operand moves on. Ten rows with room for four make
    // passes of 4, 4 and 2, and m_rowsRemain turns false while the third block is filled.
    while (m_slave->CanAppendRow() && m_rowsRemain)
    {
        m_slave->AppendRow(m_bufferedRelation);
        MoveBuffered();
    }
}

bool NBJoinAlgorithm::MoveMasterUnmatch()
{
    // While buffered rows remain, a master row without a match may still find one in a later
    // block, so it is reported only in the last pass.
    if (!m_rowsRemain && m_master->IsCurRowUnmatched())
    {
        m_isMasterOuter = true;
        return true;
    }
    return m_master->MoveToNextRow();
}

void NBJoinAlgorithm::Reset()
{
    m_bufferedRelation.Reset();
    // Restores the one-row lead and m_rowsRemain, as Open does.
    MoveBuffered();
    m_master->Reset();
    m_slave->Reset();
    m_isStarted = false;
}

void NBJoinAlgorithm::CloseRelations()
{
    m_slave->Close();
    m_bufferedRelation.Close();
    // Set back to true so that an Assign before the next Open still gives the slave its share.
    m_rowsRemain = true;
    m_master->CloseRelation();
}

talvo_uint64 NBJoinAlgorithm::Assign(talvo_uint64 in_bytes)
{
    const talvo_uint64 master = m_master->AssignMemory(in_bytes);
    talvo_uint64 taken = in_bytes;
    // If the master takes 300 of 1000 bytes, the slave gets the other 700 and 1000 is reported.
    // Once all buffered rows are loaded no block will need more, so only 300 is reported and the
    // rest stays with the caller.
    if (in_bytes != master)
    {
        if (m_rowsRemain)
        {
            m_slave->AssignMemory(in_bytes - master);
        }
        else
        {
            taken = master;
        }
    }
    m_totalAssigned += taken;
    return taken;
}

talvo_uint64 NBJoinAlgorithm::GetRequiredMemory() const
{
    return m_slave->GetRequiredMemory() + m_master->GetRequiredMemory();
}
}
}
