#pragma once
// Helpers shared by the file classes.

#include "Support/PlatformAbstraction/FileOpenMode.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <cstdio>
#include <string>

namespace Talvo
{
namespace Support
{
    class FileUtils
    {
    public:
        /// The C stream mode of in_mode: 1 "rb", 2 "wb", 3 "ab", 4 "r+b", 5 and 7 "w+b",
        /// 6 "a+b". Another value throws ProductException "UnrecognizedOpenMode".
        static const char* GetModeString(FileOpenMode in_mode);

        /// in_path as the file system takes it: narrow text in the application's encoding
        /// (UTF-8 while that is not yet known).
        static std::string ToNativePath(const talvo_wstring& in_path);

        /// The system's text for an error number.
        static std::string GetErrorText(int in_errorNumber);

        /// Opens in_path with the flags of in_mode, close-on-exec, as a C stream. A file the
        /// call creates gets 0600 when in_isOwnerOnly, else 0666 (both less the umask); an
        /// owner-only file is never opened through a symbolic link, so a link planted in a
        /// shared folder cannot redirect private data, and an existing one that others may
        /// read or write is made 0600 first. Null with errno set on failure.
        static FILE* OpenStream(const std::string& in_path, FileOpenMode in_mode, bool in_isOwnerOnly);
    };
}
}
