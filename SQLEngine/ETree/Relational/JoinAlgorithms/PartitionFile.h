#pragma once
// One swap file for all the partitions a hybrid hash join spills: slots of one length, each one
// saved memory block and the position of its partition's next slot. A partition read for the last
// time gives its slots back for partitions written later, so the file grows only by what is live
// at once. The slot length fixes the join's block size.

#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Tools/TalvoTypes.h"

#include <deque>
#include <map>

namespace Talvo
{
namespace Support
{
    class IFile;
}

namespace SQLEngine
{
    class MemBlock;

    class PartitionFile : public Support::UnsafeSharedObject
    {
    public:
        PartitionFile();

        ~PartitionFile() override;

        /// Grows the slots to hold a row of in_maxRowSize bytes; the block size. A row of
        /// 2^32 - 20 bytes or more raises "DSIMemAllocErr".
        talvo_uint32 SetBlockSize(talvo_uint32 in_maxRowSize);

        /// The slot length less its own bytes.
        talvo_uint32 GetBlockSize() const;

        /// 0, 1, 2, ... for one file.
        talvo_uint64 GetNextPartitionSerialNum() { return m_partitionCounter++; }

        /// Appends the block to the partition's chain.
        void WriteBlock(talvo_uint64 in_partition, MemBlock& in_block);

        /// Loads the block at the partition's read position and moves on; false after its last
        /// block, when it is rewound (or, marked for removal, dropped). A partition not written,
        /// or dropped, raises SEInvalidArgumentException.
        bool LoadPartition(talvo_uint64 in_partition, MemBlock& io_block);

        /// Back to the partition's first block.
        void Reset(talvo_uint64 in_partition);

        /// Its slots are freed as it is read for the last time.
        void SetPartitionToRemove(talvo_uint64 in_partition);

    private:
        struct PartitionSlots
        {
            talvo_uint64 m_first;
            // Allocated, holding no block yet.
            talvo_uint64 m_tail;
            talvo_uint64 m_read;
        };

        talvo_uint64 AllocateSlot();

        Support::AutoPtr<Support::IFile> m_file;

        std::map<talvo_uint64, PartitionSlots> m_partitionLookupMap;

        std::deque<talvo_uint64> m_freeSlots;

        talvo_uint64 m_fileEnd;

        // How far the file is extended: up to the file end as it was at the last block written
        // past it.
        talvo_uint64 m_extendedEnd;

        talvo_uint64 m_partitionCounter;

        talvo_int64 m_partitionToRemove;

        Support::AutoArrayPtr<talvo_uint8> m_tempMemoryCache;
    };
}
}
