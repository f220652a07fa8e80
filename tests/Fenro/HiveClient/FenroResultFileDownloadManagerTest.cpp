// The download manager over scripted batches of links to the loopback file server, driven as the
// fetch path drives it: files delivered in row order, links skipped, expired and failed files
// retried through fresh batches, the retry limits, the byte budget, cancellation and the pool.

#include "Fenro/HiveClient/FenroResultFileDownloadManager.h"

#include "Fenro/HiveClient/FenroResultFileDownloadHandler.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"

#include "Fenro/HiveClient/DownloadTestSupport.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace FenroResultFileDownloadManagerTestScope
{
using Talvo::Fenro::FenroHS2AutoQueryExecutionContext;
using Talvo::Fenro::FenroResultFileDownloadManager;
using Talvo::Fenro::FenroRowSetBuffer;
using Talvo::Fenro::FenroSettings;
namespace hs2 = apache::hive::service::cli::thrift;

// The size of each file the fixture serves, and the size a link announces unless its spec says
// otherwise. The byte budgets tested further down are chosen around it.
const talvo_int64 FILE_SIZE = 10000;

/// One link of a scripted batch: rows [start, start + rows) in file "r<start>".
struct LinkSpec
{
    // The cases fill these fields by position, as in { 0, 10, "", FILE_SIZE, true }, so moving a
    // field or inserting one changes what the existing cases mean.
    talvo_int64 start;
    talvo_int64 rows;
    // Passed on to the server in the link's URL, where it selects the misbehaviour of this one
    // response, such as a status, a stall or a short body.
    std::string query = "";
    talvo_int64 bytes = FILE_SIZE;
    // Makes MakeLink set an expiry one millisecond before the test clock's present, so the link is
    // refused by the clock and not by the server.
    bool isExpired = false;
    const char* listener = "https";
};

// The outer index is the number of the fetch: batch 0 answers the first request for links, batch 1
// the second. A retry therefore sees whatever the script holds next, not the same links again.
typedef std::vector<std::vector<LinkSpec>> Batches;

struct DriveResult
{
    /// (startRowOffset, leading rows skipped) of each file delivered.
    std::vector<std::pair<talvo_int64, talvo_uint64>> m_delivered;
    // "no error" when nothing was thrown, otherwise the text of the error with its parts separated
    // by '|', beginning with the SQLSTATE.
    std::string m_error;
    size_t m_fetches = 0;
    // This flag and the next begin as true and are combined with each delivered file, so a single
    // violation stays visible to the end. With no file delivered they remain true, which is why
    // tests check the deliveries as well.
    bool m_isBudgetKept = true;
    bool m_isContentRight = true;
    bool m_areQueuesEmpty = true;
};

class DownloadManagerTest : public TalvoTest::HiveClient::DownloadTest
{
protected:
    DownloadManagerTest()
    {
        // Eleven files, r0 to r100, one for each start row the scripts may name.
        for (talvo_int64 start = 0; start <= 100; start += 10)
        {
            m_server.Put("r" + std::to_string(start), File(start));
        }
    }

    static std::string File(talvo_int64 in_start)
    {
        // The seed letter follows the start row: 'a' for r0, 'b' for r10, 'c' for r20. Contents
        // thus differ between files, and one delivered in another's place is noticed.
        return FileBytes(static_cast<size_t>(FILE_SIZE), static_cast<char>('a' + in_start / 10));
    }

    hs2::TSparkArrowResultLink MakeLink(const LinkSpec& in_spec)
    {
        hs2::TSparkArrowResultLink link =
            Link(m_server.Url("r" + std::to_string(in_spec.start), in_spec.query, in_spec.listener), in_spec.start,
                 in_spec.rows, in_spec.bytes);
        if (in_spec.isExpired)
        {
            link.expiryTime = static_cast<talvo_int64>(m_clock.m_epochMilliseconds.load()) - 1;
        }
        return link;
    }

    // Fetches as the fetch path does: a batch, then files until the manager asks for the next batch
    // from the next row offset, which the scripted batches answer in order.
    DriveResult Drive(const Batches& in_batches, talvo_uint64 in_nextRowOffset = 0,
              const std::function<void(FenroHS2AutoQueryExecutionContext&)>& in_onFile = nullptr,
              talvo_uint64 in_queryTimeout = 0)
    {
        // Each round asks the manager for a file. An answer of true means that it wants new links,
        // and the script supplies the next batch. An answer of false comes with a file in the
        // buffer, or with no rows when the result is finished. The run also ends when the script
        // is used up or when the manager throws.
        DriveResult run;
        std::unique_ptr<FenroHS2AutoQueryExecutionContext> context = NewContext();
        context->m_nextRowOffset = in_nextRowOffset;
        context->m_isQueryTimeoutSet = (0 != in_queryTimeout);
        context->m_queryTimeout = in_queryTimeout;
        FenroRowSetBuffer buffer(m_log, m_settings);
        // Returns false and changes nothing once the script is used up, so m_fetches counts the
        // batches actually handed out.
        auto fetch = [&]() {
            if (run.m_fetches >= in_batches.size())
            {
                return false;
            }
            // Links left over from the batch before are dropped, since a new batch starts again
            // from the next row and would otherwise repeat them.
            context->m_downloadContext.m_links.clear();
            // Comes before the number of links is set: the straggler figures belong to one batch
            // and must not mix with those of the previous one.
            context->m_stragglerManager->ResetStragglerMitigation();
            for (const LinkSpec& spec : in_batches[run.m_fetches])
            {
                context->m_downloadContext.m_links.push_back(MakeLink(spec));
            }
            context->m_stragglerManager->SetNumUrlsInBatch(context->m_downloadContext.m_links.size());
            // Worked out before the count goes up. With two batches the first gives 0 + 1 < 2, so
            // more rows follow, and the second gives 1 + 1 < 2, which is false.
            context->m_hasMoreRows = (run.m_fetches + 1 < in_batches.size());
            ++run.m_fetches;
            return true;
        };
        run.m_error = TalvoTest::ErrorOf([&] {
            fetch();
            // A bound of 100 rounds keeps a manager that asks for links or delivers files without
            // end from hanging the test. The longest script here has 30 batches.
            for (int files = 0; files < 100; ++files)
            {
                if (m_manager.GetNextDownloadedFile(*context, buffer))
                {
                    if (!fetch())
                    {
                        // Running out of batches ends the run without an error, so a test
                        // recognises it by the number of fetches and files, not by the error text.
                        return;
                    }
                    continue;
                }
                const Talvo::Fenro::FenroResultFilesDownloadContext& downloads = context->m_downloadContext;
                // A single handler may exceed the budget, because a file larger than the budget
                // could otherwise never be fetched. From two handlers on, the bytes in flight must
                // fit.
                run.m_isBudgetKept = run.m_isBudgetKept && ((downloads.m_handlers.size() <= 1) ||
                                                            (downloads.m_bytesInFlight <= m_settings.m_maxBytesPerFetchReq));
                // Neither new links nor rows were given: the result is at its end.
                if (!buffer.m_hasRows)
                {
                    return;
                }
                const talvo_int64 start = buffer.m_fetchResultsResp.results.startRowOffset;
                run.m_delivered.emplace_back(start, buffer.m_rowSetBufferStartRowIdx);
                run.m_isContentRight = run.m_isContentRight && !buffer.m_resultFileData.IsNull() &&
                    (File(start) == std::string(buffer.m_resultFileData->data(), buffer.m_resultFileData->size()));
                // Only rows not skipped move the offset. Starting at row 15, the file for rows 10
                // to 19 has 10 rows with 5 skipped, so the offset goes to 20, where the next file
                // starts.
                context->m_nextRowOffset += buffer.m_numRows - buffer.m_rowSetBufferStartRowIdx;
                if (in_onFile)
                {
                    in_onFile(*context);
                }
            }
        });
        // Evaluated after ErrorOf, so it covers runs that threw as well: a failed fetch must not
        // leave links or handlers behind.
        run.m_areQueuesEmpty = context->m_downloadContext.m_links.empty() && context->m_downloadContext.m_handlers.empty();
        return run;
    }

    // The files the server was asked for, by start row, in order.
    std::vector<std::string> Requested()
    {
        std::vector<std::string> paths;
        for (const TalvoTest::ResultFileRequest& request : m_server.Requests())
        {
            // Cuts the fixed start of the path, so "/files/r20" becomes "20".
            paths.push_back(request.m_path.substr(std::string("/files/r").size()));
        }
        return paths;
    }

    // One manager serves all Drive calls of a test, while each call has its own context. A thread
    // pool made in one run is therefore still there in the next.
    FenroResultFileDownloadManager m_manager{ m_log };
};

TEST_F(DownloadManagerTest, LinkSequencesAndRetrySettings)
{
    typedef std::vector<std::pair<talvo_int64, talvo_uint64>> Delivered;
    const auto none = [](FenroSettings&) {};
    struct Case
    {
        const char* name;
        std::function<void(FenroSettings&)> settings;
        talvo_uint64 nextRowOffset;
        Batches batches;
        Delivered delivered;
        size_t fetches;
        const char* error; // start of the error text
        std::vector<std::string> requested; // sorted; empty: not checked
    };
    // The retry setting n tolerates n + 1 failures in a row: -1 reports the first failure, 0 the
    // second and 10 the twelfth. Several scripts hold one batch more than they should use, so a
    // manager that retried too often would show a higher fetch count. Links that are dropped as
    // consumed or empty, or that the clock has expired, must be missing from the requested files
    // and not merely from the delivered ones.
    const Case cases[] = {
        { "three files in row order", none, 0, { { { 0, 10 }, { 10, 10 }, { 20, 5 } } },
          { { 0, 0 }, { 10, 0 }, { 20, 0 } }, 1, "no error", {} },
        { "two batches", none, 0, { { { 0, 10 }, { 10, 10 } }, { { 20, 10 } } }, { { 0, 0 }, { 10, 0 }, { 20, 0 } }, 2,
          "no error", {} },
        { "links already consumed are never downloaded", none, 15, { { { 0, 10 }, { 10, 10 }, { 20, 10 } } },
          { { 10, 5 }, { 20, 0 } }, 1, "no error", { "10", "20" } },
        { "a file ending at the next row is skipped", none, 10, { { { 0, 10 }, { 10, 10 } } }, { { 10, 0 } }, 1,
          "no error", { "10" } },
        { "rowCount 0 and below are dropped", none, 0, { { { 0, 10 }, { 10, 0 }, { 10, -1 }, { 10, 10 }, { 20, 0 } } },
          { { 0, 0 }, { 10, 0 } }, 1, "no error", { "0", "10" } },
        { "a batch wholly consumed, then the next", none, 30, { { { 0, 10 }, { 10, 10 }, { 20, 10 } }, { { 30, 10 } } },
          { { 30, 0 } }, 2, "no error", { "30" } },
        { "a server-expired link is renewed from the next row", none, 0,
          { { { 0, 10 }, { 10, 10, "status=403" }, { 20, 10 } }, { { 10, 10 }, { 20, 10 } } },
          { { 0, 0 }, { 10, 0 }, { 20, 0 } }, 2, "no error", {} },
        { "a link expired by the clock is renewed without a request", none, 0,
          { { { 0, 10, "", FILE_SIZE, true } }, { { 0, 10 } } }, { { 0, 0 } }, 2, "no error", { "0" } },
        { "a wrong size is retried by default", none, 0, { { { 0, 10, "short=1" } }, { { 0, 10 } } }, { { 0, 0 } }, 2,
          "no error", {} },
        { "a gap before the next file is fetched again", none, 0, { { { 0, 10 }, { 20, 10 } }, { { 10, 10 }, { 20, 10 } } },
          { { 0, 0 }, { 10, 0 }, { 20, 0 } }, 2, "no error", {} },
        { "retries off (-1)", [](FenroSettings& s) { s.m_maxConsecutiveResultFileDownloadRetries = -1; }, 0,
          { { { 0, 10 }, { 10, 10, "status=404" } }, { { 10, 10 } } }, { { 0, 0 } }, 1,
          "HY000|100|FenroResultFileDownloadRetryNotAllowedError|File ", {} },
        { "0 retries allow one", [](FenroSettings& s) { s.m_maxConsecutiveResultFileDownloadRetries = 0; }, 0,
          { { { 0, 10, "status=403" } }, { { 0, 10, "status=403" } }, { { 0, 10 } } }, {}, 2,
          "HY000|100|FenroResultFileDownloadNoMoreRetryError|File ", {} },
        { "a used file resets the count", [](FenroSettings& s) { s.m_maxConsecutiveResultFileDownloadRetries = 0; }, 0,
          { { { 0, 10, "status=403" } }, { { 0, 10 }, { 10, 10, "status=403" } }, { { 10, 10 } } },
          { { 0, 0 }, { 10, 0 } }, 3, "no error", {} },
        { "default 10: the twelfth failure is reported", none, 0,
          Batches(12, std::vector<LinkSpec>{ { 0, 10, "status=403" } }), {}, 12,
          "HY000|100|FenroResultFileDownloadNoMoreRetryError|File ", {} },
        { "a failure not retriable", [](FenroSettings& s) { s.m_isConsiderAllResultFileDownloadErrorsRetriable = false; },
          0, { { { 0, 10, "extra=5" } }, { { 0, 10 } } }, {}, 1, "HY000|100|FenroResultFileDownloadError|File ", {} },
        { "an expired link is retried when other failures are not",
          [](FenroSettings& s) { s.m_isConsiderAllResultFileDownloadErrorsRetriable = false; }, 0,
          { { { 0, 10, "status=404" } }, { { 0, 10 } } }, { { 0, 0 } }, 2, "no error", {} },
        { "synchronous downloads", [](FenroSettings& s) { s.m_isDownloadResultFileAsync = false; }, 0,
          { { { 0, 10 }, { 10, 10, "status=403" } }, { { 10, 10 } } }, { { 0, 0 }, { 10, 0 } }, 2, "no error", {} },
        // A file that stalls is restarted as a straggler, then fetched again as any failed file:
        // its rows arrive once.
        { "a stalled file, restarted, then fetched again",
          [](FenroSettings& s) {
              s.m_resultFileStallTimeout = 1;
              s.m_maximumStragglersPerQuery = 0;
              // With 0 one more fetch is allowed, exactly what the script offers. The restart
              // inside the handler is counted separately and does not use it up.
              s.m_maxConsecutiveResultFileDownloadRetries = 0;
          },
          0, { { { 0, 10 }, { 10, 10, "stall=100&stall_ms=20000" } }, { { 10, 10 } } }, { { 0, 0 }, { 10, 0 } }, 2,
          "no error", {} },
        { "a file that always stalls fails with the stall named",
          [](FenroSettings& s) {
              s.m_resultFileStallTimeout = 1;
              s.m_maximumStragglersPerQuery = 0;
              // No fresh batch may be asked for, so the failure left after the handler's own
              // restart is reported at once.
              s.m_maxConsecutiveResultFileDownloadRetries = -1;
          },
          0, { { { 0, 10 }, { 10, 10, "stall=100&stall_ms=20000" } } }, { { 0, 0 } }, 1,
          "HY000|100|FenroResultFileDownloadRetryNotAllowedError|File ", {} },
        { "SSL off is refused", [](FenroSettings& s) { s.m_sslSettings.m_isSslEnabled = false; }, 0,
          { { { 0, 10 } } }, {}, 1, "HY000|100|FenroResultFileDownloadSslRequiredError", { } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FenroSettings saved = m_settings;
        c.settings(m_settings);
        // The cases share one server whose record keeps growing. This marks where the requests of
        // the present case begin.
        const size_t before = m_server.Requests().size();
        const DriveResult run = Drive(c.batches, c.nextRowOffset);
        m_settings = saved;
        EXPECT_EQ(c.delivered, run.m_delivered);
        EXPECT_EQ(c.fetches, run.m_fetches);
        // rfind from position 0 matches only at the very start, so this compares the beginning of
        // the text. A run without errors must likewise begin with "no error".
        EXPECT_EQ(0u, run.m_error.rfind(c.error, 0)) << run.m_error;
        EXPECT_TRUE(run.m_isContentRight);
        // The SSL refusal is the one case whose queues are not checked. Each other case, failed or
        // not, has to leave both of them empty.
        if (std::string::npos == std::string(c.error).find("SslRequired"))
        {
            EXPECT_TRUE(run.m_areQueuesEmpty);
        }
        if (!c.requested.empty())
        {
            // Downloads run in parallel: which files were asked for, in any order.
            const std::vector<std::string> all = Requested();
            std::vector<std::string> requested(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
            // Sorted as text, not as numbers, and the expected lists have to follow that order:
            // "100" would come before "20".
            std::sort(requested.begin(), requested.end());
            EXPECT_EQ(c.requested, requested);
        }
    }
}

TEST_F(DownloadManagerTest, PlainLinksOnATlsConnectionAreRefusedBeforeAnyRequest)
{
    struct Case
    {
        const char* name;
        bool ssl;
        bool allowHttp;
        const char* listener;
        const char* error;
    };
    const Case cases[] = {
        { "https on TLS", true, false, "https", "no error" },
        { "http on TLS", true, false, "http", "HY000|100|FenroResultFileDownloadHttpsRequiredError" },
        { "http on TLS, allowed", true, true, "http", "no error" },
        { "http without TLS, SSL not required", false, false, "http", "no error" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FenroSettings saved = m_settings;
        m_settings.m_sslSettings.m_isSslEnabled = c.ssl;
        // Follows the SSL switch. If SSL were off but still required, the run would end with the
        // SSL-required error seen in LinkSequencesAndRetrySettings and the plain link would never
        // be judged.
        m_settings.m_isSslRequiredForQueryResultDownload = c.ssl;
        m_settings.m_allowHttpFileTransfer = c.allowHttp;
        const size_t before = m_server.Requests().size();
        // Two links, so a refusal shows as 0 files and 0 requests where an accepted run gives 2 of
        // each.
        const DriveResult run = Drive({ { { 0, 10, "", FILE_SIZE, false, c.listener }, { 10, 10, "", FILE_SIZE, false,
                                           c.listener } } });
        m_settings = saved;
        EXPECT_EQ(c.error, run.m_error);
        const bool isRefused = ("no error" != std::string(c.error));
        EXPECT_EQ(isRefused ? 0u : 2u, run.m_delivered.size());
        EXPECT_EQ(isRefused ? 0u : 2u, m_server.Requests().size() - before);
    }
}

TEST_F(DownloadManagerTest, TheQueryTimeOutEndsAStalledDownloadWithoutARetry)
{
    std::unique_ptr<FenroHS2AutoQueryExecutionContext> context = NewContext();
    context->m_isQueryTimeoutSet = true;
    // Far shorter than the 20-second stall of the only link, so it is the query time-out that has
    // to end the wait.
    context->m_queryTimeout = 1;
    context->m_downloadContext.m_links.push_back(MakeLink({ 0, 10, "stall=100&stall_ms=20000" }));
    context->m_stragglerManager->SetNumUrlsInBatch(1);
    FenroRowSetBuffer buffer(m_log, m_settings);
    const size_t before = m_server.Requests().size();
    const auto start = std::chrono::steady_clock::now();
    // The manager must throw here. Returning true would ask for new links, which is how an
    // ordinary failed file is retried, and would carry the query past its time-out. HYT00 is the
    // SQLSTATE for an expired time-out.
    EXPECT_EQ("HYT00|100|FenroQueryExecTimeoutError",
              TalvoTest::ErrorOf([&] { m_manager.GetNextDownloadedFile(*context, buffer); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1 + 1));
    // Exactly one request shows that the stalled file was neither restarted nor fetched again.
    EXPECT_EQ(before + 1, m_server.Requests().size());
    EXPECT_TRUE(context->m_downloadContext.m_links.empty() && context->m_downloadContext.m_handlers.empty());
}

// An expired link is reported with its expiry as a UTC date and time, whatever instant the server
// gave it.
TEST_F(DownloadManagerTest, AnExpiredLinkNamesItsExpiryAsADateAndTime)
{
    struct Case
    {
        talvo_int64 expiry;
        const char* said;
    };
    // The first value is the last millisecond of 2023. For -1 the division has to round down,
    // giving second -1 and 999 ms, because rounding towards zero would land in 1970. The two
    // extremes of the 64-bit range lie outside the dates that can be written this way, so the
    // plain number is shown.
    const Case cases[] = {
        { 1704067199999, "had expired on 2023-12-31 23:59:59.999 UTC." },
        { 0, "had expired on 1970-01-01 00:00:00.000 UTC." },
        { -1, "had expired on 1969-12-31 23:59:59.999 UTC." },
        { std::numeric_limits<talvo_int64>::max(),
          "had expired on 9223372036854775807 (milliseconds since 1970, UTC)." },
        { std::numeric_limits<talvo_int64>::min(),
          "had expired on -9223372036854775808 (milliseconds since 1970, UTC)." },
    };
    // With retries off the first expired link becomes an error whose text can be read. Otherwise
    // the manager would just ask for a new batch.
    m_settings.m_maxConsecutiveResultFileDownloadRetries = -1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expiry);
        std::unique_ptr<FenroHS2AutoQueryExecutionContext> context = NewContext();
        // The 403 makes the link expire even where the clock would let it pass: the largest value
        // lies in the future, and negative ones are downloaded after being logged.
        hs2::TSparkArrowResultLink link = MakeLink({ 0, 10, "status=403" });
        link.expiryTime = c.expiry;
        context->m_downloadContext.m_links.push_back(link);
        context->m_stragglerManager->SetNumUrlsInBatch(1);
        FenroRowSetBuffer buffer(m_log, m_settings);
        const std::string error = TalvoTest::ErrorOf([&] { m_manager.GetNextDownloadedFile(*context, buffer); });
        EXPECT_EQ(0u, error.rfind("HY000|100|FenroResultFileDownloadRetryNotAllowedError", 0)) << error;
        EXPECT_NE(std::string::npos, error.find(c.said)) << error;
    }
}

TEST_F(DownloadManagerTest, OneDeadlineBoundsEveryRetryRoundOfAFetch)
{
    // Every file stalls after 100 bytes: restarted once, then fetched again round after round, a
    // fetch was bounded only by the retry limit (ten rounds of a second here, and of a minute by
    // default). It ends at its deadline with the stall named, whichever round it is in. Files
    // that do arrive keep the fetch going.
    const std::string stall = "stall=100&stall_ms=20000";
    struct Case
    {
        const char* name;
        bool isAsync;
        talvo_uint32 downloadTimeout;
        talvo_uint64 queryTimeout;
        Batches batches;
        size_t delivered;
        const char* error; // start of the error text
        int boundSeconds;
    };
    // Thirty batches, more than the limits of 2 and 3 seconds leave time for, so a run cannot end
    // merely because the script has run out.
    const Batches stalled(30, std::vector<LinkSpec>{ { 0, 10, stall } });
    const char* const timedOut = "HY000|100|FenroResultFileDownloadTimeoutError|File ";
    const Case cases[] = {
        { "download limit", true, 3, 0, stalled, 0, timedOut, 3 + 2 },
        { "download limit, synchronous", false, 3, 0, stalled, 0, timedOut, 3 + 2 },
        { "the query time-out in its place", true, 300, 2, stalled, 0,
          "HYT00|100|FenroQueryExecTimeoutError", 2 + 2 },
        { "files that arrive, slowly", false, 2, 0,
          { { { 0, 10, "slow=700" }, { 10, 10, "slow=700" }, { 20, 10, "slow=700" } } }, 3,
          "no error", 10 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FenroSettings saved = m_settings;
        m_settings.m_resultFileStallTimeout = 1;
        m_settings.m_maximumStragglersPerQuery = 0;
        m_settings.m_isDownloadResultFileAsync = c.isAsync;
        m_settings.m_resultFileDownloadTimeout = c.downloadTimeout;
        const auto start = std::chrono::steady_clock::now();
        const DriveResult run = Drive(c.batches, 0, nullptr, c.queryTimeout);
        // Measured before the settings are restored and the results compared, so it covers just
        // the run.
        const auto elapsed = std::chrono::steady_clock::now() - start;
        m_settings = saved;
        EXPECT_EQ(c.delivered, run.m_delivered.size());
        EXPECT_EQ(0u, run.m_error.rfind(c.error, 0)) << run.m_error;
        EXPECT_LT(elapsed, std::chrono::seconds(c.boundSeconds));
        EXPECT_TRUE(run.m_areQueuesEmpty);
        // Of the failing cases only the download limit has this SQLSTATE. The query time-out
        // reports HYT00 and is not expected to name a stall.
        if (0 == run.m_error.rfind("HY000", 0))
        {
            // The limit and the stall it ended, after more than one round.
            EXPECT_NE(std::string::npos, run.m_error.find("|3|")) << run.m_error;
            EXPECT_NE(std::string::npos, run.m_error.find("No byte of the result file arrived"))
                << run.m_error;
            // More than one batch was used, so the deadline did span the rounds. Had it started
            // again with each round, the run would have gone on past its bound.
            EXPECT_LT(1u, run.m_fetches);
        }
    }
}

TEST_F(DownloadManagerTest, BytesInFlightStayWithinTheBudget)
{
    struct Case
    {
        const char* name;
        talvo_int64 maxBytes;
        std::vector<LinkSpec> links;
    };
    // With 25000, two files make 20000 and a third would make 30000, so it has to wait. With 5120
    // not even one file fits, yet each must still be fetched. In the last case r10 announces 60000
    // bytes, its own 10000 and 50000 extra, four times the budget.
    const Case cases[] = {
        { "two files of 10000 in 25000", 25000,
          { { 0, 10 }, { 10, 10 }, { 20, 10 }, { 30, 10 }, { 40, 10 }, { 50, 10 } } },
        { "budget below one file: one at a time", 5120, { { 0, 10 }, { 10, 10 }, { 20, 10 } } },
        { "one file larger than the budget, alone", 15000,
          { { 0, 10 }, { 10, 10, "extra=50000", 60000 }, { 20, 10 } } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_settings.m_maxBytesPerFetchReq = c.maxBytes;
        m_settings.m_isEnableCloudFetchResultFileSizeCheck = Talvo::Support::talvo_wstring(L"0");
        const DriveResult run = Drive({ c.links });
        EXPECT_EQ("no error", run.m_error);
        // m_isContentRight is left out on purpose of the padding: r10 arrives with 50000 more
        // bytes than File(10) holds.
        EXPECT_TRUE(run.m_isBudgetKept);
        EXPECT_EQ(c.links.size(), run.m_delivered.size());
    }
}

// The file the buffer held was consumed: it goes before the next one is waited for, never held
// beside the bytes in flight and the file that replaces it.
TEST_F(DownloadManagerTest, TheConsumedFileIsFreedFirst)
{
    std::unique_ptr<FenroHS2AutoQueryExecutionContext> context = NewContext();
    FenroRowSetBuffer buffer(m_log, m_settings);
    // The bytes come from temporary strings that end with this statement, so the buffer needs its
    // own copy. Attach then makes the buffer the owner.
    buffer.m_resultFileData.Attach(new Talvo::Fenro::FenroResultFileBytes(File(0).data(), File(0).size()));
    // There are no links and no further rows, so the call has nothing to deliver and no reason to
    // ask for a batch. The old file must go even though none replaces it.
    context->m_hasMoreRows = false;
    EXPECT_FALSE(m_manager.GetNextDownloadedFile(*context, buffer));
    EXPECT_FALSE(buffer.m_hasRows);
    EXPECT_TRUE(buffer.m_resultFileData.IsNull());
}

// A file's pages go back to the system when it is freed, whichever thread received it. Growing a
// file writes nothing to pages it never wrote: they take no memory until its bytes arrive.
TEST(ResultFileBytesTest, PagesAreResidentOnceWrittenAndUnmappedWhenFreed)
{
    const size_t page = 4096;
    // 262244 bytes, which is 64 full pages and 100 bytes of a 65th. This is why the vector has 65
    // entries: mincore writes one byte for each page touched by the range.
    const size_t bytes = 64 * page + 100;
    std::vector<unsigned char> resident(65);
    const auto residentPages = [&](const char* in_pages) {
        EXPECT_EQ(0, ::mincore(const_cast<char*>(in_pages), bytes, resident.data()));
        // The lowest bit of each byte tells whether the page is resident. The other bits are
        // reserved and have to be masked out.
        return std::count_if(resident.begin(), resident.end(), [](unsigned char in_flag) { return 0 != (in_flag & 1); });
    };
    std::unique_ptr<Talvo::Fenro::FenroResultFileBytes> file(new Talvo::Fenro::FenroResultFileBytes());
    file->resize(bytes);
    char* const pages = file->data();
    // mincore accepts only addresses at a page boundary, so the counts below depend on this.
    ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(pages) % page);
    EXPECT_EQ(0, residentPages(pages));
    pages[0] = 'a';
    pages[bytes - 1] = 'z';
    // The first and the last byte lie on pages 0 and 64. The 63 pages between them have not been
    // written and must not be resident.
    EXPECT_EQ(2, residentPages(pages));
    // Shrunk and grown again in place: what it kept stays, the rest reads as zero again.
    file->resize(1);
    file->resize(bytes);
    EXPECT_EQ(pages, file->data());
    EXPECT_EQ('a', pages[0]);
    // This byte was 'z' before the shrink. Reading it as zero shows that the dropped part does not
    // come back with its old contents.
    EXPECT_EQ('\0', pages[bytes - 1]);
    file->append("end", 3);
    // The three new bytes start at offset 262244, right behind the old end. data() is read again
    // here because appending may have moved the file.
    EXPECT_EQ(std::string("aend"), std::string(file->data(), 1) + std::string(file->data() + bytes, 3));
    const char* const moved = file->data();
    file.reset();
    // The address is only passed on as a number and not read through. For a range that is no
    // longer mapped mincore fails with ENOMEM, which distinguishes returned pages from pages kept
    // for reuse.
    EXPECT_EQ(-1, ::mincore(const_cast<char*>(moved), bytes, resident.data()));
    EXPECT_EQ(ENOMEM, errno);
    // A length that cannot be mapped has to surface as bad_alloc, not as a null or failed pointer
    // passed on to the caller.
    EXPECT_THROW(Talvo::Fenro::FenroMapPages(static_cast<size_t>(-1)), std::bad_alloc);
}

TEST_F(DownloadManagerTest, CancellingDuringDownloadsLeavesNothingQueued)
{
    const DriveResult run = Drive({ { { 0, 10 }, { 10, 10, "stall=100&stall_ms=20000" }, { 20, 10, "stall=100&stall_ms=20000" } } },
                          0, [this](FenroHS2AutoQueryExecutionContext&) {
                              // The flag is set from another thread because by then the driving
                              // thread is waiting inside the manager for r10, which stalls for 20
                              // seconds. The callback itself returns at once, so that wait can
                              // begin.
                              std::thread([this] {
                                  std::this_thread::sleep_for(std::chrono::milliseconds(300));
                                  m_cancel.store(true);
                              }).detach();
                          });
    EXPECT_EQ("HY008|100|FenroQueryCancelled", run.m_error);
    // Only r0 arrived. The two stalled downloads were under way or queued, and must be gone from
    // both queues after the error.
    EXPECT_EQ(1u, run.m_delivered.size());
    EXPECT_TRUE(run.m_areQueuesEmpty);
}

TEST_F(DownloadManagerTest, ThePoolIsMadeOnlyForAsynchronousDownloads)
{
    // The synchronous run has to come first, because the manager is shared by both runs and keeps
    // a pool once it has made one.
    m_settings.m_isDownloadResultFileAsync = false;
    EXPECT_EQ("no error", Drive({ { { 0, 10 }, { 10, 10 } } }).m_error);
    EXPECT_FALSE(m_manager.HasThreadPool());
    m_settings.m_isDownloadResultFileAsync = true;
    EXPECT_EQ("no error", Drive({ { { 0, 10 }, { 10, 10 } } }).m_error);
    EXPECT_TRUE(m_manager.HasThreadPool());
}

TEST_F(DownloadManagerTest, AStragglerFallbackMakesTheQueryDownloadSynchronously)
{
    // Each reading of the clock moves it 100 seconds: once the first file has completed, the slow
    // second one is a straggler at once. The query allows no restart, so the second straggler
    // switches the rest of the query to synchronous downloads, and its file is fetched again.
    m_settings.m_isEnableStragglerDownloadMitigation = true;
    m_settings.m_isEnableSynchronousDownloadFallback = true;
    m_settings.m_maximumStragglersPerQuery = 0;
    // Zero for this and for the padding removes two allowances that would put off the moment a
    // slow download counts as a straggler.
    m_settings.m_stragglerDownloadQuantile = 0;
    m_settings.m_stragglerDownloadPadding = 0;
    m_clock.m_stepPerReading.store(100);
    // Starts as true, so that the false expected below can only come from the context. The
    // callback overwrites it after each file, and the value left is the one seen after the last
    // file.
    bool isAsyncAfter = true;
    const DriveResult run = Drive({ { { 0, 10 }, { 10, 10, "delay=300&slow=200" } }, { { 10, 10 } } }, 0,
                          [&](FenroHS2AutoQueryExecutionContext& io_context) {
                              isAsyncAfter = io_context.m_isDownloadAsync.load();
                          });
    m_clock.m_stepPerReading.store(0);
    EXPECT_EQ("no error", run.m_error);
    EXPECT_EQ(2u, run.m_delivered.size());
    // The second batch was needed to fetch r10 again after its straggling download had been given
    // up. The query still ends with both files and no error.
    EXPECT_EQ(2u, run.m_fetches);
    EXPECT_FALSE(isAsyncAfter);
    EXPECT_TRUE(IsLogged("The maximum straggler reattempts has been exceeded."));
}
}
