#pragma once
// The swap assistant the execution tree gives every swap manager.

#include "DSI/Memory/MemoryManager.h"
#include "DSI/TemporaryTable/ISwapAssistant.h"

#include <map>
#include <string>

namespace Talvo
{
namespace SQLEngine
{
    /// A resident block and whether it may go to swap.
    struct RowBlockStatus
    {
        DSI::RowBlock* m_block;
        bool m_isSwappable;
    };

    typedef std::map<talvo_uint64, RowBlockStatus> RowBlockStatusMap;

    /// The resident blocks of an assistant in row order.
    class ETMSBlockIterator : public DSI::IResidentBlockIterator
    {
    public:
        ETMSBlockIterator(RowBlockStatusMap::const_iterator in_position, RowBlockStatusMap::const_iterator in_end)
            : m_position(in_position), m_end(in_end)
        {
        }

        bool HasMore() override { return m_end != m_position; }

        /// Past the last block, the invalid-operation error.
        DSI::RowBlock* Next() override;

    private:
        RowBlockStatusMap::const_iterator m_position;
        const RowBlockStatusMap::const_iterator m_end;
    };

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

        /// Not swappable yet. A block whose first row lies in a resident block raises the
        /// invalid-operation error.
        void AddBlock(DSI::RowBlock* in_block) override;

        /// False when the memory manager has no room for the block, else within the cap.
        bool CanAllocNewBlock(const DSI::RowBlockProperties& in_properties) const override;

        Support::AutoPtr<DSI::ISwapAssistant> Clone() const override;

        talvo_size_t GetResidentBlockCount() const override { return m_residentBlocks.size(); }

        Support::AutoPtr<DSI::IResidentBlockIterator> GetResidentBlocks() override;

        /// The block is in use again: no longer swappable.
        DSI::RowBlock* GetResidentBlock(talvo_uint64 in_rowNumber) override;

        void OnFinishAppending(DSI::RowBlock* in_block) override;

        void OnFinishRetrieving(DSI::RowBlock* in_block) override;

        DSI::RowBlock* ReleaseBlock() override;

        void Reset() override;

        /// "{0 -> Not-Swappable, 512 -> Swappable}": each block's first row and state.
        static std::string ToString(const RowBlockStatusMap& in_blocks);

    private:
        /// Makes a resident block that is in use swappable, and the one finished last.
        void OnFinish(DSI::RowBlock* in_block);

        static constexpr talvo_uint64 NO_BLOCK = ~static_cast<talvo_uint64>(0);

        const talvo_uint64 m_maxResidentBlocks;
        DSI::MemoryManager& m_memoryManager;
        RowBlockStatusMap m_residentBlocks;
        /// The first row of the block finished last, or NO_BLOCK.
        talvo_uint64 m_mrfBlockRowStart;
    };
}
}
