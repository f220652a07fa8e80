/*
 * Downloads one cloud result file over libcurl into a page buffer, on the caller's thread or on a
 * download thread, and keeps how it ended for the fetching side. Run drives RunDownload, which
 * checks the link's expiry, makes one attempt per ExecuteCurlDownload call and repeats it while
 * the attempt ends as a straggler or a stall; CheckTransferOutcome then judges a finished
 * transfer. The libcurl callbacks, the retry loop and the getters share one context object: the
 * callbacks set flags and the first error there, and the loop reads and resets them. Getters wait
 * for Run to end, so an async handler must be run before it is asked anything or destroyed.
 */
#include "Fenro/HiveClient/FenroResultFileDownloadHandler.h"

#include "DriverSupport/Compression/DSLZ4Decompression.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "DriverSupport/Network/Uri.h"
#include "Fenro/HiveClient/FenroDownloadClock.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroStragglerManager.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/Uuid.h"

#include <lz4frame.h>

#include <algorithm>
#include <chrono>

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "FenroResultFileDownloadHandler";

    // Bytes of an error page kept.
    constexpr talvo_uint64 ERROR_BODY_KEPT = 65536;

    // The longest a transfer goes between two looks at its cancel, stop, time-out and stall.
    constexpr long TRANSFER_POLL_MS = 100;

    // Room for concatenated frames beyond one frame's worst case.
    constexpr talvo_uint64 LZ4_FRAMES_SLACK = 4096;

    // The largest an LZ4 file of in_bytes decompressed bytes can be: incompressible 64 KiB blocks
    // with block and content checksums.
    talvo_uint64 Lz4FileBound(talvo_int64 in_bytes)
    {
        // The bound is worked out for the least favourable frame: small blocks mean the most block
        // headers, and each block and the whole content carry a checksum. A frame written with
        // larger blocks or without checksums comes out within it.
        LZ4F_preferences_t preferences = LZ4F_INIT_PREFERENCES;
        preferences.frameInfo.blockSizeID = LZ4F_max64KB;
        preferences.frameInfo.blockChecksumFlag = LZ4F_blockChecksumEnabled;
        preferences.frameInfo.contentChecksumFlag = LZ4F_contentChecksumEnabled;
        // A negative size would turn into a huge size_t, so it counts as 0; the result is then
        // just the bound of an empty frame plus the slack.
        const size_t bytes = (in_bytes <= 0) ? 0 : static_cast<size_t>(in_bytes);
        return static_cast<talvo_uint64>(LZ4F_compressFrameBound(bytes, &preferences)) + LZ4_FRAMES_SLACK;
    }

    std::string EnglishMessage(const Support::ErrorException& in_error)
    {
        // Falls back to what() when the logger has no English text for the error, so that
        // CheckCurlError and Decompress have something to put after their prefix.
        const Support::talvo_wstring text = DriverSupport::DSLoggerFactory::GetErrorMessageEnUS(in_error);
        return (0 == text.GetLength()) ? std::string(in_error.what()) : text.GetAsAnsiString(Support::ENC_UTF8);
    }

    // The void pointer must be the context itself, as ExecuteCurlDownload hands it to
    // CURLOPT_WRITEDATA and CURLOPT_XFERINFODATA. A pointer to the handler there would be read as
    // the wrong type.
    FenroResultFileDownloadHandlerContext& Context(void* in_context)
    {
        return *static_cast<FenroResultFileDownloadHandlerContext*>(in_context);
    }

    // A steady clock, so that a change of the system time neither fires nor delays a stall or a
    // deadline. The value has meaning only against others of the same clock: m_deadlineMs is
    // compared with it and has to be taken from it too.
    talvo_int64 DownloadNowMilliseconds()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Keeps in_message as the attempt's error unless one is kept already.
    void KeepFirstError(FenroResultFileDownloadHandlerContext& io_context, const std::string& in_message)
    {
        // The earliest message is the one closest to the cause. When a callback ends a transfer,
        // it stores its own reason first, and the general write or abort error that libcurl then
        // returns through CheckCurlError does not replace it. RunDownload clears the text before a
        // new attempt.
        if (io_context.m_errorMessage.empty())
        {
            io_context.m_errorMessage = in_message;
        }
    }

    // true when in_code is an error; the detail is kept as the attempt's error. in_ssl holds the
    // transfer's certificate verdict.
    bool CheckCurlError(CURLcode in_code, FenroResultFileDownloadHandlerContext& io_context,
                        const DriverSupport::DSSSLSettings& in_ssl)
    {
        // The standard check reports by throwing, so its exception is turned into text here and
        // callers only see a bool. Exceptions of other types pass through to the catch-all in
        // RunDownload.
        Support::ILogger& log = *io_context.m_executionContext.m_log;
        std::string detail;
        try
        {
            DriverSupport::CheckAndThrowStandardizedError(in_code, in_ssl, log, nullptr);
        }
        catch (const Support::ErrorException& e)
        {
            detail = EnglishMessage(e);
        }
        // Both signs are needed for success: an exception raised for CURLE_OK still counts as an
        // error. A caller can therefore get true with an OK code, which is why m_isFailed is set
        // beside the code.
        if ((CURLE_OK == in_code) && detail.empty())
        {
            return false;
        }
        // An error code for which nothing was thrown, or whose exception gave no text, still gets
        // libcurl's own description.
        if (detail.empty())
        {
            detail = curl_easy_strerror(in_code);
        }
        TALVO_LOG_ERROR(&log, LOG_NAMESPACE, LOG_CLASS, "CheckCurlError",
                        "%sAn error had occurred while attempting to download a result file. Error detail: %s",
                        io_context.m_fileNamePrefix.c_str(), detail.c_str());
        KeepFirstError(io_context, io_context.m_fileNamePrefix + detail);
        return true;
    }

    // Runs one decompression step; a failure becomes the attempt's error. false when it failed.
    template <typename Step>
    bool Decompress(FenroResultFileDownloadHandlerContext& io_context, Step in_step)
    {
        // Shared by the piecewise path in the write callback and by the final step in
        // CheckTransferOutcome. Every exception ends here: one thrown through libcurl's C frames
        // would be undefined behaviour, and the final step needs a plain yes or no.
        const std::string& prefix = io_context.m_fileNamePrefix;
        std::string message;
        try
        {
            in_step();
            return true;
        }
        catch (const Support::ErrorException& e)
        {
            message = prefix + "An error had occurred while attempting to decompress a result file. Error Detail: " +
                EnglishMessage(e);
        }
        catch (...)
        {
            message = prefix + "An unknown error had occurred while attempting to decompress a result file. ";
        }
        TALVO_LOG_ERROR(io_context.m_executionContext.m_log, LOG_NAMESPACE, LOG_CLASS, "Run", "%s", message.c_str());
        KeepFirstError(io_context, message);
        io_context.m_isFailed = true;
        return false;
    }

    // An LZ4 file's body goes through the decompressor piece by piece into a buffer of the
    // announced size: its compressed bytes are never held whole.
    size_t DecompressResponse(FenroResultFileDownloadHandlerContext& io_context, const char* in_data, size_t in_size)
    {
        // Counts compressed bytes, before they are decompressed. The size limit in
        // WriteResponseToString and the figure given to the straggler manager are thus about what
        // came over the network, not about the size of the decompressed data.
        io_context.m_bytesReceived += static_cast<talvo_int64>(in_size);
        // Nothing may escape into libcurl, a failed allocation neither.
        const bool isFed = Decompress(io_context, [&] {
            // Created with the first piece of a successful body only. Its presence later tells
            // CheckTransferOutcome whether to finish a stream or to decompress what was kept.
            if (!io_context.m_decompressor)
            {
                const size_t expected =
                    (0 < io_context.m_link.bytesNum) ? static_cast<size_t>(io_context.m_link.bytesNum) : 0;
                // Sized without a write: the pages become resident as the decompressor fills them.
                io_context.m_fileData->clear();
                // The decompressor is given a raw pointer into this buffer, so the size is set in
                // full beforehand. A reserve, append or resize that grows it during the transfer
                // would move the bytes to new pages and leave the decompressor writing to the old
                // ones.
                io_context.m_fileData->resize(expected);
                io_context.m_decompressor.reset(new DriverSupport::DSLZ4FStreamDecompressor(
                    *io_context.m_executionContext.m_log, io_context.m_fileData->data(), expected,
                    io_context.m_fileNamePrefix));
            }
            io_context.m_decompressor->Feed(in_data, in_size);
        });
        // Any count other than the one offered makes libcurl end the transfer with a write error,
        // so 0 stops the download at the first piece that fails to decompress.
        return isFed ? in_size : 0;
    }

    // Sorts each piece of the body by status, then by limit, then by format. Returning the full
    // count lets the transfer go on and 0 ends it. It runs inside curl_multi_perform on the thread
    // that runs the download, so the context needs no lock here.
    size_t WriteResponseToString(char* in_data, size_t in_size, size_t in_count, void* in_context)
    {
        FenroResultFileDownloadHandlerContext& context = Context(in_context);
        const size_t n = in_size * in_count;
        const talvo_uint64 received = static_cast<talvo_uint64>(context.m_bytesReceived);
        long status = 0;
        // The status line comes before the body, so the code is already known when the first piece
        // arrives. It is asked of m_curl, which ExecuteCurlDownload sets for each attempt before
        // the transfer starts.
        curl_easy_getinfo(context.m_curl, CURLINFO_RESPONSE_CODE, &status);
        if ((200 > status) || (299 < status))
        {
            // An error page (an expired link's 403, say) is no file: its size says nothing, and it
            // must not turn the answer into a write error. Only its start is kept.
            const size_t kept = (received < ERROR_BODY_KEPT) ? std::min<size_t>(n, ERROR_BODY_KEPT - received) : 0;
            // With 60000 bytes kept and a piece of 16384, only 5536 are added, which fills the
            // 65536; later pieces add nothing. The full count is still returned below, so the
            // answer ends normally and its status reaches CheckTransferOutcome.
            context.m_fileData->append(in_data, kept);
            context.m_bytesReceived += static_cast<talvo_int64>(kept);
            return n;
        }
        // The piece is compared with the room left, and before anything is stored: with a limit of
        // 1000 and 900 received, a piece of 200 is over the 100 left and is refused whole. For LZ4
        // the limit applies to the compressed bytes.
        if (n > context.m_maxBytesReceived - received)
        {
            context.m_isFailed = true;
            const std::string message = context.m_fileNamePrefix +
                "The number of bytes received for the result file had exceeded the expected file size of " +
                std::to_string(context.m_maxBytesReceived) + " bytes.";
            Support::ILogger* log = context.m_executionContext.m_log;
            TALVO_LOG_ERROR(log, LOG_NAMESPACE, LOG_CLASS, "WriteResponseToString", "%s", message.c_str());
            KeepFirstError(context, message);
            TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "WriteResponseToString",
                            "%sStopping the result file download process.", context.m_fileNamePrefix.c_str());
            return 0;
        }
        if (context.m_isLZ4Compressed)
        {
            return DecompressResponse(context, in_data, n);
        }
        // Grown as bytes arrive, never from the announced size alone. Once they do, an announced
        // length within what the transfer may deliver is taken at once: doubling would hold up to
        // twice the file, and a copy of it while growing.
        curl_off_t announced = 0;
        // Done for the first piece only, since the length is that of the whole body. libcurl gives
        // -1 when the server sent no length, and then the buffer simply grows with append. A
        // length of 5000000 against a limit of 4000000 reserves 4000000.
        if ((0 == received) && (CURLE_OK == curl_easy_getinfo(context.m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced)) &&
            (0 < announced))
        {
            context.m_fileData->reserve(
                static_cast<size_t>(std::min(static_cast<talvo_uint64>(announced), context.m_maxBytesReceived)));
        }
        context.m_fileData->append(in_data, n);
        context.m_bytesReceived += static_cast<talvo_int64>(n);
        return n;
    }

    size_t WriteResponseToStringStragglerEmulation(char* in_data, size_t in_size, size_t in_count, void* in_context)
    {
        FenroResultFileDownloadHandlerContext& context = Context(in_context);
        // All sleeps are spent before the first piece is handed on: 3 emulations of 2000 ms hold
        // it back for about 6 seconds. The count is not restored for a restart, so the next
        // attempt runs at normal speed. The progress callback cannot run during a sleep, as it
        // shares the thread; cancel and stop are noticed afterwards.
        while (0 < context.m_numStragglerEmulationsLeft)
        {
            TALVO_LOG_TRACE(context.m_executionContext.m_log, LOG_NAMESPACE, LOG_CLASS,
                            "WriteResponseToStringStragglerEmulation",
                            "%sThe number of remaining straggler emulation is %u. Will emulate straggling by going to "
                            "sleep for %u milliseconds.",
                            context.m_fileNamePrefix.c_str(), context.m_numStragglerEmulationsLeft,
                            context.m_stragglerEmulationSleepMs);
            --context.m_numStragglerEmulationsLeft;
            context.m_executionContext.m_stragglerManager->GetClock().Sleep(context.m_stragglerEmulationSleepMs);
        }
        return WriteResponseToString(in_data, in_size, in_count, in_context);
    }

    // The text of a transfer cut by the fetch's deadline: the query time-out's, or the stall the
    // transfer was in (or was last restarted for), which is why the file did not come.
    std::string DeadlineReason(const FenroResultFileDownloadHandlerContext& in_context,
                               talvo_int64 in_nowMs)
    {
        const std::string& prefix = in_context.m_fileNamePrefix;
        const FenroHS2AutoQueryExecutionContext& query = in_context.m_executionContext;
        // The reasons go from the most to the least certain: the query's own time-out, a stall
        // going on now, a stall before the last restart, and last a transfer that was simply too
        // slow.
        if (query.m_downloadContext.m_isDeadlineTheQueryTimeout.load())
        {
            return prefix + "The query time-out of " +
                std::to_string(query.m_downloadContext.m_deadlineSeconds.load()) +
                " seconds passed while the result file was downloading.";
        }
        // Whole seconds, rounded down: 12700 ms without a byte are reported as 12 seconds, and
        // anything under 1000 ms gives 0, which does not count as a stall.
        const talvo_int64 stalledSeconds = (in_nowMs - in_context.m_lastProgressMs) / 1000;
        if (0 < stalledSeconds)
        {
            return prefix + "No byte of the result file arrived for " +
                std::to_string(stalledSeconds) + " seconds.";
        }
        if (in_context.m_isStalled)
        {
            return prefix + "No byte of the result file arrived for " +
                std::to_string(query.m_settings->m_resultFileStallTimeout) +
                " seconds before its last restart.";
        }
        return prefix + "The result file was still arriving.";
    }

    // Every look at the outside world during a transfer happens here. A non-zero return makes
    // libcurl abort, and the flag set just before tells RunDownload why: a detected straggler is
    // tried again, while a cancel, stop or passed deadline is final. The order matters: a
    // cancelled query must not be restarted as a straggler.
    int CurlProgressCallback(void* in_context, curl_off_t in_total, curl_off_t in_now, curl_off_t, curl_off_t)
    {
        FenroResultFileDownloadHandlerContext& context = Context(in_context);
        Support::ILogger* log = context.m_executionContext.m_log;
        const char* prefix = context.m_fileNamePrefix.c_str();
        TALVO_LOG_TRACE(log, LOG_NAMESPACE, LOG_CLASS, "CurlProgressCallback",
                        "%sResult File Download Progress: Total Bytes to download: %lli, Bytes downloaded so far: %lli",
                        prefix, static_cast<long long>(in_total), static_cast<long long>(in_now));
        if (context.m_executionContext.m_cancelFlag.load())
        {
            context.m_isOperationCancelled = true;
            // Stored before libcurl returns its abort code, so the user reads that the query was
            // cancelled and not that a callback aborted the transfer.
            KeepFirstError(context, context.m_fileNamePrefix + "The query had been cancelled.");
            TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "CurlProgressCallback",
                            "%sThe query had been cancelled. Stopping the result file download process.", prefix);
            return 1;
        }
        // A request from another thread, through StopDownload or the destructor. No reason is
        // stored here, so CheckCurlError keeps libcurl's abort text as the error.
        if (context.m_isStopRequested.load())
        {
            context.m_isStopped = true;
            TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "CurlProgressCallback",
                            "%sA call to the FenroResultFileDownloadHandler::StopDownload() function was made to stop "
                            "the download process. Stopping the result file download process.",
                            prefix);
            return 1;
        }
        // The fetch's deadline and the stall limit hold whatever the peer does: the transfer
        // calls this at least every TRANSFER_POLL_MS while nothing moves.
        const talvo_int64 nowMs = DownloadNowMilliseconds();
        // The time moves only when the byte count does. While connecting the count stays at the 0
        // set by ExecuteCurlDownload, so a server that never answers is measured from the start of
        // the attempt.
        if (in_now != context.m_lastProgressBytes)
        {
            context.m_lastProgressBytes = in_now;
            context.m_lastProgressMs = nowMs;
        }
        const FenroHS2AutoQueryExecutionContext& query = context.m_executionContext;
        const talvo_int64 deadlineMs = query.m_downloadContext.m_deadlineMs.load();
        // 0 stands for no deadline. The test comes before the stall test, so a transfer that is
        // both stalled and out of time ends for good and is not restarted.
        if ((0 != deadlineMs) && (deadlineMs <= nowMs))
        {
            context.m_isDeadlinePassed = true;
            KeepFirstError(context, DeadlineReason(context, nowMs));
            TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "CurlProgressCallback",
                            "%sThe fetch's deadline passed. Stopping the download.", prefix);
            return 1;
        }
        // Widened before the comparison with the clock's 64-bit milliseconds; a limit of 60
        // seconds gives 60000.
        const talvo_int64 stallMs =
            1000 * static_cast<talvo_int64>(query.m_settings->m_resultFileStallTimeout);
        if (stallMs <= nowMs - context.m_lastProgressMs)
        {
            // Restarted as a straggler is, within the query's straggler reattempts.
            context.m_isStalled = true;
            context.m_isStragglerDetected = true;
            TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "CurlProgressCallback",
                            "%sNo byte arrived for %d seconds. Stopping the current download.", prefix,
                            static_cast<int>(context.m_executionContext.m_settings->m_resultFileStallTimeout));
            return 1;
        }
        // libcurl passes 0 while it does not know the size of the body, for instance before the
        // headers have come; the size announced with the link stands in for it then.
        const talvo_int64 predicted = (0 == in_total) ? context.m_link.bytesNum : static_cast<talvo_int64>(in_total);
        TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "CurlProgressCallback", "%sThe predicted total download size: %lli",
                        prefix, static_cast<long long>(predicted));
        // With mitigation switched off the manager is not asked at all, but the stall check above
        // still applies and uses the same restart path.
        if (context.m_executionContext.m_settings->m_isEnableStragglerDownloadMitigation &&
            context.m_executionContext.m_stragglerManager->CheckIfStraggler(context.m_fileNamePrefix,
                                                                            context.m_startTime, predicted))
        {
            TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "CurlProgressCallback",
                            "%sA call to the FenroStragglerManager::CheckIfStraggler function was made and this "
                            "handler is a straggler. Stopping the current download.",
                            prefix);
            context.m_isStragglerDetected = true;
            return 1;
        }
        return 0;
    }

    // The transfer on a multi handle that wakes at least every TRANSFER_POLL_MS: libcurl calls the
    // progress callback on each pass, so its checks (cancel, stop, query time-out, stall) act
    // within that, not within the second an idle easy transfer waits between calls.
    CURLcode PerformTransfer(CURL* in_easy)
    {
        // Without a multi handle the transfer still runs, as a plain easy one. The progress
        // callback then applies the same checks, only with longer gaps between calls when nothing
        // moves.
        CURLM* multi = curl_multi_init();
        if ((nullptr == multi) || (CURLM_OK != curl_multi_add_handle(multi, in_easy)))
        {
            if (nullptr != multi)
            {
                curl_multi_cleanup(multi);
            }
            return curl_easy_perform(in_easy);
        }
        CURLcode result = CURLE_OK;
        // Starts at 1 only to enter the loop; curl_multi_perform overwrites it with the number of
        // transfers still going, which is 0 or 1 here.
        int running = 1;
        while (0 < running)
        {
            // The poll is skipped once nothing runs any more, so a finished transfer does not wait
            // out another interval. It returns early when the socket has data, so the interval
            // does not slow down a transfer that is moving.
            if ((CURLM_OK != curl_multi_perform(multi, &running)) ||
                ((0 < running) && (CURLM_OK != curl_multi_poll(multi, nullptr, 0, TRANSFER_POLL_MS, nullptr))))
            {
                result = CURLE_RECV_ERROR;
                break;
            }
        }
        int queued = 0;
        // A running count of 0 says that the transfer ended, not how. The outcome, an abort by a
        // callback included, is found only in the done message, and without this loop a failed
        // transfer would be returned as CURLE_OK.
        for (CURLMsg* message = curl_multi_info_read(multi, &queued); nullptr != message;
             message = curl_multi_info_read(multi, &queued))
        {
            if ((CURLMSG_DONE == message->msg) && (in_easy == message->easy_handle))
            {
                result = message->data.result;
            }
        }
        // The messages belong to the multi handle, so the result is copied out before this. The
        // easy handle is detached before the multi handle goes and stays usable: the caller still
        // reads the response code from it.
        curl_multi_remove_handle(multi, in_easy);
        curl_multi_cleanup(multi);
        return result;
    }

    // One easy handle per attempt.
    class AutoCurlEasy
    {
    public:
        // curl_easy_init can return null; the class keeps that as it is, and the user of Get has
        // to test for it.
        AutoCurlEasy() : m_handle(curl_easy_init()) {}
        ~AutoCurlEasy()
        {
            if (nullptr != m_handle)
            {
                curl_easy_cleanup(m_handle);
            }
        }
        // A copy would clean up the same handle a second time.
        AutoCurlEasy(const AutoCurlEasy&) = delete;
        AutoCurlEasy& operator=(const AutoCurlEasy&) = delete;

        CURL* Get() const { return m_handle; }

    private:
        CURL* m_handle;
    };
}

FenroResultFileDownloadHandlerContext::FenroResultFileDownloadHandlerContext(
    FenroHS2AutoQueryExecutionContext& in_context, const hs2::TSparkArrowResultLink& in_link, bool in_isAsync) :
    m_fileData(new FenroResultFileBytes()),
    m_executionContext(in_context),
    m_link(in_link),
    m_maxBytesReceived(0),
    m_bytesReceived(0),
    m_numStragglerEmulationsLeft(0),
    m_stragglerEmulationSleepMs(0),
    m_startTime(FENRO_NOT_A_DATE_TIME),
    m_isFailed(false),
    m_isAsync(in_isAsync),
    m_isLinkExpired(false),
    m_isDownloadedSuccessfully(false),
    m_isOperationCancelled(false),
    m_isStopRequested(false),
    m_isStopped(false),
    m_isCompleted(false),
    m_isEmulateStraggler(false),
    m_isStragglerDetected(false),
    m_isStragglerRetriesExceeded(false),
    m_isLZ4Compressed(in_context.m_isLZ4Compressed),
    m_isSizeChecked(false),
    m_isCompletionTaken(false),
    m_curl(nullptr),
    m_lastProgressBytes(0),
    m_lastProgressMs(0),
    m_isDeadlinePassed(false),
    m_isStalled(false)
{
    UUID uuid;
    uuid_gen(&uuid);
    // Each log line and error text about this file starts with this prefix, so that the lines of
    // downloads running side by side can be told apart.
    m_fileNamePrefix = "File " + uuid_to_text(uuid) + ": ";
    const Support::talvo_wstring& sizeCheck = in_context.m_settings->m_isEnableCloudFetchResultFileSizeCheck;
    const std::string check = sizeCheck.GetAsAnsiString(Support::ENC_UTF8);
    // "1" turns the check on and "0" turns it off; any other text, an empty one included, leaves
    // it on for plain files and off for LZ4 ones.
    m_isSizeChecked = ("1" == check) || (("0" != check) && !m_isLZ4Compressed);
    // A zero or negative size becomes 0, and where the announced size is the limit, the first byte
    // of a successful body then already exceeds it.
    const talvo_uint64 announced = (0 < in_link.bytesNum) ? static_cast<talvo_uint64>(in_link.bytesNum) : 0;
    // Whatever the size check says, a transfer never grows past what the file can be.
    m_maxBytesReceived = (m_isSizeChecked || !m_isLZ4Compressed) ? announced : Lz4FileBound(in_link.bytesNum);
}

FenroResultFileDownloadHandler::FenroResultFileDownloadHandler(FenroHS2AutoQueryExecutionContext& in_context,
                                                               const hs2::TSparkArrowResultLink& in_link,
                                                               bool in_isAsync) :
    m_context(in_context, in_link, in_isAsync)
{
    Support::ILogger* log = in_context.m_log;
    TALVO_LOG_FUNCTION_ENTRANCE(log, LOG_NAMESPACE, LOG_CLASS, "FenroResultFileDownloadHandler");
    TALVO_LOG_TRACE(log, LOG_NAMESPACE, LOG_CLASS, "FenroResultFileDownloadHandler",
                    "%sFile GUID assigned. File info: expiryTime=%lli, startRowOffset=%lli, rowCount=%lli, "
                    "bytesNum=%lli, number of headers: %lli",
                    m_context.m_fileNamePrefix.c_str(), static_cast<long long>(in_link.expiryTime),
                    static_cast<long long>(in_link.startRowOffset), static_cast<long long>(in_link.rowCount),
                    static_cast<long long>(in_link.bytesNum), static_cast<long long>(in_link.httpHeaders.size()));
    // Only the names are logged, since the values may hold credentials. The names are also
    // collected for the curl debug trace, which is given a pointer to this set; it is filled here,
    // before any transfer can run.
    for (const auto& header : in_link.httpHeaders)
    {
        TALVO_LOG_TRACE(log, LOG_NAMESPACE, LOG_CLASS, "FenroResultFileDownloadHandler", "HTTP Header: %s",
                        header.first.c_str());
        m_sensitiveHeaderNames.insert(header.first);
    }
    FenroCloudFetchTestSettings& test = in_context.m_settings->m_cloudFetchTestSettings;
    if (test.m_isEnableStragglerDownloadEmulation && (nullptr != test.m_lock))
    {
        // The number of stragglers still to emulate is shared by the handlers of these settings,
        // so the test and the decrement are done under one lock. With 2 stragglers set, the first
        // two handlers built are slowed and the rest run normally.
        Support::CriticalSectionLock lock(*test.m_lock);
        if (0 < test.m_numStragglers)
        {
            m_context.m_isEmulateStraggler = true;
            m_context.m_numStragglerEmulationsLeft = test.m_numEmulationPerStraggler;
            m_context.m_stragglerEmulationSleepMs = test.m_stragglerSleepDurationMs;
            --test.m_numStragglers;
        }
    }
}

FenroResultFileDownloadHandler::~FenroResultFileDownloadHandler()
{
    // The stop comes before the wait: a running transfer then ends at its next progress call
    // instead of downloading the rest of the file. The wait is needed because the callbacks and
    // Run use this object until the end.
    StopDownload();
    WaitForDownloadCompletion();
}

void FenroResultFileDownloadHandler::LogCurlInfo(Support::ILogger& in_log)
{
    DriverSupport::DSCURLInfoHelper::LogCURLVersionInfo(in_log);
}

void FenroResultFileDownloadHandler::StopDownload()
{
    // Only raises a flag, read by the progress callback, and returns at once. Whoever needs the
    // transfer to be over must also wait for completion.
    m_context.m_isStopRequested.store(true);
}

void FenroResultFileDownloadHandler::WaitForDownloadCompletion()
{
    // Run raises the semaphore only for an async handler, so a wait on a synchronous one would
    // never return.
    if (!m_context.m_isAsync)
    {
        return;
    }
    // The unit is taken even when Run has already marked itself completed: Run raises it as its
    // last touch of this handler, so the handler cannot go before Run is done with it.
    Support::CriticalSectionLock lock(m_context.m_lock);
    // Run raises a single unit, while each getter and the destructor wait. The first one in takes
    // it and later ones pass on the flag. A second thread blocks on the lock until the first has
    // the unit, then finds it taken.
    if (!m_context.m_isCompletionTaken)
    {
        m_context.m_completionSemaphore.Down();
        m_context.m_isCompletionTaken = true;
    }
}

void FenroResultFileDownloadHandler::WaitForDownloadCompletionAndThrowIfNotCompleted()
{
    WaitForDownloadCompletion();
    // For an async handler the wait above has already made this true. The test catches a
    // synchronous handler that is asked for its result before Run was called.
    if (!m_context.m_isCompleted.load())
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR,
                                            L"FenroResultFileDownloadNotCompletedError",
                                            { Support::talvo_wstring(m_context.m_fileNamePrefix) }));
    }
}

// This getter and those below wait first because the download thread writes their flags without a
// lock; the semaphore makes those writes visible to the reader.
bool FenroResultFileDownloadHandler::IsDownloadLinkExpired()
{
    WaitForDownloadCompletionAndThrowIfNotCompleted();
    return m_context.m_isLinkExpired;
}

bool FenroResultFileDownloadHandler::IsFileDownloadedSuccessfully()
{
    WaitForDownloadCompletionAndThrowIfNotCompleted();
    return m_context.m_isDownloadedSuccessfully;
}

bool FenroResultFileDownloadHandler::IsOperationCancelled()
{
    WaitForDownloadCompletionAndThrowIfNotCompleted();
    return m_context.m_isOperationCancelled;
}

bool FenroResultFileDownloadHandler::IsStragglerRetriesExceeded()
{
    WaitForDownloadCompletionAndThrowIfNotCompleted();
    // Set only if the synchronous fallback is enabled. With the fallback off, running out of
    // restarts shows as a failed download with its message.
    return m_context.m_isStragglerRetriesExceeded;
}

bool FenroResultFileDownloadHandler::IsDeadlinePassed()
{
    WaitForDownloadCompletionAndThrowIfNotCompleted();
    return m_context.m_isDeadlinePassed;
}

// The caller becomes the owner of the buffer. Success is not checked here: after a failure the
// buffer may hold part of a file or the start of an error page, so IsFileDownloadedSuccessfully
// has to be asked first.
FenroResultFileBytes* FenroResultFileDownloadHandler::TakeFile()
{
    WaitForDownloadCompletionAndThrowIfNotCompleted();
    return m_context.m_fileData.Detach();
}

void FenroResultFileDownloadHandler::Fail(const std::string& in_message)
{
    TALVO_LOG_ERROR(m_context.m_executionContext.m_log, LOG_NAMESPACE, LOG_CLASS, "Run", "%s", in_message.c_str());
    // The message is logged in any case but becomes the attempt's error only if none was kept
    // before.
    KeepFirstError(m_context, in_message);
    m_context.m_isFailed = true;
}

// Saves a request that the server would refuse. A negative expiry or a failure while reading the
// clock counts as not expired: the download is then tried and the HTTP status decides.
bool FenroResultFileDownloadHandler::IsLinkExpiredNow()
{
    Support::ILogger* log = m_context.m_executionContext.m_log;
    const FenroSettings& settings = *m_context.m_executionContext.m_settings;
    const char* prefix = m_context.m_fileNamePrefix.c_str();
    try
    {
        const talvo_uint64 now = m_context.m_executionContext.m_stragglerManager->GetClock().GetEpochMilliseconds();
        const talvo_int64 expiry = m_context.m_link.expiryTime;
        TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "Run",
                        "%sThe current time in number of millisecond since EPOCH (UTC) is %llu.", prefix,
                        static_cast<unsigned long long>(now));
        TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "Run",
                        "%sThe result file URL link expiry time in number of millisecond since EPOCH  (UTC) is %lli.",
                        prefix, static_cast<long long>(expiry));
        TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "Run",
                        "%sThe result file URL link expiry buffer in number of seconds is %u.", prefix,
                        settings.m_resultFileLinkExpiryBuffer);
        if (expiry < 0)
        {
            TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "Run",
                            "%sInvalid result file URL link expiry. It's a negative value.", prefix);
            return false;
        }
        const talvo_uint64 expiryMs = static_cast<talvo_uint64>(expiry);
        // The first test also protects the second, since unsigned subtraction would wrap for a
        // time already past. With a buffer of 60 seconds, 59900 ms left give 59 and count as
        // expired, while 60500 ms left give 60 and the link is still used.
        return (expiryMs <= now) || (((expiryMs - now) / 1000) < settings.m_resultFileLinkExpiryBuffer);
    }
    catch (const Support::ErrorException& e)
    {
        TALVO_LOG_WARNING(log, LOG_NAMESPACE, LOG_CLASS, "Run",
                          "%sAn error had occurred while attempting to check the expiry time of the result  file URL "
                          "link. Error Detail: %s",
                          prefix, EnglishMessage(e).c_str());
    }
    catch (...)
    {
        TALVO_LOG_ERROR(log, LOG_NAMESPACE, LOG_CLASS, "Run",
                        "%sAn unknown error had occurred while attempting to check the expiry time of the  result file "
                        "URL link.",
                        prefix);
    }
    return false;
}

void FenroResultFileDownloadHandler::Run()
{
    Support::ILogger* log = m_context.m_executionContext.m_log;
    const std::string& prefix = m_context.m_fileNamePrefix;
    TALVO_LOG_TRACE(log, LOG_NAMESPACE, LOG_CLASS, "Run", "%sResult file download begin.", prefix.c_str());
    {
        // Its line goes out before the semaphore is raised: after that the statement, and then its
        // connection with the log, may go.
        DriverSupport::DSAutoTraceLogger finish(log, prefix + "Result file download finished.");
        // Reports its failures through the context and not by an exception, so the steps below are
        // reached and a waiting thread is released.
        RunDownload();
    }
    // Stored before the semaphore goes up: a waiter tests it as soon as it has the unit and would
    // throw if it were still false.
    m_context.m_isCompleted.store(true);
    if (m_context.m_isAsync)
    {
        // The last touch of this handler: a waiter may delete it as soon as it has the unit.
        m_context.m_completionSemaphore.Up();
    }
}

void FenroResultFileDownloadHandler::RunDownload()
{
    FenroHS2AutoQueryExecutionContext& query = m_context.m_executionContext;
    Support::ILogger* log = query.m_log;
    const FenroSettings& settings = *query.m_settings;
    const std::string& prefix = m_context.m_fileNamePrefix;
    try
    {
        // An expired link fails without a transfer and without an error text; the separate flag
        // lets the caller tell it from other failures.
        if (settings.m_checkResultFileLinkExpiry && IsLinkExpiredNow())
        {
            TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "Run", "%sResult file URL link expired.", prefix.c_str());
            m_context.m_isFailed = true;
            m_context.m_isLinkExpired = true;
        }
        else
        {
            CURLcode code = CURLE_OK;
            long status = 0;
            ExecuteCurlDownload(code, status);
            bool isRetriesExceeded = false;
            // Entered only when the progress callback ended the attempt as a straggler or a stall.
            // A cancel, a stop or a deadline leaves this flag down, so the loop ends and the error
            // code left by the abort makes the download fail.
            while (m_context.m_isStragglerDetected)
            {
                m_context.m_isStragglerDetected = false;
                m_context.m_isFailed = false;
                // What the aborted attempt left behind is removed, or its abort text would stay as
                // the first error and its bytes would count against the limit. m_isStalled is not
                // reset, as DeadlineReason and the message below use it after a restart.
                m_context.m_errorMessage.clear();
                m_context.m_bytesReceived = 0;
                // Dropped before the buffer is reused, because it points into it. The next
                // successful body creates a new one that starts at the head of a frame.
                m_context.m_decompressor.reset();
                m_context.m_fileData->clear();
                talvo_uint64 retries = 0;
                {
                    // The count belongs to the query, and its other downloads raise it too, so the
                    // read and the increment happen under the query's lock. A file can run out of
                    // restarts that were mostly used by others.
                    Support::CriticalSectionLock lock(query.m_lock);
                    retries = query.m_stragglerRetryCount++;
                }
                TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "Run",
                                "%sThe query has been marked as a straggler. Total straggler retries count: %llu",
                                prefix.c_str(), static_cast<unsigned long long>(retries));
                // Compares the count from before this restart: with a maximum of 2, the counts 0,
                // 1 and 2 lead to another attempt and 3 ends the download.
                if (retries > settings.m_maximumStragglersPerQuery)
                {
                    isRetriesExceeded = true;
                    break;
                }
                ExecuteCurlDownload(code, status);
            }
            if (isRetriesExceeded)
            {
                Fail(prefix + (m_context.m_isStalled ? "No byte of the result file arrived for " +
                                                           std::to_string(settings.m_resultFileStallTimeout) +
                                                           " seconds, and the maximum straggler reattempts has been "
                                                           "exceeded."
                                                     : std::string("The maximum straggler reattempts has been exceeded.")));
                if (settings.m_isEnableSynchronousDownloadFallback)
                {
                    // Applies to the whole query and not just to this file;
                    // m_isStragglerRetriesExceeded then tells the fetching side why this download
                    // failed.
                    query.m_isDownloadAsync.store(false);
                    m_context.m_isStragglerRetriesExceeded = true;
                }
            }
            else if ((CURLE_OK != code) || m_context.m_isFailed)
            {
                m_context.m_isFailed = true;
            }
            else
            {
                TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "Run", "%sHTTP response code: %li", prefix.c_str(), status);
                CheckTransferOutcome(status);
            }
        }
    }
    catch (...)
    {
        // Catches whatever the steps above let through. An exception leaving this method would
        // skip the semaphore in Run, and a thread waiting for an async handler would block for
        // good.
        Fail(prefix + "An unknown error had occurred while attempting to download a result file.");
    }
    // Its frame buffers go with the transfer, not with the file waiting to be consumed.
    m_context.m_decompressor.reset();
}

// Reached only after a transfer that libcurl completed without error. The status is judged first,
// then an LZ4 stream is closed, then a plain file's length is compared; success is recorded only
// after all of these.
void FenroResultFileDownloadHandler::CheckTransferOutcome(long in_httpStatus)
{
    FenroHS2AutoQueryExecutionContext& query = m_context.m_executionContext;
    Support::ILogger* log = query.m_log;
    const FenroSettings& settings = *query.m_settings;
    const std::string& prefix = m_context.m_fileNamePrefix;
    const std::set<talvo_uint16>& expiryCodes = settings.m_resultFileUrlExpiryHttpCodes;
    // With no codes configured, any status but 200 means an expired link, 404 and 206 included.
    // With only 403 configured, 403 does, and a 404 goes on to the decompression or the size check
    // below.
    const bool isExpiredStatus = expiryCodes.empty()
        ? (200 != in_httpStatus)
        : (0 != expiryCodes.count(static_cast<talvo_uint16>(in_httpStatus)));
    if (isExpiredStatus)
    {
        Fail(prefix + "The result file URL had expired.");
        m_context.m_isLinkExpired = true;
        return;
    }
    if (m_context.m_isLZ4Compressed)
    {
        TALVO_LOG_TRACE(log, LOG_NAMESPACE, LOG_CLASS, "Run", "%sDecompressing result file.", prefix.c_str());
        const bool isDecompressed = Decompress(m_context, [&] {
            if (m_context.m_decompressor)
            {
                // The pieces were decompressed as they came. Finish lets the decompressor judge
                // the stream as a whole, which no single Feed can do, and an exception from it
                // makes the download fail.
                m_context.m_decompressor->Finish();
                return;
            }
            // No body of success came (an error page, or nothing): decompressed as it was kept.
            const FenroResultFileBytes& received = *m_context.m_fileData;
            const size_t expected = (0 < m_context.m_link.bytesNum) ? static_cast<size_t>(m_context.m_link.bytesNum) : 0;
            // Decompressed into a second buffer, as input and output cannot share one. It replaces
            // the kept bytes only once the call has succeeded; if it throws, the AutoPtr frees it
            // and m_fileData stays as it was.
            Support::AutoPtr<FenroResultFileBytes> file(new FenroResultFileBytes());
            file->resize(expected);
            DriverSupport::DSLZ4FDcompressInto(*log, received.data(), received.size(), file->data(), expected, prefix);
            m_context.m_fileData.Attach(file.Detach());
        });
        if (!isDecompressed)
        {
            return;
        }
    }
    if (m_context.m_isFailed || m_context.m_isLinkExpired || m_context.m_isOperationCancelled || m_context.m_isStopped)
    {
        m_context.m_isFailed = true;
        return;
    }
    // Only a plain file can be compared this way, because for LZ4 m_bytesReceived counts
    // compressed bytes and bytesNum is the decompressed size. Too many bytes were already refused
    // in the write callback, so this finds a body that came up short.
    if (!m_context.m_isLZ4Compressed && (m_context.m_bytesReceived != m_context.m_link.bytesNum))
    {
        Fail(prefix + "The downloaded result file has " + std::to_string(m_context.m_bytesReceived) +
             " bytes which is different than the expected file size of " + std::to_string(m_context.m_link.bytesNum) +
             " bytes.");
        return;
    }
    m_context.m_isDownloadedSuccessfully = true;
    // Only a file that arrived whole moves the deadline; failed or restarted attempts do not.
    query.m_downloadContext.ExtendDeadline();
    if (settings.m_isEnableStragglerDownloadMitigation)
    {
        // Receives the start time of the last attempt and that attempt's bytes only, since both
        // are set anew for each restart.
        query.m_stragglerManager->DownloadCompleted(prefix, m_context.m_startTime,
                                                    static_cast<talvo_uint64>(m_context.m_bytesReceived));
    }
}

// One attempt from a new handle to the HTTP status. The status stays 0 if the transfer was not
// made or failed. Failure is told by m_isFailed and usually by the code as well, so callers test
// both.
void FenroResultFileDownloadHandler::ExecuteCurlDownload(CURLcode& out_code, long& out_httpStatus)
{
    FenroHS2AutoQueryExecutionContext& query = m_context.m_executionContext;
    FenroSettings& settings = *query.m_settings;
    Support::ILogger* log = query.m_log;
    TALVO_LOG_FUNCTION_ENTRANCE(log, LOG_NAMESPACE, LOG_CLASS, "ExecuteCurlDownload");
    out_code = CURLE_OK;
    out_httpStatus = 0;
    // The transfer's own copy: the verify callback writes its verdict into it from this thread.
    DriverSupport::DSSSLSettings ssl = settings.m_sslSettings;
    AutoCurlEasy curl;
    if (nullptr == curl.Get())
    {
        out_code = CURLE_FAILED_INIT;
        CheckCurlError(out_code, m_context, ssl);
        m_context.m_isFailed = true;
        return;
    }
    CURL* handle = curl.Get();
    // The write callback asks this handle for the status and the length, so it must be the current
    // attempt's handle before the transfer starts.
    m_context.m_curl = handle;
    bool isOptionFailed = false;
    // The first option that fails decides the code and the message. After it, check and set do
    // nothing more, so a long run of options can be written without a test after each one.
    auto check = [&](CURLcode in_code) {
        if (!isOptionFailed && CheckCurlError(in_code, m_context, ssl))
        {
            out_code = in_code;
            isOptionFailed = true;
        }
    };
    auto set = [&](CURLoption in_option, auto in_value) {
        if (!isOptionFailed)
        {
            check(curl_easy_setopt(handle, in_option, in_value));
        }
    };

    // Verified whatever the SSL switch says: only the settings' relaxations turn a check off.
    check(DriverSupport::SetVerifiedTlsOptions(handle, ssl, log));
    if ((nullptr != settings.m_proxy) && !isOptionFailed)
    {
        check(DriverSupport::SetProxyOptions(handle, *settings.m_proxy));
    }
    if (settings.m_isEnableCurlDebugLogging)
    {
        {
            // The trace context is created once and used again by the restarts of this handler;
            // the lock covers the test and the creation together.
            Support::CriticalSectionLock lock(m_debugTraceLock);
            if (m_debugTraceContext.IsNull())
            {
                // Bodies by size only and the link's query cut: presigned URLs carry credentials.
                m_debugTraceContext.Attach(new DriverSupport::DSCURLDebugTraceContext());
                m_debugTraceContext->m_logger = log;
                // A pointer and not a copy, so the set has to live as long as transfers use the
                // trace; both are members of this handler.
                m_debugTraceContext->m_sensitiveHeaderNames = &m_sensitiveHeaderNames;
            }
        }
        set(CURLOPT_DEBUGFUNCTION, &DriverSupport::DSCURLDebugCallback);
        set(CURLOPT_DEBUGDATA, static_cast<void*>(m_debugTraceContext.Get()));
        set(CURLOPT_VERBOSE, 1L);
    }
    set(CURLOPT_WRITEFUNCTION,
        m_context.m_isEmulateStraggler ? &WriteResponseToStringStragglerEmulation : &WriteResponseToString);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&m_context));
    set(CURLOPT_XFERINFOFUNCTION, &CurlProgressCallback);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(&m_context));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_URL, m_context.m_link.fileLink.c_str());
    // A link names a file on an HTTP server, never a local file or another protocol; on a TLS
    // connection an https one.
    set(CURLOPT_PROTOCOLS_STR, settings.IsPlainHttpTransferAllowed() ? "http,https" : "https");
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_OPENSOCKETFUNCTION, &DriverSupport::DSCURLOpenSocketCallback);
    // libcurl keeps the list pointer without copying the entries, so the list is declared at
    // method level and lasts until the transfer is over. Inside the block below it would be freed
    // before the request is sent.
    DriverSupport::DSAutoCurlList headers;
    if (!m_context.m_link.httpHeaders.empty() && settings.m_enableAdditionalHttpHeadersForCloudFetch)
    {
        for (const auto& header : m_context.m_link.httpHeaders)
        {
            headers.AppendHeader(header.first, header.second);
        }
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.Get());
    }
    set(CURLOPT_HTTPGET, 1L);
    // A peer that stops answering ends the transfer after the stall time-out instead of never; the
    // progress callback counts it from the last byte that moved.
    set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::max<talvo_int32>(1, settings.m_resultFileStallTimeout)));
    // Each attempt measures its stall from its own start. With the times of the last attempt left
    // in place, a restart after a stall would be stopped again at its first progress call.
    m_context.m_lastProgressBytes = 0;
    m_context.m_lastProgressMs = DownloadNowMilliseconds();
    // Tested before any traffic: with an option missing, TLS verification or the protocol limit
    // might not be in force.
    if (isOptionFailed)
    {
        m_context.m_isFailed = true;
        return;
    }

    // Taken just before the transfer, so that the straggler checks do not count the time spent on
    // options. It comes from the straggler manager's clock in seconds and is separate from the
    // steady milliseconds used for stalls.
    m_context.m_startTime = query.m_stragglerManager->GetClock().GetLocalSeconds();
    out_code = PerformTransfer(handle);
    // For tests: the real transfer has run, but its result is replaced, so the failure path below
    // is taken even after a good download.
    if (settings.m_isEnableCurlErrorEmulationForCloudFetch)
    {
        out_code = CURLE_SEND_ERROR;
    }
    // An attempt aborted as a straggler passes here too. It is marked as failed with an error text
    // like any other, and RunDownload undoes both before it tries again.
    if (CheckCurlError(out_code, m_context, ssl))
    {
        m_context.m_isFailed = true;
        return;
    }
    out_httpStatus = 200;
    // Read while the handle still exists, as it is cleaned up when this method returns;
    // CheckTransferOutcome gets only the number.
    const CURLcode infoCode = curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &out_httpStatus);
    if (CheckCurlError(infoCode, m_context, ssl))
    {
        out_code = infoCode;
        m_context.m_isFailed = true;
    }
}
}
}
