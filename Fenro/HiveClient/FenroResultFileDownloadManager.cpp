/*
 * Feeds a query's result files to its row buffer in row order while later files download ahead, on
 * a thread pool or on the fetching thread. GetNextDownloadedFile turns links into handlers up to a
 * byte budget, then takes the oldest handler, waits for it and moves its bytes into the buffer.
 * Links, handlers, bytes in flight, retry count and deadline live in the execution context's
 * download context, so they carry over between calls. A retriable failure empties both queues and
 * returns true, which asks the caller for fresh links; other failures throw. The manager itself
 * owns the pool, guarded by m_lock.
 */
#include "Fenro/HiveClient/FenroResultFileDownloadManager.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "DriverSupport/Network/DSCURLUtils.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroResultFileDownloadHandler.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/ThreadPool.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "FenroResultFileDownloadManager";
    // Used when the configuration names no thread count or names one that does not parse as an
    // unsigned 32-bit integer.
    const talvo_uint32 DEFAULT_DOWNLOAD_THREADS = 80;

    // Errors raised through here share one general state and component, so callers tell them apart
    // by the message key alone. The query time-out is thrown separately because it needs its own
    // state.
    [[noreturn]] void ThrowDownloadError(const wchar_t* in_key, const std::vector<Support::talvo_wstring>& in_params)
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR, in_key, in_params));
    }

    // A link's expiry, milliseconds since the epoch, as a UTC date and time
    // ("2024-02-29 23:59:58.123 UTC"); a value past the calendar's years stays the number.
    std::string ExpiryText(talvo_int64 in_milliseconds)
    {
        talvo_int64 seconds = in_milliseconds / 1000;
        talvo_int64 milliseconds = in_milliseconds % 1000;
        // Division truncates toward zero, so a time before 1970 leaves a negative remainder. For
        // -1 the quotient is 0 and the remainder -1; borrowing a second gives -1 s and 999 ms,
        // printed as 1969-12-31 23:59:59.999.
        if (milliseconds < 0)
        {
            milliseconds += 1000;
            --seconds;
        }
        const std::time_t time = static_cast<std::time_t>(seconds);
        std::tm utc = {};
        // tm_year counts from 1900, so the accepted years are 0 to 9999, which keeps the year at
        // four digits. gmtime_r fills the caller's struct instead of a shared static one, so other
        // threads cannot overwrite the result.
        if ((nullptr == gmtime_r(&time, &utc)) || (utc.tm_year < -1900) || (utc.tm_year > 9999 - 1900))
        {
            return std::to_string(in_milliseconds) + " (milliseconds since 1970, UTC)";
        }
        // The formatted text has a fixed length of 27 characters plus the terminator, given the
        // year check above.
        char text[40];
        std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d.%03d UTC", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(milliseconds));
        return text;
    }

    // The steady clock does not jump when the system time is changed. Its values only compare with
    // other steady-clock values, so m_deadlineMs must be kept on this clock too; neither is a
    // calendar time like a link's expiry.
    talvo_int64 SteadyMilliseconds()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // The fetch waited for its file until the deadline: the query time-out's error, or the
    // download limit's with why the file did not come (in_reason).
    [[noreturn]] void ThrowDeadlinePassed(const FenroResultFilesDownloadContext& in_downloads,
                                          const std::string& in_prefix,
                                          const std::string& in_reason)
    {
        // The flag was stored when the deadline was started, so the error matches the limit that
        // was in force then. The query time-out has its own diagnostic state and carries neither
        // file nor reason.
        if (in_downloads.m_isDeadlineTheQueryTimeout.load())
        {
            TALVO_THROW(Support::ErrorException(
                Support::DIAG_TIMEOUT_EXPIRED, Support::FENRO_ERROR,
                Support::talvo_wstring(L"FenroQueryExecTimeoutError")));
        }
        const std::string seconds = std::to_string(in_downloads.m_deadlineSeconds.load());
        ThrowDownloadError(L"FenroResultFileDownloadTimeoutError",
                           { Support::talvo_wstring(in_prefix), Support::talvo_wstring(seconds),
                             Support::talvo_wstring(in_reason) });
    }

    // Whether every row of in_link was delivered already (or it holds none).
    bool IsUnneeded(const hs2::TSparkArrowResultLink& in_link, talvo_uint64 in_nextRowOffset)
    {
        // The end offset is exclusive. A file starting at 100 with 50 rows holds 100 to 149: with
        // next row 150 it is unneeded (150 <= 150), with next row 149 it is still needed for its
        // last row.
        return (in_link.rowCount <= 0) ||
            (in_link.startRowOffset + in_link.rowCount <= static_cast<talvo_int64>(in_nextRowOffset));
    }
}

// Keeps the address of in_log, so the logger must outlive the manager.
FenroResultFileDownloadManager::FenroResultFileDownloadManager(Support::ILogger& in_log) : m_log(&in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "FenroResultFileDownloadManager");
}

// Shuts the pool down before freeing it: Stop is requested, then the state is polled every 10 ms,
// and the pool is released once it reports stopped. Freeing it earlier could pull it from under
// threads still running a download. m_lock is held throughout, so GetThreadPool cannot hand out
// the pool meanwhile.
FenroResultFileDownloadManager::~FenroResultFileDownloadManager()
{
    Support::CriticalSectionLock lock(m_lock);
    if (!m_threadPool.IsNull())
    {
        m_threadPool->Stop();
        while (!m_threadPool->IsStopped())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_threadPool.Attach(nullptr);
    }
}

// Answers without creating the pool, unlike GetThreadPool.
bool FenroResultFileDownloadManager::HasThreadPool() const
{
    Support::CriticalSectionLock lock(m_lock);
    return !m_threadPool.IsNull();
}

// Creates the pool on first use, so a manager whose downloads are all synchronous starts no
// threads. The lock covers both the check and the creation, so two queries arriving together share
// one pool. The thread count is read at creation; a later configuration change does not resize a
// running pool.
Support::ThreadPool& FenroResultFileDownloadManager::GetThreadPool(Support::ILogger& in_log)
{
    Support::CriticalSectionLock lock(m_lock);
    if (!m_threadPool.IsNull())
    {
        return *m_threadPool;
    }
    const wchar_t* const key = L"MaxNumResultFileDownloadThreads";
    talvo_uint32 threads = DEFAULT_DOWNLOAD_THREADS;
    const Support::talvo_wstring value = DriverSupport::DSProductHelper::GetDriverConfiguration(
        Support::talvo_wstring(key), Support::CaseInsensitiveBehaviour::CI_DEFAULT);
    if (!value.IsNull())
    {
        const std::string text = DriverSupport::DSToUTF8(value);
        const std::string name = DriverSupport::DSToUTF8(Support::talvo_wstring(key));
        try
        {
            // A bad setting must not fail the query, so both handlers below swallow the error, log
            // it and fall back to the default.
            threads = Support::NumberConverter::ConvertWStringToUInt32(value, true);
        }
        catch (const Support::ErrorException& e)
        {
            threads = DEFAULT_DOWNLOAD_THREADS;
            TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, "GetThreadPool",
                            "An error had occurred while attempting to convert the value %s passed in for the "
                            "configuration %s as an unsigned 32-bit integer. Error detail: %s",
                            text.c_str(), name.c_str(), e.what());
        }
        catch (...)
        {
            threads = DEFAULT_DOWNLOAD_THREADS;
            TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, "GetThreadPool",
                            "An unknown error had occurred while attempting to convert the value %s passed in for the "
                            "configuration %s as an unsigned 32-bit integer.",
                            text.c_str(), name.c_str());
        }
    }
    TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, "GetThreadPool",
                    "The maximum number of query result file download threads for the thread pool is %u.", threads);
    m_threadPool.Attach(new Support::ThreadPool(threads));
    m_threadPool->Start();
    return *m_threadPool;
}

// Returns true when the caller must fetch more links and call again, and false when the call is
// settled: either the buffer holds a file, or m_hasRows is false and the result has ended. A
// caller has to check m_hasRows to tell these two apart.
bool FenroResultFileDownloadManager::GetNextDownloadedFile(FenroHS2AutoQueryExecutionContext& io_context,
                                                           FenroRowSetBuffer& io_buffer)
{
    TALVO_LOG_FUNCTION_ENTRANCE(io_context.m_log, LOG_NAMESPACE, LOG_CLASS, "GetNextDownloadedFile");
    FenroResultFilesDownloadContext& downloads = io_context.m_downloadContext;
    // The previous file is released before the wait for the next one, so its memory is not held
    // during that wait. Rows still pointing into it must not be used after this call.
    io_buffer.ReleaseResultFile();
    io_buffer.m_rowSetBufferStartRowIdx = 0;
    StartDeadline(io_context);
    Support::AutoPtr<FenroResultFileDownloadHandler> handler;
    try
    {
        // The handler stays null when the remaining files were all skipped as unneeded, or when a
        // retriable error cleared both queues; either way the loop condition then ends the loop.
        while (!downloads.m_links.empty() || !downloads.m_handlers.empty())
        {
            DownloadMoreFiles(io_context);
            handler.Attach(GetDownloadedFileContainingTheNextNeededRow(io_context));
            if (!handler.IsNull())
            {
                break;
            }
        }
    }
    catch (...)
    {
        // Zero means no deadline is running. Without this reset the next fetch would inherit the
        // old deadline and could fail at once.
        downloads.m_deadlineMs.store(0);
        throw;
    }
    if (handler.IsNull())
    {
        // This flag is read after the loop on purpose: a retriable error inside the loop sets it
        // to true, so a failed file is not mistaken for the end of the result.
        if (!io_context.m_hasMoreRows)
        {
            downloads.m_deadlineMs.store(0);
            io_buffer.m_hasRows = false;
            return false;
        }
        // The deadline and the last retry reason are left as they are on this path. The caller
        // returns with new links while still waiting for the same row, and a reset here would give
        // every retry a full new allowance.
        TALVO_LOG_DEBUG(io_context.m_log, LOG_NAMESPACE, LOG_CLASS, "GetNextDownloadedFile",
                        "We ran out of result files to download but there are more rows to fetch fromthe server. "
                        "Telling the caller to fetch the next set of result file URLs.");
        return true;
    }
    // The file came: the next one the fetch waits for has a deadline of its own.
    downloads.m_deadlineMs.store(0);
    downloads.m_lastRetryReason.clear();
    // The reference points into the handler, which lives until this function returns. The file's
    // bytes go to the buffer by ownership, so they survive the handler.
    const hs2::TSparkArrowResultLink& link = handler->GetFileInfo();
    io_buffer.m_resultFileData.Attach(handler->TakeFile());
    io_buffer.m_isUrlBasedSet = true;
    io_buffer.m_hasRows = true;
    io_buffer.m_numRows = static_cast<talvo_uint64>(link.rowCount);
    io_buffer.m_fetchResultsResp.__isset.results = true;
    io_buffer.m_fetchResultsResp.results.startRowOffset = link.startRowOffset;
    // Index within the file of the first row not yet delivered. With next row 250 and a file
    // starting at 200, reading begins at index 50. The subtraction cannot wrap, because
    // CheckAndHandleDownloadError turns away files that start beyond the next row.
    io_buffer.m_rowSetBufferStartRowIdx = io_context.m_nextRowOffset - static_cast<talvo_uint64>(link.startRowOffset);
    io_buffer.NewRowSetFetched();
    return false;
}

void FenroResultFileDownloadManager::StartDeadline(FenroHS2AutoQueryExecutionContext& io_context)
{
    FenroResultFilesDownloadContext& downloads = io_context.m_downloadContext;
    if (0 != downloads.m_deadlineMs.load())
    {
        // A call after renewed links goes on waiting for the same file.
        return;
    }
    // A query time-out replaces the download limit even when it is longer: with a time-out of 600
    // and a limit of 60, the deadline is 600 seconds. If the time-out is unset or 0 the limit
    // applies, and if that is 0 too, no deadline is started.
    const bool isQueryTimeout = io_context.m_isQueryTimeoutSet && (0 < io_context.m_queryTimeout);
    const talvo_uint64 limit = io_context.m_settings->m_resultFileDownloadTimeout;
    const talvo_uint64 seconds = isQueryTimeout ? io_context.m_queryTimeout : limit;
    if (0 != seconds)
    {
        downloads.StartDeadline(seconds, isQueryTimeout);
    }
}

// Starts downloads from the front of the link list until the next file would exceed the byte
// budget. With a limit of 100, 80 in flight and a next file of 30, it stops at 110; a next file of
// 20 reaches exactly 100 and is started.
void FenroResultFileDownloadManager::DownloadMoreFiles(FenroHS2AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(io_context.m_log, LOG_NAMESPACE, LOG_CLASS, "DownloadMoreFiles");
    FenroResultFilesDownloadContext& downloads = io_context.m_downloadContext;
    const talvo_uint64 limit = static_cast<talvo_uint64>(io_context.m_settings->m_maxBytesPerFetchReq);
    for (;;)
    {
        // Before each download, not only the first: an empty link further on is dropped too, never
        // downloaded and then taken for a gap in the rows.
        SkipUnneededResultFilesNotYetDownloaded(io_context);
        if (downloads.m_links.empty())
        {
            break;
        }
        // One file is always allowed, however large.
        const talvo_uint64 wanted =
            static_cast<talvo_uint64>(downloads.m_bytesInFlight) + static_cast<talvo_uint64>(downloads.m_links.front().bytesNum);
        if (!downloads.m_handlers.empty() && (wanted > limit))
        {
            break;
        }
        DownloadNextFile(io_context);
    }
}

// Drops links from the front only and stops at the first one still needed. After renewed links
// this removes files whose rows were delivered before the failure.
void FenroResultFileDownloadManager::SkipUnneededResultFilesNotYetDownloaded(FenroHS2AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(io_context.m_log, LOG_NAMESPACE, LOG_CLASS, "SkipUnneededResultFilesNotYetDownloaded");
    std::vector<hs2::TSparkArrowResultLink>& links = io_context.m_downloadContext.m_links;
    while (!links.empty() && IsUnneeded(links.front(), io_context.m_nextRowOffset))
    {
        TALVO_LOG_DEBUG(io_context.m_log, LOG_NAMESPACE, LOG_CLASS, "SkipUnneededResultFilesNotYetDownloaded",
                        "One of the files still to be downloaded has a start row offset of %lli and contains %lli "
                        "rows. The next row we want to fetch has a start row offset of %lli. We are skipping this next "
                        "file as either the file is empty or it only contains rows that we already fetched.",
                        static_cast<long long>(links.front().startRowOffset),
                        static_cast<long long>(links.front().rowCount), static_cast<long long>(io_context.m_nextRowOffset));
        links.erase(links.begin());
    }
}

void FenroResultFileDownloadManager::DownloadNextFile(FenroHS2AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(io_context.m_log, LOG_NAMESPACE, LOG_CLASS, "DownloadNextFile");
    FenroResultFilesDownloadContext& downloads = io_context.m_downloadContext;
    if (downloads.m_links.empty())
    {
        return;
    }
    const FenroSettings& settings = *io_context.m_settings;
    // This concerns the connection's own setting and applies whatever the link looks like; the
    // next check looks at the scheme of the link itself.
    if (!settings.m_sslSettings.m_isSslEnabled && settings.m_isSslRequiredForQueryResultDownload)
    {
        ThrowDownloadError(L"FenroResultFileDownloadSslRequiredError", {});
    }
    // Refused before any byte goes out: on a TLS connection a plain link would carry the rows,
    // and the credentials in its query and headers, in clear.
    if (!settings.IsPlainHttpTransferAllowed() && !DriverSupport::IsHttpsUrl(downloads.m_links.front().fileLink))
    {
        ThrowDownloadError(L"FenroResultFileDownloadHttpsRequiredError", {});
    }
    // Read once, so the handler and the branch below agree even if the flag changes in between.
    const bool isAsync = io_context.m_isDownloadAsync.load();
    Support::AutoPtr<FenroResultFileDownloadHandler> handler(
        new FenroResultFileDownloadHandler(io_context, downloads.m_links.front(), isAsync));
    // Copied before the erase, which destroys the list's link. The handler keeps a link of its
    // own.
    const talvo_int64 bytes = downloads.m_links.front().bytesNum;
    downloads.m_links.erase(downloads.m_links.begin());
    const std::string& prefix = handler->GetFileGuid();
    if (isAsync)
    {
        TALVO_LOG_DEBUG(io_context.m_log, LOG_NAMESPACE, LOG_CLASS, "DownloadNextFile",
                        "%sSubmitting result file download task to the thread pool to be executed asynchronously.",
                        prefix.c_str());
        // A synchronous handler's wait returns at once. Posted to the pool, it could be read while
        // its transfer was still writing, so the mismatch is refused here.
        if (!handler->IsAsyncDownload())
        {
            ThrowDownloadError(L"FenroAsyncDownloadMisconfigError", { Support::talvo_wstring(prefix) });
        }
        // The pool gets a reference and the handler remains owned here, then by m_handlers.
        // Deleting it early is still orderly, as its destructor stops the transfer and waits for
        // Run to finish.
        GetThreadPool(*io_context.m_log).PostTask(*handler);
    }
    else
    {
        TALVO_LOG_DEBUG(io_context.m_log, LOG_NAMESPACE, LOG_CLASS, "DownloadNextFile", "%sDownloading file synchronously.",
                        prefix.c_str());
        // Blocks the fetching thread for the whole transfer. Run does not throw; a failure stays
        // in the handler until CheckAndHandleDownloadError looks at it.
        handler->Run();
    }
    // Counted for synchronous downloads as well. GetDownloadedFileContainingTheNextNeededRow
    // subtracts the same bytesNum when it takes the handler, so the two must stay in step or the
    // budget drifts.
    downloads.m_bytesInFlight += bytes;
    downloads.m_handlers.push_back(handler.Detach());
}

// Takes handlers in the order their links came, not in the order they finish, which keeps the rows
// in sequence. The caller owns the returned handler. Null means no handler is left, or that a
// retriable error emptied the queues.
FenroResultFileDownloadHandler* FenroResultFileDownloadManager::GetDownloadedFileContainingTheNextNeededRow(
    FenroHS2AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(io_context.m_log, LOG_NAMESPACE, LOG_CLASS, "GetDownloadedFileContainingTheNextNeededRow");
    FenroResultFilesDownloadContext& downloads = io_context.m_downloadContext;
    for (;;)
    {
        if (downloads.m_handlers.empty())
        {
            return nullptr;
        }
        // Owned locally from here and popped next, so clearing m_handlers during error handling
        // does not touch the handler being examined.
        Support::AutoPtr<FenroResultFileDownloadHandler> handler(downloads.m_handlers.front());
        downloads.m_handlers.pop_front();
        downloads.m_bytesInFlight -= handler->GetFileInfo().bytesNum;
        // The freed budget starts further downloads before this one is waited for.
        DownloadMoreFiles(io_context);
        // Checked before the row test below, so even a file that would be skipped must have
        // downloaded successfully.
        if (CheckAndHandleDownloadError(*handler, io_context))
        {
            return nullptr;
        }
        const hs2::TSparkArrowResultLink& link = handler->GetFileInfo();
        const char* prefix = handler->GetFileGuid().c_str();
        if ((0 == link.rowCount) || IsUnneeded(link, io_context.m_nextRowOffset))
        {
            TALVO_LOG_DEBUG(io_context.m_log, LOG_NAMESPACE, LOG_CLASS, "GetDownloadedFileContainingTheNextNeededRow",
                            "%sThe current downloaded file has a start row offset of %lli and contains %lli rows. The "
                            "next row we want to fetch has a start row offset of %lli. We are skipping this file as "
                            "either the file is empty or it only contains rows that we already fetched.",
                            prefix, static_cast<long long>(link.startRowOffset), static_cast<long long>(link.rowCount),
                            static_cast<long long>(io_context.m_nextRowOffset));
            continue;
        }
        TALVO_LOG_DEBUG(io_context.m_log, LOG_NAMESPACE, LOG_CLASS, "GetDownloadedFileContainingTheNextNeededRow",
                        "%sFound the downloaded file that contains the next row we want. The start row offset of the "
                        "next row we want is %lli.",
                        prefix, static_cast<long long>(io_context.m_nextRowOffset));
        return handler.Detach();
    }
}

// Sorts a finished download into three outcomes: false when the file is usable, true when fresh
// links should be fetched, and an exception when retrying is pointless or not allowed.
// Cancellation is tested first and the deadline second, so neither is reported as an ordinary
// download error or retried.
bool FenroResultFileDownloadManager::CheckAndHandleDownloadError(FenroResultFileDownloadHandler& in_handler,
                                                                 FenroHS2AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(io_context.m_log, LOG_NAMESPACE, LOG_CLASS, "CheckAndHandleDownloadError");
    FenroResultFilesDownloadContext& downloads = io_context.m_downloadContext;
    const FenroSettings& settings = *io_context.m_settings;
    const hs2::TSparkArrowResultLink& link = in_handler.GetFileInfo();
    const talvo_int64 next = static_cast<talvo_int64>(io_context.m_nextRowOffset);
    // A file may start before the next row, since the delivered part is skipped later, but a start
    // beyond it means rows are missing. Success resets the count, so the retry limit applies to
    // failures in a row, not to the whole query.
    if ((link.startRowOffset <= next) && in_handler.IsFileDownloadedSuccessfully())
    {
        downloads.m_consecutiveRetries = 0;
        return false;
    }
    // Later files cannot be delivered ahead of the missing one, so all queued work is dropped on
    // any failure. in_handler was already taken off the queue and stays valid for the checks
    // below.
    downloads.m_links.clear();
    downloads.ClearHandlers();
    if (in_handler.IsOperationCancelled())
    {
        TALVO_THROW(DSI::OperationCanceledException(Support::FENRO_ERROR, Support::talvo_wstring(L"FenroQueryCancelled")));
    }
    const std::string& prefix = in_handler.GetFileGuid();
    const std::string error = in_handler.GetErrorMessage();
    if (in_handler.IsDeadlinePassed())
    {
        // Retrying could only pass the deadline further. A transfer cut before it had stalled
        // was waited for after the last one retried: that one's reason is why.
        const bool isStallNamed = (std::string::npos != error.find("No byte of the result file"));
        const bool isOwnReason = isStallNamed || downloads.m_lastRetryReason.empty();
        ThrowDeadlinePassed(downloads, prefix, isOwnReason ? error : downloads.m_lastRetryReason);
    }
    std::string reason;
    // The order of these branches matters. A gap in the rows is retriable regardless of settings,
    // an expired link too; other errors are retriable only with the setting or after the straggler
    // restarts ran out.
    if (link.startRowOffset > next)
    {
        reason = prefix + "The current downloaded file has a start row offset of " + std::to_string(link.startRowOffset) +
            " and contains " + std::to_string(link.rowCount) +
            "rows. The next row we want to fetch has a start row offset of " + std::to_string(next) +
            ". The result file does not contain the next row we want to fetch and it only contain rows that we have "
            "not already fetched.";
    }
    else if (!in_handler.IsDownloadLinkExpired() && !settings.m_isConsiderAllResultFileDownloadErrorsRetriable &&
             !in_handler.IsStragglerRetriesExceeded())
    {
        ThrowDownloadError(L"FenroResultFileDownloadError",
                           { Support::talvo_wstring(prefix),
                             Support::talvo_wstring(error.empty() ? std::string("Unknown Error") : error) });
    }
    else if (in_handler.IsDownloadLinkExpired())
    {
        reason = prefix + "The result file URL had expired on " + ExpiryText(link.expiryTime) + ".";
    }
    else
    {
        reason = prefix + "An error had occurred while attempting to download the result file.";
        if (!error.empty())
        {
            reason += "The error is: " + error + ".";
        }
        reason += " Since the connection has been configured to consider all result file download as retriable "
                  "errors, we will attempt to retry the download.";
    }
    TALVO_LOG_DEBUG(io_context.m_log, LOG_NAMESPACE, LOG_CLASS, "CheckAndHandleDownloadError", "%s", reason.c_str());
    const talvo_int32 limit = settings.m_maxConsecutiveResultFileDownloadRetries;
    // A limit of -1 forbids retrying altogether, whereas 0 still lets the first failure through to
    // the comparison below.
    if (-1 == limit)
    {
        ThrowDownloadError(L"FenroResultFileDownloadRetryNotAllowedError",
                           { Support::talvo_wstring(prefix), Support::talvo_wstring(reason) });
    }
    // The count is compared before it is raised. With a limit of 2, failures seen at counts 0, 1
    // and 2 are retried and the one at count 3 throws.
    if (downloads.m_consecutiveRetries > static_cast<talvo_uint64>(static_cast<talvo_int64>(limit)))
    {
        ThrowDownloadError(L"FenroResultFileDownloadNoMoreRetryError",
                           { Support::talvo_wstring(prefix), Support::talvo_wstring(reason) });
    }
    // The transfer may have failed for a reason of its own just as time ran out. Testing here
    // avoids fetching new links for a wait that is already over.
    const talvo_int64 deadlineMs = downloads.m_deadlineMs.load();
    if ((0 != deadlineMs) && (deadlineMs <= SteadyMilliseconds()))
    {
        ThrowDeadlinePassed(downloads, prefix, reason);
    }
    // Kept for a later deadline error: if the next attempt is cut off without a reason of its own,
    // this one explains why the file never came.
    downloads.m_lastRetryReason = reason;
    // Needed even if the server had reported no more rows. With both queues now empty,
    // GetNextDownloadedFile would otherwise report the end of the result and the undelivered rows
    // would be lost silently.
    io_context.m_hasMoreRows = true;
    ++downloads.m_consecutiveRetries;
    return true;
}
}
}
