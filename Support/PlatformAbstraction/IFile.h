#pragma once
// Abstract file: the operations shared by disk files, swap files and in-memory files.

#include "Support/PlatformAbstraction/FileOpenMode.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Support/PlatformAbstraction/span.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace Support
{
    class ILogger;

    /// A file. Failures are reported by exception in ERROR_THROW_EXCEPTION mode; in any other
    /// mode they are logged and reported by return value (-1 or false).
    class IFile : public UnsafeSharedObject
    {
    public:
        enum ErrorMode : int
        {
            ERROR_RETURN_VALUE = 0,
            ERROR_THROW_EXCEPTION = 1
        };

        enum SeekDirection : int
        {
            /// Forward from the current position.
            DIRECTION_FORWARD = 1,
            /// Backward from the current position.
            DIRECTION_BACKWARD = 2,
            /// To the offset from the start.
            DIRECTION_FROM_START = 3,
            /// Back from the end by the offset.
            DIRECTION_FROM_END = 4
        };

        ~IFile() override {}

        virtual bool IsOpen() const = 0;

        /// Writes buffered data out.
        virtual bool Flush() = 0;

        virtual ErrorMode GetErrorMode() const = 0;

        virtual talvo_wstring GetName() const = 0;

        virtual talvo_int64 GetPosition() = 0;

        /// Reads up to in_size bytes; the count read, 0 at the end, -1 on failure. A negative
        /// size fails an assertion.
        virtual talvo_int64 Read(void* out_buffer, talvo_int64 in_size);

        /// Reads exactly in_size bytes; a shorter read fails with ProductException
        /// "ReadFullyEOF". A negative size fails an assertion.
        virtual bool ReadFully(void* out_buffer, talvo_int64 in_size);

        virtual talvo_int64 Read(talvo_thirdparty_zrk::span<talvo_uint8> out_buffer) = 0;

        virtual bool ReadFully(talvo_thirdparty_zrk::span<talvo_uint8> out_buffer);

        /// Opens the file again in in_mode.
        virtual bool ReOpen(FileOpenMode in_mode) = 0;

        /// Moves the position; the new position, or a negative value on failure.
        virtual talvo_int64 Seek(talvo_int64 in_offset, SeekDirection in_direction) = 0;

        virtual void SetErrorMode(ErrorMode in_mode) = 0;

        /// Writes in_size bytes; the count written or -1. A negative size fails an assertion.
        virtual talvo_int64 Write(const void* in_data, talvo_int64 in_size);

        virtual talvo_int64 Write(talvo_thirdparty_zrk::span<const talvo_uint8> in_data) = 0;

        /// Grows the file to in_newSize bytes; the new size or -1.
        virtual talvo_int64 Extend(talvo_int64 in_newSize) = 0;

        /// Empties the file.
        virtual bool Clear() = 0;

        virtual void Close() = 0;

    protected:
        /// For a catch handler of an ErrorException: rethrows it in ERROR_THROW_EXCEPTION mode,
        /// else logs it to in_log (may be null) and returns -1.
        talvo_int64 HandleFailure(ILogger* in_log, const char* in_namespace, const char* in_class,
                                  const char* in_function) const;
    };
}
}
