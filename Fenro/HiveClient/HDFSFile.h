#pragma once
// One WebHDFS file open for appending: text collects in memory and goes out in POSTs of a little
// over 10 MiB, and once more when flushed.

#include "Fenro/HiveClient/RESTAction.h"
#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace Fenro
{
    class HDFSFileManager;

    class HDFSFile
    {
    public:
        /// A buffer past this many bytes is sent.
        static const size_t MAX_BUFFER_SIZE = 10485760;

        /// Made by HDFSFileManager::OpenHDFSFile: in_appendAddress is the redirect target of the
        /// APPEND request; in_manager answers the file's length after a failed POST.
        HDFSFile(const std::string& in_path, const std::string& in_appendAddress, Support::ILogger& in_log,
                 HDFSFileManager& in_manager);

        /// Sends what is still buffered; a failure is logged (the path and the size), never thrown.
        ~HDFSFile();

        HDFSFile(const HDFSFile&) = delete;
        HDFSFile& operator=(const HDFSFile&) = delete;

        void Insert(const std::string& in_text);

        /// Sends what is buffered. After a failed POST the file's length says what it kept: none of
        /// it, and it is sent again; all of it, and it is not; anything else throws
        /// "HDFSFileAppendOutcomeUnknown", now and at every later Flush.
        void Flush();

        /// Forgets what is buffered, unsent.
        void DiscardBuffer();

        const std::string& GetPath() const { return m_path; }

    private:
        std::string m_buffer;
        RESTAction m_restAction;
        std::string m_path;
        Support::ILogger& m_log;
        HDFSFileManager& m_manager;
        /// Bytes the file holds from earlier POSTs.
        talvo_uint64 m_sentSize;
        /// Bytes of a POST that failed: the file may hold them.
        talvo_uint64 m_unsettledSize;
        /// How many of those still head the buffer (none once it is discarded).
        size_t m_unsettledInBuffer;
    };
}
}
