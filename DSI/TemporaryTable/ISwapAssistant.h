#pragma once
// The policy a swap manager asks which of its blocks stay in memory and which may go to swap.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <map>

namespace Talvo
{
namespace DSI
{
    class RowBlock;
    class RowBlockProperties;

    /// Walks the resident blocks of an assistant in row order.
    class IResidentBlockIterator
    {
    public:
        virtual ~IResidentBlockIterator() {}

        virtual bool HasMore() = 0;

        /// The next block; past the last, the invalid-operation error.
        virtual RowBlock* Next() = 0;
    };

    /// Knows the resident blocks of one swap manager, keyed by their first row number. The
    /// manager owns the blocks; the assistant only points at them.
    class ISwapAssistant
    {
    public:
        /// A resident block and whether it may be swapped out.
        struct ResidentBlock
        {
            RowBlock* m_block;
            bool m_isSwappable;
        };

        typedef std::map<talvo_uint64, ResidentBlock> ResidentBlockMap;

        virtual ~ISwapAssistant() {}

        /// The block is now resident.
        virtual void AddBlock(RowBlock* in_block) = 0;

        /// Whether one more block of this layout may be made.
        virtual bool CanAllocNewBlock(const RowBlockProperties& in_properties) const = 0;

        /// A new assistant with the same policy and no resident blocks.
        virtual Support::AutoPtr<ISwapAssistant> Clone() const = 0;

        virtual talvo_size_t GetResidentBlockCount() const = 0;

        /// Valid until the resident blocks change.
        virtual Support::AutoPtr<IResidentBlockIterator> GetResidentBlocks() = 0;

        /// The resident block holding the row, or null.
        virtual RowBlock* GetResidentBlock(talvo_uint64 in_rowNumber) = 0;

        /// Appending to the block has ended.
        virtual void OnFinishAppending(RowBlock* in_block) = 0;

        /// Reading from the block has ended.
        virtual void OnFinishRetrieving(RowBlock* in_block) = 0;

        /// Chooses a block to swap out, forgets it and returns it; null when none may go.
        virtual RowBlock* ReleaseBlock() = 0;

        /// Forgets every block.
        virtual void Reset() = 0;
    };
}
}
