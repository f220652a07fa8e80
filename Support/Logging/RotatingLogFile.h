#pragma once
// A log file with a size limit and a fixed number of older files kept beside it.

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace Support
{
    /// Appends whole lines to a file.
    ///
    /// Rotation: when a line would take the file past the size limit, the file is renamed to
    /// "<path>.1", an older "<path>.1" to "<path>.2" and so on; the oldest beyond the file count
    /// (the active file included) is deleted and a new file is started; only files that exist
    /// are moved, so the cost does not grow with the count. With a count of 1 the
    /// file is emptied instead. The file is opened on the first line, so nothing is created
    /// until something is written; files are created readable and writable by their owner only.
    /// A symbolic link, or a file that another user owns or that others may read or write, is
    /// refused. A line that cannot be written goes to the standard error stream. Safe for several
    /// threads.
    class RotatingLogFile
    {
    public:
        /// Default size limit of one file in bytes.
        static const talvo_uint64 DEFAULT_MAX_FILE_SIZE = 20971520;
        /// Default count of files kept.
        static const talvo_uint32 DEFAULT_MAX_FILE_COUNT = 50;

        /// A limit of 0 takes the default.
        RotatingLogFile(const std::string& in_path, talvo_uint64 in_maxFileSize, talvo_uint32 in_maxFileCount);

        ~RotatingLogFile();

        /// Writes one finished line (its own newline included).
        void Write(const std::string& in_line);

        const std::string& GetPath() const { return m_path; }

        /// The driver-wide "LogFileSize" and "LogFileCount"; the defaults for a missing,
        /// unreadable or zero value.
        static talvo_uint64 ReadMaxFileSizeSetting();
        static talvo_uint32 ReadMaxFileCountSetting();

        RotatingLogFile(const RotatingLogFile&) = delete;
        RotatingLogFile& operator=(const RotatingLogFile&) = delete;

    private:
        /// Opens (creating when missing) the active file for appending; caller holds m_lock.
        bool OpenFile(bool in_truncate);

        /// Shifts the files and starts a new active file; caller holds m_lock.
        void Rotate();

        void CloseFile();

        /// "<path>.<number>".
        std::string NumberedPath(talvo_uint32 in_number) const;

        CriticalSection m_lock;
        const std::string m_path;
        const talvo_uint64 m_maxFileSize;
        const talvo_uint32 m_maxFileCount;
        int m_fd;
        talvo_uint64 m_fileSize;
    };
}
}
