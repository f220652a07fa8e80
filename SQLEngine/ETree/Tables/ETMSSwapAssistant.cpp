/*
 * Tracks which row blocks are in memory and picks the one to give up when room is needed. A block
 * enters through AddBlock as in use, turns swappable when appending or retrieving ends, and turns
 * back when GetResidentBlock hands it out; ReleaseBlock takes swappable blocks only. The map is
 * keyed by each block's first row. Unless it is NO_BLOCK, m_mrfBlockRowStart must name a resident,
 * swappable block, so each method that changes a state keeps the two in step. Blocks are held by
 * plain pointer and not deleted here.
 */
#include "SQLEngine/ETree/Tables/ETMSSwapAssistant.h"

#include "DSI/Memory/MemoryErrors.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/RowBlockProperties.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Tools/TalvoTrace.h"

namespace Talvo
{
namespace SQLEngine
{
DSI::RowBlock* ETMSBlockIterator::Next()
{
    if (m_end == m_position)
    {
        DSI::ThrowInvalidOperation("Next", __FILE__, __LINE__);
    }
    // The position points into the assistant's own map, so the entry it stands on must not be
    // erased while the iterator is in use.
    DSI::RowBlock* const block = m_position->second.m_block;
    ++m_position;
    return block;
}

ETMSSwapAssistant::ETMSSwapAssistant(talvo_uint64 in_maxResidentBlocks, DSI::MemoryManager& in_memoryManager)
    : m_maxResidentBlocks(in_maxResidentBlocks), m_memoryManager(in_memoryManager), m_mrfBlockRowStart(NO_BLOCK)
{
    if (1 == m_maxResidentBlocks)
    {
        SE_THROW_INVALID_ARG();
    }
}

void ETMSSwapAssistant::AddBlock(DSI::RowBlock* in_block)
{
    TALVO_ASSERT_MSG(nullptr != in_block, "in_block");
    const talvo_uint64 startRow = in_block->GetStartRowNum();
    // A row lookup and not a key test: with rows 0 to 511 resident, a block starting at row 100 is
    // refused too.
    if (nullptr != GetResidentBlock(startRow))
    {
        SE_THROW_INVALID_OPR("AddBlock");
    }
    m_residentBlocks[startRow] = RowBlockStatus{in_block, false};
}

bool ETMSSwapAssistant::CanAllocNewBlock(const DSI::RowBlockProperties& in_properties) const
{
    if (!m_memoryManager.IsMemoryAvailable(in_properties.GetBlockMemorySize()))
    {
        return false;
    }
    // With a cap of 4, a block is allowed while 3 are resident and refused at 4.
    return (0 == m_maxResidentBlocks) || (m_residentBlocks.size() < m_maxResidentBlocks);
}

Support::AutoPtr<DSI::ISwapAssistant> ETMSSwapAssistant::Clone() const
{
    // The clone shares the cap and the memory manager but starts with no resident blocks.
    return Support::AutoPtr<DSI::ISwapAssistant>(new ETMSSwapAssistant(m_maxResidentBlocks, m_memoryManager));
}

Support::AutoPtr<DSI::IResidentBlockIterator> ETMSSwapAssistant::GetResidentBlocks()
{
    return Support::AutoPtr<DSI::IResidentBlockIterator>(
        new ETMSBlockIterator(m_residentBlocks.cbegin(), m_residentBlocks.cend()));
}

DSI::RowBlock* ETMSSwapAssistant::GetResidentBlock(talvo_uint64 in_rowNumber)
{
    // Only the block with the greatest first row not above the row can hold it.
    auto entry = m_residentBlocks.upper_bound(in_rowNumber);
    if (m_residentBlocks.begin() == entry)
    {
        return nullptr;
    }
    --entry;
    // The rows between two resident blocks may be swapped out: with blocks 0 to 511 and 1024 to
    // 1535 resident, row 600 leads to the first one, which does not hold it.
    if (!entry->second.m_block->HasRow(in_rowNumber))
    {
        return nullptr;
    }
    entry->second.m_isSwappable = false;
    // The marker may not name a block in use, or ReleaseBlock would fail its swappable assertion.
    if (entry->first == m_mrfBlockRowStart)
    {
        m_mrfBlockRowStart = NO_BLOCK;
    }
    return entry->second.m_block;
}

void ETMSSwapAssistant::OnFinish(DSI::RowBlock* in_block)
{
    TALVO_ASSERT_MSG(nullptr != in_block, "in_block");
    auto entry = m_residentBlocks.find(in_block->GetStartRowNum());
    // Finishing a block that is already swappable changes nothing, so the marker stays on the
    // block that finished after it.
    if ((m_residentBlocks.end() != entry) && !entry->second.m_isSwappable)
    {
        entry->second.m_isSwappable = true;
        m_mrfBlockRowStart = entry->first;
    }
}

void ETMSSwapAssistant::OnFinishAppending(DSI::RowBlock* in_block)
{
    OnFinish(in_block);
}

void ETMSSwapAssistant::OnFinishRetrieving(DSI::RowBlock* in_block)
{
    OnFinish(in_block);
}

DSI::RowBlock* ETMSSwapAssistant::ReleaseBlock()
{
    auto victim = m_residentBlocks.end();
    if (NO_BLOCK != m_mrfBlockRowStart)
    {
        victim = m_residentBlocks.find(m_mrfBlockRowStart);
        TALVO_ASSERT_MSG(m_residentBlocks.end() != victim, "Could not find block for m_mrfBlockRowStart=%llu. m_residentBlocks=%s",
                         static_cast<unsigned long long>(m_mrfBlockRowStart), ToString(m_residentBlocks).c_str());
        TALVO_ASSERT_MSG(victim->second.m_isSwappable, "Block for m_mrfBlockRowStart=%llu isn't swappable!",
                         static_cast<unsigned long long>(m_mrfBlockRowStart));
        // No second-latest block is remembered. If blocks 0, 512 and 1024 finish in that order,
        // three releases in a row give 1024, then 0, then 512.
        m_mrfBlockRowStart = NO_BLOCK;
    }
    else
    {
        for (victim = m_residentBlocks.begin(); m_residentBlocks.end() != victim; ++victim)
        {
            if (victim->second.m_isSwappable)
            {
                break;
            }
        }
    }
    if (m_residentBlocks.end() == victim)
    {
        // The level is tested first so that the text of the whole map is built only when it is
        // traced.
        if (talvo_trace_level() >= 1)
        {
            TALVO_TRACE(1, "No resident blocks are swappable! m_residentBlocks=%s", ToString(m_residentBlocks).c_str());
        }
        return nullptr;
    }
    DSI::RowBlock* const block = victim->second.m_block;
    m_residentBlocks.erase(victim);
    return block;
}

void ETMSSwapAssistant::Reset()
{
    m_residentBlocks.clear();
    m_mrfBlockRowStart = NO_BLOCK;
}

std::string ETMSSwapAssistant::ToString(const RowBlockStatusMap& in_blocks)
{
    std::string text = "{";
    for (const auto& entry : in_blocks)
    {
        if (text.size() > 1)
        {
            text += ", ";
        }
        text += std::to_string(entry.first) + " -> " + (entry.second.m_isSwappable ? "Swappable" : "Not-Swappable");
    }
    return text + "}";
}
}
}
