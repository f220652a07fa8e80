// Request reading and response sending of one loopback connection, over a socket pair that
// stands for the accepted socket.

#include "ThriftExtension/WebBasedAuth/WebConnection.h"

#include "ThriftExtension/WebBasedAuth/WebAuthTestHelpers.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Talvo::ThriftExtension;
using namespace WebAuthTest;

namespace
{
    /// Records every header line and what the base took from it, then sends its response.
    class ProbeConnection : public WebConnection
    {
    public:
        ProbeConnection(Talvo::Support::ILogger& in_log, int in_timeout, int& in_socket,
                        WebConnectionContext& in_context, bool& in_isInterrupted, std::string in_response = "") :
            WebConnection(in_log, in_timeout, in_socket, in_context, in_isInterrupted),
            m_response(std::move(in_response))
        {
        }

        // The connection thread calls the overrides below and fills m_lines, so it has to end
        // while this part of the object still exists. A join in the base destructor would come too
        // late, after m_lines and m_response are gone.
        ~ProbeConnection() override { Join(); }

        std::vector<std::string> m_lines;
        size_t m_largestBuffer = 0;

        // Reads the buffer without a lock, as ContentLength does with its field, so call both only
        // after Join.
        size_t BufferSize() const { return m_buffer.size(); }
        talvo_int32 ContentLength() const { return m_contentLength; }

    protected:
        // The line is stored before the base parses it, so a line that makes the base raise an
        // error is still listed: the row "above the cap" expects its Content-Length line beside
        // the error.
        void ParseHttpHeader(std::string& io_line) override
        {
            m_lines.push_back(io_line);
            WebConnection::ParseHttpHeader(io_line);
        }

        // No body is read here: DoExecute runs ReadHeaders alone, so a row can announce 65536
        // bytes, send none of them and still end without an error.
        void ReadContent() override {}

        // The response goes out only when RunReadingSteps reports success. After a reading error
        // the thread just ends, and the tests look at the stored exception.
        void DoExecute() override
        {
            if (RunReadingSteps([this]() { ReadHeaders(); }))
            {
                SendHttpResponse(m_response);
            }
        }

    private:
        std::string m_response;
    };

    // Puts "|" between the lines, so { "a", "b" } gives "a|b". The separator depends on the text
    // so far being empty, so empty lines at the start leave no trace.
    std::string Joined(const std::vector<std::string>& in_lines)
    {
        std::string text;
        for (const std::string& line : in_lines)
        {
            text += (text.empty() ? "" : "|") + line;
        }
        return text;
    }

    // One request and the state expected after Join. m_lines is the text Joined makes, without the
    // blank line that ends the headers, and m_error is the text of KeyOf, "none" when no exception
    // is stored.
    struct ReadCase
    {
        const char* m_name;
        std::string m_bytes;
        size_t m_pieceSize;
        bool m_isClosedAfterSend;
        std::string m_lines;
        talvo_int32 m_contentLength;
        std::string m_error;
        size_t m_bufferSize;
    };

    // With "GET /" and the line ends this is 3009 bytes: too long for the 2048-byte buffer, short
    // enough for 4096, so one doubling is expected. Both paths must be defined above READ_CASES,
    // which copies them during static initialization.
    const std::string LONG_PATH(3000, 'a');
    // 102400 bytes, more than the 65536 to which the buffer may grow, so the line can never be
    // completed.
    const std::string HUGE_PATH(100 * 1024, 'b');

    // Each header line has 18 bytes, as the numbers from 1000 to 1399 all have four digits. With
    // the request line and the blank line that makes 16 + 400 * 18 + 2 = 7218 bytes, far over
    // 2048, so the buffer keeps its size only if parsed lines make room for new ones.
    std::string ManyShortLines()
    {
        std::string lines = "GET / HTTP/1.1\r\n";
        for (int i = 0; i < 400; ++i)
        {
            lines += "X-Header-" + std::to_string(1000 + i) + ": v\r\n";
        }
        return lines + "\r\n";
    }

    // The two rows with a NUL pass the length to the string constructor, because a plain literal
    // would end at the NUL. The lengths, 30 and 28, count the NUL and the line ends and must
    // change along with the text.
    const ReadCase READ_CASES[] = {
        { "whole", "GET / HTTP/1.1\r\nHost: a\r\n\r\n", 0, false, "GET / HTTP/1.1|Host: a", 0, "none", 2048 },
        { "single-byte segments", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 12\r\n\r\n", 1, false,
          "GET / HTTP/1.1|Host: a|Content-Length: 12", 12, "none", 2048 },
        { "bare LF stays in the line", "GET / HTTP/1.1\nHost: a\r\n\r\n", 0, false, "GET / HTTP/1.1\nHost: a", 0,
          "none", 2048 },
        { "NUL makes a bad request", std::string("GET /a\0b HTTP/1.1\r\nHost: a\r\n\r\n", 30), 0, false, "", 0,
          "TEWebServerBadRequest", 2048 },
        { "NUL in a later line", std::string("GET / HTTP/1.1\r\nHost: a\0\r\n\r\n", 28), 1, false,
          "GET / HTTP/1.1", 0, "TEWebServerBadRequest", 2048 },
        { "content-length lower case", "POST / HTTP/1.1\r\ncontent-length: 12\r\n\r\n", 0, false,
          "POST / HTTP/1.1|content-length: 12", 0, "none", 2048 },
        { "X-Content-Length", "POST / HTTP/1.1\r\nX-Content-Length: 7\r\n\r\n", 0, false,
          "POST / HTTP/1.1|X-Content-Length: 7", 7, "none", 2048 },
        { "12a rejected", "POST / HTTP/1.1\r\nContent-Length: 12a\r\n\r\n", 0, false,
          "POST / HTTP/1.1|Content-Length: 12a", 0, "none", 2048 },
        { "negative counts as missing", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n", 0, false,
          "POST / HTTP/1.1|Content-Length: -5", 0, "none", 2048 },
        { "at the cap", "POST / HTTP/1.1\r\nContent-Length: 65536\r\n\r\n", 0, false,
          "POST / HTTP/1.1|Content-Length: 65536", 65536, "none", 2048 },
        { "above the cap", "POST / HTTP/1.1\r\nContent-Length: 65537\r\n\r\n", 0, false,
          "POST / HTTP/1.1|Content-Length: 65537", 0, "TEWebServerHttpBufferFull", 2048 },
        { "early close", "GET / HTTP/1.1\r\nHost", 0, true, "GET / HTTP/1.1", 0, "TEWebServerSocketError|0", 2048 },
        { "3000-byte line grows the buffer", "GET /" + LONG_PATH + "\r\n\r\n", 0, false, "GET /" + LONG_PATH, 0,
          "none", 4096 },
        { "short lines keep it", ManyShortLines(), 20, false, "", 0, "none", 2048 },
        { "100 KiB line fills it", "GET /" + HUGE_PATH + "\r\n\r\n", 0, false, "", 0, "TEWebServerHttpBufferFull",
          65536 },
    };
}

TEST(WebConnectionTest, RequestReading)
{
    for (const ReadCase& row : READ_CASES)
    {
        SCOPED_TRACE(row.m_name);
        TalvoTest::RecordingLogger log(Talvo::Support::LOG_WARNING);
        // The log, the socket pair and the context are declared before the connection, which uses
        // them by reference. They are destroyed after it, once its destructor has joined the
        // thread.
        SocketPair pair;
        LockedContext<WebConnectionContext> context;
        ProbeConnection connection(log, 5, pair.Server(), context.m_context, context.m_isInterrupted);
        const auto start = std::chrono::steady_clock::now();
        connection.Start();
        // Sending has its own thread, as a long request can fill the socket buffers and block the
        // sender until the connection reads on.
        std::thread client([&]() {
            SendBytes(pair.Client(), row.m_bytes, row.m_pieceSize, 1);
            // Only the sending direction is shut down: the connection reads an end of stream in
            // the middle of a header line, while the client's descriptor stays open.
            if (row.m_isClosedAfterSend)
            {
                ::shutdown(pair.Client(), SHUT_WR);
            }
        });
        client.join();
        connection.Join();
        // Stays below the 5-second limit given to the connection, so a row that ended only through
        // that limit would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
        // The 401 lines are the request line and the 400 headers. They are counted instead of
        // compared, and the row's own m_lines is left empty.
        if (std::string("short lines keep it") == row.m_name)
        {
            EXPECT_EQ(401u, connection.m_lines.size());
        }
        else
        {
            EXPECT_EQ(row.m_lines, Joined(connection.m_lines));
        }
        EXPECT_EQ(row.m_contentLength, connection.ContentLength());
        EXPECT_EQ(row.m_error, KeyOf(connection.GetErrorException()));
        EXPECT_EQ(row.m_bufferSize, connection.BufferSize());
    }
}

TEST(WebConnectionTest, RejectedLengthsWarn)
{
    for (const char* value : { "12a", "-5" })
    {
        SCOPED_TRACE(value);
        TalvoTest::RecordingLogger log(Talvo::Support::LOG_WARNING);
        SocketPair pair;
        LockedContext<WebConnectionContext> context;
        ProbeConnection connection(log, 5, pair.Server(), context.m_context, context.m_isInterrupted);
        connection.Start();
        SendBytes(pair.Client(), std::string("POST / HTTP/1.1\r\nContent-Length: ") + value + "\r\n\r\n");
        connection.Join();
        // The content length is 0 both for a rejected value and for a missing header, so only the
        // warning shows that the value was seen and refused.
        EXPECT_NE(std::string::npos, log.GetText().find(std::string("Failed to convert Content-length: ") + value))
            << log.GetText();
    }
}

TEST(WebConnectionTest, StoredTokenEndsHeaderReading)
{
    TalvoTest::RecordingLogger log;
    SocketPair pair;
    LockedContext<WebConnectionContext> context;
    // Set before Start, while no other thread uses the context, so no lock is taken. The
    // connection then finds a token present and stops without parsing a line or storing an error.
    context.m_context.m_token = "already";
    ProbeConnection connection(log, 0, pair.Server(), context.m_context, context.m_isInterrupted);
    connection.Start();
    SendBytes(pair.Client(), "GET / HTTP/1.1\r\n\r\n");
    connection.Join();
    EXPECT_TRUE(connection.m_lines.empty());
    EXPECT_EQ("none", KeyOf(connection.GetErrorException()));
}

namespace
{
    // m_isInterrupted makes the test set the flag during the sending. m_isComplete expects the
    // whole response and no warning; otherwise the warning must be in the log.
    struct SendCase
    {
        const char* m_name;
        int m_timeout;
        bool m_isReaderSlow;
        bool m_isInterrupted;
        bool m_isComplete;
    };

    const SendCase SEND_CASES[] = {
        { "partial sends to a slow reader", 5, true, false, true },
        { "interruption while sending", 0, false, true, false },
        { "timeout while sending", 1, false, false, false },
    };
}

TEST(WebConnectionTest, ResponseSending)
{
    for (const SendCase& row : SEND_CASES)
    {
        SCOPED_TRACE(row.m_name);
        TalvoTest::RecordingLogger log(Talvo::Support::LOG_WARNING);
        SocketPair pair;
        // A small send buffer makes the socket refuse more data early, so the response needs many
        // sends and has to wait for the reader.
        int small = 4096;
        ::setsockopt(pair.Server(), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
        // The 4 MiB are for the rows in which nobody reads: far more than the socket buffers take,
        // so the sending cannot finish by itself.
        std::string response(row.m_isReaderSlow ? 256 * 1024 : 4 * 1024 * 1024, 'x');
        // A changing letter at every 997th byte (0 is 'a', 997 is 'b', 25922 is 'a' again) lets
        // the comparison notice lost or repeated pieces, which a text of equal characters would
        // hide apart from its length.
        for (size_t i = 0; i < response.size(); i += 997)
        {
            response[i] = static_cast<char>('a' + (i / 997) % 26);
        }
        LockedContext<WebConnectionContext> context;
        ProbeConnection connection(log, row.m_timeout, pair.Server(), context.m_context, context.m_isInterrupted,
                                   response);
        const auto start = std::chrono::steady_clock::now();
        connection.Start();
        SendBytes(pair.Client(), "GET / HTTP/1.1\r\n\r\n");
        std::string received;
        // 262144 bytes in reads of at most 1000 take at least 263 rounds, each with a pause, so
        // the sender keeps meeting a full buffer.
        if (row.m_isReaderSlow)
        {
            char buffer[1000];
            while (received.size() < response.size())
            {
                const ssize_t count = ::recv(pair.Client(), buffer, sizeof(buffer), 0);
                if (count <= 0)
                {
                    break;
                }
                received.append(buffer, static_cast<size_t>(count));
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        if (row.m_isInterrupted)
        {
            // The pause lets the connection read the request and fill the buffers, so the flag
            // meets it in the middle of sending. The lock is released at the end of the block,
            // before Join, so the connection thread can take it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Talvo::Support::CriticalSectionLock lock(context.m_lock);
            context.m_isInterrupted = true;
        }
        connection.Join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        // An unfinished response is only logged and does not become the connection's error, so all
        // three rows expect "none".
        EXPECT_EQ("none", KeyOf(connection.GetErrorException()));
        const bool isWarned = std::string::npos != log.GetText().find("Failed to send Http response before timeout");
        EXPECT_EQ(!row.m_isComplete, isWarned) << log.GetText();
        if (row.m_isComplete)
        {
            // Compared inside EXPECT_TRUE so that a failure prints the two sizes instead of two
            // texts of 256 KiB.
            EXPECT_TRUE(received == response) << received.size() << " of " << response.size() << " bytes";
        }
    }
}

TEST(WebConnectionTest, PageHelpers)
{
    // The text starts with "&" and has other special characters after it: escaping "&" last would
    // turn the "&lt;" already written into "&amp;lt;".
    EXPECT_EQ("&amp;&lt;b&gt;&quot;x&#39; y", WebConnection::EscapeHtml("&<b>\"x' y"));
    EXPECT_EQ("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 3"
              "\r\n\r\nabc",
              WebConnection::BuildResponse("abc"));
    // The constant ends right after "Content-Length: ", where the number is appended: 17 + 19 + 40
    // + 16 = 92 bytes, line ends included.
    EXPECT_EQ(92u, std::string(HTTP_RESPONSE_HEADER).size());
    for (const char* value : { "a\x01", "\x7f", "a\rb", "\n", "\t" })
    {
        EXPECT_TRUE(HasControlCharacter(value)) << value;
    }
    // "~" is 0x7e, the last printable character before 0x7f. The two UTF-8 bytes are negative
    // where char is signed, so a plain comparison with 0x20 would take them for control
    // characters.
    EXPECT_FALSE(HasControlCharacter("plain ~ text\xc3\xa9"));
}

namespace
{
    enum class Stall
    {
        SILENT,      // connects and sends nothing
        TRICKLING,   // a byte of the request line now and then, never its end
        NOT_READING  // sends its request and takes none of the answer
    };

    struct StallCase
    {
        const char* m_name;
        Stall m_stall;
        std::string m_error;
    };

    // The 5 in the keys cannot be the limit of the flow, which is 0 in this test. A peer that does
    // not read leaves no stored error, as a failed send is only logged.
    const StallCase STALL_CASES[] = {
        { "silent", Stall::SILENT, "TEWebServerRequestTimeout|5" },
        { "trickling", Stall::TRICKLING, "TEWebServerRequestTimeout|5" },
        { "not reading the answer", Stall::NOT_READING, "none" },
    };
}

TEST(WebConnectionTest, StalledPeersEndWithoutAWaitLimit)
{
    // Side by side: each row takes the I/O time-out.
    struct Run
    {
        TalvoTest::RecordingLogger m_log{ Talvo::Support::LOG_WARNING };
        SocketPair m_pair;
        LockedContext<WebConnectionContext> m_context;
        std::unique_ptr<ProbeConnection> m_connection;
        std::thread m_peer;
        std::atomic<bool> m_isDone{ false };
    };
    // The runs are held by pointer because connections and peer threads keep references into them,
    // which a growing vector of plain objects would break.
    std::vector<std::unique_ptr<Run>> runs;
    const auto start = std::chrono::steady_clock::now();
    for (const StallCase& row : STALL_CASES)
    {
        runs.emplace_back(new Run());
        Run& run = *runs.back();
        int small = 4096;
        ::setsockopt(run.m_pair.Server(), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
        const std::string response = (Stall::NOT_READING == row.m_stall) ? std::string(4 * 1024 * 1024, 'x') : "";
        // No wait limit of the flow: 0.
        run.m_connection.reset(new ProbeConnection(run.m_log, 0, run.m_pair.Server(), run.m_context.m_context,
                                                   run.m_context.m_isInterrupted, response));
        run.m_connection->Start();
        // Copied into the thread, as this local ends with the loop pass. The run is captured by
        // reference, since it lives on the heap until the test ends.
        const Stall stall = row.m_stall;
        run.m_peer = std::thread([&run, stall]() {
            if (Stall::NOT_READING == stall)
            {
                SendBytes(run.m_pair.Client(), "GET / HTTP/1.1\r\n\r\n");
            }
            // The time-out has to cover the whole request: one that restarted with each byte would
            // never run out at a byte every 300 ms.
            while ((Stall::TRICKLING == stall) && !run.m_isDone.load())
            {
                SendBytes(run.m_pair.Client(), "G");
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
        });
    }
    for (size_t i = 0; i < runs.size(); ++i)
    {
        SCOPED_TRACE(STALL_CASES[i].m_name);
        Run& run = *runs[i];
        run.m_connection->Join();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // Set after the connection has ended, so the bytes keep coming until then, and before the
        // join, which would otherwise wait for ever on the trickling peer.
        run.m_isDone.store(true);
        run.m_peer.join();
        EXPECT_GE(elapsed, std::chrono::seconds(WebConnection::IO_TIMEOUT_SECONDS));
        EXPECT_LT(elapsed, std::chrono::seconds(WebConnection::IO_TIMEOUT_SECONDS + 2));
        EXPECT_EQ(STALL_CASES[i].m_error, KeyOf(run.m_connection->GetErrorException()));
    }
}
