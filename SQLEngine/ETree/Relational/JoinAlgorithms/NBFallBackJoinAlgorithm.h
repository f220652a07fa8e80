#pragma once
// The hash join's last resort for a pair of partitions it cannot split further: a nested block
// join of the two partitions' data sources, each read through a cache block of its own, that
// checks the equi-join keys again on every slave candidate before the join node sees it.

#include "SQLEngine/Core/AEJoinType.h"
#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IJoinAlgorithmAdapter.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"

#include <atomic>

namespace Talvo
{
namespace DSI
{
    class IMemoryContext;
}

namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class ETBooleanExpr;
    class ETJoinedUnitWrapper;
    class IFunctorFactory;
    class IHHDataSource;
    class MemBlock;
    class NBJoinAlgorithm;

    class NBFallBackJoinAlgorithm : public IJoinAlgorithmAdapter
    {
    public:
        /// The data sources, contexts and factory are borrowed; the first source is the left
        /// operand. Each source reads through a cache block of in_blockSize bytes.
        NBFallBackJoinAlgorithm(const DSI::IMemoryContext& in_memoryContext, IHHDataSource& in_first,
                                IHHDataSource& in_second, AEJoinType in_joinType, talvo_uint64 in_firstRowSize,
                                talvo_uint64 in_secondRowSize, talvo_uint32 in_blockSize,
                                DSIExtDataEngineContext& in_context, IFunctorFactory& in_functorFactory,
                                const std::atomic<bool>& in_isCanceled);

        ~NBFallBackJoinAlgorithm() override;

        /// An equality of a column of each source; another comparison raises
        /// SEInvalidArgumentException.
        void AddFilter(talvo_uint16 in_firstColumn, talvo_uint16 in_secondColumn, SEComparisonType in_type);

        bool LoadNextJoinUnit(std::pair<IJoinUnit*, IJoinUnit*>& io_units) override;

        bool IsMasterJoinUnitOnLeft() const override;

        void Match() override;

        bool IsOuterRow() const override;

        bool MoveMaster() override;

        /// Skips slave candidates that fail a filter; outer rows are not filtered.
        bool MoveSlave() override;

        void SeekSlave() override;

        /// Gives the cache blocks back and drops them.
        void CloseRelations() override;

        /// Makes the cache blocks, once their memory was assigned (assertion).
        void Open(DSI::DSICursorType in_cursorType) override;

        void Reset() override;

        void RegisterManagerAgent(IMemManagerAgent* in_agent) override;

        /// The two cache blocks are taken from the first offer that covers them.
        talvo_uint64 Assign(talvo_uint64 in_bytes) override;

        talvo_uint64 GetRequiredMemory() const override;

    private:
        Support::AutoPtr<ETJoinedUnitWrapper> m_firstWrapper;

        Support::AutoPtr<ETJoinedUnitWrapper> m_secondWrapper;

        IHHDataSource& m_first;

        IHHDataSource& m_second;

        Support::AutoVector<ETBooleanExpr> m_filters;

        Support::AutoPtr<NBJoinAlgorithm> m_nbJoin;

        DSIExtDataEngineContext& m_context;

        IFunctorFactory& m_functorFactory;

        talvo_uint32 m_blockSize;

        Support::AutoVector<MemBlock> m_blocks;

        talvo_uint64 m_firstRowSize;

        talvo_uint64 m_secondRowSize;

        // 2 once the cache blocks' memory was granted.
        talvo_uint32 m_numBlocksAvailable;
    };
}
}
