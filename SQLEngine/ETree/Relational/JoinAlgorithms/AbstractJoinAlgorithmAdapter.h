#pragma once
// The outer-join bookkeeping of the algorithms that pair one master unit with one slave unit:
// which side is preserved, when an unmatched master row is due, and the switch to the slave's
// unmatched rows once the master side of a pair is exhausted.

#include "SQLEngine/Core/AEJoinType.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IJoinAlgorithmAdapter.h"

namespace Talvo
{
namespace SQLEngine
{
    class IMasterJoinUnit;
    class ISlaveJoinUnit;

    class AbstractJoinAlgorithmAdapter : public IJoinAlgorithmAdapter
    {
    public:
        /// Fills io_units left unit first; the flags start afresh for the pair.
        bool LoadNextJoinUnit(std::pair<IJoinUnit*, IJoinUnit*>& io_units) override;

        /// Slave first, then master.
        void Match() override;

        bool IsOuterRow() const override { return m_isMasterOuter || m_isSlaveOuterMode; }

        /// Produces the current master row once more as an unmatched row when it found no match
        /// and its side is preserved; past the last master row, switches the slave to its
        /// unmatched rows when its side is preserved and it has some.
        bool MoveMaster() override;

        bool MoveSlave() override;

        void SeekSlave() override;

        /// Marks the current master row as the unmatched row to output.
        virtual bool MoveMasterUnmatch();

        /// The next slave and master, slave first; false when there are no more.
        virtual bool LoadMasterSlave(std::pair<ISlaveJoinUnit*, IMasterJoinUnit*>& io_units) = 0;

    protected:
        explicit AbstractJoinAlgorithmAdapter(AEJoinType in_joinType);

        bool IsMasterPreserved() const;

        bool IsSlavePreserved() const;

        AEJoinType m_joinType;

        // The current row is an unmatched master row.
        bool m_isMasterOuter;

        // The master side is exhausted and the slave's unmatched rows are being walked.
        bool m_isSlaveOuterMode;

        // The current master row was matched in this pair, or needs no unmatched output.
        bool m_isMatched;

        IMasterJoinUnit* m_masterUnit;

        ISlaveJoinUnit* m_slaveUnit;

        bool m_isMasterOnLeft;
    };
}
}
