#pragma once
// The general join algorithm, for every join type and condition: as many rows of the buffered
// operand as its memory allows go into a block, the whole master operand streams past it, then the
// next block is loaded and the master streams again, until the buffered operand is exhausted. The
// preserved operand of a one-sided outer join is the buffered one, so the unmatched rows of a block
// are known at the end of its pass; a full outer join tracks its master rows over all passes and
// outputs those that never matched in the last pass.

#include "SQLEngine/ETree/Relational/JoinAlgorithms/AbstractJoinAlgorithmAdapter.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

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
    class ETRelationalExpr;
    class InMemJoinUnit;
    class RelationWrapperJoinUnit;

    class NBJoinAlgorithm : public AbstractJoinAlgorithmAdapter
    {
    public:
        /// The operands are borrowed from the join node; the right operand is buffered for a
        /// right outer join, the left one for every other join type.
        NBJoinAlgorithm(const DSI::IMemoryContext& in_memoryContext, DSIExtDataEngineContext& in_context,
                        ETRelationalExpr& in_left, ETRelationalExpr& in_right, AEJoinType in_joinType,
                        const std::atomic<bool>& in_isCanceled);

        ~NBJoinAlgorithm() override;

        bool LoadMasterSlave(std::pair<ISlaveJoinUnit*, IMasterJoinUnit*>& io_units) override;

        /// In the last pass of a full outer join, a master row that matched in no pass.
        bool MoveMasterUnmatch() override;

        bool IsMasterJoinUnitOnLeft() const override { return m_isMasterOnLeft; }

        void Open(DSI::DSICursorType in_cursorType) override;

        void Reset() override;

        void CloseRelations() override;

        void RegisterManagerAgent(IMemManagerAgent* in_agent) override { m_agent = in_agent; }

        /// The master unit's share first, the rest to the block while rows remain to be loaded.
        talvo_uint64 Assign(talvo_uint64 in_bytes) override;

        talvo_uint64 GetRequiredMemory() const override;

    private:
        // Moves the buffered operand to its next row.
        void MoveBuffered();

        // Fills the block from the buffered operand; without room for one row,
        // SEInvalidOperationException.
        void LoadSlaveUnit();

        ETRelationalExpr& m_bufferedRelation;

        Support::AutoPtr<InMemJoinUnit> m_slave;

        Support::AutoPtr<RelationWrapperJoinUnit> m_master;

        // The buffered operand stands on a row not yet in a block.
        bool m_rowsRemain;

        // A first block was loaded since Open or Reset.
        bool m_isStarted;

        IMemManagerAgent* m_agent;

        talvo_uint64 m_totalAssigned;

        const std::atomic<bool>& m_isCanceled;
    };
}
}
