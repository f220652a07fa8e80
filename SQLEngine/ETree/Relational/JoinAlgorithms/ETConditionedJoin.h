#pragma once
// A join whose rows come from a pluggable algorithm: the algorithm hands over pairs of join units
// and moves through their rows, and this node keeps each master and slave row pair for which the
// condition is TRUE, and, for outer joins, the unmatched rows padded with NULLs on the other side.

#include "SQLEngine/ETree/MemManager/IMemoryConsumer.h"
#include "SQLEngine/ETree/Relational/ETJoin.h"

#include <atomic>
#include <utility>

namespace Talvo
{
namespace SQLEngine
{
    class ETBooleanExpr;
    class IJoinAlgorithmAdapter;
    class IJoinUnit;

    class ETConditionedJoin : public ETJoin, public IMemoryConsumer
    {
    public:
        /// Takes all four over; a null condition accepts every pair. in_isCanceled is the
        /// statement's cancel flag, read as each pair of units is loaded.
        ETConditionedJoin(Support::AutoPtr<ETBooleanExpr> in_condition, Support::AutoPtr<ETRelationalExpr> in_left,
                          Support::AutoPtr<ETRelationalExpr> in_right,
                          Support::AutoPtr<IJoinAlgorithmAdapter> in_algorithm,
                          const std::atomic<bool>& in_isCanceled);

        ~ETConditionedJoin() override;

        const IJoinAlgorithmAdapter& GetAlgorithm() const { return *m_joinAlgorithm; }

        /// Replaces the condition; the old one is destroyed.
        void SetJoinCondition(Support::AutoPtr<ETBooleanExpr> in_condition);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_CONDITIONED_JOIN; }

        Support::talvo_wstring GetLogString() const override;

        /// The operands, then the condition when there is one.
        size_t GetChildCount() const override;

        ETNode* GetChild(size_t in_index) override;

        /// Forward-only only; the algorithm opens the operands it reads.
        void Open(const Context& in_context) override;

        void Close() override;

        bool IsOpen() override { return m_isOpen; }

        /// Restarts from the first pair of units.
        void Reset() override;

        bool GetRowCount(talvo_uint64&) override { return false; }

        bool IsOffsetSupported() override { return false; }

        /// The unit of the column's side, or NULL for the padded side of an unmatched row.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16) override { return false; }

        talvo_uint16 GetBookmarkSize() override { return 0; }

        /// No bookmarks: SEInvalidOperationException.
        void GetBookmark(talvo_uint8* out_bookmark) override;

        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

        void RegisterManagerAgent(IMemManagerAgent* in_agent) override;

        talvo_uint64 Assign(talvo_uint64 in_bytes) override;

        talvo_uint64 GetRequiredMemory() const override;

    protected:
        /// Only next moves.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        enum MoveState
        {
            NO_PAIR = 0,
            NEXT_MASTER = 1,
            SCANNING_SLAVE = 2,
            UNMATCHED_SLAVE = 3,
            UNMATCHED_MASTER = 4
        };

        // Closes both units and asks the algorithm for the next pair.
        void ClosePair();

        Support::AutoPtr<ETBooleanExpr> m_condition;

        // Declared after the operands' base, so it goes first: it reads them.
        Support::AutoPtr<IJoinAlgorithmAdapter> m_joinAlgorithm;

        // Borrowed from the algorithm while a pair is loaded: the left operand's unit first.
        std::pair<IJoinUnit*, IJoinUnit*> m_units;

        bool m_isOpen;

        talvo_int32 m_moveState;

        const std::atomic<bool>& m_isCanceled;
    };
}
}
