#pragma once
// Downloads one result file named by a result link into memory, on the driver's download pool or
// on the fetching thread, and leaves behind the file's bytes (LZ4 frames removed) or why it failed.

#include "DriverSupport/Compression/DSLZ4Decompression.h"
#include "DriverSupport/Network/DSCURLUtils.h"
#include "Fenro/HiveClient/FenroResultFileBytes.h"
#include "Protocol/TCLIService.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/ITask.h"
#include "Support/PlatformAbstraction/Semaphore.h"
#include "Tools/TalvoTypes.h"

#include <atomic>
#include <memory>
#include <string>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Fenro
{
    namespace hs2 = apache::hive::service::cli::thrift;

    class FenroHS2AutoQueryExecutionContext;

    /// Start time of a transfer that has not started.
    constexpr talvo_int64 FENRO_NOT_A_DATE_TIME = INT64_MIN;

    /// What the libcurl callbacks of one download share with the handler.
    class FenroResultFileDownloadHandlerContext
    {
    public:
        FenroResultFileDownloadHandlerContext(FenroHS2AutoQueryExecutionContext& in_context,
                                              const hs2::TSparkArrowResultLink& in_link, bool in_isAsync);

        virtual ~FenroResultFileDownloadHandlerContext() {}

        FenroResultFileDownloadHandlerContext(const FenroResultFileDownloadHandlerContext&) = delete;
        FenroResultFileDownloadHandlerContext& operator=(const FenroResultFileDownloadHandlerContext&) = delete;

        /// The received bytes; for an LZ4 file answered with success, its decompressed bytes.
        Support::AutoPtr<FenroResultFileBytes> m_fileData;
        /// Decompresses an LZ4 file's body into m_fileData as it arrives; none before the first byte.
        std::unique_ptr<DriverSupport::DSLZ4FStreamDecompressor> m_decompressor;
        /// The first error of the current attempt.
        std::string m_errorMessage;
        /// "File <UUID>: ", the start of every log line and error of this file.
        std::string m_fileNamePrefix;
        FenroHS2AutoQueryExecutionContext& m_executionContext;
        hs2::TSparkArrowResultLink m_link;
        /// Most bytes a transfer may deliver: bytesNum, or for an LZ4 file without the size check
        /// bytesNum plus the frame overhead.
        talvo_uint64 m_maxBytesReceived;
        talvo_int64 m_bytesReceived;
        talvo_uint32 m_numStragglerEmulationsLeft;
        talvo_uint32 m_stragglerEmulationSleepMs;
        /// Whole local seconds at the start of the current transfer.
        talvo_int64 m_startTime;
        bool m_isFailed;
        bool m_isAsync;
        bool m_isLinkExpired;
        bool m_isDownloadedSuccessfully;
        bool m_isOperationCancelled;
        /// Set by the fetching thread, polled by the transfer's progress callback.
        std::atomic<bool> m_isStopRequested;
        bool m_isStopped;
        /// Set last by Run; a waiter reads it without waiting for the transfer's thread.
        std::atomic<bool> m_isCompleted;
        bool m_isEmulateStraggler;
        bool m_isStragglerDetected;
        bool m_isStragglerRetriesExceeded;
        /// Copied from the execution context when the download is made.
        bool m_isLZ4Compressed;
        bool m_isSizeChecked;
        /// Serialises waiting for completion.
        Support::CriticalSection m_lock;
        Support::Semaphore m_completionSemaphore;
        /// Whether a waiter took the semaphore's one unit; under m_lock.
        bool m_isCompletionTaken;
        /// The easy handle of the current attempt.
        CURL* m_curl;
        /// Bytes moved at the last progress callback that saw them change, and when (steady
        /// milliseconds): a transfer that moves none for the stall time-out is aborted.
        curl_off_t m_lastProgressBytes;
        talvo_int64 m_lastProgressMs;
        /// Set when the transfer was aborted by the fetch's deadline (the execution context's).
        bool m_isDeadlinePassed;
        /// Set when a transfer was aborted for moving no byte for the stall time-out.
        bool m_isStalled;
    };

    class FenroResultFileDownloadHandler : public Support::ITask
    {
    public:
        FenroResultFileDownloadHandler(FenroHS2AutoQueryExecutionContext& in_context,
                                       const hs2::TSparkArrowResultLink& in_link, bool in_isAsync);

        /// Stops the transfer and, for an asynchronous handler, waits until Run has finished.
        ~FenroResultFileDownloadHandler() override;

        FenroResultFileDownloadHandler(const FenroResultFileDownloadHandler&) = delete;
        FenroResultFileDownloadHandler& operator=(const FenroResultFileDownloadHandler&) = delete;

        /// The download with its expiry check and straggler restarts; never throws.
        void Run() override;

        /// One transfer attempt.
        void ExecuteCurlDownload(CURLcode& out_code, long& out_httpStatus);

        /// The next progress callback aborts the transfer.
        void StopDownload();

        /// Returns once Run has finished (at once for a synchronous handler).
        void WaitForDownloadCompletion();

        /// Waits; "FenroResultFileDownloadNotCompletedError" when Run has still not finished.
        void WaitForDownloadCompletionAndThrowIfNotCompleted();

        bool IsDownloadLinkExpired();
        bool IsFileDownloadedSuccessfully();
        bool IsOperationCancelled();
        bool IsStragglerRetriesExceeded();
        /// Whether the fetch's deadline ended the download (the query time-out's or the download
        /// limit's, as the execution context says).
        bool IsDeadlinePassed();

        std::string GetErrorMessage() const { return m_context.m_errorMessage; }
        const std::string& GetFileGuid() const { return m_context.m_fileNamePrefix; }
        const hs2::TSparkArrowResultLink& GetFileInfo() const { return m_context.m_link; }
        bool IsAsyncDownload() const { return m_context.m_isAsync; }

        /// Waits, then hands over the file's bytes (owned by the caller).
        FenroResultFileBytes* TakeFile();

        /// Writes libcurl's build information to in_log.
        static void LogCurlInfo(Support::ILogger& in_log);

    private:
        // The steps of Run up to its verdict; never throws.
        void RunDownload();

        // Fails the attempt with in_message unless an earlier error is kept.
        void Fail(const std::string& in_message);

        // Whether the link has expired, or is about to, by the clock of the query.
        bool IsLinkExpiredNow();

        // Steps after a transfer that delivered: status, decompression, size.
        void CheckTransferOutcome(long in_httpStatus);

        FenroResultFileDownloadHandlerContext m_context;
        // Guards the creation of m_debugTraceContext.
        Support::CriticalSection m_debugTraceLock;
        Support::AutoPtr<DriverSupport::DSCURLDebugTraceContext> m_debugTraceContext;
        DriverSupport::DSSensitiveHeaderNames m_sensitiveHeaderNames;
    };
}
}
