#pragma once
// A text file read and written line by line, with an optional exclusive lock.

#include "Support/PlatformAbstraction/FileOpenMode.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <cstdio>
#include <string>

namespace Talvo
{
namespace Support
{
    class ILogger;

    /// A text file over a C stream. Lines end with a line feed; a carriage return before it is
    /// part of the line.
    class TextFile
    {
    public:
        /// Opens in_path in in_mode (2 new or emptied for writing, 4 read and write an existing
        /// file, 5 read and write a new or emptied file, ...). A file the call creates is 0600
        /// with in_isOwnerOnly, else 0666 (less the umask). When the open fails: with
        /// in_throwOnFailure a ProductException "CannotOpenFile" (path, system text); without
        /// it the failure is logged and IsOpen() is false.
        TextFile(const talvo_wstring& in_path, FileOpenMode in_mode, ILogger* in_log,
                 bool in_throwOnFailure, bool in_isOwnerOnly);

        /// Releases a held lock and closes the file.
        ~TextFile();

        TextFile(const TextFile&) = delete;
        TextFile& operator=(const TextFile&) = delete;

        bool IsOpen() const { return nullptr != m_stream; }

        /// Takes an exclusive lock over the whole file, waiting until it is granted; it lasts
        /// until Close. Taking it twice, or a failing lock call, throws ProductException
        /// "IOErrorWContext". The file must be open for writing.
        void LockFile();

        /// Replaces out_line with the next line without its line feed, however long. False at
        /// the end of the file when nothing was read; a last line without a line feed is still
        /// returned. A read error throws "IOErrorWContext".
        bool ReadLine(std::string& out_line);

        /// Writes the bytes of in_line and one line feed; a write error throws "IOErrorWContext".
        void WriteLine(const std::string& in_line);
        void WriteLine(const char* in_line);

        /// Empties the file: back to the start, truncated there.
        void Clear();

        /// Writes buffered output to the file.
        void Flush();

        /// Releases a held lock, then closes the file. Closing a closed file does nothing.
        void Close();

    private:
        [[noreturn]] void ThrowIOError(const char* in_operation, int in_errorNumber) const;

        void CheckOpen(const char* in_operation) const;

        talvo_wstring m_path;
        FILE* m_stream;
        ILogger* m_log;
        bool m_isLocked;
    };
}
}
