/*
 * Stores spilled blocks as one chain of equal slots per partition and reads them back in the order
 * written. WriteBlock reserves the slot after the one it fills, so a saved block can carry the
 * position of its successor before that one exists; LoadPartition follows these positions until it
 * meets the reserved, still empty tail. Both work through m_tempMemoryCache, whose length is the
 * slot length, so SetBlockSize has to come before the first block is written. Slots of a partition
 * marked for removal go to a free list, which AllocateSlot uses up before it moves the file end.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/PartitionFile.h"

#include "DSI/TemporaryTable/FileFactory.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // A slot's block length before the block and its next position after it.
    constexpr talvo_uint32 overhead = sizeof(talvo_uint32) + sizeof(talvo_uint64);

    // Gives a block size of 8180 until SetBlockSize grows it: 8192 less 4 bytes of length and 8 of
    // position.
    constexpr talvo_uint32 INITIAL_SLOT_LENGTH = 8192;

    // The largest row a slot grows for, with room for the block's own numbers.
    constexpr talvo_uint64 MAX_ROW_SIZE = 4294967276ULL;

    constexpr talvo_uint32 ROW_SLACK = 20;

    constexpr talvo_uint64 MAX_SLOT_LENGTH = 0xFFFFFFFFULL;
}

PartitionFile::PartitionFile()
    : m_file(DSI::FileFactory::Create(nullptr)),
      m_fileEnd(0),
      m_extendedEnd(0),
      m_partitionCounter(0),
      m_partitionToRemove(-1),
      m_tempMemoryCache(INITIAL_SLOT_LENGTH)
{
    // Seek, ReadFully and Write are called without looking at a result, so a failure has to arrive
    // as an exception.
    m_file->SetErrorMode(Support::IFile::ERROR_THROW_EXCEPTION);
}

PartitionFile::~PartitionFile() = default;

talvo_uint32 PartitionFile::GetBlockSize() const
{
    TALVO_ASSERT(m_tempMemoryCache.GetLength() > overhead);
    return static_cast<talvo_uint32>(m_tempMemoryCache.GetLength() - overhead);
}

talvo_uint32 PartitionFile::SetBlockSize(talvo_uint32 in_maxRowSize)
{
    if (in_maxRowSize >= MAX_ROW_SIZE)
    {
        TALVO_THROW(DSI::DSIException(Support::DIAG_MEM_ALLOC_ERR,
                                     Support::LocalizableDiagnostic(Support::DSI_ERROR, L"DSIMemAllocErr")));
    }
    const talvo_uint64 wanted = static_cast<talvo_uint64>(in_maxRowSize) + ROW_SLACK;
    talvo_uint64 length = m_tempMemoryCache.GetLength();
    if (length < wanted)
    {
        // Grows by half each time: a row of 20000 bytes wants 20020, so the length goes 8192,
        // 12288, 18432, 27648 and the block size becomes 27636.
        while (length < wanted)
        {
            const talvo_uint64 grown = static_cast<talvo_uint64>(static_cast<double>(length) * 1.5);
            // No growth, or past what a 32-bit block size can say: the wanted length itself.
            length = (((grown < wanted) && (grown <= length)) || (grown > MAX_SLOT_LENGTH)) ? wanted : grown;
        }
        Support::AutoArrayPtr<talvo_uint8> grown(static_cast<talvo_size_t>(length));
        std::memcpy(grown.Get(), m_tempMemoryCache.Get(), m_tempMemoryCache.GetLength());
        m_tempMemoryCache = std::move(grown);
    }
    return GetBlockSize();
}

talvo_uint64 PartitionFile::AllocateSlot()
{
    if (!m_freeSlots.empty())
    {
        const talvo_uint64 slot = m_freeSlots.front();
        m_freeSlots.pop_front();
        return slot;
    }
    const talvo_uint64 slot = m_fileEnd;
    m_fileEnd += m_tempMemoryCache.GetLength();
    return slot;
}

void PartitionFile::WriteBlock(talvo_uint64 in_partition, MemBlock& in_block)
{
    const talvo_uint32 blockSize = GetBlockSize();
    const talvo_uint64 size = in_block.GetSize();
    TALVO_ASSERT(size <= blockSize);
    std::map<talvo_uint64, PartitionSlots>::iterator entry = m_partitionLookupMap.find(in_partition);
    talvo_uint64 slot = 0;
    talvo_uint64 tail = 0;
    if (m_partitionLookupMap.end() == entry)
    {
        slot = AllocateSlot();
        tail = AllocateSlot();
        m_partitionLookupMap[in_partition] = PartitionSlots{slot, tail, slot};
    }
    else
    {
        slot = entry->second.m_tail;
        tail = AllocateSlot();
        entry->second.m_tail = tail;
    }
    // With 8192-byte slots and one partition, the first block reserves 0 and 8192 and extends the
    // file to 16384; the second fits below that; the third, at 16384, extends it to 32768.
    if (slot + m_tempMemoryCache.GetLength() > m_extendedEnd)
    {
        // The file grows over every slot handed out so far, so that no write leaves a gap and
        // one extension serves the blocks of many partitions.
        m_file->Extend(static_cast<talvo_int64>(m_fileEnd));
        m_extendedEnd = m_fileEnd;
    }
    talvo_uint8* buffer = m_tempMemoryCache.Get();
    // The block is saved before its length is written, because Save returns that length. The next
    // position follows the block's last byte, not the slot's end.
    const talvo_uint32 length = in_block.Save(buffer + sizeof(talvo_uint32));
    std::memcpy(buffer, &length, sizeof(length));
    std::memcpy(buffer + sizeof(talvo_uint32) + length, &tail, sizeof(tail));
    m_file->Seek(static_cast<talvo_int64>(slot), Support::IFile::DIRECTION_FROM_START);
    m_file->Write(buffer, static_cast<talvo_int64>(m_tempMemoryCache.GetLength()));
}

// False still comes with a loaded block, the last one, so the caller has to use io_block before it
// stops.
bool PartitionFile::LoadPartition(talvo_uint64 in_partition, MemBlock& io_block)
{
    std::map<talvo_uint64, PartitionSlots>::iterator entry = m_partitionLookupMap.find(in_partition);
    if ((m_partitionLookupMap.end() == entry) || (entry->second.m_read == entry->second.m_tail))
    {
        SE_THROW_INVALID_ARG();
    }
    PartitionSlots& slots = entry->second;
    const talvo_uint64 slot = slots.m_read;
    talvo_uint8* buffer = m_tempMemoryCache.Get();
    m_file->Seek(static_cast<talvo_int64>(slot), Support::IFile::DIRECTION_FROM_START);
    m_file->ReadFully(buffer, static_cast<talvo_int64>(m_tempMemoryCache.GetLength()));
    talvo_uint32 lengthIndicator = 0;
    std::memcpy(&lengthIndicator, buffer, sizeof(lengthIndicator));
    TALVO_ASSERT(lengthIndicator <= GetBlockSize());
    const talvo_uint32 bytesLoaded = io_block.Load(buffer + sizeof(talvo_uint32), lengthIndicator);
    TALVO_ASSERT(bytesLoaded == lengthIndicator);
    talvo_uint64 next = 0;
    std::memcpy(&next, buffer + sizeof(talvo_uint32) + lengthIndicator, sizeof(next));

    const bool isRemoved = (static_cast<talvo_int64>(in_partition) == m_partitionToRemove);
    if (isRemoved)
    {
        m_freeSlots.push_back(slot);
    }
    slots.m_read = next;
    if (next != slots.m_tail)
    {
        return true;
    }
    if (isRemoved)
    {
        // The reserved tail holds no block and is not reached by reading, so it is freed here. The
        // erase also invalidates the reference slots, which must not be used after it.
        m_freeSlots.push_back(slots.m_tail);
        m_partitionLookupMap.erase(entry);
        m_partitionToRemove = -1;
    }
    else
    {
        slots.m_read = slots.m_first;
    }
    return false;
}

// Needed for a pass broken off partway; a pass read to its end has already been rewound by
// LoadPartition.
void PartitionFile::Reset(talvo_uint64 in_partition)
{
    std::map<talvo_uint64, PartitionSlots>::iterator entry = m_partitionLookupMap.find(in_partition);
    if (m_partitionLookupMap.end() == entry)
    {
        SE_THROW_INVALID_ARG();
    }
    entry->second.m_read = entry->second.m_first;
}

// One partition is marked at a time, and a new mark replaces an unfinished one. Only slots read
// after the mark are freed, so it has to be set before the last pass begins.
void PartitionFile::SetPartitionToRemove(talvo_uint64 in_partition)
{
    TALVO_ASSERT(m_partitionLookupMap.find(in_partition) != m_partitionLookupMap.end());
    m_partitionToRemove = static_cast<talvo_int64>(in_partition);
}
}
}
