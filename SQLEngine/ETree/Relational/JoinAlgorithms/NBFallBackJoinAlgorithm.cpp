/*
 * Puts equality filters between a nested block join and its caller. AddFilter builds comparisons
 * that read through two unit wrappers, LoadNextJoinUnit points those wrappers at the units just
 * loaded, and MoveSlave evaluates the filters on the rows where the nested join stands. Memory has
 * to be granted through Assign before the first Open, which creates the two cache blocks. Most
 * other calls go straight to the nested join.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/NBFallBackJoinAlgorithm.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/Boolean/ETComparisonFactory.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/ETJoinedUnitWrapper.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IHHDataSource.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/NBJoinAlgorithm.h"
#include "SQLEngine/ETree/Value/ETColumnRef.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
// The wrappers and the nested join are built on the same two sources. NBJoinAlgorithm decides
// which one is buffered: in_second for a right outer join, in_first otherwise. No cache block
// exists until Open.
NBFallBackJoinAlgorithm::NBFallBackJoinAlgorithm(const DSI::IMemoryContext& in_memoryContext, IHHDataSource& in_first,
                                                 IHHDataSource& in_second, AEJoinType in_joinType,
                                                 talvo_uint64 in_firstRowSize, talvo_uint64 in_secondRowSize,
                                                 talvo_uint32 in_blockSize, DSIExtDataEngineContext& in_context,
                                                 IFunctorFactory& in_functorFactory,
                                                 const std::atomic<bool>& in_isCanceled)
    : m_firstWrapper(new ETJoinedUnitWrapper(in_first)),
      m_secondWrapper(new ETJoinedUnitWrapper(in_second)),
      m_first(in_first),
      m_second(in_second),
      m_nbJoin(new NBJoinAlgorithm(in_memoryContext, in_context, in_first, in_second, in_joinType, in_isCanceled)),
      m_context(in_context),
      m_functorFactory(in_functorFactory),
      m_blockSize(in_blockSize),
      m_firstRowSize(in_firstRowSize),
      m_secondRowSize(in_secondRowSize),
      m_numBlocksAvailable(0)
{
}

NBFallBackJoinAlgorithm::~NBFallBackJoinAlgorithm() = default;

void NBFallBackJoinAlgorithm::AddFilter(talvo_uint16 in_firstColumn, talvo_uint16 in_secondColumn,
                                        SEComparisonType in_type)
{
    if (SE_COMP_EQ != in_type)
    {
        SE_THROW_INVALID_ARG();
    }
    // The column references go through the wrappers, not the data sources, so a filter reads the
    // current row of whichever join unit is set.
    Support::SharedPtr<ETValueExpr> left(new ETColumnRef(m_firstWrapper.Get(), in_firstColumn, false));
    Support::SharedPtr<ETValueExpr> right(new ETColumnRef(m_secondWrapper.Get(), in_secondColumn, false));
    // The comparison takes its metadata from the first source's column alone.
    DSI::IColumn* column = m_firstWrapper->GetColumn(in_firstColumn);
    Support::AutoPtr<ETBooleanExpr> boolExpr =
        ETComparisonFactory::MakeNewComparison(in_type, *column->GetMetadata(), *column->GetColumnMetadata(), left, right,
                                               m_functorFactory, m_context.IsEmptyStringNull());
    TALVO_ASSERT(!boolExpr.IsNull());
    // The list owns the filter from here on. Open opens the filters that are in the list at that
    // time, so filters have to be added before it.
    m_filters.TakeOwnership(boolExpr);
}

talvo_uint64 NBFallBackJoinAlgorithm::GetRequiredMemory() const
{
    return m_nbJoin->GetRequiredMemory() + 2 * static_cast<talvo_uint64>(m_blockSize);
}

talvo_uint64 NBFallBackJoinAlgorithm::Assign(talvo_uint64 in_bytes)
{
    // Widened before the multiplication, so that twice a large block size cannot overflow 32 bits.
    const talvo_uint64 blocks = 2 * static_cast<talvo_uint64>(m_blockSize);
    talvo_uint64 taken = 0;
    talvo_uint64 rest = in_bytes;
    // With a block size of 65536, an offer of 200000 gives 131072 to the cache blocks and 68928 to
    // the nested join. A smaller offer than 131072 goes whole to the nested join and leaves the
    // count at 0, on which Open asserts.
    if ((0 == m_numBlocksAvailable) && (in_bytes >= blocks))
    {
        m_numBlocksAvailable = 2;
        rest -= blocks;
        taken = blocks;
    }
    // The cache blocks' bytes count as taken too, or the scope would hand them out again.
    return taken + m_nbJoin->Assign(rest);
}

void NBFallBackJoinAlgorithm::Open(DSI::DSICursorType in_cursorType)
{
    // An Open without a CloseRelations before it finds the blocks still there and uses them again.
    if (m_blocks.empty())
    {
        TALVO_ASSERT(2 == m_numBlocksAvailable);
        m_blocks.push_back(new MemBlock(m_first.GetNumNeededCols(), m_firstRowSize));
        // A new block has a budget of 0 and needs this grant before it can take rows.
        m_blocks.back()->IncreaseMemLimit(m_blockSize);
        m_blocks.push_back(new MemBlock(m_second.GetNumNeededCols(), m_secondRowSize));
        m_blocks.back()->IncreaseMemLimit(m_blockSize);
    }
    TALVO_ASSERT(2 == m_blocks.size());
    // The caches have to be in place before the nested join opens, since its Open moves the
    // buffered source to its first row at once.
    m_first.SetCache(m_blocks[0]);
    m_second.SetCache(m_blocks[1]);
    for (ETBooleanExpr* filter : m_filters)
    {
        filter->Open();
    }
    m_nbJoin->Open(in_cursorType);
}

bool NBFallBackJoinAlgorithm::LoadNextJoinUnit(std::pair<IJoinUnit*, IJoinUnit*>& io_units)
{
    if (!m_nbJoin->LoadNextJoinUnit(io_units))
    {
        return false;
    }
    // Set only after a successful load; at the end of the join the wrappers keep the previous
    // units.
    m_firstWrapper->SetJoinUnit(io_units.first);
    m_secondWrapper->SetJoinUnit(io_units.second);
    return true;
}

bool NBFallBackJoinAlgorithm::MoveSlave()
{
    for (;;)
    {
        if (!m_nbJoin->MoveSlave())
        {
            return false;
        }
        // An outer row has no partner row, so a key comparison would wrongly reject it; it goes
        // out unchecked.
        if (m_nbJoin->IsOuterRow())
        {
            return true;
        }
        bool accepted = true;
        for (size_t i = 0; accepted && (i < m_filters.size()); ++i)
        {
            // Anything other than ET_TRUE rejects the candidate, an unknown result from a NULL key
            // included. The first failing filter ends the loop.
            accepted = (ET_TRUE == m_filters[i]->Evaluate());
        }
        if (accepted)
        {
            return true;
        }
    }
}

bool NBFallBackJoinAlgorithm::IsMasterJoinUnitOnLeft() const
{
    return m_nbJoin->IsMasterJoinUnitOnLeft();
}

void NBFallBackJoinAlgorithm::Match()
{
    // MoveSlave does not call this for the candidates it rejects, so a failed key check leaves no
    // match recorded.
    m_nbJoin->Match();
}

bool NBFallBackJoinAlgorithm::IsOuterRow() const
{
    return m_nbJoin->IsOuterRow();
}

bool NBFallBackJoinAlgorithm::MoveMaster()
{
    return m_nbJoin->MoveMaster();
}

void NBFallBackJoinAlgorithm::SeekSlave()
{
    m_nbJoin->SeekSlave();
}

void NBFallBackJoinAlgorithm::Reset()
{
    m_nbJoin->Reset();
}

void NBFallBackJoinAlgorithm::RegisterManagerAgent(IMemManagerAgent* in_agent)
{
    m_nbJoin->RegisterManagerAgent(in_agent);
}

void NBFallBackJoinAlgorithm::CloseRelations()
{
    // The sources let go of their caches before m_blocks is cleared, or they would be left
    // pointing at destroyed blocks. m_numBlocksAvailable stays 2, so a later Assign passes its
    // whole offer to the nested join.
    m_first.ReleaseCache();
    m_second.ReleaseCache();
    for (ETBooleanExpr* filter : m_filters)
    {
        filter->Close();
    }
    // The next Open makes new blocks; their memory stays granted.
    m_blocks.clear();
    m_nbJoin->CloseRelations();
}
}
}
