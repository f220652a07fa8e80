/*
 * Stores 4096-byte blocks enciphered in a file and keeps one of them in memory as plaintext.
 * Cached writes and partial updates change that copy, which reaches the file when another block
 * takes its place, when a later block is written past it, or on Flush. Destroying the object
 * writes nothing back, so Flush has to come first. Reads and writes share one cipher buffer and no
 * lock is taken, so calls must not overlap.
 */
#include "Support/PlatformAbstraction/EncryptedBlockIOSingleCache.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/IBlockEncryption.h"
#include "Support/PlatformAbstraction/IFile.h"
#include "Support/PlatformAbstraction/OpenSslWrapper.h"

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
    // Index -1 marks an empty cache, so without this check a call for block -1 would match it and
    // use the cache buffer as a real block.
    void CheckBlock(talvo_int64 in_block, const char* in_operation)
    {
        if (in_block < 0)
        {
            OpenSslWrapper::ThrowSwapEncrypt(in_operation, "Invalid negative block index");
        }
    }
}

EncryptedBlockIOSingleCache::EncryptedBlockIOSingleCache(IFile& in_file,
                                                         IBlockEncryption& in_encryption)
    : m_file(in_file),
      m_encryption(in_encryption),
      m_cacheIndex(-1),
      m_cacheModified(false),
      m_cache(static_cast<talvo_size_t>(BLOCK_SIZE)),
      m_cipherBuffer(static_cast<talvo_size_t>(BLOCK_SIZE)),
      m_zeroBlock(static_cast<talvo_size_t>(BLOCK_SIZE)),
      m_fileBlocks(0)
{
    // The encrypted size of one byte must divide 4096, so that a block keeps its size when
    // enciphered and block n can sit at n * 4096.
    TALVO_ASSERT(0 == (BLOCK_SIZE % m_encryption.ComputeEncryptedSize(1)));
}

void EncryptedBlockIOSingleCache::DoWriteBlock(talvo_int64 in_block, const void* in_data)
{
    // WriteCipherBlock raises m_fileBlocks, which moves this loop on. With 2 blocks in the file,
    // block 3 cached and block 5 to write, it writes 2 as zeros, 3 from the cache and 4 as zeros;
    // block 5 follows.
    while (m_fileBlocks < in_block)
    {
        const talvo_int64 gap = m_fileBlocks;
        if (gap == m_cacheIndex)
        {
            WriteCipherBlock(gap, m_cache.Get());
            m_cacheModified = false;
        }
        else
        {
            // A block never written holds zeros, enciphered like any other.
            WriteCipherBlock(gap, m_zeroBlock.Get());
        }
    }
    WriteCipherBlock(in_block, in_data);
}

void EncryptedBlockIOSingleCache::WriteCipherBlock(talvo_int64 in_block, const void* in_data)
{
    const char* const operation = "EncryptedBlockIOSingleCache::DoWriteBlock";
    const talvo_int64 offset = in_block * BLOCK_SIZE;
    // The file offset goes into the cipher call, and DoReadBlock passes the same one to decipher.
    // The separate output buffer leaves the caller's data, often the cache itself, as plaintext.
    if (static_cast<talvo_uint64>(BLOCK_SIZE) !=
        m_encryption.EncryptBlock(offset, in_data, BLOCK_SIZE, m_cipherBuffer.Get(), BLOCK_SIZE))
    {
        OpenSslWrapper::ThrowSwapEncrypt(operation, "Unexpected encrypted size");
    }
    if (offset != m_file.Seek(offset, IFile::DIRECTION_FROM_START))
    {
        OpenSslWrapper::ThrowSwapEncrypt(operation, "Disk seek error");
    }
    if (BLOCK_SIZE != m_file.Write(m_cipherBuffer.Get(), BLOCK_SIZE))
    {
        OpenSslWrapper::ThrowSwapEncrypt(operation, "Disk write error");
    }
    // Reached only after a full write, so a failed block is not counted. Rewriting block 1 of 4
    // keeps the count at 4; writing block 4 makes it 5.
    m_fileBlocks = std::max(m_fileBlocks, in_block + 1);
}

void EncryptedBlockIOSingleCache::DoReadBlock(talvo_int64 in_block, void* out_buffer)
{
    const char* const operation = "EncryptedBlockIOSingleCache::DoReadBlock";
    const talvo_int64 offset = in_block * BLOCK_SIZE;
    if (offset != m_file.Seek(offset, IFile::DIRECTION_FROM_START))
    {
        OpenSslWrapper::ThrowSwapEncrypt(operation, "Disk seek error");
    }
    // A short read comes back in parts; only a whole block deciphers.
    talvo_int64 done = 0;
    while (done < BLOCK_SIZE)
    {
        const talvo_int64 got = m_file.Read(m_cipherBuffer.Get() + done, BLOCK_SIZE - done);
        if (got <= 0)
        {
            OpenSslWrapper::ThrowSwapEncrypt(operation, "Disk read error");
        }
        done += got;
    }
    if (static_cast<talvo_uint64>(BLOCK_SIZE) !=
        m_encryption.DecryptBlock(offset, m_cipherBuffer.Get(), BLOCK_SIZE, out_buffer, BLOCK_SIZE))
    {
        OpenSslWrapper::ThrowSwapEncrypt(operation, "Unexpected decrypted size");
    }
}

void EncryptedBlockIOSingleCache::WriteBackCache()
{
    if (m_cacheModified)
    {
        TALVO_ASSERT(m_cacheIndex >= 0);
        DoWriteBlock(m_cacheIndex, m_cache.Get());
        m_cacheModified = false;
    }
}

void EncryptedBlockIOSingleCache::WriteBlock(talvo_int64 in_block, const void* in_data, bool in_cache)
{
    CheckBlock(in_block, "EncryptedBlockIOSingleCache::WriteBlock");
    // A cached block is replaced in memory even when in_cache is false; written straight to the
    // file, it would leave an older copy here to be served or written back later.
    if (in_block == m_cacheIndex)
    {
        std::memcpy(m_cache.Get(), in_data, static_cast<talvo_size_t>(BLOCK_SIZE));
        m_cacheModified = true;
        return;
    }
    if (!in_cache)
    {
        DoWriteBlock(in_block, in_data);
        return;
    }
    // Must precede the copy, which overwrites the only plaintext of the old block. If it throws,
    // the old block stays cached and the new data is not taken.
    WriteBackCache();
    std::memcpy(m_cache.Get(), in_data, static_cast<talvo_size_t>(BLOCK_SIZE));
    m_cacheIndex = in_block;
    m_cacheModified = true;
}

void EncryptedBlockIOSingleCache::UpdateBlock(talvo_int64 in_block, const void* in_data, talvo_int64 in_offset,
                                              talvo_int64 in_length)
{
    const char* const operation = "EncryptedBlockIOSingleCache::UpdateBlock";
    CheckBlock(in_block, operation);
    // Subtracting the length avoids the overflow that offset + length could have. Offset 4000 with
    // length 96 passes, since 4096 - 96 is 4000; length 97 fails.
    if ((in_offset < 0) || (in_length < 0) || (in_offset > BLOCK_SIZE - in_length))
    {
        OpenSslWrapper::ThrowSwapEncrypt(operation, "Invalid offset or size or trying to update past a block boundaries");
    }
    if (in_block != m_cacheIndex)
    {
        WriteBackCache();
        // Forgotten first: a failed read leaves no half-filled block cached.
        m_cacheIndex = -1;
        DoReadBlock(in_block, m_cache.Get());
        m_cacheIndex = in_block;
    }
    std::memcpy(m_cache.Get() + in_offset, in_data, static_cast<talvo_size_t>(in_length));
    m_cacheModified = true;
}

void EncryptedBlockIOSingleCache::ReadBlock(talvo_int64 in_block, void* out_buffer)
{
    CheckBlock(in_block, "EncryptedBlockIOSingleCache::ReadBlock");
    if (in_block == m_cacheIndex)
    {
        std::memcpy(out_buffer, m_cache.Get(), static_cast<talvo_size_t>(BLOCK_SIZE));
        return;
    }
    // A block read this way does not enter the cache, so reads never force a write back.
    DoReadBlock(in_block, out_buffer);
}

void EncryptedBlockIOSingleCache::Flush()
{
    WriteBackCache();
    m_file.Flush();
}

void EncryptedBlockIOSingleCache::Clear()
{
    TALVO_ASSERT(!m_cacheModified || (m_cacheIndex >= 0));
    m_cacheIndex = -1;
    m_cacheModified = false;
    // Has to match the emptied file: a later write to block 2 then fills blocks 0 and 1 again
    // first. Unsaved changes in the cache are dropped.
    m_fileBlocks = 0;
    m_file.Clear();
}
}
}
