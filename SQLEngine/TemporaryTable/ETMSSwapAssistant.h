#pragma once
// The swap assistant the execution tree gives every swap manager.

#include "DSI/Memory/MemoryManager.h"
#include "DSI/TemporaryTable/ISwapAssistant.h"

namespace Talvo
{
namespace SQLEngine
{
    /// Resident blocks in row order, each swappable once appending to it or reading from it has
    /// ended. The block finished last goes out first, as the one least likely to be wanted again
    /// soon; without one, the swappable block with the lowest rows.
    class ETMSSwapAssistant : public DSI::ISwapAssistant
    {
    public:
        /// At most in_maxResidentBlocks resident (0: no cap); a cap of 1 raises the
        /// invalid-argument error, since no block could be read while another is written.
        explicit ETMSSwapAssistant(talvo_uint64 in_maxResidentBlocks,
                                   DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        /// Not swappable yet. A block already resident for its first row raises the
        /// invalid-operation error.
        void AddBlock(DSI::RowBlock* in_block) override;

        /// False when the memory manager has no room for the block, else within the cap.
        bool CanAllocNewBlock(const DSI::RowBlockProperties& in_properties) const override;

        Support::AutoPtr<DSI::ISwapAssistant> Clone() const override;

        talvo_size_t GetResidentBlockCount() const override { return m_residentBlocks.size(); }

        const ResidentBlockMap& GetResidentBlocks() const override { return m_residentBlocks; }

        /// The block is in use again: no longer swappable.
        DSI::RowBlock* GetResidentBlock(talvo_uint64 in_rowNumber) override;

        void OnFinishAppending(DSI::RowBlock* in_block) override;

        void OnFinishRetrieving(DSI::RowBlock* in_block) override;

        DSI::RowBlock* ReleaseBlock() override;

        void Reset() override;

    private:
        /// Makes a resident block that is in use swappable, and the one finished last.
        void OnFinish(DSI::RowBlock* in_block);

        const talvo_uint64 m_maxResidentBlocks;
        DSI::MemoryManager& m_memoryManager;
        ResidentBlockMap m_residentBlocks;
        /// The first row of the block finished last; -1 for none.
        talvo_int64 m_lastFinishedBlock;
    };
}
}
