// One result-file download against the loopback file server: statuses, expiry, sizes, LZ4 frames,
// TLS verification, headers, cancellation, stragglers and the debug trace.

#include "Fenro/HiveClient/FenroResultFileDownloadHandler.h"

#include "Support/PlatformAbstraction/ThreadPool.h"

#include "Fenro/HiveClient/DownloadTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace FenroResultFileDownloadHandlerTestScope
{
using Talvo::Fenro::FenroResultFileDownloadHandler;
using Talvo::Fenro::FenroSettings;
namespace hs2 = apache::hive::service::cli::thrift;

// The inherited fixture supplies the server, the settings, the test clock and the cancel flag. A
// test changes m_settings first and then downloads, because each transfer gets its own context
// from NewContext(). Counts kept in the context, such as straggler retries, therefore start afresh
// with each transfer, while the server's request record goes on growing through a test.
class DownloadHandlerTest : public TalvoTest::HiveClient::DownloadTest
{
protected:
    // A copy of what the handler reported, so that a test can examine it after the handler and its
    // context are gone.
    struct Outcome
    {
        bool m_isSuccess = false;
        bool m_isExpired = false;
        bool m_isCancelled = false;
        std::string m_error;
        std::string m_file;
    };

    // Runs one transfer to its end on the calling thread, without a pool. The handler's last
    // constructor argument is false here and true in the tests that post the handler to a pool.
    Outcome Download(const hs2::TSparkArrowResultLink& in_link, bool in_isLz4 = false)
    {
        // The handler takes the context by reference, so the context is declared first and is
        // destroyed after it.
        std::unique_ptr<Talvo::Fenro::FenroHS2AutoQueryExecutionContext> context = NewContext();
        context->m_isLZ4Compressed = in_isLz4;
        FenroResultFileDownloadHandler handler(*context, in_link, false);
        handler.Run();
        Outcome outcome;
        outcome.m_isSuccess = handler.IsFileDownloadedSuccessfully();
        outcome.m_isExpired = handler.IsDownloadLinkExpired();
        outcome.m_isCancelled = handler.IsOperationCancelled();
        outcome.m_error = handler.GetErrorMessage();
        // TakeFile() hands over ownership, hence the unique_ptr. It is called after failed
        // transfers too and its result is dereferenced at once, so this helper counts on getting
        // an object, possibly an empty one, whatever the outcome was.
        const std::unique_ptr<Talvo::Fenro::FenroResultFileBytes> file(handler.TakeFile());
        outcome.m_file.assign(file->data(), file->size());
        return outcome;
    }
};

TEST_F(DownloadHandlerTest, OutcomeOfOneTransfer)
{
    const std::string plain = FileBytes(300000, 'a');
    // Two complete frames back to back, holding 100000 and 200000 bytes. A decoder that stopped at
    // the end of the first frame would deliver a third of the file.
    const std::string frames = Lz4(plain.substr(0, 100000)) + Lz4(plain.substr(100000));
    m_server.Put("plain", plain);
    m_server.Put("lz4", frames);
    m_server.Put("empty", "");
    // The decompressed size, 300000. The LZ4 cases announce it too, so a link's byte count
    // describes the file after decompression and not the body on the wire.
    const talvo_int64 size = static_cast<talvo_int64>(plain.size());
    struct Case
    {
        const char* name;
        const char* file;
        std::string query;
        bool lz4;
        talvo_int64 bytesNum;
        // Applied to m_settings just before the transfer and undone straight after it, so a case
        // lists only how it differs from the fixture's settings.
        std::function<void(FenroSettings&)> settings;
        bool success;
        bool expired;
        std::string error; // start of the error after the file prefix; empty on success
    };
    const auto none = [](FenroSettings&) {};
    // The order of the handler's checks shows in the overlapping cases. A 403 is reported as
    // expired even when its page is longer than the 5 bytes announced. A 404 that is not among the
    // expiry codes counts as an ordinary body, so its 12-byte page fails the size check, or the
    // decompression when LZ4 is expected. For sizes, short=1 must report 299999 bytes against
    // 300000, while a body that runs past the announced size is stopped even with the size check
    // off.
    const Case cases[] = {
        { "plain file", "plain", "", false, size, none, true, false, "" },
        { "two LZ4 frames", "lz4", "", true, size, none, true, false, "" },
        { "bytesNum 0 and an empty body", "empty", "", false, 0, none, true, false, "" },
        { "403 means expired", "plain", "status=403", false, size, none, false, true, "The result file URL had expired." },
        { "404 means expired", "plain", "status=404", false, size, none, false, true, "The result file URL had expired." },
        { "a 403 page longer than the file still means expired", "plain", "status=403", false, 5, none, false, true,
          "The result file URL had expired." },
        { "404 outside the configured expiry codes", "plain", "status=404", false, size,
          [](FenroSettings& s) { s.m_resultFileUrlExpiryHttpCodes = { 400, 401, 402, 403, 410 }; }, false, false,
          "The downloaded result file has 12 bytes which is different than the expected file size of " +
              std::to_string(size) + " bytes." },
        { "404 outside the codes, LZ4", "lz4", "status=404", true, size,
          [](FenroSettings& s) { s.m_resultFileUrlExpiryHttpCodes = { 403 }; }, false, false,
          "An error had occurred while attempting to decompress a result file. Error Detail: " },
        { "one byte more than announced", "plain", "extra=1", false, size, none, false, false,
          "The number of bytes received for the result file had exceeded the expected file size of " +
              std::to_string(size) + " bytes." },
        { "one byte more, size check off: stopped all the same", "plain", "extra=1", false, size,
          [](FenroSettings& s) { s.m_isEnableCloudFetchResultFileSizeCheck = Talvo::Support::talvo_wstring(L"0"); },
          false, false, "The number of bytes received for the result file had exceeded" },
        { "one byte less than announced", "plain", "short=1", false, size, none, false, false,
          "The downloaded result file has " + std::to_string(size - 1) + " bytes which is different" },
        { "connection closed mid-body", "plain", "cut=1000", false, size, none, false, false,
          "Transferred a partial file" },
        { "LZ4 frames decoding to fewer bytes", "lz4", "", true, size + 1, none, false, false,
          "An error had occurred while attempting to decompress a result file. Error Detail: "
          "DSLZ4FDecompressedDataSmallerThanExpectedError" },
        { "LZ4 with trailing bytes", "lz4", "extra=3", true, size, none, false, false,
          "An error had occurred while attempting to decompress a result file. Error Detail: "
          "DSLZ4FCompressedDataMissedError" },
        { "LZ4 body far past any frame overhead", "plain", "extra=100000", true, 1000, none, false, false,
          "The number of bytes received for the result file had exceeded" },
        { "LZ4 with the size check on", "lz4", "", true, 1000,
          [](FenroSettings& s) { s.m_isEnableCloudFetchResultFileSizeCheck = Talvo::Support::talvo_wstring(L"1"); },
          false, false, "The number of bytes received for the result file had exceeded the expected file size of 1000" },
        { "emulated libcurl error", "plain", "", false, size,
          [](FenroSettings& s) { s.m_isEnableCurlErrorEmulationForCloudFetch = true; }, false, false,
          "Failed sending data to the peer" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FenroSettings saved = m_settings;
        c.settings(m_settings);
        const Outcome outcome = Download(Link(m_server.Url(c.file, c.query), 0, 10, c.bytesNum), c.lz4);
        // Restored before the expectations, so the next case starts from the fixture's settings
        // whatever this one reports.
        m_settings = saved;
        EXPECT_EQ(c.success, outcome.m_isSuccess);
        EXPECT_EQ(c.expired, outcome.m_isExpired);
        if (c.success)
        {
            EXPECT_TRUE(outcome.m_error.empty()) << outcome.m_error;
            // Compared inside EXPECT_TRUE so that a mismatch prints a short failure instead of two
            // strings of 300000 bytes. The case that announces 0 bytes must give an empty file.
            EXPECT_TRUE(((0 == c.bytesNum) ? std::string() : plain) == outcome.m_file);
            continue;
        }
        // Only the length of this sample matters: 5 characters for "File ", 36 for the identifier
        // and 2 for ": ", 43 in all. The identifier in a real message may differ as long as it has
        // the same length.
        const size_t prefix = std::string("File 01234567-0123-0123-0123-0123456789ab: ").size();
        ASSERT_EQ(0u, outcome.m_error.rfind("File ", 0)) << outcome.m_error;
        // The search starts at the prefix's end and must succeed right there, which makes the
        // difference 0. Text found later gives a positive number, and a missing text gives npos -
        // 43, which is not 0 either.
        EXPECT_EQ(0u, outcome.m_error.find(c.error, prefix) - prefix) << outcome.m_error;
    }
}

// The manager refuses such a link first; the transfer itself, on a TLS connection, speaks https
// only.
TEST_F(DownloadHandlerTest, APlainLinkOnATlsConnectionNeverReachesThePeer)
{
    m_server.Put("plain", "the file");
    for (const bool isAllowed : { false, true })
    {
        SCOPED_TRACE(isAllowed ? "allowed" : "not allowed");
        m_settings.m_allowHttpFileTransfer = isAllowed;
        // The server's record covers both passes, so each pass looks at the growth: no request
        // while plain links are refused, one when they are allowed. An unsuccessful outcome alone
        // would not show that the peer was left alone.
        const size_t before = m_server.Requests().size();
        const Outcome outcome = Download(Link(m_server.Url("plain", "", "http"), 0, 10, 8));
        EXPECT_EQ(isAllowed, outcome.m_isSuccess) << outcome.m_error;
        EXPECT_EQ(isAllowed ? 1u : 0u, m_server.Requests().size() - before);
    }
    m_settings.m_allowHttpFileTransfer = false;
}

// An LZ4 body arriving in pieces of any size is decompressed as it comes: the pages mapped for
// the download never hold more than the decompressed file.
TEST_F(DownloadHandlerTest, LZ4PiecesAreDecompressedAsTheyArrive)
{
    // 40000 bytes in frames of 25000 and 15000, so the change from one frame to the next also
    // falls at different places within the pieces.
    const std::string plain = FileBytes(40000, 'q');
    const std::string frames = Lz4(plain.substr(0, 25000)) + Lz4(plain.substr(25000));
    m_server.Put("pieces", frames);
    // One byte at a time splits even the 4-byte magic number that opens an LZ4 frame, so the
    // decoder has to keep its state between calls. The empty entry adds no query and leaves the
    // body as the server normally sends it.
    const char* const pieces[] = { "piece=1", "piece=7", "piece=4099", "" };
    for (const char* piece : pieces)
    {
        SCOPED_TRACE(piece);
        Talvo::Fenro::FenroResetPeakMappedBytes();
        // Read after the reset, so that the peak of an earlier pass does not widen the bound
        // checked below.
        const size_t before = Talvo::Fenro::FenroPeakMappedBytes();
        const Outcome outcome =
            Download(Link(m_server.Url("pieces", piece), 0, 10, static_cast<talvo_int64>(plain.size())), true);
        // Stops the test here on a failure, since the file and the peak of a failed transfer would
        // say nothing about decompression.
        ASSERT_TRUE(outcome.m_isSuccess) << outcome.m_error;
        EXPECT_TRUE(plain == outcome.m_file);
        // With a baseline of 0 the peak may reach 40001 bytes. Mapping the compressed body beside
        // the output would go past that, and so would counting whole 4096-byte pages, because
        // 40000 rounds up to 40960. The peak is therefore expected in bytes asked for.
        EXPECT_GE(before + plain.size() + 1, Talvo::Fenro::FenroPeakMappedBytes());
    }
}

TEST_F(DownloadHandlerTest, ExpiryIsCheckedBeforeAnyRequest)
{
    m_server.Put("f", "0123456789");
    // Taken once from the test clock. The cases one millisecond apart hold only while that clock
    // stands still between this reading and the handler's own.
    const talvo_int64 now = static_cast<talvo_int64>(m_clock.m_epochMilliseconds.load());
    struct Case
    {
        const char* name;
        talvo_int64 expiryTime;
        bool check;
        bool expired;
    };
    // A link counts as expired when its expiry lies before now + 10000 ms: now + 10000 is still
    // downloaded, now + 9999 is not. A negative expiry is not compared with the clock at all, and
    // with the check off a past one is ignored.
    const Case cases[] = {
        { "exactly now plus the buffer", now + 10000, true, false },
        { "one millisecond less", now + 9999, true, true },
        { "already past", now - 1, true, true },
        { "negative: logged and downloaded", -5, true, false },
        { "past, check off", now - 1, false, false },
    };
    // The expected length of the server's whole record, not a difference, so any further request
    // added to this test has to be counted here as well.
    size_t requests = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_settings.m_checkResultFileLinkExpiry = c.check;
        hs2::TSparkArrowResultLink link = Link(m_server.Url("f"), 0, 1, 10);
        link.expiryTime = c.expiryTime;
        const Outcome outcome = Download(link);
        EXPECT_EQ(c.expired, outcome.m_isExpired);
        EXPECT_EQ(!c.expired, outcome.m_isSuccess);
        requests += c.expired ? 0 : 1;
        EXPECT_EQ(requests, m_server.Requests().size()) << "an expired link is never asked for";
    }
    EXPECT_TRUE(IsLogged("Invalid result file URL link expiry. It's a negative value."));
}

TEST_F(DownloadHandlerTest, PeersAreVerifiedUnlessASettingRelaxesIt)
{
    m_server.Put("f", "0123456789");
    struct Case
    {
        const char* name;
        const char* listener;
        std::function<void(FenroSettings&)> settings;
        const char* error; // the standardized TLS error after the file prefix; empty on success
    };
    // The two relaxations are separate: one accepts a self-signed certificate, the other a
    // certificate made out to another name. Turning SSL off in the settings changes neither,
    // because the link's https scheme decides that TLS is spoken and the peer verified. A CA file
    // that cannot be loaded fails the transfer even though the server's certificate is good.
    const Case cases[] = {
        { "CA-signed", "https", [](FenroSettings&) {}, "" },
        { "self-signed", "selfsigned", [](FenroSettings&) {}, "DSSslErrorMessage(self-signed certificate)" },
        { "self-signed allowed", "selfsigned",
          [](FenroSettings& s) { s.m_sslSettings.m_allowSelfSignedServerCert = true; }, "" },
        // libcurl checks the name after the handshake: no verification error names the cause.
        { "name mismatch", "wrongname", [](FenroSettings&) {}, "DSSLError(undetermined error.)" },
        { "name mismatch allowed", "wrongname",
          [](FenroSettings& s) { s.m_sslSettings.m_allowHostNameCnMismatch = true; }, "" },
        { "missing CA file", "https", [](FenroSettings& s) { s.m_sslSettings.m_trustedCerts = "/nonexistent/ca.pem"; },
          "DSCaCertsFileLoadError" },
        { "SSL off still verifies an https link", "selfsigned",
          [](FenroSettings& s) { s.m_sslSettings.m_isSslEnabled = false; }, "DSSslErrorMessage(self-signed certificate)" },
        { "SSL off keeps the relaxations", "selfsigned",
          [](FenroSettings& s) {
              s.m_sslSettings.m_isSslEnabled = false;
              s.m_sslSettings.m_allowSelfSignedServerCert = true;
          },
          "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FenroSettings saved = m_settings;
        c.settings(m_settings);
        // Each transfer verifies against a copy: the connection's settings keep their own verdict.
        m_settings.m_sslSettings.m_certVerifyError = 12345;
        const Outcome outcome = Download(Link(m_server.Url("f", "", c.listener), 0, 1, 10));
        // 12345 is a marker. If the transfer wrote its verification result into the shared
        // settings, the marker would be overwritten, by a successful verification as well as by a
        // failed one.
        EXPECT_EQ(12345, static_cast<long long>(m_settings.m_sslSettings.m_certVerifyError));
        m_settings = saved;
        const std::string error = c.error;
        EXPECT_EQ(error.empty(), outcome.m_isSuccess) << outcome.m_error;
        if (!error.empty())
        {
            // Needed for the next line. Without a ": " in the message, npos + 2 wraps round to 1,
            // and substr(1) throws on an empty string. With at least three characters it returns a
            // text that merely fails the comparison.
            ASSERT_LT(2u, outcome.m_error.size());
            // The first ": " ends the file prefix, and what follows must equal the expected text
            // completely, unlike the comparison of beginnings in OutcomeOfOneTransfer.
            EXPECT_EQ(error, outcome.m_error.substr(outcome.m_error.find(": ") + 2)) << outcome.m_error;
        }
    }
}

TEST_F(DownloadHandlerTest, LinkHeadersAreSentAndNeverLogged)
{
    m_server.Put("f", "0123456789");
    // Without the debug trace the outgoing headers would not be logged at all, and the checks for
    // absent secrets would prove nothing.
    m_settings.m_isEnableCurlDebugLogging = true;
    hs2::TSparkArrowResultLink link = Link(m_server.Url("f", "X-Amz-Signature=urlsecret42"), 0, 1, 10);
    // The generated Thrift setter also marks an optional field as present, which a plain
    // assignment to the member does not do.
    link.__set_httpHeaders({ { "x-file-key", "headersecret17" } });
    EXPECT_TRUE(Download(link).m_isSuccess);
    m_settings.m_enableAdditionalHttpHeadersForCloudFetch = false;
    EXPECT_TRUE(Download(link).m_isSuccess);
    const std::vector<TalvoTest::ResultFileRequest> requests = m_server.Requests();
    // Stops the test when a request is missing, because the two elements are indexed below.
    ASSERT_EQ(2u, requests.size());
    // Returns an empty string when the header is absent, so the second request passes by not
    // carrying x-file-key.
    auto header = [](const TalvoTest::ResultFileRequest& in_request) {
        for (const auto& pair : in_request.m_headers)
        {
            if ("x-file-key" == pair.first)
            {
                return pair.second;
            }
        }
        return std::string();
    };
    EXPECT_EQ("headersecret17", header(requests[0]));
    EXPECT_EQ("", header(requests[1]));
    // Shows that the trace ran and covered the headers sent, which gives the two negative checks
    // below their meaning. The header's name may appear in the log, but its value has to be
    // masked.
    EXPECT_TRUE(IsLogged("Info type: CURLINFO_HEADER_OUT"));
    EXPECT_TRUE(IsLogged("x-file-key: **********"));
    EXPECT_FALSE(IsLogged("urlsecret42"));
    EXPECT_FALSE(IsLogged("headersecret17"));
}

TEST_F(DownloadHandlerTest, CancelAndStopEndAStalledTransfer)
{
    m_server.Put("f", FileBytes(100000, 'c'));
    Talvo::Support::ThreadPool pool(2);
    pool.Start();
    {
        std::unique_ptr<Talvo::Fenro::FenroHS2AutoQueryExecutionContext> context = NewContext();
        // The body pauses after 1000 bytes for 20 seconds, far longer than the 5 seconds allowed
        // below, so a prompt end can come only from the cancellation.
        FenroResultFileDownloadHandler handler(*context, Link(m_server.Url("f", "stall=1000&stall_ms=20000"), 0, 1, 100000),
                                               true);
        pool.PostTask(handler);
        // Real time, not the test clock: it lets the pool's thread start the transfer and reach
        // the pause, so that a transfer under way is cancelled and not one still waiting in the
        // pool.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto start = std::chrono::steady_clock::now();
        m_cancel.store(true);
        // Nothing here waits for the posted task explicitly. The getters are called right after
        // the flag is set, and the elapsed time is taken after them, so any waiting they do counts
        // against the 5 seconds.
        EXPECT_TRUE(handler.IsOperationCancelled());
        EXPECT_FALSE(handler.IsFileDownloadedSuccessfully());
        EXPECT_NE(std::string::npos, handler.GetErrorMessage().find("The query had been cancelled."));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    // Cleared so that the second transfer is not ended by the flag. What stops it has to be the
    // handler's destructor.
    m_cancel.store(false);
    // Taken outside the block, so the measured time includes the 300 ms sleep and the whole of the
    // handler's destruction.
    const auto start = std::chrono::steady_clock::now();
    {
        std::unique_ptr<Talvo::Fenro::FenroHS2AutoQueryExecutionContext> context = NewContext();
        FenroResultFileDownloadHandler handler(*context, Link(m_server.Url("f", "stall=1000&stall_ms=20000"), 0, 1, 100000),
                                               true);
        pool.PostTask(handler);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Deleting the handler stops the transfer and waits for it.
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(IsLogged("StopDownload() function was made to stop the download process."));
    pool.Stop();
}

TEST_F(DownloadHandlerTest, StalledPeersEndAtTheStallOrTheFetchDeadline)
{
    // Stall point x time-out kind: the download ends within the time-out (the stall limit once
    // per attempt, or the fetch's deadline: the query time-out's or the download limit's) plus a
    // second, with the reason a caller tells apart.
    m_server.Put("f", FileBytes(100000, 's'));
    enum Kind
    {
        STALL_LIMIT,
        QUERY_TIME_OUT,
        DOWNLOAD_LIMIT
    };
    struct Case
    {
        const char* m_name;
        const char* m_query;
        Kind m_kind;
        // For the stall limit, 2 * 2 + 1 gives 5 seconds: two attempts of at most 2 seconds each
        // under a limit of 1, and one to spare. For the deadlines, 2 + 1 gives 3 seconds.
        talvo_int64 m_boundSeconds;
        const char* m_error;
    };
    // The download limit's texts differ in their seconds. With no answer at all the silence lasts
    // the full 2 seconds of the deadline. When 1000 bytes came first it is a little shorter and is
    // given as 1.
    const Case cases[] = {
        // One restart as a straggler (MaximumStragglersPerQuery 0), then the failure.
        { "no answer, stall limit", "delay=25000", STALL_LIMIT, 2 * 2 + 1,
          "No byte of the result file arrived for 1 seconds, and the maximum straggler reattempts has been exceeded." },
        { "mid-body, stall limit", "stall=1000&stall_ms=25000", STALL_LIMIT, 2 * 2 + 1,
          "No byte of the result file arrived for 1 seconds, and the maximum straggler reattempts has been exceeded." },
        { "no answer, query time-out", "delay=25000", QUERY_TIME_OUT, 2 + 1,
          "The query time-out of 2 seconds passed while the result file was downloading." },
        { "mid-body, query time-out", "stall=1000&stall_ms=25000", QUERY_TIME_OUT, 2 + 1,
          "The query time-out of 2 seconds passed while the result file was downloading." },
        // Cut by the download limit, the transfer names the stall it was in.
        { "no answer, download limit", "delay=25000", DOWNLOAD_LIMIT, 2 + 1,
          "No byte of the result file arrived for 2 seconds." },
        { "mid-body, download limit", "stall=1000&stall_ms=25000", DOWNLOAD_LIMIT, 2 + 1,
          "No byte of the result file arrived for 1 seconds." },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The socket time-out of RPCs, 0 after the connect, bounds no download.
        m_settings.m_socketTimeout = 0;
        // With a deadline of 2 seconds, a stall limit of 30 cannot act first. In the other kind no
        // deadline is started, so the limit of 1 second is what ends each attempt.
        m_settings.m_resultFileStallTimeout = (STALL_LIMIT == c.m_kind) ? 1 : 30;
        m_settings.m_maximumStragglersPerQuery = 0;
        std::unique_ptr<Talvo::Fenro::FenroHS2AutoQueryExecutionContext> context = NewContext();
        if (STALL_LIMIT != c.m_kind)
        {
            // As the manager sets it for the fetch that waits for this file.
            context->m_downloadContext.StartDeadline(2, QUERY_TIME_OUT == c.m_kind);
        }
        FenroResultFileDownloadHandler handler(*context, Link(m_server.Url("f", c.m_query), 0, 1, 100000), false);
        const auto start = std::chrono::steady_clock::now();
        handler.Run();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(c.m_boundSeconds));
        EXPECT_FALSE(handler.IsFileDownloadedSuccessfully());
        // This flag is what separates a passed deadline from a stall limit that was used up. Both
        // leave an unsuccessful handler with an error text.
        EXPECT_EQ(STALL_LIMIT != c.m_kind, handler.IsDeadlinePassed());
        EXPECT_NE(std::string::npos, handler.GetErrorMessage().find(c.m_error)) << handler.GetErrorMessage();
        // A stall restarts the transfer as a straggler does: once, then the limit is passed.
        EXPECT_EQ((STALL_LIMIT == c.m_kind) ? 2u : 0u, context->m_stragglerRetryCount);
    }
}

TEST_F(DownloadHandlerTest, StragglersRestartUntilTheQueryLimit)
{
    m_server.Put("f", FileBytes(200000, 'g'));
    m_settings.m_isEnableStragglerDownloadMitigation = true;
    m_settings.m_maximumStragglersPerQuery = 2;
    struct Case
    {
        const char* name;
        bool fallback;
    };
    for (const Case& c : { Case{ "without fallback", false }, Case{ "with synchronous fallback", true } })
    {
        SCOPED_TRACE(c.name);
        m_settings.m_isEnableSynchronousDownloadFallback = c.fallback;
        // The retry count and the asynchronous switch live in the context. Reusing it would start
        // the second case with a count of 4 and with whatever mode the first case left.
        std::unique_ptr<Talvo::Fenro::FenroHS2AutoQueryExecutionContext> context = NewContext();
        // A batch whose one finished file moved 1000 bytes a second: a 200 kB file may take
        // 5 + 200 x 1.5 seconds, and every reading of the clock moves it 200 seconds on.
        context->m_stragglerManager->SetNumUrlsInBatch(1);
        context->m_stragglerManager->DownloadCompleted("File done: ", m_clock.m_seconds.load() - 1, 1000);
        // Set after the finished file is recorded, because a moving clock would change that file's
        // measured second and with it the time allowed. That time is 305 seconds, so two steps of
        // 200 are already past it.
        m_clock.m_stepPerReading.store(200);
        FenroResultFileDownloadHandler handler(*context, Link(m_server.Url("f", "slow=20"), 0, 1, 200000), false);
        handler.Run();
        m_clock.m_stepPerReading.store(0);
        EXPECT_FALSE(handler.IsFileDownloadedSuccessfully());
        EXPECT_EQ(c.fallback, handler.IsStragglerRetriesExceeded());
        EXPECT_NE(std::string::npos, handler.GetErrorMessage().find("The maximum straggler reattempts has been exceeded."));
        // A maximum of 2 ends with a count of 4, just as a maximum of 0 ends with 2 in the stall
        // test: the limit is passed one restart later than its number suggests, and the straggler
        // that finds it passed is counted too.
        EXPECT_EQ(4u, context->m_stragglerRetryCount) << "three restarts, the fourth straggler stops";
        // The fallback turns asynchronous downloading off for the whole context, not just for this
        // handler. Without it the context stays asynchronous and the file simply fails.
        EXPECT_EQ(!c.fallback, context->m_isDownloadAsync.load());
    }
}

TEST_F(DownloadHandlerTest, StragglerEmulationSleepsOnlyInTheChosenDownloads)
{
    m_server.Put("f", "0123456789");
    // A reference into m_settings, so the check after the first download sees the straggler count
    // that the handler used up there.
    Talvo::Fenro::FenroCloudFetchTestSettings& test = m_settings.m_cloudFetchTestSettings;
    test.m_isEnableStragglerDownloadEmulation = true;
    test.m_numStragglers = 1;
    test.m_numEmulationPerStraggler = 2;
    test.m_stragglerSleepDurationMs = 3000;
    EXPECT_TRUE(Download(Link(m_server.Url("f"), 0, 1, 10)).m_isSuccess);
    // One straggler sleeping twice for 3000 ms makes 6000 ms, as recorded by the test clock.
    EXPECT_EQ(6000u, m_clock.m_sleptMilliseconds.load());
    EXPECT_EQ(0u, test.m_numStragglers);
    EXPECT_TRUE(Download(Link(m_server.Url("f"), 0, 1, 10)).m_isSuccess);
    // Still the two sleeps of the first download, since no straggler was left for the second one.
    EXPECT_EQ(2u, m_clock.m_sleeps.load());
}
}
