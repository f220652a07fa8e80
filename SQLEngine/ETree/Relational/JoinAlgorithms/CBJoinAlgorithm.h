#pragma once
// An inner join of two operands cut into blocks of about a quarter of the processor's level-2
// cache, every block of the left operand joined with every block of the right one, one pair at a
// time, along a Hilbert curve over the grid of block pairs: consecutive pairs share a block, so one
// of the two is usually still in the cache. Each operand is copied into a table only as far as the
// blocks asked for so far: a row list, or while swap files are enciphered a swap-backed table.

#include "SQLEngine/Core/AEJoinType.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IJoinAlgorithmAdapter.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
struct vuzirori_s;

namespace DSI
{
    class DSIResultSetColumns;
    class IMemoryContext;
}

namespace SQLEngine
{
    class BlockJoinUnit;
    class DSIExtExecutorContext;
    class ETRelationalExpr;
    class IBlockTable;

    class CBJoinAlgorithm : public IJoinAlgorithmAdapter
    {
    public:
        /// The operands are borrowed from the join node; only inner joins are joined this way, the
        /// join type is not read.
        CBJoinAlgorithm(DSIExtExecutorContext& in_context, const DSI::IMemoryContext& in_memoryContext,
                        ETRelationalExpr& in_left, ETRelationalExpr& in_right, AEJoinType in_joinType);

        ~CBJoinAlgorithm() override;

        /// Whether the operands have somewhere to go: enciphered swap files, or the driver's
        /// folder for block files.
        static bool HasBlockStore();

        /// The next block pair along the curve, left block first; false when every pair of
        /// existing blocks was joined.
        bool LoadNextJoinUnit(std::pair<IJoinUnit*, IJoinUnit*>& io_units) override;

        bool IsMasterJoinUnitOnLeft() const override { return true; }

        void Match() override {}

        bool IsOuterRow() const override { return false; }

        bool MoveMaster() override;

        bool MoveSlave() override;

        void SeekSlave() override;

        void CloseRelations() override;

        void Open(DSI::DSICursorType in_cursorType) override;

        void Reset() override;

        /// The row lists live on their own memory and swap: nothing is claimed.
        void RegisterManagerAgent(IMemManagerAgent*) override {}

        talvo_uint64 Assign(talvo_uint64) override { return 0; }

        talvo_uint64 GetRequiredMemory() const override { return 0; }

    private:
        struct WalkDeleter
        {
            void operator()(vuzirori_s* in_walk) const;
        };

        Support::AutoPtr<vuzirori_s, WalkDeleter> m_walk;

        Support::AutoPtr<DSI::DSIResultSetColumns> m_leftColumns;

        Support::AutoPtr<IBlockTable> m_leftTable;

        Support::AutoPtr<DSI::DSIResultSetColumns> m_rightColumns;

        Support::AutoPtr<IBlockTable> m_rightTable;

        Support::AutoPtr<BlockJoinUnit> m_slave;

        Support::AutoPtr<BlockJoinUnit> m_master;
    };
}
}
