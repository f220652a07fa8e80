#pragma once
// A random-access file whose bytes are stored in AES-256 enciphered blocks.

#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/IFile.h"

namespace Talvo
{
namespace Support
{
    class EncryptedBlockIOSingleCache;
    class IBlockEncryption;
    class ILogger;

    /// Wraps a swap file: reads and writes of any size at any position become whole 4096-byte
    /// blocks enciphered under a key the file draws and never stores. The logical size lives
    /// only in memory; a write or Extend past it fills the bytes before with zeros. In error mode 1
    /// failures are thrown, else logged and answered with -1 (false for ReOpen). Used by one thread
    /// at a time.
    class EncryptedRandomAccessFile : public IFile
    {
    public:
        /// Takes the open underlying file; raises "SwapEncryptionError" without a cipher.
        EncryptedRandomAccessFile(AutoPtr<IFile> in_file, ILogger* in_log);

        /// As above with a cipher of the caller's, which it takes.
        EncryptedRandomAccessFile(AutoPtr<IFile> in_file, IBlockEncryption* in_encryption, ILogger* in_log);

        /// Does not write back: callers flush first.
        ~EncryptedRandomAccessFile() override;

        bool IsOpen() const override;
        bool Flush() override;
        ErrorMode GetErrorMode() const override;
        talvo_wstring GetName() const override;
        talvo_int64 GetPosition() override { return m_logicalPosition; }

        using IFile::Read;
        using IFile::Write;

        /// Up to the logical size.
        talvo_int64 Read(talvo_thirdparty_zrk::span<talvo_uint8> out_buffer) override;

        /// Empties the file, then reopens the underlying one in in_mode.
        bool ReOpen(FileOpenMode in_mode) override;

        /// Direction 4 counts back from the logical size.
        talvo_int64 Seek(talvo_int64 in_offset, SeekDirection in_direction) override;

        void SetErrorMode(ErrorMode in_mode) override;

        talvo_int64 Write(talvo_thirdparty_zrk::span<const talvo_uint8> in_data) override;

        /// Raises the logical size, the new bytes zeros, and stands at the new end.
        talvo_int64 Extend(talvo_int64 in_newSize) override;

        bool Clear() override;

        void Close() override;

    private:
        /// Makes the logical size at least in_end with whole blocks of zeros after the last
        /// block, so that a block skipped by a seek deciphers; the rest of that last block is
        /// zero already.
        void FillTo(talvo_int64 in_end);

        AutoPtr<IFile> m_file;
        AutoPtr<IBlockEncryption> m_encryption;
        AutoPtr<EncryptedBlockIOSingleCache> m_cache;
        talvo_int64 m_logicalFileSize;
        talvo_int64 m_logicalPosition;
        talvo_int64 m_blockSize;
        AutoArrayPtr<talvo_uint8> m_scratch;
        ILogger* m_log;
    };
}
}
