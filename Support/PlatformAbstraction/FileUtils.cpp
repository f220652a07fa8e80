#include "Support/PlatformAbstraction/FileUtils.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ProductException.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Talvo
{
namespace Support
{
const char* FileUtils::GetModeString(FileOpenMode in_mode)
{
    switch (in_mode)
    {
        case OPENMODE_READONLY:
            return "rb";
        case OPENMODE_WRITEONLY:
            return "wb";
        case OPENMODE_APPEND:
            return "ab";
        case OPENMODE_READWRITE_EXISTING:
            return "r+b";
        case OPENMODE_READWRITE_NEW:
        case OPENMODE_READWRITE_NEW_ALT:
            return "w+b";
        case OPENMODE_READ_APPEND:
            return "a+b";
    }
    TALVO_THROW(ProductException(L"UnrecognizedOpenMode"));
}

std::string FileUtils::ToNativePath(const talvo_wstring& in_path)
{
    const EncodingType encoding = (ENC_INVALID == talvo_wstring::s_appCharEncoding) ?
        ENC_UTF8 : talvo_wstring::s_appCharEncoding;
    return in_path.GetAsAnsiString(encoding);
}

std::string FileUtils::GetErrorText(int in_errorNumber)
{
    char buffer[256];
    return std::string(strerror_r(in_errorNumber, buffer, sizeof(buffer)));
}

FILE* FileUtils::OpenStream(const std::string& in_path, FileOpenMode in_mode, bool in_isOwnerOnly)
{
    // Both throw for an unknown mode before anything is opened.
    int flags = GetOpenFlags(in_mode) | O_CLOEXEC;
    const char* modeString = GetModeString(in_mode);
    // An owner-only file is truncated only once it is known to be ours.
    const bool isTruncated = in_isOwnerOnly && (0 != (flags & O_TRUNC));
    if (in_isOwnerOnly)
    {
        flags |= O_NOFOLLOW;
        flags &= ~O_TRUNC;
    }

    int descriptor;
    do
    {
        descriptor = open(in_path.c_str(), flags, in_isOwnerOnly ? 0600 : 0666);
    } while ((descriptor < 0) && (EINTR == errno));
    if (descriptor < 0)
    {
        return nullptr;
    }
    if (in_isOwnerOnly)
    {
        // An owner-only file may lie in a shared folder: one another user made there, or
        // something other than a regular file, is refused.
        struct stat info;
        int error = 0;
        if (0 != fstat(descriptor, &info))
        {
            error = errno;
        }
        else if (!S_ISREG(info.st_mode) || (geteuid() != info.st_uid))
        {
            error = EPERM;
        }
        else if ((0 != (info.st_mode & 077)) && (0 != fchmod(descriptor, 0600)))
        {
            // Ours but readable by others (made by an older version or by hand): owner-only
            // again before anything is written to it.
            error = errno;
        }
        else if (isTruncated && (0 != ftruncate(descriptor, 0)))
        {
            error = errno;
        }
        if (0 != error)
        {
            close(descriptor);
            errno = error;
            return nullptr;
        }
    }

    FILE* stream = fdopen(descriptor, modeString);
    if (nullptr == stream)
    {
        const int error = errno;
        close(descriptor);
        errno = error;
    }
    return stream;
}
}
}
