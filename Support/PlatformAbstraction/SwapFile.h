#pragma once
// An anonymous temporary file whose size counts against the process's swap disk limit.

#include "Support/PlatformAbstraction/BinaryFile.h"

#include <string>

namespace Talvo
{
namespace Support
{
    /// Created with exclusive creation, mode 0600 and close-on-exec under a name with a random
    /// part, and unlinked at once: nothing of it outlives the process, and no other program the
    /// host starts inherits it. Writes past the end reserve their bytes under the process's
    /// limit first ("SwapLimitErr"); a write never leaves a gap. Used by one thread at a time.
    class SwapFile : public BinaryFile
    {
    public:
        /// A new swap file in in_directory (one "/" joins it to the name). Raises
        /// "CannotGenerateTempFileName" (with the system's text) or
        /// "CannotGenerateTempFileNoError" when no file can be made.
        SwapFile(const talvo_wstring& in_directory, ILogger* in_log);

        /// As above in ".".
        explicit SwapFile(ILogger* in_log);

        /// Gives the file's bytes back to the limit.
        ~SwapFile() override;

        talvo_int64 GetPosition() override;

        using BinaryFile::Read;
        using BinaryFile::Write;

        /// Up to the file's end.
        talvo_int64 Read(talvo_thirdparty_zrk::span<talvo_uint8> out_buffer) override;

        /// A swap file has no name to open again: "CannotReopenSwapFile", or false.
        bool ReOpen(FileOpenMode in_mode) override;

        talvo_int64 Seek(talvo_int64 in_offset, SeekDirection in_direction) override;

        talvo_int64 Write(talvo_thirdparty_zrk::span<const talvo_uint8> in_data) override;

        /// Grows the file to in_newSize bytes, reserving them first.
        talvo_int64 Extend(talvo_int64 in_newSize) override;

        bool Clear() override;

        void Close() override;

        /// As Close.
        void Delete();

        /// The bytes of this file counted against the limit.
        talvo_uint64 GetFileSize() const { return m_fileSize; }

        /// Sets the limit in bytes; 0 means none. A limit below the bytes in use raises the
        /// invalid-argument error and leaves the old one.
        static void SetSwapFileLimit(talvo_uint64 in_bytes);

        /// The limit in bytes; 0 means none.
        static talvo_uint64 GetSwapFileLimit();

        /// The bytes that all swap files of the process hold.
        static talvo_uint64 GetUsedSwapDiskSize();

    private:
        struct OpenedFile
        {
            std::string m_path;
            FILE* m_stream;
        };

        SwapFile(const OpenedFile& in_file, ILogger* in_log);

        static OpenedFile OpenSwapFile(const std::string& in_directory);

        /// Raises "SwapLimitErr" when the limit has no room for in_size more bytes.
        void ReserveSpace(talvo_int64 in_size);

        void FreeSpace(talvo_int64 in_size);


        ILogger* m_log;
        talvo_uint64 m_fileSize;
        talvo_int64 m_currentPosition;
    };
}
}
