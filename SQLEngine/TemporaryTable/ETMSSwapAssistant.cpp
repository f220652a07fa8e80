/*
 * Keeps the resident blocks in a map ordered by first row and chooses which of them leaves memory.
 * A block enters in use through AddBlock, becomes swappable when OnFinish sees it, and goes back
 * into use when GetResidentBlock hands it out. ReleaseBlock takes only swappable blocks. While
 * m_lastFinishedBlock is not -1 it names a resident, swappable entry, so code that changes either
 * side must keep both in step.
 */
#include "SQLEngine/TemporaryTable/ETMSSwapAssistant.h"

#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/RowBlockProperties.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Tools/TalvoTrace.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
ETMSSwapAssistant::ETMSSwapAssistant(talvo_uint64 in_maxResidentBlocks, DSI::MemoryManager& in_memoryManager)
    : m_maxResidentBlocks(in_maxResidentBlocks), m_memoryManager(in_memoryManager), m_lastFinishedBlock(-1)
{
    if (1 == m_maxResidentBlocks)
    {
        SE_THROW_INVALID_ARG();
    }
}

void ETMSSwapAssistant::AddBlock(DSI::RowBlock* in_block)
{
    TALVO_ASSERT(nullptr != in_block);
    // emplace leaves an existing entry untouched, so the block already resident stays registered
    // when the error is raised.
    if (!m_residentBlocks.emplace(in_block->GetStartRowNum(), ResidentBlock{in_block, false}).second)
    {
        SE_THROW_INVALID_OPR("ETMSSwapAssistant::AddBlock");
    }
}

bool ETMSSwapAssistant::CanAllocNewBlock(const DSI::RowBlockProperties& in_properties) const
{
    if (!m_memoryManager.IsMemoryAvailable(in_properties.GetBlockMemorySize()))
    {
        return false;
    }
    // Asked before the block is added, hence the strict comparison: with a cap of 3, two resident
    // blocks allow another and three do not.
    return (0 == m_maxResidentBlocks) || (m_residentBlocks.size() < m_maxResidentBlocks);
}

Support::AutoPtr<DSI::ISwapAssistant> ETMSSwapAssistant::Clone() const
{
    // The copy shares the cap and the memory manager but starts with no resident blocks.
    return Support::AutoPtr<DSI::ISwapAssistant>(new ETMSSwapAssistant(m_maxResidentBlocks, m_memoryManager));
}

DSI::RowBlock* ETMSSwapAssistant::GetResidentBlock(talvo_uint64 in_rowNumber)
{
    // Only the block with the greatest first row not above the row can hold it.
    auto entry = m_residentBlocks.upper_bound(in_rowNumber);
    // With blocks starting at 0, 100 and 200, row 150 finds 200 and steps back to 100. If no block
    // starts at or below the row, there is nothing to step back to.
    if (m_residentBlocks.begin() == entry)
    {
        return nullptr;
    }
    --entry;
    if (!entry->second.m_block->HasRow(in_rowNumber))
    {
        return nullptr;
    }
    entry->second.m_isSwappable = false;
    // A block back in use must not stay remembered as finished last, or ReleaseBlock would choose
    // it and fail its assertion.
    if (static_cast<talvo_int64>(entry->first) == m_lastFinishedBlock)
    {
        m_lastFinishedBlock = -1;
    }
    return entry->second.m_block;
}

void ETMSSwapAssistant::OnFinish(DSI::RowBlock* in_block)
{
    TALVO_ASSERT(nullptr != in_block);
    auto entry = m_residentBlocks.find(in_block->GetStartRowNum());
    // A block that is unknown, or already swappable, changes nothing, so a repeated finish does
    // not make it the last one again.
    if ((m_residentBlocks.end() != entry) && (entry->second.m_block == in_block) && !entry->second.m_isSwappable)
    {
        entry->second.m_isSwappable = true;
        m_lastFinishedBlock = static_cast<talvo_int64>(entry->first);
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
    if (-1 != m_lastFinishedBlock)
    {
        victim = m_residentBlocks.find(static_cast<talvo_uint64>(m_lastFinishedBlock));
        TALVO_ASSERT_MSG((m_residentBlocks.end() != victim) && victim->second.m_isSwappable,
                         "the block finished last is resident and swappable");
        m_lastFinishedBlock = -1;
    }
    else
    {
        // Only the latest finish is remembered. If 0, 100 and 200 finish in that order, 200 is
        // released first, then this scan yields 0 and then 100.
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
        if (talvo_trace_level() >= 1)
        {
            std::string blocks;
            for (const auto& entry : m_residentBlocks)
            {
                blocks += (blocks.empty() ? "" : ", ") + std::to_string(entry.first);
            }
            TALVO_TRACE(1, "No resident blocks are swappable! m_residentBlocks=%s", ("{" + blocks + "}").c_str());
        }
        return nullptr;
    }
    // Copied out first, as erase destroys the entry that victim refers to.
    DSI::RowBlock* const block = victim->second.m_block;
    m_residentBlocks.erase(victim);
    return block;
}

void ETMSSwapAssistant::Reset()
{
    m_residentBlocks.clear();
    m_lastFinishedBlock = -1;
}
}
}
