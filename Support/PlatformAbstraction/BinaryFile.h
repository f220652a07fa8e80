#pragma once
// A file on disk read and written as bytes through a C stream.

#include "Support/PlatformAbstraction/IFile.h"

#include <cstdio>
#include <string>

namespace Talvo
{
namespace Support
{
    class ILogger;
    class ProductException;

    /// A disk file. Starts in ERROR_THROW_EXCEPTION mode; after SetErrorMode(ERROR_RETURN_VALUE)
    /// failures are logged to the given logger (which may be null) and reported by return value.
    class BinaryFile : public IFile
    {
    public:
        /// Opens in_path in in_mode. A file the call creates is 0600 with in_isOwnerOnly, else
        /// 0666 (less the umask). When it cannot be opened: with in_throwOnFailure a
        /// ProductException ("InvalidFileName" for a NULL or empty path, "CannotOpenFileIsDir"
        /// for a directory, "CannotOpenFile" with the path and the system's text otherwise);
        /// without it the failure is logged and IsOpen() is false.
        BinaryFile(const talvo_wstring& in_path, FileOpenMode in_mode, ILogger* in_log,
                   bool in_throwOnFailure, bool in_isOwnerOnly);

        /// Takes ownership of an open stream; a null stream throws ProductException
        /// "CannotOpenFile".
        BinaryFile(const talvo_wstring& in_path, FILE* in_stream, ILogger* in_log);

        /// Closes the file.
        ~BinaryFile() override;

        bool IsOpen() const override;
        bool Flush() override;
        ErrorMode GetErrorMode() const override;
        talvo_wstring GetName() const override;
        talvo_int64 GetPosition() override;

        /// Checks the arguments (DoRWParamChecks) before reading.
        talvo_int64 Read(void* out_buffer, talvo_int64 in_size) override;

        /// The count read, shorter at the end of the file, 0 there; a read error fails with
        /// "BinaryFileRWError".
        talvo_int64 Read(talvo_thirdparty_zrk::span<talvo_uint8> out_buffer) override;

        /// Closes the file and opens it again in in_mode.
        bool ReOpen(FileOpenMode in_mode) override;

        talvo_int64 Seek(talvo_int64 in_offset, SeekDirection in_direction) override;

        void SetErrorMode(ErrorMode in_mode) override;

        /// Checks the arguments (DoRWParamChecks) before writing.
        talvo_int64 Write(const void* in_data, talvo_int64 in_size) override;

        /// Writes all of in_data or fails with "BinaryFileRWError".
        talvo_int64 Write(talvo_thirdparty_zrk::span<const talvo_uint8> in_data) override;

        /// Grows the file to in_newSize bytes and moves to the start; a size below the current
        /// one fails ("BinaryFileExtendTooSmall"), a negative one with "BinaryFileNegSize".
        talvo_int64 Extend(talvo_int64 in_newSize) override;

        /// Moves to the start and truncates the file there.
        bool Clear() override;

        void Close() override;

        /// The open file's descriptor, -1 when closed.
        int GetFD() const;

        /// Shared argument check of reads and writes: the file is open ("BinaryFileNotOpen"),
        /// the buffer is not null ("BinaryFileRWNullBuffer") and the size is not negative
        /// ("BinaryFileNegSize"). False means the call is rejected: it throws in
        /// ERROR_THROW_EXCEPTION mode, else the failure is logged under in_namespace and
        /// in_className and the caller returns -1.
        static bool DoRWParamChecks(
            const IFile& in_file,
            ILogger* in_log,
            const void* in_buffer,
            talvo_int64 in_size,
            bool in_isRead,
            const char* in_namespace,
            const char* in_className);

    private:
        /// Opens m_path in in_mode; reports failure as the constructor describes.
        bool Open(FileOpenMode in_mode, bool in_throwOnFailure);

        /// Throws in_error in ERROR_THROW_EXCEPTION mode, else logs it; returns false.
        bool Fail(const ProductException& in_error, const char* in_function) const;

        /// "BinaryFileRWError" with the file name and the text of in_errorNumber.
        bool FailRW(int in_errorNumber, const char* in_function) const;

        talvo_wstring m_path;
        FILE* m_stream;
        ILogger* m_log;
        ErrorMode m_errorMode;
        bool m_isOwnerOnly;
    };
}
}
