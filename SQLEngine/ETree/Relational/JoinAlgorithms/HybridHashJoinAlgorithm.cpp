/*
 * Runs the join as a queue of partition pairs, the first being the two whole inputs.
 * LoadMasterSlave takes a pair from m_pending and, judging its size against the free blocks, loads
 * one side, splits both sides into buckets or hands the pair to a nested fallback join. The
 * buckets of a split are queued as new pairs when the next unit is requested. Memory moves between
 * spare bytes, free blocks and the blocks lent to slave and master, and each state must give back
 * exactly what it was lent. Enough memory must be assigned before the first unit is loaded.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IStatement.h"
#include "DSI/TemporaryTable/RowProperties.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtRNG.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/ETAddColRelation.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HHRelationalDataSource.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/JoinLongDataCache.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MasterPartitionState.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/NBFallBackJoinAlgorithm.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/PartitionFile.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/SlavePartitionState.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/ETree/Tables/ETColumnKeyInfo.h"
#include "SQLEngine/ETree/Tables/ETKeySet.h"
#include "SQLEngine/ETree/Tables/ETRowComparator.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Tools/TalvoTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // A long value is kept in a row as its reference; this is its width in the row size.
    constexpr talvo_uint32 HASH_JOIN_LOB_WIDTH = 256;

    // Counted once for each stored column, the hash included, and once more for the row.
    constexpr talvo_uint64 HASH_JOIN_INFO_WIDTH = 8;

    [[noreturn]] void ThrowDsiMemAllocErr()
    {
        TALVO_THROW(DSI::DSIException(Support::DIAG_MEM_ALLOC_ERR,
                                     Support::LocalizableDiagnostic(Support::DSI_ERROR, L"DSIMemAllocErr")));
    }

    // Whether the side's rows come out unmatched.
    bool IsOuterSide(AEJoinType in_type, bool in_isLeft)
    {
        return (AE_FULL_OUTER_JOIN == in_type) || ((in_isLeft ? AE_LEFT_OUTER_JOIN : AE_RIGHT_OUTER_JOIN) == in_type);
    }

    // The stand-in slave of a partition without partner: no rows.
    class DummySlaveUnit : public ISlaveJoinUnit
    {
    public:
        // With no next row and no outer rows there is never a current row to read.
        bool RetrieveData(talvo_uint16, Support::DataRequest&) override { SE_THROW_INVALID_OPR("RetrieveData"); }
        bool MarkCell(talvo_uint16) override { return false; }
        void Close() override {}
        bool MoveToNextRow() override { return false; }
        void Match() override {}
        void Seek(IRowView*) override {}
        bool MoveOuter() override { return false; }
        void SetOutputOuter() override {}
        bool HasOuterRows() const override { return false; }
    };

    // The blocks a partition needs as the loaded side: its own, the reading block and one more;
    // 1 for an absent one. A partition of unknown size never fits.
    talvo_uint64 BlocksToLoad(const Partition* in_partition)
    {
        if (nullptr == in_partition)
        {
            return 1;
        }
        const talvo_uint64 blocks = in_partition->GetSizeInBlock();
        // The sum saturates because a size at the maximum would wrap to 1 and seem to fit.
        return (blocks > std::numeric_limits<talvo_uint64>::max() - 2) ? std::numeric_limits<talvo_uint64>::max()
                                                                       : blocks + 2;
    }

    // The fallback works with the join's memory and asks for none of its own.
    class FallBackAgentImpl : public IMemManagerAgent
    {
    public:
        void RecycleMemory(talvo_uint64) override {}
        talvo_uint64 Require(talvo_uint64) override { return 0; }
    };
}

// One input as the join stores it: the input with its keys appended, the stored columns and the
// row size.
struct HybridHashJoinAlgorithm::Side
{
    Side(ETRelationalExpr& in_input, ETValueList& in_keys, Support::AutoVector<Support::SqlTypeMetadata>& in_types,
         Support::AutoVector<DSI::DSIColumnMetadata>& in_columns, Support::IWarningListener& in_listener)
    {
        Support::AutoPtr<DSI::DSIResultSetColumns> keyColumns(new DSI::DSIResultSetColumns(true));
        // Both sides describe their key columns with the same comparison types, so one key set and
        // one comparator serve both. The types are cloned because the caller's vectors are used
        // again for the other side and for the key set.
        for (size_t i = 0; i < in_types.size(); ++i)
        {
            keyColumns->AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
                in_types[i]->Clone(),
                Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata(*in_columns[i])))));
        }
        const talvo_uint16 inputColumns = in_input.GetColumnCount();
        m_input = Support::AutoPtr<ETAddColRelation>(new ETAddColRelation(
            in_input, in_keys, Support::AutoPtr<DSI::IColumns>(keyColumns.Detach()), in_listener));
        for (size_t i = 0; i < in_types.size(); ++i)
        {
            // Keys follow the input's own columns: with 5 input columns and 2 keys, the hash
            // columns are 5 and 6.
            m_hashColumns.push_back(static_cast<talvo_uint16>(inputColumns + i));
        }
    }

    // The data-needed map, the long-data cache and the row size; true when a cache was made.
    bool Describe(DSIExtDataEngineContext& in_context)
    {
        const talvo_uint16 columns = m_input->GetColumnCount();
        // The extra entry at the end is for the hash, which is no column of the input.
        m_dataNeeded.assign(static_cast<size_t>(columns) + 1, -1);
        talvo_int16 next = 0;
        m_rowSize = 0;
        bool madeCache = false;
        for (talvo_uint16 c = 0; c < columns; ++c)
        {
            if (!m_input->GetDataNeeded(c))
            {
                continue;
            }
            m_dataNeeded[c] = next++;
            DSI::IColumn* column = m_input->GetColumn(c);
            m_rowSize += DSI::RowProperties::GetMaxColumnWidth(column, HASH_JOIN_LOB_WIDTH);
            // One cache serves all long columns of the side, so only the first one found creates
            // it.
            if (column->GetMetadata()->IsLOBType() && m_cache.IsNull())
            {
                m_cache = NewCache(in_context);
                madeCache = true;
            }
        }
        // The hash is stored last. With three columns of which the second is not needed, the map
        // becomes 0, -1, 1, 2 and m_numStored is 3.
        m_dataNeeded[columns] = next++;
        m_numStored = static_cast<talvo_uint16>(next);
        // For 3 stored columns this adds 8 * 3 + 8 = 32 bytes to the column widths.
        m_rowSize += HASH_JOIN_INFO_WIDTH * m_numStored + HASH_JOIN_INFO_WIDTH;
        return madeCache;
    }

    Support::AutoPtr<JoinLongDataCache> NewCache(DSIExtDataEngineContext& in_context)
    {
        Support::AutoPtr<JoinLongDataCache> cache(
            new JoinLongDataCache(*in_context.GetStatement()->GetParentConnection()));
        cache->SetSourceRelationalExpr(*m_input);
        return cache;
    }

    Support::AutoPtr<ETAddColRelation> m_input;
    std::vector<talvo_uint16> m_hashColumns;
    std::vector<talvo_int16> m_dataNeeded;
    // Includes the hash.
    talvo_uint16 m_numStored = 0;
    talvo_uint64 m_rowSize = 0;
    // Null while no long column is stored. Declared after m_input, so it is destroyed before the
    // relation it was bound to.
    Support::AutoPtr<JoinLongDataCache> m_cache;
};

HybridHashJoinAlgorithm::HybridHashJoinAlgorithm(
    DSIExtExecutorContext& in_executorContext, ETRelationalExpr& in_left, ETRelationalExpr& in_right,
    Support::AutoPtr<ETValueList> in_leftExprs, Support::AutoPtr<ETValueList> in_rightExprs, AEJoinType in_joinType,
    Support::AutoVector<Support::SqlTypeMetadata>& in_compSqlTypeMeta,
    Support::AutoVector<DSI::DSIColumnMetadata>& in_compColMeta, Support::IWarningListener& in_warningListener,
    DSIExtDataEngineContext& in_context, IFunctorFactory& in_functorFactory, const std::atomic<bool>& in_isCanceled)
    : AbstractJoinAlgorithmAdapter(in_joinType),
      m_context(in_context),
      m_memoryContext(*in_executorContext.GetMemoryContext()),
      m_functorFactory(in_functorFactory),
      m_isCanceled(in_isCanceled),
      m_engine(DSIExtRNG::GetRandomlySeededGenerator()),
      m_leftExprs(std::move(in_leftExprs)),
      m_rightExprs(std::move(in_rightExprs)),
      m_blockSize(0),
      m_longDataReserve(0),
      m_partitionFile(new PartitionFile()),
      m_agent(nullptr),
      m_availableBlocks(0),
      m_blocksForSlave(0),
      m_blocksForMaster(0),
      m_spareBytes(0),
      m_isAcceptingMemory(true),
      m_isFirstPairDisposed(false),
      m_keepPartitions(false),
      m_isMemoryStale(false)
{
    TALVO_ASSERT_MSG((m_leftExprs->GetChildCount() == m_rightExprs->GetChildCount()) &&
                         (in_compSqlTypeMeta.size() == in_compColMeta.size()) &&
                         (m_leftExprs->GetChildCount() == in_compSqlTypeMeta.size()),
                     "(m_leftExprs->GetChildCount() == m_rightExprs->GetChildCount()) && (in_compSqlTypeMeta.size() "
                     "== in_compColMeta.size()) && (m_leftExprs->GetChildCount() == in_compSqlTypeMeta.size())");
    TALVO_ASSERT(!in_compSqlTypeMeta.empty());
    m_left.reset(new Side(in_left, *m_leftExprs, in_compSqlTypeMeta, in_compColMeta, in_warningListener));
    m_right.reset(new Side(in_right, *m_rightExprs, in_compSqlTypeMeta, in_compColMeta, in_warningListener));
    for (Side* side : {m_left.get(), m_right.get()})
    {
        // Describe must stand first in the condition: it fills in the maps and row size of each
        // side, even when the reserve is already set.
        if (side->Describe(m_context) && (0 == m_longDataReserve))
        {
            // The sign is a flag: negative means the reserve is still to be taken out of a grant,
            // positive that it has been. Two caches still count for only one retrieve size.
            m_longDataReserve = -static_cast<talvo_int64>(side->m_cache->GetRetrieveSize());
        }
    }
    // Both sides share one partition file and so one block size, which has to suit the wider row.
    const talvo_uint64 rowSize = std::max(m_left->m_rowSize, m_right->m_rowSize);
    // SetBlockSize takes 32 bits; a larger size would be cut off by the cast below.
    if (rowSize > std::numeric_limits<talvo_uint32>::max())
    {
        ThrowDsiMemAllocErr();
    }
    m_blockSize = m_partitionFile->SetBlockSize(static_cast<talvo_uint32>(rowSize));
    TALVO_ASSERT_MSG(0 != m_blockSize, "m_property.memoryBlockSize");
    std::vector<ETColumnKeyInfo> keys;
    for (size_t i = 0; i < in_compSqlTypeMeta.size(); ++i)
    {
        // Keys are numbered from 0, as HashRowView numbers them, and not by their column in the
        // input.
        keys.push_back(ETColumnKeyInfo{static_cast<talvo_uint16>(i), in_compSqlTypeMeta[i],
                                       in_compColMeta[i]->m_collation, true});
    }
    const talvo_uint32 nullCollation = m_context.GetProperty(DSI::DSI_CONN_NULL_COLLATION)->GetUInt32Value();
    m_keySet = Support::AutoPtr<ETKeySet>(new ETKeySet(keys, m_context.GetCustomBehaviorProvider(), nullCollation));
    m_comparator = Support::AutoPtr<ETRowComparator>(new ETRowComparator(*m_keySet));
}

HybridHashJoinAlgorithm::~HybridHashJoinAlgorithm()
{
    // The fallback reads the data sources of partitions that DestroyAll destroys, so it has to go
    // first.
    DestroyFallBack();
    DestroyAll();
}

talvo_uint64 HybridHashJoinAlgorithm::GetRequiredMemory() const
{
    // The magnitude is the same whether or not the reserve has been paid, so the answer does not
    // change after Assign.
    const talvo_uint64 reserve =
        static_cast<talvo_uint64>((m_longDataReserve < 0) ? -m_longDataReserve : m_longDataReserve);
    return MIN_TOTAL_BLOCKS * m_blockSize + reserve;
}

// Returns how much of the grant the join keeps. With a reserve of 1000 still owed, a grant of 5000
// puts 4000 into m_spareBytes and returns 5000. Once KeepBlocks has ended the intake and the
// reserve is paid, a further grant returns 0. Bytes become blocks only later, in TakeSpareBlocks.
talvo_uint64 HybridHashJoinAlgorithm::Assign(talvo_uint64 in_bytes)
{
    if (m_isMemoryStale)
    {
        // The memory scope freed the last grant when the statement closed.
        m_isMemoryStale = false;
        m_availableBlocks = 0;
        m_spareBytes = 0;
        m_isAcceptingMemory = true;
        // Makes the reserve owed again, so that it is taken out of the new grant; abs covers
        // either sign.
        m_longDataReserve = -std::abs(m_longDataReserve);
    }
    talvo_uint64 kept = 0;
    talvo_uint64 bytes = in_bytes;
    if (m_longDataReserve < 0)
    {
        const talvo_uint64 owed = static_cast<talvo_uint64>(-m_longDataReserve);
        m_longDataReserve = -m_longDataReserve;
        if (bytes <= owed)
        {
            return bytes;
        }
        kept = owed;
        bytes -= owed;
    }
    if (m_isAcceptingMemory)
    {
        m_spareBytes += bytes;
        kept += bytes;
    }
    return kept;
}

void HybridHashJoinAlgorithm::Open(DSI::DSICursorType in_cursorType)
{
    // When the join is reopened without a new grant, it goes on with the bytes CloseRelations
    // gathered, and a later Assign must not wipe them.
    m_isMemoryStale = false;
    m_left->m_input->Open(ETRelationalExpr::Context(in_cursorType));
    // The try blocks are nested so that a failure closes just the inputs that were opened. If the
    // right input fails to open, only the left one is closed.
    try
    {
        m_right->m_input->Open(ETRelationalExpr::Context(in_cursorType));
        try
        {
            // Comes before the caches are replaced, because the data sources of old partitions
            // borrow the old caches.
            DestroyAll();
            for (Side* side : {m_left.get(), m_right.get()})
            {
                if (!side->m_cache.IsNull())
                {
                    side->m_cache = side->NewCache(m_context);
                }
            }
            m_isFirstPairDisposed = false;
            LoadFirstPartition();
        }
        catch (...)
        {
            m_right->m_input->Close();
            throw;
        }
    }
    catch (...)
    {
        m_left->m_input->Close();
        TALVO_TRACE(3, "Rethrowing current exception");
        throw;
    }
}

void HybridHashJoinAlgorithm::LoadFirstPartition()
{
    DSIExtHasherFactory& hashers = *m_context.GetCustomBehaviorProvider()->GetHasherFactory();
    PartitionPair pair;
    for (Side* side : {m_left.get(), m_right.get()})
    {
        Support::AutoPtr<IHHDataSource> source(new HHRelationalDataSource(
            *side->m_input, side->m_cache.Get(), side->m_dataNeeded, side->m_numStored, m_partitionFile));
        std::unique_ptr<Partition> partition(new Partition(m_partitionFile->GetNextPartitionSerialNum(),
                                                           std::move(source), side->m_hashColumns, side->m_rowSize,
                                                           m_blockSize, hashers, m_engine));
        // The row count of a live input is not relied on. At maximum size the partition counts as
        // too big to load, so the first pair is not loaded whole.
        partition->SetSizeToMax();
        (side == m_left.get() ? pair.m_left : pair.m_right) = std::move(partition);
    }
    m_pending.push_back(std::move(pair));
}

bool HybridHashJoinAlgorithm::LoadNextJoinUnit(std::pair<IJoinUnit*, IJoinUnit*>& io_units)
{
    // A fallback may deliver several units for its one pair, so it is drained before the next pair
    // is taken from the queue.
    if (!m_fallBack.IsNull())
    {
        if (m_fallBack->LoadNextJoinUnit(io_units))
        {
            return true;
        }
        DestroyFallBack();
    }
    return AbstractJoinAlgorithmAdapter::LoadNextJoinUnit(io_units);
}

void HybridHashJoinAlgorithm::TakeSpareBlocks()
{
    // Once a pair has been disposed of, less than a block of spare bytes changes nothing. Before
    // that the method goes on regardless, so that the check for the minimum is made.
    if (m_isFirstPairDisposed && (m_spareBytes < m_blockSize))
    {
        return;
    }
    // With blocks of 1000 bytes, 3500 spare bytes give 3 new blocks and 500 bytes stay spare.
    const talvo_uint64 newBlocks = m_spareBytes / m_blockSize;
    TALVO_TRACE(3, "memAvail: %llu, memBlockSize: %u, availBlocks: %llu, newBlocks: %llu",
                static_cast<unsigned long long>(m_spareBytes), m_blockSize,
                static_cast<unsigned long long>(m_availableBlocks), static_cast<unsigned long long>(newBlocks));
    if (m_availableBlocks + newBlocks < MIN_TOTAL_BLOCKS)
    {
        ThrowDsiMemAllocErr();
    }
    m_availableBlocks += newBlocks;
    m_spareBytes %= m_blockSize;
}

bool HybridHashJoinAlgorithm::LoadMasterSlave(std::pair<ISlaveJoinUnit*, IMasterJoinUnit*>& io_units)
{
    for (;;)
    {
        // The order matters: disposal gives back the blocks of the last unit and queues the pairs
        // of a split, then spare bytes become blocks, and only then can the queue be tested for
        // its end.
        DisposeCurrentPartition();
        TakeSpareBlocks();
        if (m_pending.empty())
        {
            return false;
        }
        m_currentRaw = std::move(m_pending.front());
        m_pending.pop_front();
        Partition* left = m_currentRaw.m_left.get();
        Partition* right = m_currentRaw.m_right.get();
        TALVO_ASSERT_MSG(left || right, "l || r");
        if (left && right)
        {
            // The side that fits is loaded as the slave. When both fit, the larger is loaded, the
            // left one on a tie: with 10 free blocks, sizes of 6 on the left and 3 on the right
            // need 8 and 5, so the left side becomes the slave.
            const bool leftFits = BlocksToLoad(left) <= m_availableBlocks;
            const bool rightFits = BlocksToLoad(right) <= m_availableBlocks;
            if ((leftFits && !rightFits) ||
                (leftFits && rightFits && (left->GetSizeInBlock() >= right->GetSizeInBlock())))
            {
                LoadSlave(true);
            }
            else if (rightFits)
            {
                LoadSlave(false);
            }
            else
            {
                // The side passed to Split becomes the slave. If only one side can be split, it is
                // that one. Otherwise a left or right outer join splits its inner side, so the
                // outer side is streamed as master, and other joins split the larger side, the
                // left one on a tie.
                const bool leftCan = left->CanRepartition();
                const bool rightCan = right->CanRepartition();
                if (!leftCan && !rightCan)
                {
                    if (CreateFallBack(io_units))
                    {
                        return true;
                    }
                    // The fallback had no unit to offer. Its pair is already in m_processed, so
                    // the loop goes on with the next one.
                    continue;
                }
                if (!leftCan)
                {
                    Split(false);
                }
                else if (!rightCan || (AE_RIGHT_OUTER_JOIN == m_joinType))
                {
                    Split(true);
                }
                else
                {
                    Split(!((left->GetSizeInBlock() < right->GetSizeInBlock()) || (AE_LEFT_OUTER_JOIN == m_joinType)));
                }
            }
        }
        else
        {
            // A partition without partner, kept because its side is outer.
            TALVO_ASSERT(2 <= m_availableBlocks);
            // The reference stays valid when the pair is moved below, as only the owning pointers
            // change place.
            Partition& present = left ? *left : *right;
            std::unique_ptr<Partition> state(new MasterPartitionState(present, nullptr, 1));
            m_processed.push_back(std::move(m_currentRaw));
            (left ? m_leftState : m_rightState) = std::move(state);
            m_dummySlave.reset(new DummySlaveUnit());
            m_isMasterOnLeft = (nullptr == right);
            // The one block handed to the state is booked as the master's, because
            // DestroyPartitionPair compares what the state gives back with this counter.
            m_blocksForMaster += 1;
            m_availableBlocks -= 1;
        }
        Partition* master = (m_isMasterOnLeft ? m_leftState : m_rightState).get();
        Partition* slave = (m_isMasterOnLeft ? m_rightState : m_leftState).get();
        // A dummy found here belongs to this pair, since DisposeCurrentPartition dropped any
        // earlier one; the slave state is null in that case.
        io_units.first = m_dummySlave ? m_dummySlave.get() : static_cast<SlavePartitionState*>(slave);
        io_units.second = static_cast<MasterPartitionState*>(master);
        return true;
    }
}

// Lends out every free block. With 20 free and 1 for the master, the slave gets 19 and none stay
// free until the states are recycled. The strict comparison leaves the slave at least one block.
void HybridHashJoinAlgorithm::AssignBlocks(talvo_uint64 in_blocksForMaster)
{
    TALVO_ASSERT_MSG(in_blocksForMaster < m_availableBlocks, "in_blockForMaster < m_availableBlocks");
    m_blocksForMaster = in_blocksForMaster;
    m_blocksForSlave = m_availableBlocks - in_blocksForMaster;
    m_availableBlocks = 0;
}

void HybridHashJoinAlgorithm::LoadSlave(bool in_slaveIsLeft)
{
    Partition& slave = *(in_slaveIsLeft ? m_currentRaw.m_left : m_currentRaw.m_right);
    Partition& master = *(in_slaveIsLeft ? m_currentRaw.m_right : m_currentRaw.m_left);
    // The state is given its share before AssignBlocks sets m_availableBlocks to 0. Both must use
    // the same division, one block for the master and the rest for the slave, or the check on
    // recycling fails.
    std::unique_ptr<Partition> slaveState(
        new SlavePartitionState(slave, master, *m_comparator, m_availableBlocks - 1));
    std::unique_ptr<Partition> masterState(new MasterPartitionState(master, &slave, 1));
    masterState->SetPaired(slaveState.get());
    // The pair moves to m_processed so that Reset can queue it again; slave and master still refer
    // to the same partitions.
    m_processed.push_back(std::move(m_currentRaw));
    m_isMasterOnLeft = !in_slaveIsLeft;
    AssignBlocks(1);
    (in_slaveIsLeft ? m_leftState : m_rightState) = std::move(slaveState);
    (in_slaveIsLeft ? m_rightState : m_leftState) = std::move(masterState);
}

// Joins by hashing one side into buckets while the other is streamed against it. The raw pair
// stays in m_currentRaw and does not enter m_processed, because the pairs made from its buckets
// take its place.
void HybridHashJoinAlgorithm::Split(bool in_splitLeft)
{
    const talvo_uint64 available = m_availableBlocks;
    TALVO_ASSERT_MSG(available >= MIN_TOTAL_BLOCKS, "in_numAvailableBlocks >= MIN_TOTAL_BLOCKS");
    const talvo_uint64 usable = available - 2;
    // With 100 free blocks, 98 are usable and the root is 9, so 98 / 9 = 10 is the count passed on
    // for rounding. The floor of 5 limits the count when memory is small and rules out a division
    // by zero; the upper bound keeps the cast within 32 bits.
    const talvo_uint64 root = static_cast<talvo_uint64>(std::sqrt(static_cast<float>(usable)));
    const talvo_uint32 buckets = SmallestLargerPowerOfTwo(
        static_cast<talvo_uint32>(std::min<talvo_uint64>(usable / std::max<talvo_uint64>(5, root), 0x7FFFFFFF)));
    Partition& split = *(in_splitLeft ? m_currentRaw.m_left : m_currentRaw.m_right);
    Partition& streamed = *(in_splitLeft ? m_currentRaw.m_right : m_currentRaw.m_left);
    // The second argument names the streamed side: when the left is split, the right side is the
    // one asked about.
    const bool masterIsOuter = IsOuterSide(m_joinType, !in_splitLeft);
    std::unique_ptr<Partition> masterState(new MasterRepartitionState(streamed, &split, buckets + 1, buckets,
                                                                      m_isCanceled, m_keepPartitions, masterIsOuter));
    std::unique_ptr<Partition> slaveState(new SlaveRepartitionState(split, streamed, *m_comparator,
                                                                    available - (buckets + 1), m_keepPartitions,
                                                                    buckets, m_isCanceled));
    masterState->SetPaired(slaveState.get());
    m_isMasterOnLeft = !in_splitLeft;
    // One block for each bucket and one more go to the master. This has to match the counts passed
    // to the two states above.
    AssignBlocks(buckets + 1);
    (in_splitLeft ? m_leftState : m_rightState) = std::move(slaveState);
    (in_splitLeft ? m_rightState : m_leftState) = std::move(masterState);
}

// Joins a pair that neither fits in memory nor can be split further. Returns false, with the
// fallback already destroyed, when it yields no unit.
bool HybridHashJoinAlgorithm::CreateFallBack(std::pair<ISlaveJoinUnit*, IMasterJoinUnit*>& io_units)
{
    DestroyFallBack();
    Partition& left = *m_currentRaw.m_left;
    Partition& right = *m_currentRaw.m_right;
    m_processed.push_back(std::move(m_currentRaw));
    // Both sides are read from their start, whatever was read or written before.
    left.GetDataSource()->Reset();
    right.GetDataSource()->Reset();
    m_fallBack = Support::AutoPtr<NBFallBackJoinAlgorithm>(new NBFallBackJoinAlgorithm(
        m_memoryContext, *left.GetDataSource(), *right.GetDataSource(), m_joinType, m_left->m_rowSize,
        m_right->m_rowSize, m_blockSize, m_context, m_functorFactory, m_isCanceled));
    for (size_t i = 0; i < m_left->m_hashColumns.size(); ++i)
    {
        // Every key pair becomes an equality condition on the key columns that both stored rows
        // carry.
        m_fallBack->AddFilter(m_left->m_hashColumns[i], m_right->m_hashColumns[i], SE_COMP_EQ);
    }
    m_fallBackAgent = Support::AutoPtr<IMemManagerAgent>(new FallBackAgentImpl());
    m_fallBack->RegisterManagerAgent(m_fallBackAgent.Get());
    const talvo_uint64 required = m_fallBack->GetRequiredMemory();
    // These blocks are lent without being booked: m_availableBlocks stays as it is while the
    // fallback uses them. That holds only because no other pair is loaded until the fallback is
    // destroyed.
    talvo_uint64 memory = static_cast<talvo_uint64>(m_blockSize) * m_availableBlocks + m_spareBytes;
    if (required > memory)
    {
        // With blocks of 1000 bytes, 4 of them free and 500 bytes spare, there are 4500 bytes; a
        // fallback that requires 6000 makes the join ask for 1500 more.
        const talvo_uint64 balance = required - memory;
        const talvo_uint64 assigned = (nullptr != m_agent) ? m_agent->Require(balance) : 0;
        if (0 == assigned)
        {
            TALVO_THROW(SESqlEngineException(Support::DIAG_MEM_ALLOC_ERR, L"MemAllocErr",
                                             std::vector<Support::talvo_wstring>()));
        }
        TALVO_ASSERT_MSG(assigned == balance, "assigned == balance");
        // The extra memory belongs to the join from here on, and TakeSpareBlocks turns it into
        // blocks for later pairs.
        m_spareBytes += assigned;
        memory += assigned;
    }
    m_fallBack->Assign(memory);
    m_fallBack->Open(DSI::DSI_FORWARD_ONLY);
    std::pair<IJoinUnit*, IJoinUnit*> units(nullptr, nullptr);
    if (!m_fallBack->LoadNextJoinUnit(units))
    {
        DestroyFallBack();
        return false;
    }
    // The fallback returns its units as left and right, while the caller expects slave and master.
    const bool masterOnLeft = m_fallBack->IsMasterJoinUnitOnLeft();
    io_units.first = static_cast<ISlaveJoinUnit*>(masterOnLeft ? units.second : units.first);
    io_units.second = static_cast<IMasterJoinUnit*>(masterOnLeft ? units.first : units.second);
    return true;
}

void HybridHashJoinAlgorithm::DestroyFallBack()
{
    if (!m_fallBack.IsNull())
    {
        // The relations are closed while the fallback still exists, and the agent goes last
        // because it is registered with the fallback.
        m_fallBack->CloseRelations();
        m_fallBack.Clear();
        m_fallBackAgent.Clear();
    }
}

// While a fallback exists, the current unit is its own and not this join's. This method and the
// ones that follow therefore pass the question or the step on to it.
bool HybridHashJoinAlgorithm::IsMasterJoinUnitOnLeft() const
{
    return m_fallBack.IsNull() ? m_isMasterOnLeft : m_fallBack->IsMasterJoinUnitOnLeft();
}

bool HybridHashJoinAlgorithm::MoveMaster()
{
    return m_fallBack.IsNull() ? AbstractJoinAlgorithmAdapter::MoveMaster() : m_fallBack->MoveMaster();
}

bool HybridHashJoinAlgorithm::MoveSlave()
{
    return m_fallBack.IsNull() ? AbstractJoinAlgorithmAdapter::MoveSlave() : m_fallBack->MoveSlave();
}

void HybridHashJoinAlgorithm::SeekSlave()
{
    if (m_fallBack.IsNull())
    {
        AbstractJoinAlgorithmAdapter::SeekSlave();
    }
    else
    {
        m_fallBack->SeekSlave();
    }
}

void HybridHashJoinAlgorithm::Match()
{
    if (m_fallBack.IsNull())
    {
        AbstractJoinAlgorithmAdapter::Match();
    }
    else
    {
        m_fallBack->Match();
    }
}

bool HybridHashJoinAlgorithm::IsOuterRow() const
{
    return m_fallBack.IsNull() ? AbstractJoinAlgorithmAdapter::IsOuterRow() : m_fallBack->IsOuterRow();
}

// Pairs buckets that have the same map key and adds them to io_list. A bucket without partner is
// kept only if its side is outer, and is destroyed otherwise. In a left outer join, left buckets 1
// and 2 with right buckets 2 and 3 give the pairs 1 with null and 2 with 2, and right bucket 3 is
// destroyed.
void HybridHashJoinAlgorithm::PairPartitions(BucketMap in_left, BucketMap in_right, std::deque<PartitionPair>& io_list)
{
    const bool keepLeft = IsOuterSide(m_joinType, true);
    const bool keepRight = IsOuterSide(m_joinType, false);
    for (BucketMap::value_type& entry : in_left)
    {
        BucketMap::iterator partner = in_right.find(entry.first);
        if (in_right.end() != partner)
        {
            io_list.push_back(PartitionPair{std::move(entry.second), std::move(partner->second)});
            // What remains in in_right after the loop is exactly the buckets without a left
            // partner.
            in_right.erase(partner);
        }
        else if (keepLeft)
        {
            io_list.push_back(PartitionPair{std::move(entry.second), nullptr});
        }
        else
        {
            entry.second->Destroy();
        }
    }
    for (BucketMap::value_type& entry : in_right)
    {
        if (keepRight)
        {
            io_list.push_back(PartitionPair{nullptr, std::move(entry.second)});
        }
        else
        {
            entry.second->Destroy();
        }
    }
}

// Ends the current unit: collects what a split produced, destroys the states and may hand memory
// back. Does almost nothing when no unit is loaded, so it can be called before the first pair.
void HybridHashJoinAlgorithm::DisposeCurrentPartition()
{
    if (m_leftState || m_rightState)
    {
        // Looking at the left state is enough, since Split sets both sides to a repartition state
        // and the other ways of loading set neither.
        const bool isSplit = m_leftState && ((Partition::SLAVE_REPARTITION == m_leftState->GetState()) ||
                                             (Partition::MASTER_REPARTITION == m_leftState->GetState()));
        if (isSplit)
        {
            // The buckets belong to the states and must be taken before DestroyPartitionPair
            // deletes them.
            BucketMap leftSubs = m_leftState->TakeSubPartitions();
            // Noted now, because the map is moved away in the next statement.
            const bool leftSpilled = !leftSubs.empty();
            PairPartitions(std::move(leftSubs), m_rightState->TakeSubPartitions(), m_pending);
            if (m_keepPartitions)
            {
                PairPartitions(m_leftState->TakeProcessedPartitions(), m_rightState->TakeProcessedPartitions(),
                               m_processed);
            }
            if (!m_isFirstPairDisposed && !leftSpilled)
            {
                // Both inputs were joined in one pass: the join needs no more than the slave's
                // blocks from now on.
                Partition& slave = *(m_isMasterOnLeft ? m_rightState : m_leftState);
                Partition& master = *(m_isMasterOnLeft ? m_leftState : m_rightState);
                // Has to be read before the blocks are recycled below.
                const talvo_uint64 held = static_cast<SlavePartitionState&>(slave).GetMemoryUsageInBlock();
                const talvo_uint64 slaveBlocks = slave.RecycleMemoryBlocks();
                TALVO_ASSERT_MSG(slaveBlocks == m_blocksForSlave, "in_blocksToRecycle(%llu) != m_blocksForSlave(%llu)",
                                 static_cast<unsigned long long>(slaveBlocks),
                                 static_cast<unsigned long long>(m_blocksForSlave));
                const talvo_uint64 masterBlocks = master.RecycleMemoryBlocks();
                TALVO_ASSERT_MSG(masterBlocks == m_blocksForMaster,
                                 "in_blocksToRecycle(%llu) != m_blocksForMaster(%llu)",
                                 static_cast<unsigned long long>(masterBlocks),
                                 static_cast<unsigned long long>(m_blocksForMaster));
                m_availableBlocks += slaveBlocks + masterBlocks;
                // DestroyPartitionPair recycles both states again and compares the result with
                // these counters, so they must be 0 once the blocks have been booked back here.
                m_blocksForSlave = 0;
                m_blocksForMaster = 0;
                KeepBlocks(held + 2);
            }
        }
        DestroyPartitionPair();
        if (m_keepPartitions)
        {
            // Runs after the new pairs have been queued, so that the memory they need is counted
            // as well.
            KeepBlocks(CalculateRequiredMem());
        }
        // From now on TakeSpareBlocks may return early when the spare bytes do not fill a block.
        m_isFirstPairDisposed = true;
    }
    m_dummySlave.reset();
}

void HybridHashJoinAlgorithm::DestroyPartitionPair()
{
    for (std::unique_ptr<Partition>* state : {&m_leftState, &m_rightState})
    {
        if (!*state)
        {
            continue;
        }
        // The counters are kept by role and the states by side, so the side is translated first.
        // If the master is on the left, the left state is checked against m_blocksForMaster and
        // the right one against m_blocksForSlave.
        const bool isMaster = ((state == &m_leftState) == m_isMasterOnLeft);
        talvo_uint64& counter = isMaster ? m_blocksForMaster : m_blocksForSlave;
        const talvo_uint64 blocks = (*state)->RecycleMemoryBlocks();
        TALVO_ASSERT_MSG(blocks == counter, "in_blocksToRecycle(%llu) != m_blocks(%llu)",
                         static_cast<unsigned long long>(blocks), static_cast<unsigned long long>(counter));
        m_availableBlocks += blocks;
        counter = 0;
        state->reset();
    }
    // Still filled only after a split, and released after the states that were built on these
    // partitions.
    m_currentRaw.m_left.reset();
    m_currentRaw.m_right.reset();
}

void HybridHashJoinAlgorithm::KeepBlocks(talvo_uint64 in_blocks)
{
    // Never fewer than a split needs, so a later pair or run can still split.
    const talvo_uint64 kept = std::min(std::max(in_blocks, MIN_TOTAL_BLOCKS), m_availableBlocks);
    // With 50 free blocks of 1000 bytes, 300 spare bytes and 20 blocks to keep, a number above the
    // minimum, 30 * 1000 + 300 = 30300 bytes go back.
    const talvo_uint64 returned = (m_availableBlocks - kept) * m_blockSize + m_spareBytes;
    // Memory just handed back must not flow in again, so Assign adds nothing more to the spare
    // bytes until the join has been closed and given a new grant.
    m_isAcceptingMemory = false;
    m_availableBlocks = kept;
    m_spareBytes = 0;
    if ((0 != returned) && (nullptr != m_agent))
    {
        m_agent->RecycleMemory(returned);
    }
}

// The most blocks that any listed pair needs when the cheaper of its sides is loaded. Pairs
// needing 8 and 5, and 1 and 12, count as 5 and 1, so the result is 5. An absent side counts as 1,
// and with no pairs the result is 0, which KeepBlocks raises to its minimum.
talvo_uint64 HybridHashJoinAlgorithm::CalculateRequiredMem() const
{
    talvo_uint64 required = 0;
    for (const std::deque<PartitionPair>* list : {&m_pending, &m_processed})
    {
        for (const PartitionPair& pair : *list)
        {
            required = std::max(required, std::min(BlocksToLoad(pair.m_left.get()), BlocksToLoad(pair.m_right.get())));
        }
    }
    return required;
}

// Drops all pairs and the current unit. The blocks they held become free blocks of the join and
// are not handed back to the memory manager here. Calling it again on an empty join changes
// nothing.
void HybridHashJoinAlgorithm::DestroyAll()
{
    for (std::deque<PartitionPair>* list : {&m_processed, &m_pending})
    {
        for (PartitionPair& pair : *list)
        {
            for (std::unique_ptr<Partition>* partition : {&pair.m_left, &pair.m_right})
            {
                // Either side of a pair may be null, as PairPartitions keeps outer buckets without
                // a partner.
                if (*partition)
                {
                    (*partition)->Destroy();
                }
            }
        }
        list->clear();
    }
    DestroyPartitionPair();
    m_dummySlave.reset();
}

void HybridHashJoinAlgorithm::CloseRelations()
{
    DestroyFallBack();
    m_left->m_input->Close();
    m_right->m_input->Close();
    DestroyAll();
    TALVO_ASSERT_MSG((0 == m_blocksForSlave) && (0 == m_blocksForMaster),
                     "0 == m_blocksForSlave && 0 == m_blocksForMaster");
    // Only correct after DestroyAll, which has booked the lent blocks back as free.
    m_spareBytes += static_cast<talvo_uint64>(m_blockSize) * m_availableBlocks;
    m_availableBlocks = 0;
    // The next Assign then starts its count from zero, while an Open without a new grant clears
    // the flag and uses the bytes gathered above.
    m_isMemoryStale = true;
}

void HybridHashJoinAlgorithm::Reset()
{
    // The pair of an unfinished fallback is already in m_processed, so it is queued again with the
    // others below.
    DestroyFallBack();
    // The first rewind has no complete set of partitions to go back to, so the inputs are rewound
    // and split once more, this time with the flag set to keep every pair. Later rewinds only
    // queue the kept pairs again and leave the inputs alone.
    if (!m_keepPartitions)
    {
        m_keepPartitions = true;
        m_left->m_input->Reset();
        m_right->m_input->Reset();
        DestroyAll();
        LoadFirstPartition();
        return;
    }
    for (Partition* state : {m_leftState.get(), m_rightState.get()})
    {
        // A split may have been left halfway. It is finished before its buckets are taken, because
        // they stand in for the rows of its inputs from now on.
        if ((nullptr != state) && (Partition::MASTER_REPARTITION == state->GetState()))
        {
            static_cast<MasterRepartitionState*>(state)->FinishExecution();
        }
    }
    // Puts the pairs of the current split into m_pending and m_processed, so it has to come before
    // the loop that queues the processed pairs.
    DisposeCurrentPartition();
    for (PartitionPair& pair : m_processed)
    {
        m_pending.push_back(std::move(pair));
    }
    // The moved pairs are now empty. Left in the list, they would be queued by the next rewind and
    // fail the assertion in LoadMasterSlave that one side is present.
    m_processed.clear();
}
}
}
