#pragma once
// Whole-block enciphered input and output over a file, with one plaintext block cached.

#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class IBlockEncryption;
    class IFile;

    /// Blocks of the underlying file, each stored enciphered at block × size.
    class IEncryptedBlockInputOutput
    {
    public:
        virtual ~IEncryptedBlockInputOutput() {}

        virtual talvo_int64 GetBlockSize() const = 0;

        /// Writes a whole block; with in_cache it becomes the cached block, written back later.
        virtual void WriteBlock(talvo_int64 in_block, const void* in_data, bool in_cache) = 0;

        /// Changes in_length bytes of a block from in_offset, through the cache.
        virtual void UpdateBlock(talvo_int64 in_block, const void* in_data, talvo_int64 in_offset, talvo_int64 in_length) = 0;

        /// Reads a whole block into out_buffer.
        virtual void ReadBlock(talvo_int64 in_block, void* out_buffer) = 0;

        /// Writes back the cached block when it changed, then flushes the file.
        virtual void Flush() = 0;

        /// Forgets the cached block and empties the file.
        virtual void Clear() = 0;
    };

    /// Failures raise SupportException QV_ERR_SWAP_ENCRYPT naming the operation; a failed write
    /// back leaves the cached block marked changed. The file starts empty and grows block by
    /// block: a block written past its end comes after the blocks before it, the cached one as
    /// it stands and any other as zeros, since the file underneath takes no write past its end.
    class EncryptedBlockIOSingleCache : public IEncryptedBlockInputOutput
    {
    public:
        static constexpr talvo_int64 BLOCK_SIZE = 4096;

        /// in_file and in_encryption must outlive the cache.
        EncryptedBlockIOSingleCache(IFile& in_file, IBlockEncryption& in_encryption);

        talvo_int64 GetBlockSize() const override { return BLOCK_SIZE; }

        void WriteBlock(talvo_int64 in_block, const void* in_data, bool in_cache) override;

        void UpdateBlock(talvo_int64 in_block, const void* in_data, talvo_int64 in_offset, talvo_int64 in_length) override;

        void ReadBlock(talvo_int64 in_block, void* out_buffer) override;

        void Flush() override;

        void Clear() override;

    private:
        /// Writes in_block, first the blocks between the file's end and it.
        void DoWriteBlock(talvo_int64 in_block, const void* in_data);

        /// Enciphers and writes one block at its place, which is at most the file's end.
        void WriteCipherBlock(talvo_int64 in_block, const void* in_data);

        void DoReadBlock(talvo_int64 in_block, void* out_buffer);

        void WriteBackCache();

        IFile& m_file;
        IBlockEncryption& m_encryption;
        talvo_int64 m_cacheIndex;
        bool m_cacheModified;
        AutoArrayPtr<talvo_uint8> m_cache;
        AutoArrayPtr<talvo_uint8> m_cipherBuffer;
        const AutoArrayPtr<talvo_uint8> m_zeroBlock;
        /// The blocks the file holds.
        talvo_int64 m_fileBlocks;
    };
}
}
