#pragma once
// Turns a query's batches of result-file links into downloaded files handed to its row-set buffer
// one at a time, in row order: several downloads in flight on the driver-wide pool, the bytes held
// bounded, files of rows already delivered dropped, and failed downloads retried by asking the
// server for fresh links.

#include "Fenro/Core/IFenroEngineServices.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

namespace Talvo
{
namespace Support
{
    class ILogger;
    class ThreadPool;
}

namespace Fenro
{
    class FenroHS2AutoQueryExecutionContext;
    class FenroResultFileDownloadHandler;
    class FenroRowSetBuffer;

    class FenroResultFileDownloadManager : public IFenroResultFileDownloadManager
    {
    public:
        explicit FenroResultFileDownloadManager(Support::ILogger& in_log);

        /// Stops the pool and waits for its threads.
        ~FenroResultFileDownloadManager() override;

        FenroResultFileDownloadManager(const FenroResultFileDownloadManager&) = delete;
        FenroResultFileDownloadManager& operator=(const FenroResultFileDownloadManager&) = delete;

        /// Fills io_buffer with the next file; true when the caller must first fetch a new batch
        /// of links from the server (from the context's next row offset), false when a file was
        /// delivered or no rows are left.
        bool GetNextDownloadedFile(FenroHS2AutoQueryExecutionContext& io_context, FenroRowSetBuffer& io_buffer);

        /// Sets the deadline of the file the fetch waits for, unless one is set: the query
        /// time-out's, else ResultFileDownloadTimeout's; none when that is 0.
        void StartDeadline(FenroHS2AutoQueryExecutionContext& io_context);

        /// Starts downloads while the budget of bytes in flight allows, at least one.
        void DownloadMoreFiles(FenroHS2AutoQueryExecutionContext& io_context);

        /// The next usable download (owned by the caller), or null when links must be fetched again
        /// or none are left.
        FenroResultFileDownloadHandler* GetDownloadedFileContainingTheNextNeededRow(
            FenroHS2AutoQueryExecutionContext& io_context);

        /// false when the handler's file can be used, true when links must be fetched again;
        /// otherwise throws, with the queues emptied.
        bool CheckAndHandleDownloadError(FenroResultFileDownloadHandler& in_handler,
                                         FenroHS2AutoQueryExecutionContext& io_context);

        /// Drops links whose rows are all delivered, or that hold none, without downloading them.
        void SkipUnneededResultFilesNotYetDownloaded(FenroHS2AutoQueryExecutionContext& io_context);

        /// Starts the download of the front link.
        void DownloadNextFile(FenroHS2AutoQueryExecutionContext& io_context);

        /// The driver-wide pool, made on first use.
        Support::ThreadPool& GetThreadPool(Support::ILogger& in_log);

        /// Whether the pool has been made.
        bool HasThreadPool() const;

    private:
        Support::ILogger* m_log;
        // Guards the creation and destruction of m_threadPool.
        Support::CriticalSection m_lock;
        Support::AutoPtr<Support::ThreadPool> m_threadPool;
    };
}
}
