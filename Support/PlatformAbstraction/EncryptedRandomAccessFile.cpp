/*
 * Cuts reads and writes of arbitrary length and place into block operations on a one-block cache
 * that sits between this class and the wrapped file. Write and Read walk the caller's span block
 * by block and advance m_logicalPosition after each piece, with m_scratch as a shared work area of
 * one block. m_logicalFileSize decides whether a block already exists, where reading stops and how
 * much FillTo must zero. The cache can hold bytes the wrapped file lacks, so Seek, Close and
 * ReOpen flush it before they touch that file. HandleFailure turns block errors into a throw or
 * -1, except that Extend words its own throw.
 */
#include "Support/PlatformAbstraction/EncryptedRandomAccessFile.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/LocalizableDiagnosticBuilder.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/BinaryFile.h"
#include "Support/PlatformAbstraction/EncryptedBlockIOSingleCache.h"
#include "Support/PlatformAbstraction/OpenSslAes256BlockEncryption.h"
#include "Support/PlatformAbstraction/OpenSslWrapper.h"

#include <cstring>
#include <string>

namespace Talvo
{
namespace Support
{
namespace
{
    const char* const ENCRYPTED_FILE_NAMESPACE = "Talvo::Support";
    const char* const ENCRYPTED_FILE_CLASS = "EncryptedRandomAccessFile";

    // Runs while the delegating constructor's arguments are evaluated, so a missing cipher is
    // reported as an error before the main constructor could assert on it.
    IBlockEncryption* CheckedDefaultCipher(ILogger* in_log)
    {
        IBlockEncryption* const cipher = BlockEncryptionFactory::CreateDefaultBlockEncryption(in_log);
        if (nullptr == cipher)
        {
            OpenSslWrapper::ThrowSwapEncrypt("EncryptedRandomAccessFile::EncryptedRandomAccessFile",
                                             "No instance of default block encryption returned by factory");
        }
        return cipher;
    }
}

EncryptedRandomAccessFile::EncryptedRandomAccessFile(AutoPtr<IFile> in_file, ILogger* in_log)
    : EncryptedRandomAccessFile(std::move(in_file), CheckedDefaultCipher(in_log), in_log)
{
}

EncryptedRandomAccessFile::EncryptedRandomAccessFile(AutoPtr<IFile> in_file, IBlockEncryption* in_encryption, ILogger* in_log)
    : m_file(std::move(in_file)),
      m_encryption(in_encryption),
      m_logicalFileSize(0),
      m_logicalPosition(0),
      m_blockSize(0),
      m_log(in_log)
{
    TALVO_ASSERT(!m_file.IsNull() && !m_encryption.IsNull());
    // The cache works on references to the file and the cipher. It is declared after both in the
    // class, so it is destroyed before them; keep that order.
    m_cache.Attach(new EncryptedBlockIOSingleCache(*m_file, *m_encryption));
    m_blockSize = m_cache->GetBlockSize();
    // One block of work space, reused by Write, Read and FillTo. Its content does not survive from
    // one call to the next, so each use must fill it first.
    m_scratch.Attach(new talvo_uint8[static_cast<talvo_size_t>(m_blockSize)](), static_cast<talvo_size_t>(m_blockSize));
}

// Defined here because the header only forward-declares the cache, and deleting it needs the
// complete type.
EncryptedRandomAccessFile::~EncryptedRandomAccessFile() {}

bool EncryptedRandomAccessFile::IsOpen() const
{
    return m_file->IsOpen();
}

// The mode is kept by the wrapped file alone, so the two objects cannot disagree about whether to
// throw.
IFile::ErrorMode EncryptedRandomAccessFile::GetErrorMode() const
{
    return m_file->GetErrorMode();
}

talvo_wstring EncryptedRandomAccessFile::GetName() const
{
    return m_file->GetName();
}

void EncryptedRandomAccessFile::SetErrorMode(ErrorMode in_mode)
{
    m_file->SetErrorMode(in_mode);
}

bool EncryptedRandomAccessFile::Flush()
{
    try
    {
        m_cache->Flush();
        return true;
    }
    catch (const ErrorException&)
    {
        // When HandleFailure returns instead of throwing it gives -1, so this yields false.
        return -1 != HandleFailure(m_log, ENCRYPTED_FILE_NAMESPACE, ENCRYPTED_FILE_CLASS, "Flush");
    }
}

// Lets the wrapped file do the arithmetic: it is first put at the logical base, then moved by
// in_offset, and its answer becomes the logical position. Going past the end changes no size; the
// gap is filled by a later Write.
talvo_int64 EncryptedRandomAccessFile::Seek(talvo_int64 in_offset, SeekDirection in_direction)
{
    try
    {
        m_cache->Flush();
        talvo_int64 position = 0;
        if (DIRECTION_FROM_END == in_direction)
        {
            // The wrapped file holds whole blocks, so its own end is not the logical end. With a
            // logical size of 5000 and an offset of 100, the base is 5000 and the result 4900,
            // wherever the last block ends.
            position = m_file->Seek(m_logicalFileSize, DIRECTION_FROM_START);
            if (position >= 0)
            {
                position = m_file->Seek(in_offset, DIRECTION_BACKWARD);
            }
        }
        else
        {
            // Block transfers move the wrapped file's own position, so a relative move has to
            // start from the logical one.
            position = m_file->Seek(m_logicalPosition, DIRECTION_FROM_START);
            if (position >= 0)
            {
                position = m_file->Seek(in_offset, in_direction);
            }
        }
        // A refused move leaves the logical position as it was.
        if (position >= 0)
        {
            m_logicalPosition = position;
        }
        return position;
    }
    catch (const ErrorException&)
    {
        return HandleFailure(m_log, ENCRYPTED_FILE_NAMESPACE, ENCRYPTED_FILE_CLASS, "Seek");
    }
}

// Cuts the data at block boundaries. With 4096-byte blocks, 5000 bytes written at position 4000 go
// out as 96 bytes into block 0, all of block 1 and 808 bytes into block 2, ending at position
// 9000. Position and size advance with each piece, so if a later piece fails they still count the
// earlier ones.
talvo_int64 EncryptedRandomAccessFile::Write(talvo_thirdparty_zrk::span<const talvo_uint8> in_data)
{
    if (!BinaryFile::DoRWParamChecks(*this, m_log, in_data.data(), static_cast<talvo_int64>(in_data.size()), false,
                                     ENCRYPTED_FILE_NAMESPACE, ENCRYPTED_FILE_CLASS))
    {
        return -1;
    }
    // Example of a gap: size 100, position 10000. FillTo(8192) writes block 1 as zeros, and the
    // loop then creates block 2 with the data at offset 1808.
    const talvo_int64 start = m_logicalPosition;
    talvo_size_t done = 0;
    try
    {
        // The block the write starts in is made by the write itself.
        FillTo(m_logicalPosition - m_logicalPosition % m_blockSize);
        while (done < in_data.size())
        {
            const talvo_int64 block = m_logicalPosition / m_blockSize;
            const talvo_int64 offset = m_logicalPosition - block * m_blockSize;
            const talvo_size_t count = std::min(in_data.size() - done, static_cast<talvo_size_t>(m_blockSize - offset));
            const talvo_uint8* const data = in_data.data() + done;
            const bool isWhole = (static_cast<talvo_int64>(count) == m_blockSize);
            // A whole block replaces whatever was there, so nothing has to be read or merged.
            if (isWhole)
            {
                m_cache->WriteBlock(block, data, false);
            }
            else if (block * m_blockSize < m_logicalFileSize)
            {
                // The block already exists, so only count bytes at offset change. Taking the
                // branch below instead would zero the stored bytes around them.
                m_cache->UpdateBlock(block, data, offset, static_cast<talvo_int64>(count));
            }
            else
            {
                // New data: the rest of the block is zero and stays cached for the next write.
                std::memset(m_scratch.Get(), 0, static_cast<talvo_size_t>(m_blockSize));
                std::memcpy(m_scratch.Get() + offset, data, count);
                m_cache->WriteBlock(block, m_scratch.Get(), true);
            }
            done += count;
            m_logicalPosition += static_cast<talvo_int64>(count);
            // Overwriting inside the file must not shrink it: 10 bytes written at position 0 of a
            // 9000-byte file leave the size at 9000.
            m_logicalFileSize = std::max(m_logicalFileSize, m_logicalPosition);
        }
    }
    catch (const ErrorException&)
    {
        return HandleFailure(m_log, ENCRYPTED_FILE_NAMESPACE, ENCRYPTED_FILE_CLASS, "Write");
    }
    return m_logicalPosition - start;
}

// Returns fewer bytes than asked for when the logical end comes first, and 0 when the position is
// at or past it.
talvo_int64 EncryptedRandomAccessFile::Read(talvo_thirdparty_zrk::span<talvo_uint8> out_buffer)
{
    if (!BinaryFile::DoRWParamChecks(*this, m_log, out_buffer.data(), static_cast<talvo_int64>(out_buffer.size()), true,
                                     ENCRYPTED_FILE_NAMESPACE, ENCRYPTED_FILE_CLASS))
    {
        return -1;
    }
    const talvo_int64 start = m_logicalPosition;
    talvo_size_t done = 0;
    try
    {
        while ((done < out_buffer.size()) && (m_logicalPosition < m_logicalFileSize))
        {
            const talvo_int64 block = m_logicalPosition / m_blockSize;
            const talvo_int64 offset = m_logicalPosition - block * m_blockSize;
            // The smallest of the room left in the buffer, the rest of this block and the bytes
            // before the logical end. With size 5000, position 4900 and a 1000-byte buffer these
            // are 1000, 3292 and 100, so 100 bytes are copied and the zero padding after them is
            // not handed out.
            const talvo_size_t count = static_cast<talvo_size_t>(std::min<talvo_int64>(
                std::min<talvo_int64>(static_cast<talvo_int64>(out_buffer.size() - done), m_blockSize - offset),
                m_logicalFileSize - m_logicalPosition));
            // ReadBlock delivers a full block, so it may write straight into the caller's buffer
            // only when a full block is wanted; a smaller piece would overrun the buffer and goes
            // through m_scratch.
            if (static_cast<talvo_int64>(count) == m_blockSize)
            {
                m_cache->ReadBlock(block, out_buffer.data() + done);
            }
            else
            {
                m_cache->ReadBlock(block, m_scratch.Get());
                std::memcpy(out_buffer.data() + done, m_scratch.Get() + offset, count);
            }
            done += count;
            m_logicalPosition += static_cast<talvo_int64>(count);
        }
    }
    catch (const ErrorException&)
    {
        return HandleFailure(m_log, ENCRYPTED_FILE_NAMESPACE, ENCRYPTED_FILE_CLASS, "Read");
    }
    return m_logicalPosition - start;
}

talvo_int64 EncryptedRandomAccessFile::Extend(talvo_int64 in_newSize)
{
    if (in_newSize < 0)
    {
        if (ERROR_THROW_EXCEPTION == GetErrorMode())
        {
            TALVO_THROW(ProductException(LocalizableDiagnosticBuilder(SUPPORT_ERROR, L"BinaryFileNegSize")
                                             .AddParameter("Talvo::Support")
                                             .AddParameter(ENCRYPTED_FILE_CLASS)
                                             .AddParameter("Extend")
                                             .AddParameter(GetName())
                                             .AddParameter(std::to_string(in_newSize))
                                             .Build()));
        }
        return -1;
    }
    // The file can only grow here; Clear and ReOpen are the ways back to size 0.
    if (in_newSize < m_logicalFileSize)
    {
        if (ERROR_THROW_EXCEPTION == GetErrorMode())
        {
            TALVO_THROW(ProductException(LocalizableDiagnosticBuilder(SUPPORT_ERROR, L"BinaryFileExtendTooSmall")
                                             .AddParameter("Talvo::Support::EncryptedRandomAccessFile")
                                             .AddParameter(std::to_string(in_newSize))
                                             .AddParameter(GetName())
                                             .AddParameter(std::to_string(m_logicalFileSize))
                                             .Build()));
        }
        return -1;
    }
    if (in_newSize == m_logicalFileSize)
    {
        return in_newSize;
    }
    try
    {
        FillTo(in_newSize);
        m_logicalPosition = in_newSize;
        return in_newSize;
    }
    catch (const ErrorException& e)
    {
        if (ERROR_THROW_EXCEPTION != GetErrorMode())
        {
            return HandleFailure(m_log, ENCRYPTED_FILE_NAMESPACE, ENCRYPTED_FILE_CLASS, "Extend");
        }
        // Throwing mode reports the block error as a swap encryption error that carries the
        // original message. The call must not return, since no value is returned after it.
        OpenSslWrapper::ThrowSwapEncrypt("EncryptedRandomAccessFile::Extend", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
    }
}

void EncryptedRandomAccessFile::FillTo(talvo_int64 in_end)
{
    if (in_end <= m_logicalFileSize)
    {
        return;
    }
    std::memset(m_scratch.Get(), 0, static_cast<talvo_size_t>(m_blockSize));
    // Starts at the first block not yet begun, by rounding the size up. From size 5000 to 12000
    // that is 9095 / 4096 = 2; block 2 starts at 8192 and is written, block 3 would start at 12288
    // and is not needed.
    for (talvo_int64 block = (m_logicalFileSize + m_blockSize - 1) / m_blockSize;
         block * m_blockSize < in_end; ++block)
    {
        m_cache->WriteBlock(block, m_scratch.Get(), false);
    }
    // Set only after the blocks are written, so an exception in the loop leaves the old size in
    // force.
    m_logicalFileSize = in_end;
}

bool EncryptedRandomAccessFile::Clear()
{
    // Reset before the cache is emptied, so the file reads as empty even if that step fails.
    m_logicalFileSize = 0;
    m_logicalPosition = 0;
    try
    {
        m_cache->Clear();
        return true;
    }
    catch (const ErrorException&)
    {
        return -1 != HandleFailure(m_log, ENCRYPTED_FILE_NAMESPACE, ENCRYPTED_FILE_CLASS, "Clear");
    }
}

void EncryptedRandomAccessFile::Close()
{
    try
    {
        // Must come before the wrapped file is closed, or a block still waiting in the cache could
        // no longer be written. If the failure is only logged, the file is closed all the same.
        m_cache->Flush();
    }
    catch (const ErrorException&)
    {
        HandleFailure(m_log, ENCRYPTED_FILE_NAMESPACE, ENCRYPTED_FILE_CLASS, "Close");
    }
    m_logicalPosition = 0;
    m_file->Close();
}

bool EncryptedRandomAccessFile::ReOpen(FileOpenMode in_mode)
{
    try
    {
        m_cache->Flush();
    }
    catch (const ErrorException&)
    {
        HandleFailure(m_log, ENCRYPTED_FILE_NAMESPACE, ENCRYPTED_FILE_CLASS, "ReOpen");
        return false;
    }
    // The size is dropped whatever in_mode says: even a mode that keeps the bytes on disk gives a
    // file that reads as empty.
    m_logicalFileSize = 0;
    m_logicalPosition = 0;
    return m_file->ReOpen(in_mode);
}
}
}
