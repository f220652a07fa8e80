#pragma once
// Counts what goes to the files FileFactory makes while a SpillCount is installed: those of swap
// devices, long-data caches, hash-aggregation runs and hash-join partitions. A file may be written
// on a thread of its own, and read while another thread writes.

#include "DSI/TemporaryTable/FailingFile.h"
#include "DSI/TemporaryTable/FileFactory.h"

#include <atomic>

namespace LogicTest
{
    class SpillCount
    {
    public:
        /// Wraps every file made from now on, counting from 0; one installed at a time.
        SpillCount()
        {
            s_bytes = 0;
            s_openFiles = 0;
            Talvo::DSI::FileFactory::SetFileWrapper(Wrap);
        }

        ~SpillCount() { Talvo::DSI::FileFactory::SetFileWrapper(nullptr); }

        SpillCount(const SpillCount&) = delete;
        SpillCount& operator=(const SpillCount&) = delete;

        /// The bytes written so far to the files made since installed.
        static talvo_uint64 Bytes() { return s_bytes; }

        /// The files made since installed that still exist.
        static talvo_int64 OpenFiles() { return s_openFiles; }

    private:
        // Each file its own plan of no faults, made before the file that refers to it.
        struct NoFaults
        {
            TalvoTest::FileFaultPlan m_noFaults;
        };

        class CountingFile : private NoFaults, public TalvoTest::FailingFile
        {
        public:
            explicit CountingFile(Talvo::Support::AutoPtr<Talvo::Support::IFile> in_file)
                : FailingFile(std::move(in_file), m_noFaults)
            {
                ++s_openFiles;
            }

            ~CountingFile() override { --s_openFiles; }

            using FailingFile::Write;

            talvo_int64 Write(talvo_thirdparty_zrk::span<const talvo_uint8> in_data) override
            {
                const talvo_int64 written = FailingFile::Write(in_data);
                s_bytes += (0 < written) ? static_cast<talvo_uint64>(written) : 0;
                return written;
            }
        };

        using File = Talvo::Support::AutoPtr<Talvo::Support::IFile>;

        static File Wrap(File in_file) { return File(new CountingFile(std::move(in_file))); }

        static inline std::atomic<talvo_uint64> s_bytes{0};
        static inline std::atomic<talvo_int64> s_openFiles{0};
    };
}
