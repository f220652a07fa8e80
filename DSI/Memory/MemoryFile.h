#pragma once
// A growable file held in memory blocks counted by the memory manager.

#include "Support/PlatformAbstraction/IFile.h"

#include <map>

namespace Talvo
{
namespace DSI
{
    class MemoryFileBlock;
    class MemoryManager;

    /// Spill data under the everything-in-memory strategy: a binary read-write file whose data
    /// lives in blocks of a fixed size, each taken from the memory manager when a write first
    /// touches it. Seeks may go past the end; the bytes there exist only in the length until
    /// written. Used by one thread at a time.
    class MemoryFile : public Support::IFile
    {
    public:
        /// An empty file of in_blockSize-byte blocks; a size of 0 fails an assertion.
        explicit MemoryFile(talvo_size_t in_blockSize);

        /// As above, with blocks from in_manager in place of the process's manager.
        MemoryFile(talvo_size_t in_blockSize, MemoryManager& in_manager);

        /// Gives every block back; a failure there ends the process.
        ~MemoryFile() override;

        bool IsOpen() const override { return true; }

        /// Nothing to write out.
        bool Flush() override { return true; }

        ErrorMode GetErrorMode() const override { return m_errorMode; }

        /// "MemoryFile", for every in-memory file.
        Support::talvo_wstring GetName() const override;

        talvo_int64 GetPosition() override { return m_filePosition; }

        using IFile::Read;
        using IFile::Write;

        /// Up to the buffer's size from the position; a region never written fails with
        /// "SwapReadError" (or gives a short count when some bytes were read).
        talvo_int64 Read(talvo_thirdparty_zrk::span<talvo_uint8> out_buffer) override;

        /// Empties the file for the writing modes that truncate ("wb", "w+b"); always true.
        bool ReOpen(Support::FileOpenMode in_mode) override;

        /// The new position, or -1 (or "MemFileSeekError") when it would be out of range.
        talvo_int64 Seek(talvo_int64 in_offset, SeekDirection in_direction) override;

        /// A mode above 1 raises the invalid-argument error.
        void SetErrorMode(ErrorMode in_mode) override;

        /// Writes at the position, making the blocks it needs; memory refused gives
        /// "DSIMemAllocErr", or the count written so far.
        talvo_int64 Write(talvo_thirdparty_zrk::span<const talvo_uint8> in_data) override;

        /// Raises the length without making blocks; a smaller or negative length fails.
        talvo_int64 Extend(talvo_int64 in_newLength) override;

        /// Gives every block back and empties the file; always true.
        bool Clear() override;

        /// Nothing to close: the file is always open.
        void Close() override {}

    private:
        // Raises the length to the position on every way out of an operation.
        class FileLengthUpdater;

        /// The block of in_index, made when missing; null when the manager refuses it.
        MemoryFileBlock* GetOrMakeBlock(talvo_uint64 in_index);

        /// Throws in_error in error mode 1; -1 otherwise.
        template <typename Error>
        talvo_int64 Fail(const Error& in_error);

        talvo_int64 FailInvalidArgument(int in_line);

        talvo_int64 FailSeek(talvo_int64 in_offset, SeekDirection in_direction);

        // Blocks by file offset / block size; an index with no block has no entry, so a far
        // seek costs nothing until written.
        std::map<talvo_uint64, MemoryFileBlock*> m_blocks;
        talvo_int64 m_filePosition;
        talvo_int64 m_fileLength;
        const talvo_size_t m_blockSize;
        ErrorMode m_errorMode;
        MemoryManager& m_memoryManager;
    };
}
}
