#pragma once
// One request to the loopback web server, served on a thread of its own: a receive buffer that
// grows up to a cap over the non-blocking socket, CRLF lines, headers with Content-Length, and a response
// sent in as many pieces as the socket takes. Every wait gives up once the shared context holds a
// token, the server is interrupted, or the timeout has passed; a request that has not arrived
// within a few seconds of the accept ends the connection.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/Thread.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ErrorException;
    class ILogger;
}

namespace ThriftExtension
{
    class WebConnectionContext;

    /// "HTTP/1.1 200 OK ... Content-Length: " (92 bytes); the body length in decimal follows.
    extern const char* const HTTP_RESPONSE_HEADER;
    /// "\r\n\r\n".
    extern const char* const HTTP_END_OF_HEADER;

    class WebConnection : public Support::Thread
    {
    public:
        /// The largest buffer a request may fill, and the largest Content-Length it may announce:
        /// every local process can reach the server, so a request is bounded.
        static constexpr size_t MAX_BUFFER_SIZE = 64 * 1024;
        /// Seconds from the accept within which a request must arrive whole, and seconds a
        /// response may take to be sent: a browser sends its request at once, while an idle local
        /// connection would hold one of the server's few connection threads for the whole wait.
        static constexpr int IO_TIMEOUT_SECONDS = 5;

        /// in_socket is not owned; in_context and in_isInterrupted are the server's and are read
        /// under in_context's lock.
        WebConnection(Support::ILogger& in_log, int in_timeout, int& in_socket, WebConnectionContext& in_context,
                      bool& in_isInterrupted);

        ~WebConnection() override;

        /// The error this connection recorded; null when none. Read after the thread is joined.
        Support::ErrorException* GetErrorException() const { return m_errorException.Get(); }

        /// A whole response: HTTP_RESPONSE_HEADER, the body's length, HTTP_END_OF_HEADER, the body.
        static std::string BuildResponse(const std::string& in_body);

        /// The text with &, <, >, " and ' written as HTML entities.
        static std::string EscapeHtml(const std::string& in_text);

        /// The parameters of a query or form: split at "&" and each piece at "=", empty pieces
        /// dropped; a name alone has an empty value, a value is URL-decoded (lower-case escapes
        /// too; warnings mask the text), and a piece with a second "=" is ignored. A later name
        /// replaces an earlier one.
        static std::map<std::string, std::string> ParseQuery(const std::string& in_query, Support::ILogger& in_log);

    protected:
        /// Called for every header line, the request line first; takes Content-Length.
        virtual void ParseHttpHeader(std::string& io_line);

        /// Reads the request body.
        virtual void ReadContent() = 0;

        /// Receives once: the byte count, -2 when the socket would block, 0 for a closed peer or a
        /// socket error (with io_errorCode), -1 when the buffer is full.
        int ReadToBuffer(int& io_errorCode);

        /// Discards the consumed bytes.
        void ShiftBuffer();

        /// For a ReadToBuffer result below 1: sleeps on -2 (throws "TEWebServerRequestTimeout" once
        /// IO_TIMEOUT_SECONDS have passed since the accept), throws "TEWebServerHttpBufferFull" on
        /// -1 and "TEWebServerSocketError" on 0.
        void HandleReadError(int in_result, int in_errorCode);

        /// The next line without its CRLF, or the unterminated text seen last when a wait ends.
        /// Throws "TEWebServerBadRequest" for a line that holds a NUL byte.
        std::string ReadLine();

        /// Reads the lines up to the empty one into ParseHttpHeader.
        void ReadHeaders();

        /// Whether the context holds a token or the server was interrupted.
        bool IsTokenReadyOrInterrupted();

        /// Sends the whole response unless a wait ends first; never throws.
        void SendHttpResponse(const std::string& in_response);

        /// Sends the page of a handled request; one that left no token marks the context's
        /// failure as answered.
        void AnswerRequest(const std::string& in_response);

        /// Whether the server was interrupted.
        bool IsInterrupted();

        /// The contract of DoExecute: runs the reading steps, recording what they throw; false
        /// when they failed and no response may be sent.
        bool RunReadingSteps(const std::function<void()>& in_steps);

        /// Records in_error, replacing an earlier one.
        void RecordError(const Support::ErrorException& in_error);

        /// The success page: in_start, the close delay, then the end of its script. The delay is
        /// read from the configuration here, not when the connection is made under the server
        /// lock; build the page outside that lock.
        std::string BuildSuccessResponse(const char* in_start) const;

        /// The failure page: in_start, in_text escaped for HTML (or, when empty, the general
        /// sentence), then the page's end.
        static std::string BuildFailureResponse(const char* in_start, const std::string& in_text);

        /// Whether a timeout is set and the whole seconds since in_start reach it.
        bool IsTimedOut(std::chrono::steady_clock::time_point in_start) const;

        Support::AutoPtr<Support::ErrorException> m_errorException;
        /// The received bytes, as they came; its size is the room there is, up to MAX_BUFFER_SIZE.
        std::string m_buffer;
        /// The success page's close delay, "5000" unless the driver-wide configuration gives one;
        /// read when the first success page is built (see BuildSuccessResponse).
        mutable std::string m_autoCloseWaitTimeMs;
        /// The bytes held, from the start of m_buffer.
        size_t m_dataLength;
        /// The start of the bytes not yet consumed.
        size_t m_readOffset;
        talvo_int32 m_contentLength;
        Support::ILogger& m_log;
        int m_socket;
        WebConnectionContext& m_context;
        int m_timeout;
        bool& m_isInterrupted;
        /// When the connection was accepted (made); the request's time-out counts from here.
        std::chrono::steady_clock::time_point m_acceptedAt;

    private:
        /// Reads "AuthSuccessBrowserAutoCloseWaitTimeMs" into m_autoCloseWaitTimeMs, once.
        void ReadAutoCloseWaitTime() const;

        mutable bool m_isAutoCloseWaitTimeRead = false;
    };

    /// An error of the loopback server: HY000, component 200.
    Support::ErrorException WebAuthError(const wchar_t* in_key,
                                         const std::vector<Support::talvo_wstring>& in_parameters = {});

    /// True when the value holds a control character (below 0x20, or 0x7F): such a value never
    /// goes into a form or a header.
    bool HasControlCharacter(const std::string& in_value);
}
}
