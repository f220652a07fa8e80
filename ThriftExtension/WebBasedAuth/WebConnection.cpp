#include "ThriftExtension/WebBasedAuth/WebConnection.h"

#include "DriverSupport/Core/DSODBCSemantics.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/WebBasedAuth/WebServer.h"
#include "Tools/TalvoSocket.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string_view>
#include <thread>

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
const char* const HTTP_RESPONSE_HEADER =
    "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: ";
const char* const HTTP_END_OF_HEADER = "\r\n\r\n";

namespace
{
    const char* const WEB_CONNECTION_LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const WEB_CONNECTION_LOG_CLASS = "WebConnection";
    const char* const AUTO_CLOSE_WAIT_TIME_KEY = "AuthSuccessBrowserAutoCloseWaitTimeMs";
    const char* const DEFAULT_AUTO_CLOSE_WAIT_TIME_MS = "5000";
    const char* const CONTENT_LENGTH_HEADER = "Content-Length:";
    const size_t INITIAL_BUFFER_SIZE = 2048;
    const int WOULD_BLOCK_SLEEP_MS = 10;

    const char* const HTTP_RESPONSE_SUCCESS_CONTENT_PART2 = ");  }</script></html>";
    const char* const HTTP_FAILURE_RESPONSE_GENERAL_MESSAGE = " Please check server logs for details.";
    const char* const HTTP_FAILURE_RESPONSE_CONTENT_PART_2 = " You may close this window.</body></html>";

    std::string WebConnectionEnUSMessage(const ErrorException& in_error)
    {
        return DriverSupport::DSLoggerFactory::GetErrorMessageEnUS(in_error).GetAsAnsiString(ENC_UTF8);
    }
}

ErrorException WebAuthError(const wchar_t* in_key, const std::vector<talvo_wstring>& in_parameters)
{
    return ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(in_key), in_parameters);
}

bool HasControlCharacter(const std::string& in_value)
{
    for (const char c : in_value)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 0x20) || (0x7F == byte))
        {
            return true;
        }
    }
    return false;
}

WebConnection::WebConnection(ILogger& in_log, int in_timeout, int& in_socket, WebConnectionContext& in_context,
                             bool& in_isInterrupted) :
    Thread(nullptr),
    m_buffer(INITIAL_BUFFER_SIZE, '\0'),
    m_autoCloseWaitTimeMs(DEFAULT_AUTO_CLOSE_WAIT_TIME_MS),
    m_dataLength(0),
    m_readOffset(0),
    m_contentLength(0),
    m_log(in_log),
    m_socket(in_socket),
    m_context(in_context),
    m_timeout(in_timeout),
    m_isInterrupted(in_isInterrupted),
    m_acceptedAt(std::chrono::steady_clock::now())
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, "WebConnection");
}

WebConnection::~WebConnection()
{
    Join();
}

void WebConnection::ReadAutoCloseWaitTime() const
{
    if (m_isAutoCloseWaitTimeRead)
    {
        return;
    }
    m_isAutoCloseWaitTimeRead = true;
    const char* const function = "WebConnection";
    const talvo_wstring value = DriverSupport::DSProductHelper::GetDriverConfiguration(
        talvo_wstring(AUTO_CLOSE_WAIT_TIME_KEY), DriverSupport::DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver());
    if (value.IsNull())
    {
        TALVO_LOG_DEBUG(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function,
                        "Unable to read the %s configuration. Using the default %s MS for the configuration.",
                        AUTO_CLOSE_WAIT_TIME_KEY, DEFAULT_AUTO_CLOSE_WAIT_TIME_MS);
        return;
    }
    const std::string text = value.GetAsAnsiString(ENC_UTF8);
    try
    {
        NumberConverter::ConvertWStringToUIntNative(value, true);
        m_autoCloseWaitTimeMs = text;
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_DEBUG(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function,
                        "An error occurred while converting the value %s as an unsigned integer for the %s "
                        "configuration. Using the default %s MS for the configuration instead. Error detail: %s",
                        text.c_str(), AUTO_CLOSE_WAIT_TIME_KEY, DEFAULT_AUTO_CLOSE_WAIT_TIME_MS,
                        WebConnectionEnUSMessage(e).c_str());
    }
    catch (...)
    {
        TALVO_LOG_DEBUG(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function,
                        "An unknown error occurred while converting the value %s as an unsigned integer for the %s "
                        "configuration. Using the default %s MS for the configuration instead.",
                        text.c_str(), AUTO_CLOSE_WAIT_TIME_KEY, DEFAULT_AUTO_CLOSE_WAIT_TIME_MS);
    }
}

std::string WebConnection::BuildResponse(const std::string& in_body)
{
    return HTTP_RESPONSE_HEADER + std::to_string(in_body.size()) + HTTP_END_OF_HEADER + in_body;
}

std::string WebConnection::BuildSuccessResponse(const char* in_start) const
{
    ReadAutoCloseWaitTime();
    return BuildResponse(in_start + m_autoCloseWaitTimeMs + HTTP_RESPONSE_SUCCESS_CONTENT_PART2);
}

std::string WebConnection::BuildFailureResponse(const char* in_start, const std::string& in_text)
{
    return BuildResponse(in_start + (in_text.empty() ? std::string(HTTP_FAILURE_RESPONSE_GENERAL_MESSAGE) : EscapeHtml(in_text)) +
                         HTTP_FAILURE_RESPONSE_CONTENT_PART_2);
}

std::string WebConnection::EscapeHtml(const std::string& in_text)
{
    std::string escaped;
    escaped.reserve(in_text.size());
    for (const char c : in_text)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

bool WebConnection::IsTimedOut(std::chrono::steady_clock::time_point in_start) const
{
    return (0 != m_timeout) &&
        (m_timeout <= std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - in_start).count());
}

int WebConnection::ReadToBuffer(int& io_errorCode)
{
    const char* const function = "ReadToBuffer";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function);
    const size_t size = m_buffer.size();
    if ((size - m_dataLength < size / 4) && (2 * size <= MAX_BUFFER_SIZE))
    {
        try
        {
            m_buffer.resize(2 * size);
        }
        catch (const std::bad_alloc&)
        {
            TALVO_LOG_WARNING(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function,
                              "Failed to realloc Http buffer with size: %d, will reuse the current buffer for size: %d",
                              static_cast<int>(2 * size), static_cast<int>(size));
        }
    }
    const size_t freeSpace = m_buffer.size() - m_dataLength;
    if (freeSpace < 1)
    {
        TALVO_LOG_WARNING(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function,
                          "No available buffer to refill. The buffer size is: %d, the buffer length is : %d",
                          static_cast<int>(m_buffer.size()), static_cast<int>(m_dataLength));
        return -1;
    }
    const int result =
        sock_recv(m_socket, reinterpret_cast<unsigned char*>(&m_buffer[m_dataLength]), static_cast<int>(freeSpace));
    if (result < 1)
    {
        // A closed peer leaves errno as it was: its code is 0.
        io_errorCode = (0 == result) ? 0 : errno;
        return (-2 == result) ? -2 : 0;
    }
    m_dataLength += static_cast<size_t>(result);
    return result;
}

void WebConnection::ShiftBuffer()
{
    const size_t size = m_buffer.size();
    m_buffer.erase(0, m_readOffset);
    m_buffer.resize(size);
    m_dataLength -= m_readOffset;
    m_readOffset = 0;
}

void WebConnection::HandleReadError(int in_result, int in_errorCode)
{
    const char* const function = "HandleReadError";
    switch (in_result)
    {
    case -2:
        if (IO_TIMEOUT_SECONDS <= std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                                    m_acceptedAt).count())
        {
            TALVO_LOG_WARNING(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function,
                              "No whole request within %d seconds; closing the connection.", IO_TIMEOUT_SECONDS);
            TALVO_THROW(WebAuthError(L"TEWebServerRequestTimeout",
                                     { talvo_wstring(std::to_string(IO_TIMEOUT_SECONDS).c_str()) }));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(WOULD_BLOCK_SLEEP_MS));
        return;
    case -1:
        TALVO_LOG_ERROR(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function,
                        "No available buffer to refill.");
        TALVO_THROW(WebAuthError(L"TEWebServerHttpBufferFull"));
    case 0:
        TALVO_LOG_ERROR(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function, "Socket error: %d.",
                        in_errorCode);
        TALVO_THROW(WebAuthError(L"TEWebServerSocketError", { talvo_wstring(std::to_string(in_errorCode).c_str()) }));
    default:
        return;
    }
}

std::string WebConnection::ReadLine()
{
    const char* const function = "ReadLine";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function);
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // The unread bytes at the last look: only those after them (and a CR before) can end a line.
    size_t seen = 0;
    bool isEnded = false;
    std::string line;
    while (!IsTimedOut(start) && !IsTokenReadyOrInterrupted())
    {
        const std::string_view unread(m_buffer.data() + m_readOffset, m_dataLength - m_readOffset);
        const std::string_view::size_type end = unread.find("\r\n", (0 == seen) ? 0 : seen - 1);
        if (std::string_view::npos != end)
        {
            line.assign(unread.data(), end);
            m_readOffset += end + 2;
            ShiftBuffer();
            isEnded = true;
            break;
        }
        seen = unread.size();
        int errorCode = 0;
        const int result = ReadToBuffer(errorCode);
        if (result < 1)
        {
            HandleReadError(result, errorCode);
        }
    }
    if (!isEnded)
    {
        line.assign(m_buffer, m_readOffset, seen);
    }
    // No header or request line holds one: it would hide what follows from a text comparison.
    if (std::string::npos != line.find('\0'))
    {
        TALVO_LOG_ERROR(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function,
                        "The request holds a NUL byte.");
        TALVO_THROW(WebAuthError(L"TEWebServerBadRequest"));
    }
    return line;
}

void WebConnection::ReadHeaders()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, "ReadHeaders");
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    while (!IsTimedOut(start) && !IsTokenReadyOrInterrupted())
    {
        std::string line = ReadLine();
        if (line.empty())
        {
            return;
        }
        ParseHttpHeader(line);
    }
}

void WebConnection::ParseHttpHeader(std::string& io_line)
{
    const char* const function = "ParseHttpHeader";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function);
    const std::string::size_type position = io_line.find(CONTENT_LENGTH_HEADER);
    if (std::string::npos == position)
    {
        return;
    }
    std::string value = io_line.substr(position + std::char_traits<char>::length(CONTENT_LENGTH_HEADER));
    LTrim(RTrim(value));
    talvo_int32 length = 0;
    try
    {
        length = NumberConverter::ConvertStringToInt32(value, true);
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_WARNING(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function,
                          "Failed to convert Content-length: %s. Error detail: %s", value.c_str(),
                          WebConnectionEnUSMessage(e).c_str());
        return;
    }
    catch (...)
    {
        TALVO_LOG_WARNING(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function,
                          "Failed to convert Content-length: %s.", value.c_str());
        return;
    }
    if (length < 0)
    {
        TALVO_LOG_WARNING(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function,
                          "Failed to convert Content-length: %s.", value.c_str());
        return;
    }
    if (MAX_BUFFER_SIZE < static_cast<size_t>(length))
    {
        TALVO_LOG_ERROR(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function,
                        "No available buffer to refill. The Content-length %d exceeds %d bytes.", length,
                        static_cast<int>(MAX_BUFFER_SIZE));
        TALVO_THROW(WebAuthError(L"TEWebServerHttpBufferFull"));
    }
    m_contentLength = length;
}

bool WebConnection::IsTokenReadyOrInterrupted()
{
    CriticalSectionLock lock(*m_context.m_lock);
    return !m_context.m_token.empty() || m_isInterrupted;
}

bool WebConnection::IsInterrupted()
{
    CriticalSectionLock lock(*m_context.m_lock);
    return m_isInterrupted;
}

void WebConnection::SendHttpResponse(const std::string& in_response)
{
    const char* const function = "SendHttpResponse";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function);
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    const size_t total = in_response.size();
    size_t unsent = total;
    if (0 == total)
    {
        return;
    }
    // A peer that takes nothing ends the send after the I/O time-out, also when the wait has none.
    const auto isSendTimedOut = [&start]() {
        return IO_TIMEOUT_SECONDS <=
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    };
    while (!IsInterrupted() && !IsTimedOut(start) && !isSendTimedOut())
    {
        const int sent = sock_send(m_socket, reinterpret_cast<const unsigned char*>(in_response.data()) + (total - unsent),
                                   static_cast<int>(unsent));
        if (0 < sent)
        {
            unsent -= static_cast<size_t>(sent);
        }
        else if (-2 == sent)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(WOULD_BLOCK_SLEEP_MS));
        }
        else
        {
            TALVO_LOG_WARNING(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function,
                              "Encounter an error when sending Http response, error code: %d, underlying socket "
                              "error: %d",
                              sent, errno);
            return;
        }
        if (0 == unsent)
        {
            return;
        }
    }
    TALVO_LOG_WARNING(&m_log, WEB_CONNECTION_LOG_NAMESPACE, WEB_CONNECTION_LOG_CLASS, function,
                      "Failed to send Http response before timeout: %d. The total bytes to send are : %d, unsent "
                      "bytes are: %d.",
                      m_timeout, static_cast<int>(total), static_cast<int>(unsent));
}

void WebConnection::AnswerRequest(const std::string& in_response)
{
    SendHttpResponse(in_response);
    CriticalSectionLock lock(*m_context.m_lock);
    if (m_context.m_token.empty())
    {
        m_context.m_isFailureAnswered = true;
    }
}

void WebConnection::RecordError(const ErrorException& in_error)
{
    m_errorException.Attach(new ErrorException(in_error));
}

bool WebConnection::RunReadingSteps(const std::function<void()>& in_steps)
{
    try
    {
        in_steps();
        return true;
    }
    catch (const ErrorException& e)
    {
        RecordError(e);
    }
    catch (...)
    {
        RecordError(WebAuthError(L"TEWebServerUnknowError"));
    }
    return false;
}

std::map<std::string, std::string> WebConnection::ParseQuery(const std::string& in_query, ILogger& in_log)
{
    std::map<std::string, std::string> parameters;
    std::vector<std::string> pieces;
    Split(in_query, '&', pieces);
    for (const std::string& piece : pieces)
    {
        std::vector<std::string> parts;
        Split(piece, '=', parts);
        parts.erase(std::remove(parts.begin(), parts.end(), std::string()), parts.end());
        if (1 == parts.size())
        {
            parameters[parts[0]].clear();
        }
        else if (2 == parts.size())
        {
            parameters[parts[0]] = TEUtils::UrlDecode(parts[1], in_log, true, true);
        }
    }
    return parameters;
}
}
}
