#pragma once
// A join on one or more equality keys within a fixed number of memory blocks. Each input gets its
// keys appended as columns, converted to the types they are compared in, and the join works on
// pairs of partitions, the first being the two whole inputs: a side that fits is loaded and
// probed by the other streaming past; otherwise one side is split by hash into buckets, those
// that fit kept in memory and probed at once, the others spilled with the other side's rows of
// the same buckets for a later pair; a pair that splitting would not help (one hash value carries
// most of its bytes) is joined by the nested block fallback.

#include "SQLEngine/Core/AEJoinType.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/AbstractJoinAlgorithmAdapter.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class DSIColumnMetadata;
    class IMemoryContext;
}

namespace Support
{
    class IWarningListener;
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class DSIExtExecutorContext;
    class ETAddColRelation;
    class ETKeySet;
    class ETRelationalExpr;
    class ETRowComparator;
    class ETValueList;
    class IFunctorFactory;
    class JoinLongDataCache;
    class NBFallBackJoinAlgorithm;
    class Partition;
    class PartitionFile;

    class HybridHashJoinAlgorithm : public AbstractJoinAlgorithmAdapter
    {
    public:
        /// The inputs, contexts, listener and factory are borrowed; the key lists (as long as each
        /// other) are taken over. Entry i of the metadata vectors is the type key i is compared in
        /// and its collation. A long-data key raises SEInvalidOperationException; a row of 2^32
        /// bytes or more, "DSIMemAllocErr".
        HybridHashJoinAlgorithm(DSIExtExecutorContext& in_executorContext, ETRelationalExpr& in_left,
                                ETRelationalExpr& in_right, Support::AutoPtr<ETValueList> in_leftExprs,
                                Support::AutoPtr<ETValueList> in_rightExprs, AEJoinType in_joinType,
                                Support::AutoVector<Support::SqlTypeMetadata>& in_compSqlTypeMeta,
                                Support::AutoVector<DSI::DSIColumnMetadata>& in_compColMeta,
                                Support::IWarningListener& in_warningListener, DSIExtDataEngineContext& in_context,
                                IFunctorFactory& in_functorFactory, const std::atomic<bool>& in_isCanceled);

        ~HybridHashJoinAlgorithm() override;

        void RegisterManagerAgent(IMemManagerAgent* in_agent) override { m_agent = in_agent; }

        /// The long-data reserve first, then spare bytes while memory is accepted. The first offer
        /// after CloseRelations is a new execution's grant: the memory of the last one is let go.
        talvo_uint64 Assign(talvo_uint64 in_bytes) override;

        /// 12 blocks and the long-data reserve.
        talvo_uint64 GetRequiredMemory() const override;

        void Open(DSI::DSICursorType in_cursorType) override;

        bool LoadNextJoinUnit(std::pair<IJoinUnit*, IJoinUnit*>& io_units) override;

        bool LoadMasterSlave(std::pair<ISlaveJoinUnit*, IMasterJoinUnit*>& io_units) override;

        bool IsMasterJoinUnitOnLeft() const override;

        bool MoveMaster() override;

        bool MoveSlave() override;

        void SeekSlave() override;

        void Match() override;

        bool IsOuterRow() const override;

        void CloseRelations() override;

        /// The first reset runs the join again from the inputs, saving every pair it joins;
        /// later ones replay the saved pairs.
        void Reset() override;

        /// The block size of the partition file, fixed at construction.
        talvo_uint32 GetBlockSize() const { return m_blockSize; }

        /// The fewest blocks the join runs with.
        static constexpr talvo_uint64 MIN_TOTAL_BLOCKS = 12;

    private:
        struct PartitionPair
        {
            std::unique_ptr<Partition> m_left;
            std::unique_ptr<Partition> m_right;
        };

        typedef std::map<talvo_uint32, std::unique_ptr<Partition>> BucketMap;

        struct Side;

        void LoadFirstPartition();

        void DisposeCurrentPartition();

        void DestroyPartitionPair();

        // Spare bytes to blocks; fewer than 12 raises "DSIMemAllocErr".
        void TakeSpareBlocks();

        // Keeps at least in_blocks (and 12) of the available blocks and gives the rest back.
        void KeepBlocks(talvo_uint64 in_blocks);

        talvo_uint64 CalculateRequiredMem() const;

        void PairPartitions(BucketMap in_left, BucketMap in_right, std::deque<PartitionPair>& io_list);

        // The slave fits: loads it and streams the other side past it.
        void LoadSlave(bool in_slaveIsLeft);

        // Splits one side and streams the other past the buckets it keeps.
        void Split(bool in_splitLeft);

        // Joins the current pair by the nested block join; false when it gives no pair of units.
        bool CreateFallBack(std::pair<ISlaveJoinUnit*, IMasterJoinUnit*>& io_units);

        void DestroyFallBack();

        void DestroyAll();

        void AssignBlocks(talvo_uint64 in_blocksForMaster);

        DSIExtDataEngineContext& m_context;

        const DSI::IMemoryContext& m_memoryContext;

        IFunctorFactory& m_functorFactory;

        const std::atomic<bool>& m_isCanceled;

        std::mt19937 m_engine;

        Support::AutoPtr<ETValueList> m_leftExprs;

        Support::AutoPtr<ETValueList> m_rightExprs;

        std::unique_ptr<Side> m_left;

        std::unique_ptr<Side> m_right;

        talvo_uint32 m_blockSize;

        Support::AutoPtr<ETKeySet> m_keySet;

        Support::AutoPtr<ETRowComparator> m_comparator;

        // Negative while owed.
        talvo_int64 m_longDataReserve;

        Support::SharedPtr<PartitionFile> m_partitionFile;

        std::deque<PartitionPair> m_pending;

        std::deque<PartitionPair> m_processed;

        // The pair being joined, while it is not on the processed list.
        PartitionPair m_currentRaw;

        std::unique_ptr<Partition> m_leftState;

        std::unique_ptr<Partition> m_rightState;

        std::unique_ptr<ISlaveJoinUnit> m_dummySlave;

        Support::AutoPtr<NBFallBackJoinAlgorithm> m_fallBack;

        Support::AutoPtr<IMemManagerAgent> m_fallBackAgent;

        IMemManagerAgent* m_agent;

        talvo_uint64 m_availableBlocks;

        talvo_uint64 m_blocksForSlave;

        talvo_uint64 m_blocksForMaster;

        talvo_uint64 m_spareBytes;

        bool m_isAcceptingMemory;

        bool m_isFirstPairDisposed;

        bool m_keepPartitions;

        // Closed since the last Open: the memory held is the last execution's.
        bool m_isMemoryStale;
    };
}
}
