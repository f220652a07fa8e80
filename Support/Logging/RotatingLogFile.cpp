#include "Support/Logging/RotatingLogFile.h"

#include "Support/PlatformAbstraction/TalvoSettingReader.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Talvo
{
namespace Support
{
namespace
{
    // Reads a positive decimal count; anything else (empty, signs, junk, zero, overflow)
    // gives in_default.
    talvo_uint64 ReadPositive(const std::string& in_text, talvo_uint64 in_default, talvo_uint64 in_max)
    {
        if (in_text.empty() || (std::string::npos != in_text.find_first_not_of("0123456789")))
        {
            return in_default;
        }
        talvo_uint64 value = 0;
        for (char digit : in_text)
        {
            const talvo_uint64 next = value * 10 + static_cast<talvo_uint64>(digit - '0');
            if ((next / 10 != value) || (next > in_max))
            {
                return in_default;
            }
            value = next;
        }
        return (0 == value) ? in_default : value;
    }

    void WriteToStdErr(const char* in_text, size_t in_length)
    {
        std::fwrite(in_text, 1, in_length, stderr);
        std::fflush(stderr);
    }
}

RotatingLogFile::RotatingLogFile(const std::string& in_path, talvo_uint64 in_maxFileSize, talvo_uint32 in_maxFileCount)
    : m_path(in_path),
      m_maxFileSize((0 == in_maxFileSize) ? DEFAULT_MAX_FILE_SIZE : in_maxFileSize),
      m_maxFileCount((0 == in_maxFileCount) ? DEFAULT_MAX_FILE_COUNT : in_maxFileCount),
      m_fd(-1),
      m_fileSize(0)
{
}

RotatingLogFile::~RotatingLogFile()
{
    CloseFile();
}

talvo_uint64 RotatingLogFile::ReadMaxFileSizeSetting()
{
    return ReadPositive(TalvoSettingReader::ReadSetting("LogFileSize"), DEFAULT_MAX_FILE_SIZE, UINT64_MAX);
}

talvo_uint32 RotatingLogFile::ReadMaxFileCountSetting()
{
    return static_cast<talvo_uint32>(
        ReadPositive(TalvoSettingReader::ReadSetting("LogFileCount"), DEFAULT_MAX_FILE_COUNT, UINT32_MAX));
}

void RotatingLogFile::Write(const std::string& in_line)
{
    CriticalSectionLock lock(m_lock);
    if ((m_fd < 0) && !OpenFile(false))
    {
        WriteToStdErr(in_line.data(), in_line.size());
        return;
    }
    // A file that already holds text (also one reopened from an earlier run) rotates before
    // the line would take it past the limit; a single longer line still gets a file of its own.
    if ((m_fileSize > 0) && (m_fileSize + in_line.size() > m_maxFileSize))
    {
        Rotate();
        if (m_fd < 0)
        {
            WriteToStdErr(in_line.data(), in_line.size());
            return;
        }
    }

    size_t written = 0;
    while (written < in_line.size())
    {
        const ssize_t count = ::write(m_fd, in_line.data() + written, in_line.size() - written);
        if (count < 0)
        {
            if (EINTR == errno)
            {
                continue;
            }
            WriteToStdErr(in_line.data() + written, in_line.size() - written);
            break;
        }
        written += static_cast<size_t>(count);
    }
    m_fileSize += written;
}

bool RotatingLogFile::OpenFile(bool in_truncate)
{
    // The log folder may be shared (/tmp): a symbolic link or a file another user planted there
    // is never written through, and nothing is truncated before the file is known to be ours.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW;
    // Logs may hold connection details: only the owner may read them.
    m_fd = ::open(m_path.c_str(), flags, S_IRUSR | S_IWUSR);
    if (m_fd < 0)
    {
        return false;
    }
    struct stat info = {};
    const bool isOwnFile = (0 == ::fstat(m_fd, &info)) && S_ISREG(info.st_mode) && (::geteuid() == info.st_uid) &&
        (0 == (info.st_mode & (S_IRWXG | S_IRWXO)));
    if (!isOwnFile || (in_truncate && (0 != ::ftruncate(m_fd, 0))))
    {
        CloseFile();
        return false;
    }
    m_fileSize = in_truncate ? 0 : static_cast<talvo_uint64>(info.st_size);
    return true;
}

void RotatingLogFile::Rotate()
{
    CloseFile();
    if (m_maxFileCount <= 1)
    {
        OpenFile(true);
        return;
    }
    // Only files that exist are moved: the run "<path>.1", "<path>.2", ... is probed up to its
    // first missing number, so a rotation costs the files kept so far, never the count allowed
    // (which may be 4294967295). Nothing above a missing number is overwritten by the shift.
    const talvo_uint32 oldestKept = m_maxFileCount - 1;
    talvo_uint32 runEnd = 0;
    while ((runEnd < oldestKept) && (0 == ::access(NumberedPath(runEnd + 1).c_str(), F_OK)))
    {
        ++runEnd;
    }
    if (runEnd == oldestKept)
    {
        ::unlink(NumberedPath(oldestKept).c_str());
        --runEnd;
    }
    // Oldest first, so no rename overwrites a file that is still to be moved.
    for (talvo_uint32 index = runEnd; index >= 1; --index)
    {
        ::rename(NumberedPath(index).c_str(), NumberedPath(index + 1).c_str());
    }
    ::rename(m_path.c_str(), NumberedPath(1).c_str());
    OpenFile(true);
}

std::string RotatingLogFile::NumberedPath(talvo_uint32 in_number) const
{
    return m_path + "." + std::to_string(in_number);
}

void RotatingLogFile::CloseFile()
{
    if (m_fd >= 0)
    {
        ::close(m_fd);
        m_fd = -1;
    }
    m_fileSize = 0;
}
}
}
