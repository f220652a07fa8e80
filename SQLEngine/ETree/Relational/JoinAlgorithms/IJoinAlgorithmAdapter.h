#pragma once
// How a conditioned join is driven by its algorithm: the algorithm hands over pairs of join units
// and moves their master and slave sides; the join evaluates the condition on each pair of rows.

#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/ETree/MemManager/IMemoryConsumer.h"

#include <utility>

namespace Talvo
{
namespace SQLEngine
{
    class IJoinUnit;

    class IJoinAlgorithmAdapter : public IMemoryConsumer
    {
    public:
        /// On true, the first unit holds rows of the join's left operand and the second those of
        /// its right one; the algorithm keeps both. False: the join is exhausted.
        virtual bool LoadNextJoinUnit(std::pair<IJoinUnit*, IJoinUnit*>& io_units) = 0;

        /// Whether the current pair's master is its first (left) unit.
        virtual bool IsMasterJoinUnitOnLeft() const = 0;

        /// The current master and slave rows were accepted.
        virtual void Match() = 0;

        /// Whether the last move produced an unmatched master or slave row.
        virtual bool IsOuterRow() const = 0;

        /// To the next master row, or an unmatched master row; false when the pair's master side
        /// is exhausted.
        virtual bool MoveMaster() = 0;

        /// To the next slave candidate, or in outer output the next unmatched slave row.
        virtual bool MoveSlave() = 0;

        /// Positions the slave for the current master row.
        virtual void SeekSlave() = 0;

        virtual void CloseRelations() = 0;

        virtual void Open(DSI::DSICursorType in_cursorType) = 0;

        /// Back to the first pair.
        virtual void Reset() = 0;
    };
}
}
