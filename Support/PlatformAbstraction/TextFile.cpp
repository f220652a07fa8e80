/*
 * Reads and writes lines through a C stream, with an optional lock over the whole file. Operations
 * other than Close first check that the stream is open, and system failures in them become
 * exceptions carrying the operation, the path and the system's text. Close flushes, unlocks and
 * closes in that order, and the destructor relies on it.
 */
#include "Support/PlatformAbstraction/TextFile.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnosticBuilder.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Talvo
{
namespace Support
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Support";
    const char* const LOG_CLASS = "TextFile";

    // A record lock over the whole file, however large it grows.
    bool SetWholeFileLock(int in_descriptor, short in_type)
    {
        struct flock lock;
        std::memset(&lock, 0, sizeof(lock));
        lock.l_type = in_type;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        // A length of zero reaches to the end of the file, including bytes added later.
        lock.l_len = 0;
        int result;
        do
        {
            // F_SETLKW waits for the lock, and a signal can interrupt the wait; only that case is
            // retried.
            result = fcntl(in_descriptor, F_SETLKW, &lock);
        } while ((0 != result) && (EINTR == errno));
        return 0 == result;
    }
}

TextFile::TextFile(
    const talvo_wstring& in_path,
    FileOpenMode in_mode,
    ILogger* in_log,
    bool in_throwOnFailure,
    bool in_isOwnerOnly) :
    m_path(in_path),
    m_stream(nullptr),
    m_log(in_log),
    m_isLocked(false)
{
    const std::string path = FileUtils::ToNativePath(in_path);
    m_stream = path.empty() ? nullptr : FileUtils::OpenStream(path, in_mode, in_isOwnerOnly);
    if (nullptr != m_stream)
    {
        return;
    }

    // An empty path never reaches the open call, so errno would say nothing about it. Otherwise
    // errno is taken at once, before building the message can change it.
    const int error = path.empty() ? ENOENT : errno;
    const ProductException failure(LocalizableDiagnosticBuilder(SUPPORT_ERROR, L"CannotOpenFile")
                                       .AddParameter(in_path)
                                       .AddParameter(FileUtils::GetErrorText(error))
                                       .Build());
    if (in_throwOnFailure)
    {
        TALVO_THROW(failure);
    }
    TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "TextFile", failure);
}

TextFile::~TextFile()
{
    Close();
}

void TextFile::ThrowIOError(const char* in_operation, int in_errorNumber) const
{
    const std::string context = std::string(in_operation) + " \"" + FileUtils::ToNativePath(m_path) +
        "\": " + FileUtils::GetErrorText(in_errorNumber);
    TALVO_THROW(ProductException(
        LocalizableDiagnosticBuilder(SUPPORT_ERROR, L"IOErrorWContext").AddParameter(context).Build()));
}

void TextFile::CheckOpen(const char* in_operation) const
{
    if (nullptr == m_stream)
    {
        ThrowIOError(in_operation, EBADF);
    }
}

void TextFile::LockFile()
{
    CheckOpen("LockFile");
    // Record locks belong to the process, so a second request would simply be granted; this flag
    // is what detects it.
    if (m_isLocked)
    {
        ThrowIOError("LockFile", EDEADLK);
    }
    if (!SetWholeFileLock(fileno(m_stream), F_WRLCK))
    {
        ThrowIOError("LockFile", errno);
    }
    m_isLocked = true;
}

bool TextFile::ReadLine(std::string& out_line)
{
    CheckOpen("ReadLine");
    out_line.clear();

    char* buffer = nullptr;
    size_t capacity = 0;
    // Cleared so that an older error is not reported; if it is still zero after a failure, EIO
    // stands in.
    errno = 0;
    // getline allocates the buffer, which must be freed even when it fails.
    const ssize_t length = getline(&buffer, &capacity, m_stream);
    if (length > 0)
    {
        // "ab" with a line feed has length 3 and keeps 2. A lone line feed keeps 0 and still
        // counts as a line.
        const size_t kept = ('\n' == buffer[length - 1]) ? static_cast<size_t>(length - 1) :
                                                          static_cast<size_t>(length);
        try
        {
            out_line.assign(buffer, kept);
        }
        catch (...)
        {
            free(buffer);
            throw;
        }
    }
    free(buffer);
    if (length >= 0)
    {
        return true;
    }
    // getline gives -1 both at the end of the file and on an error; only the stream's error flag
    // tells them apart.
    if (ferror(m_stream))
    {
        const int error = (0 == errno) ? EIO : errno;
        clearerr(m_stream);
        ThrowIOError("ReadLine", error);
    }
    return false;
}

void TextFile::WriteLine(const std::string& in_line)
{
    CheckOpen("WriteLine");
    // Bytes may stay in the stream's buffer, so a full disk can show up only at a later write or
    // Flush.
    if ((in_line.size() != fwrite(in_line.data(), 1, in_line.size(), m_stream)) ||
        (EOF == fputc('\n', m_stream)))
    {
        const int error = (0 == errno) ? EIO : errno;
        clearerr(m_stream);
        ThrowIOError("WriteLine", error);
    }
}

void TextFile::WriteLine(const char* in_line)
{
    TALVO_ASSERT(nullptr != in_line);
    // Text ends at the first zero byte here, while the std::string overload writes such bytes too.
    WriteLine(std::string(in_line));
}

void TextFile::Clear()
{
    CheckOpen("Clear");
    // Flushing first keeps pending bytes from landing after the truncation. Without the seek, the
    // next write would continue at the old offset and leave a gap of zero bytes.
    if ((0 != fflush(m_stream)) || (0 != fseeko(m_stream, 0, SEEK_SET)) ||
        (0 != ftruncate(fileno(m_stream), 0)))
    {
        ThrowIOError("Clear", errno);
    }
}

void TextFile::Flush()
{
    CheckOpen("Flush");
    if (0 != fflush(m_stream))
    {
        ThrowIOError("Flush", errno);
    }
}

void TextFile::Close()
{
    if (nullptr == m_stream)
    {
        return;
    }
    // Buffered lines must reach the file while the lock still keeps other writers out.
    fflush(m_stream);
    // Unlocking needs the descriptor, so it comes before fclose.
    if (m_isLocked)
    {
        SetWholeFileLock(fileno(m_stream), F_UNLCK);
        m_isLocked = false;
    }
    fclose(m_stream);
    // Makes a second Close, such as the destructor's, do nothing and lets CheckOpen refuse later
    // calls.
    m_stream = nullptr;
}
}
}
