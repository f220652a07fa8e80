/*
 * Serves one sign-in form post on a connection thread: headers are read, checked line by line,
 * then the body's fields go into a context shared with the server, and a page tells the user the
 * outcome. DoExecute sets the order, and the method and origin checks must come before
 * ReadContent, because that is the step that stores. ParseHttpHeader fills the members that
 * CheckOrigin later reads. Context members are touched only under the context's lock, and a
 * non-empty token stored there makes the server's accept loop end.
 */
#include "ThriftExtension/WebBasedAuth/WebConnectionSAMLSSO.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebServerSAMLSSO.h"

#include <algorithm>
#include <cctype>

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace WebConnectionSAMLSSOPages
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const LOG_CLASS = "WebConnectionSAMLSSO";
    const char* const POST_REQUEST_PREFIX = "POST ";
    // Stops inside the setTimeout call, so the text appended to it must begin with the delay in
    // milliseconds and then close the call, the function, the script and the page.
    const char* const HTTP_RESPONSE_SUCCESS_CONTENT_PART1 =
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"/><title>SAML Response Received</title></head>"
        "<body onload=\"waitAndClose()\">Successfully authenticated. You may close this window.</body><script>"
        "  function waitAndClose() {    setTimeout(function() {      window.close()    }, ";
    const char* const HTTP_FAILURE_RESPONSE_CONTENT_PART_1 =
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"/><title>SAML Response Received</title></head>"
        "<body>Authentication failed.";

    std::string Field(const std::map<std::string, std::string>& in_fields, const char* in_name)
    {
        const std::map<std::string, std::string>::const_iterator field = in_fields.find(in_name);
        return (in_fields.end() == field) ? std::string() : field->second;
    }

    std::string Lower(std::string in_text)
    {
        for (char& c : in_text)
        {
            // tolower is undefined for negative values, which a plain char holds for bytes above
            // 0x7F where it is signed; hence the cast.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return in_text;
    }

    /// The value of header line in_line when its name is in_name (any letter case), trimmed.
    bool HeaderValue(const std::string& in_line, const char* in_name, std::string& out_value)
    {
        const size_t colon = in_line.find(':');
        // Only the line's name is lowered, so in_name must be passed in lower case.
        if ((std::string::npos == colon) || (Lower(in_line.substr(0, colon)) != in_name))
        {
            // out_value stays untouched here, so a caller can offer every header line without
            // losing a value found earlier.
            return false;
        }
        const size_t start = in_line.find_first_not_of(" \t", colon + 1);
        const size_t end = in_line.find_last_not_of(" \t\r");
        // For "Origin: \r" start is 8 (the carriage return) and end is 6 (the colon); end < start
        // then gives an empty value, not a wrapped length.
        out_value = ((std::string::npos == start) || (end < start)) ? std::string() : in_line.substr(start, end - start + 1);
        return true;
    }
}

namespace SamlPages = WebConnectionSAMLSSOPages;

WebConnectionSAMLSSO::WebConnectionSAMLSSO(ILogger& in_log, int in_timeout, int& in_socket,
                                           WebConnectionContext& in_context, bool& in_isInterrupted) :
    WebConnection(in_log, in_timeout, in_socket, in_context, in_isInterrupted),
    m_isPost(false),
    m_isRequestLineSeen(false),
    m_hasOrigin(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, SamlPages::LOG_NAMESPACE, SamlPages::LOG_CLASS, "WebConnectionSAMLSSO");
}

WebConnectionSAMLSSO::~WebConnectionSAMLSSO()
{
    // The thread runs this class's DoExecute and uses its strings, so it has to end before they
    // are destroyed; a join left to the base destructor would come too late.
    Join();
}

std::string WebConnectionSAMLSSO::OriginOf(const std::string& in_url)
{
    // A header value may come with the blanks around it.
    const size_t first = in_url.find_first_not_of(" \t\r\n");
    const std::string url = (std::string::npos == first) ? std::string()
                                                         : in_url.substr(first, in_url.find_last_not_of(" \t\r\n") - first + 1);
    const size_t schemeEnd = url.find("://");
    if ((std::string::npos == schemeEnd) || (0 == schemeEnd))
    {
        return std::string();
    }
    const std::string scheme = SamlPages::Lower(url.substr(0, schemeEnd));
    const size_t start = schemeEnd + 3;
    // With no path, query or fragment the count is huge and substr stops at the end of the text.
    std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
    // Drops user information. Without an '@', rfind gives npos, npos + 1 wraps to 0 and nothing is
    // erased.
    authority.erase(0, authority.rfind('@') + 1);
    // The port follows the last colon, unless it lies inside an IPv6 address's brackets.
    const size_t colon = authority.rfind(':');
    // "[::1]:8080" has no ']' after its last colon, so 8080 is the port; in "[::1]" a ']' follows,
    // so there is none.
    const bool hasPort = (std::string::npos != colon) && (std::string::npos == authority.find(']', colon));
    const std::string host = SamlPages::Lower(authority.substr(0, hasPort ? colon : std::string::npos));
    std::string port = hasPort ? authority.substr(colon + 1) : std::string();
    // Origins are compared as plain text, so "HTTPS" with "u@Host:443/a" must come out the same as
    // "https" with "host".
    if ((("https" == scheme) && ("443" == port)) || (("http" == scheme) && ("80" == port)))
    {
        port.clear();
    }
    if (host.empty() || (std::string::npos != port.find_first_not_of("0123456789")))
    {
        return std::string();
    }
    return scheme + "://" + host + (port.empty() ? "" : ":" + port);
}

void WebConnectionSAMLSSO::ParseHttpHeader(std::string& io_line)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, SamlPages::LOG_NAMESPACE, SamlPages::LOG_CLASS, "ParseHttpHeader");
    if (!m_isRequestLineSeen)
    {
        m_isRequestLineSeen = true;
        // Case-sensitive, and a line shorter than the prefix simply doesn't match.
        m_isPost = (0 == io_line.compare(0, std::char_traits<char>::length(SamlPages::POST_REQUEST_PREFIX), SamlPages::POST_REQUEST_PREFIX));
    }
    else if (SamlPages::HeaderValue(io_line, "origin", m_origin))
    {
        // Kept apart from the value: an Origin header that is present but empty is refused by
        // CheckOrigin instead of falling back to the Referer.
        m_hasOrigin = true;
    }
    else
    {
        SamlPages::HeaderValue(io_line, "referer", m_referer);
    }
    WebConnection::ParseHttpHeader(io_line);
}

void WebConnectionSAMLSSO::CheckOrigin()
{
    if (!m_hasOrigin && m_referer.empty())
    {
        return;
    }
    // "null" (a sandboxed or opaque page) and anything that names no origin match none.
    const std::string origin = OriginOf(m_hasOrigin ? m_origin : m_referer);
    {
        CriticalSectionLock lock(*m_context.m_lock);
        const std::vector<std::string>& allowed = static_cast<WebConnectionContextSAMLSSO&>(m_context).m_signInOrigins;
        // An exact match, so the allowed entries must have the form OriginOf returns.
        if (!origin.empty() && (allowed.end() != std::find(allowed.begin(), allowed.end(), origin)))
        {
            return;
        }
    }
    // The page's origin, cut short and printable: it is the peer's text.
    std::string shown = (m_hasOrigin ? m_origin : m_referer).substr(0, 200);
    for (char& c : shown)
    {
        // Bytes above 0x7E become '?' whether char is signed (they are negative, below 0x20) or
        // unsigned.
        c = ((c < 0x20) || (0x7E < c)) ? '?' : c;
    }
    TALVO_LOG_WARNING(&m_log, SamlPages::LOG_NAMESPACE, SamlPages::LOG_CLASS, "CheckOrigin",
                      "A form post from another origin than the sign-in service's was ignored.");
    TALVO_THROW(WebAuthError(L"TEWebServerOriginRefused", { talvo_wstring(shown) }));
}

void WebConnectionSAMLSSO::ReadContent()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, SamlPages::LOG_NAMESPACE, SamlPages::LOG_CLASS, "ReadContent");
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // A timeout of 0 waits for the whole body, like every other read.
    while ((m_dataLength < static_cast<size_t>(m_contentLength)) && !IsTimedOut(start) && !IsTokenReadyOrInterrupted())
    {
        int errorCode = 0;
        const int result = ReadToBuffer(errorCode);
        if (result < 1)
        {
            HandleReadError(result, errorCode);
        }
    }
    // The body ends at its length; what came before a wait ended is all there is of it.
    const size_t bodyLength = std::min(m_dataLength, static_cast<size_t>(m_contentLength));
    // With a Content-Length of 10, 14 bytes received give a body of 10, and 6 received before the
    // wait ended give 6.
    const std::map<std::string, std::string> fields = ParseQuery(m_buffer.substr(0, bodyLength), m_log);
    std::string token = SamlPages::Field(fields, "token");
    // The token goes into a header: one it would alter is no token.
    if (HasControlCharacter(token))
    {
        token.clear();
    }
    WebConnectionContextSAMLSSO& context = static_cast<WebConnectionContextSAMLSSO&>(m_context);
    // Held over the test and all three stores, so no reader holding the lock sees a token without
    // its status and message.
    CriticalSectionLock lock(*m_context.m_lock);
    if (!context.m_token.empty())
    {
        // A later post never replaces the token that ended the wait.
        return;
    }
    // An empty token still stores status and message, and leaves the way open for a later post to
    // replace them.
    context.m_token = token;
    context.m_status = SamlPages::Field(fields, "status");
    context.m_message = SamlPages::Field(fields, "message");
}

void WebConnectionSAMLSSO::DoExecute()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, SamlPages::LOG_NAMESPACE, SamlPages::LOG_CLASS, "DoExecute");
    const bool isRead = RunReadingSteps([this]() {
        ReadHeaders();
        // Only the form post of the sign-in may store anything.
        if (m_isRequestLineSeen && !m_isPost)
        {
            TALVO_THROW(WebAuthError(L"TEWebServerMethodNotAllowed"));
        }
        CheckOrigin();
        // A length of 0 leaves no form to read, so it ends in an error rather than an empty
        // result.
        if (0 == m_contentLength)
        {
            TALVO_THROW(WebAuthError(L"TEWebServerNoContentLength"));
        }
        if (!IsTokenReadyOrInterrupted())
        {
            ReadContent();
        }
    });
    if (!isRead)
    {
        return;
    }
    WebConnectionContextSAMLSSO& context = static_cast<WebConnectionContextSAMLSSO&>(m_context);
    bool isSuccess = false;
    std::string message;
    {
        CriticalSectionLock lock(*m_context.m_lock);
        // Reads the shared outcome, not this post's own: a post arriving after a token was stored
        // is answered with the stored status. Anything but exactly "true", including a missing
        // status, gives the failure page.
        isSuccess = ("true" == context.m_status);
        message = context.m_message;
    }
    // Built outside the lock: the success page reads the configuration.
    AnswerRequest(isSuccess ? BuildSuccessResponse(SamlPages::HTTP_RESPONSE_SUCCESS_CONTENT_PART1)
                            : BuildFailureResponse(SamlPages::HTTP_FAILURE_RESPONSE_CONTENT_PART_1, message));
}
}
}
