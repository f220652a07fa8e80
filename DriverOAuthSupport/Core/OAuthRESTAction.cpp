/*
 * Sends the OAuth HTTP requests over one libcurl handle and hands back the reply's body, leaving
 * its status in m_responseCode. SetEndpoint comes first, because it resets the handle and clears
 * the parameter; the parameter follows, then Get or Post. Both go through Send, which starts the
 * request limit's clock and runs DoAction once or, when retriable codes are set, DoActionWithRetry
 * around it. An HTTP error status is not an exception, while a libcurl failure, an oversized reply
 * or a passed time limit is. The handle and the request's members are shared by all calls without
 * a lock.
 */
#include "DriverOAuthSupport/Core/OAuthRESTAction.h"

#include "DriverSupport/GeneralUtils/DSSecretMask.h"
#include "DriverSupport/Network/Uri.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/ILogger.h"
#include "Support/Logging/LogHelpers.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <strings.h>
#include <thread>

namespace Talvo
{
namespace DriverOAuthSupport
{
// The value travels through libcurl's variadic call, so T must be exactly the type the option
// reads: 1L for a long option, a curl_off_t for a _LARGE one. A plain int would compile and could
// be misread.
template <typename T>
void OAuthRESTAction::SetOption(CURLoption in_option, T in_value)
{
    const CURLcode result = curl_easy_setopt(m_curl, in_option, in_value);
    if (CURLE_OK != result)
    {
        ThrowCurlError(result);
    }
}

namespace
{
    const char* const LOG_NAMESPACE = "Talvo::DriverOAuthSupport";
    const char* const LOG_CLASS = "OAuthRESTAction";

    /// Where the write callback appends, and whether the body passed the limit.
    struct ResponseSink
    {
        // Not owned; it is the out_response of the DoAction call in progress.
        std::string* m_response;
        bool m_tooLarge;
    };

    /// The stall guard of one transfer: no byte moved for the socket time-out aborts it.
    struct StallGuard
    {
        // Steady time, so a change of the system clock neither triggers nor delays the abort.
        std::chrono::steady_clock::time_point m_lastMove;
        curl_off_t m_down;
        curl_off_t m_up;
        std::chrono::seconds m_limit;
        bool m_stalled;
    };

    // libcurl's progress callback; a result other than 0 aborts the transfer. The unnamed
    // arguments are the expected totals, which say nothing about movement. With a limit of 30
    // seconds and the last byte at second 10, a call at second 39 lets the transfer go on and one
    // at second 40 ends it.
    int CheckStall(void* in_guard, curl_off_t, curl_off_t in_down, curl_off_t, curl_off_t in_up)
    {
        auto* guard = static_cast<StallGuard*>(in_guard);
        const auto now = std::chrono::steady_clock::now();
        if ((in_down != guard->m_down) || (in_up != guard->m_up))
        {
            guard->m_down = in_down;
            guard->m_up = in_up;
            guard->m_lastMove = now;
            return 0;
        }
        if ((now - guard->m_lastMove) >= guard->m_limit)
        {
            // libcurl will report just an abort by callback; this flag lets DoAction turn it into
            // a time-out message.
            guard->m_stalled = true;
            return 1;
        }
        return 0;
    }

    // The text ends up in the error's message, so callers pass a header's name without its value,
    // or a URL as ShownUrl gives it.
    [[noreturn]] void ThrowAPIError(const std::string& in_text)
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::OAUTH_ERROR, L"OAuthAPIErr",
                                            { Support::talvo_wstring(in_text) }));
    }

    /// The request's limit, the login time-out of a connect, has passed: a time-out like the
    /// connect's own deadline, whichever of the two is noticed first.
    [[noreturn]] void ThrowRequestLimitPassed(talvo_int32 in_seconds)
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_TIMEOUT_EXPIRED, Support::OAUTH_ERROR,
                                            L"OAuthRequestLimitPassed",
                                            { Support::talvo_wstring(std::to_string(in_seconds).c_str()) }));
    }

    /// A header line holding CR, LF or NUL would end the line early and add headers of the
    /// value's choosing; its name is the text before ":" (or before the first such byte).
    void CheckHeaderLine(const std::string& in_line)
    {
        // The length 3 is needed: built from the bare literal, the string would end at the NUL and
        // that byte would go unchecked.
        const size_t bad = in_line.find_first_of(std::string("\r\n\0", 3));
        if (std::string::npos != bad)
        {
            // For "X-A: 1" followed by CR, bad is 6 and the colon is at 3, so the name is "X-A".
            // Without a colon find gives npos and the minimum is bad.
            const std::string name = in_line.substr(0, std::min(bad, in_line.find(':')));
            ThrowAPIError("The header " + name + " holds a line break or NUL and is not sent.");
        }
    }

    bool StartsWithNoCase(const std::string& in_text, const char* in_prefix)
    {
        // A text shorter than the prefix differs at its terminating NUL and so does not match.
        return 0 == ::strncasecmp(in_text.c_str(), in_prefix, std::strlen(in_prefix));
    }

    // Whole seconds from an arbitrary start: only the difference of two readings means anything.
    talvo_int64 SteadySeconds()
    {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void SleepSeconds(talvo_int64 in_seconds)
    {
        std::this_thread::sleep_for(std::chrono::seconds(in_seconds));
    }
}

// libcurl calls this once per received piece, so it appends. A body of exactly
// OAUTH_MAX_RESPONSE_BYTES still passes; the piece that would exceed it is dropped whole.
size_t OAuthWriteResponseToString(char* in_data, size_t in_size, size_t in_count, void* in_target)
{
    auto* sink = static_cast<ResponseSink*>(in_target);
    const size_t bytes = in_size * in_count;
    if ((sink->m_response->size() + bytes) > OAUTH_MAX_RESPONSE_BYTES)
    {
        // Fewer bytes than given stop the transfer.
        sink->m_tooLarge = true;
        return 0;
    }
    sink->m_response->append(in_data, bytes);
    return bytes;
}

OAuthRESTAction::OAuthRESTAction(
    const std::string& in_baseUrl,
    const oauth_rest_settings& in_restSettings,
    const DriverSupport::DSSSLSettings& in_sslSettings,
    Support::ILogger* in_log) :
    m_responseCode(0),
    m_log(in_log),
    m_restSettings(in_restSettings),
    m_sslSettings(in_sslSettings),
    m_baseUrl(in_baseUrl),
    m_curl(nullptr),
    m_retryDelay(0),
    m_retryTimeout(0),
    m_verbose(false),
    m_now(&SteadySeconds),
    m_sleep(&SleepSeconds)
{
    TALVO_ASSERT(nullptr != m_log);
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "OAuthRESTAction");
    m_curl = curl_easy_init();
    if (nullptr == m_curl)
    {
        ThrowAPIError("libcurl could not create a handle.");
    }
    // Read once, before the first Reset needs it; a later change of the log level does not switch
    // tracing on or off for this object.
    m_verbose = m_log->GetLogLevel() >= Support::LOG_DEBUG;
    m_userAgent = DriverSupport::DSProductHelper::GetUserAgentString(Support::talvo_wstring(L""), Support::talvo_wstring(L""))
                      .GetAsAnsiString(Support::ENC_UTF8);
    m_traceContext.m_logger = m_log;
    // The trace context points at members of this object, and the lambda below captures this, so
    // both are tied to the object's address. The name set is refilled for each request.
    m_traceContext.m_sensitiveHeaderNames = &m_maskedHeaderNames;
    // Reads m_secrets and the authorization line at the time of each call, so values set after
    // construction are masked too.
    m_traceContext.m_maskSecrets = [this](const std::string& in_text) {
        std::vector<std::string> secrets = m_secrets;
        // "Authorization: <scheme> <credentials>": the credentials, which a peer may echo.
        const size_t blank = m_authorizationHeader.find(' ', m_authorizationHeader.find(':') + 2);
        // In "Authorization: Basic abc" the colon is at 13, the search starts at 15 and finds the
        // blank at 20, which leaves "abc". An empty header gives npos and adds nothing.
        if (std::string::npos != blank)
        {
            secrets.push_back(m_authorizationHeader.substr(blank + 1));
        }
        // The forms of the secrets are worked out once for the many texts of an exchange.
        if ((nullptr == m_masker) || (m_masker->GetSecrets() != secrets))
        {
            m_masker.reset(new DriverSupport::DSSecretMask::SecretMasker(std::move(secrets)));
        }
        return m_masker->Mask(in_text);
    };
    // The destructor does not run for an object whose constructor throws, so the handle has to be
    // released here when Reset fails.
    try
    {
        Reset();
    }
    catch (...)
    {
        curl_easy_cleanup(m_curl);
        throw;
    }
}

OAuthRESTAction::~OAuthRESTAction()
{
    curl_easy_cleanup(m_curl);
}

// Clears the parameter and the last status, so a parameter set earlier is lost. The extra headers,
// the authorization line, the secrets and the retry choice survive. The endpoint is later joined
// to m_baseUrl as it stands, with no "/" put between them.
void OAuthRESTAction::SetEndpoint(const std::string& in_endpoint)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "SetEndpoint");
    Reset();
    m_endpoint = in_endpoint;
}

void OAuthRESTAction::SetAuthorizationHeader(const std::string& in_value)
{
    // An empty value removes the header, where a bare "Authorization: " would still count as a
    // credential in CheckPlainHttp.
    m_authorizationHeader = in_value.empty() ? std::string() : ("Authorization: " + in_value);
}

// The codes are decimal texts such as "503", since the status is compared as a string. An empty
// list turns retrying off. The time-out and delay are in seconds.
void OAuthRESTAction::SetRetry(std::vector<std::string> in_codes, talvo_int32 in_timeout, talvo_int32 in_delay)
{
    m_retriableCodes = std::move(in_codes);
    m_retryTimeout = in_timeout;
    m_retryDelay = in_delay;
}

// Steers the retry loop alone; the stall guard and the request limit inside DoAction read the
// steady clock directly.
void OAuthRESTAction::SetClock(NowFunction in_now, SleepFunction in_sleep)
{
    m_now = std::move(in_now);
    m_sleep = std::move(in_sleep);
}

void OAuthRESTAction::Get(std::string& out_response)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "Get");
    Send(OAUTH_GET, "*/*", out_response);
}

void OAuthRESTAction::Post(const std::string& in_contentType, std::string& out_response)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "Post");
    Send(OAUTH_POST, in_contentType, out_response);
}

void OAuthRESTAction::Send(OAuthRequestType in_type, const std::string& in_contentType, std::string& out_response)
{
    // Taken once for all tries, so each retry gets what the earlier tries and waits have left of
    // the request limit.
    m_requestStart = std::chrono::steady_clock::now();
    if (m_retriableCodes.empty())
    {
        DoAction(in_type, in_contentType, out_response);
    }
    else
    {
        DoActionWithRetry(in_type, in_contentType, out_response);
    }
}

void OAuthRESTAction::Reset()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "Reset");
    m_parameter.clear();
    m_responseCode = 0;
    m_requestStart = std::chrono::steady_clock::now();
    // Wipes every option but keeps the handle's open connections, so a next request to the same
    // host can reuse one. Options meant for all requests must be set again below.
    curl_easy_reset(m_curl);
    SetOption(CURLOPT_TCP_KEEPALIVE, 1L);
    SetOption(CURLOPT_OPENSOCKETFUNCTION, &DriverSupport::DSCURLOpenSocketCallback);
    if (m_verbose)
    {
        // Without this function libcurl would write its verbose trace to standard error instead of
        // the log.
        SetOption(CURLOPT_DEBUGFUNCTION, &DriverSupport::DSCURLDebugCallback);
        SetOption(CURLOPT_DEBUGDATA, static_cast<void*>(&m_traceContext));
        SetOption(CURLOPT_VERBOSE, 1L);
    }
}

void OAuthRESTAction::CheckPlainHttp(OAuthRequestType in_type, const std::string& in_url) const
{
    // Every POST carries a credential (a secret, an assertion, a refresh token or a code); a GET
    // carries one only in its Authorization line. The instance-metadata GET is plain HTTP.
    const bool carriesCredential = (OAUTH_POST == in_type) || !m_authorizationHeader.empty();
    if (carriesCredential && !StartsWithNoCase(in_url, "https://"))
    {
        ThrowAPIError("A request that carries a credential is sent only to an https:// URL, not to " +
                      DriverSupport::DSCURLInfoHelper::ShownUrl(in_url) + ".");
    }
}

// One attempt. A retry calls it again without a Reset, so it sets every request option anew, above
// all the pointers to its own locals. The URL and header checks come first, before anything is
// sent.
void OAuthRESTAction::DoAction(OAuthRequestType in_type, const std::string& in_contentType, std::string& out_response)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "DoAction");
    std::string url = m_baseUrl + m_endpoint;
    if ((OAUTH_GET == in_type) && !m_parameter.empty())
    {
        // The parameter is appended as is, so the caller must have encoded it.
        url += "?" + m_parameter;
    }
    if ((OAUTH_GET != in_type) && (OAUTH_POST != in_type))
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::OAUTH_ERROR,
                                            L"OAuthAPIUnknownRequestType",
                                            { Support::talvo_wstring(std::to_string(in_type)) }));
    }
    CheckPlainHttp(in_type, url);
    CheckHeaderLine(m_authorizationHeader);
    for (const std::string& line : m_headers)
    {
        CheckHeaderLine(line);
    }

    SetOption(CURLOPT_URL, url.c_str());
    SetOption(CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as its 3xx status. Following it would send the request to a URL that
    // CheckPlainHttp has not seen.
    SetOption(CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which would disturb a process with
    // several threads.
    SetOption(CURLOPT_NOSIGNAL, 1L);
    // Addresses are resolved as IPv4 alone; a host with just IPv6 addresses cannot be reached.
    SetOption(CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    // Set here, not once at construction: Reset wipes every option.
    const CURLcode tls = DriverSupport::SetVerifiedTlsOptions(m_curl, m_sslSettings, m_log);
    if (CURLE_OK != tls)
    {
        ThrowCurlError(tls);
    }
    // A peer that accepts and then stays silent would hold the connection's lock for ever. The
    // guard counts from the last byte moved, as a socket's receive time-out does; libcurl's own
    // low-speed check averages over several seconds and ends a stall only well after the limit.
    StallGuard guard = { std::chrono::steady_clock::now(), 0, 0, std::chrono::seconds(m_restSettings.m_socketTimeout),
                         false };
    // With 0 or less there is no stall guard, and libcurl's default connect time-out applies.
    if (0 < m_restSettings.m_socketTimeout)
    {
        SetOption(CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_restSettings.m_socketTimeout));
        SetOption(CURLOPT_XFERINFOFUNCTION, &CheckStall);
        SetOption(CURLOPT_XFERINFODATA, static_cast<void*>(&guard));
        // libcurl calls the progress function only while this option is 0.
        SetOption(CURLOPT_NOPROGRESS, 0L);
    }
    talvo_int64 transferLimitMs = m_restSettings.m_transferTimeoutMs;
    // libcurl reports either limit with the same code; this remembers which one was set, so that
    // the right error is thrown.
    bool isLimitedByRequest = false;
    if (0 < m_restSettings.m_requestLimit)
    {
        // What is left of the request's limit; at least a millisecond, as 0 would mean none.
        const talvo_int64 spentMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - m_requestStart).count();
        // Widened before the subtraction and multiplied as 64 bits, since a large limit in
        // milliseconds would overflow 32 bits.
        const talvo_int64 leftMs = std::max<talvo_int64>(1, 1000 * static_cast<talvo_int64>(m_restSettings.m_requestLimit) - spentMs);
        // With 18000 ms left, a transfer limit of 20000 gives way to the request's 18000, while
        // one of 10000 stays and the flag is false. A transfer limit of 0 means none, so the
        // request's applies.
        isLimitedByRequest = (0 >= transferLimitMs) || (leftMs < transferLimitMs);
        transferLimitMs = isLimitedByRequest ? leftMs : transferLimitMs;
    }
    if (0 < transferLimitMs)
    {
        SetOption(CURLOPT_TIMEOUT_MS, static_cast<long>(transferLimitMs));
    }

    const std::string printedUrl = DriverSupport::DSCURLInfoHelper::ShownUrl(url);
    if (OAUTH_POST == in_type)
    {
        SetOption(CURLOPT_POST, 1L);
        // Always a body, if empty: without one libcurl would read it from standard input.
        SetOption(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_parameter.size()));
        // libcurl keeps this pointer and does not copy the body, so m_parameter must not change
        // until the transfer is over.
        SetOption(CURLOPT_POSTFIELDS, m_parameter.c_str());
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "DoAction", "Sending POST request to %s", printedUrl.c_str());
    }
    else
    {
        // Also undoes a POST set earlier on the same handle.
        SetOption(CURLOPT_HTTPGET, 1L);
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "DoAction", "Sending GET request to %s", printedUrl.c_str());
    }

    // Without this a retry's body would be appended to that of the try before.
    out_response.clear();
    ResponseSink sink = { &out_response, false };
    SetOption(CURLOPT_WRITEFUNCTION, &OAuthWriteResponseToString);
    SetOption(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    // Refuses a reply up front when its announced length is too large; the write callback catches
    // one that announces none.
    SetOption(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(OAUTH_MAX_RESPONSE_BYTES));

    const std::shared_ptr<DriverSupport::Proxy>& proxy = m_restSettings.m_proxy;
    // Without a proxy object the option stays unset, and libcurl may still take a proxy from its
    // environment variables.
    if (nullptr != proxy)
    {
        const std::string printed = proxy->PrettyPrint(false);
        TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "DoAction", "Using proxy to %s", printed.c_str());
        SetOption(CURLOPT_PROXY, printed.c_str());
        if (!proxy->GetIgnoreList().empty())
        {
            SetOption(CURLOPT_NOPROXY, proxy->GetIgnoreList().c_str());
        }
        if (!proxy->GetUid().empty())
        {
            SetOption(CURLOPT_PROXYUSERNAME, proxy->GetUid().c_str());
        }
        if (!proxy->GetPwd().empty())
        {
            SetOption(CURLOPT_PROXYPASSWORD, proxy->GetPwd().c_str());
        }
    }

    // libcurl does not copy the list, so it has to live until the transfer has ended.
    DriverSupport::DSAutoCurlList headers;
    if (!in_contentType.empty())
    {
        headers.AppendHeader("Content-Type", in_contentType);
    }
    if (!m_authorizationHeader.empty())
    {
        headers.AppendLine(m_authorizationHeader);
    }
    m_maskedHeaderNames.clear();
    for (const std::string& line : m_headers)
    {
        const size_t colon = line.find(':');
        const std::string name = line.substr(0, colon);
        // A line "X-Id: " is sent as "X-Id;", while one without any colon has npos here and goes
        // through unchanged.
        if ((std::string::npos != colon) &&
            (std::string::npos == line.find_first_not_of(" \t", colon + 1)))
        {
            // libcurl drops "Name:" and "Name: "; "Name;" sends the header with an empty value.
            headers.AppendLine(name + ";");
        }
        else
        {
            headers.AppendLine(line);
        }
        m_maskedHeaderNames.insert(name);
    }
    // No "Expect: 100-continue" wait before a long assertion body.
    headers.AppendLine("Expect:");
    SetOption(CURLOPT_HTTPHEADER, headers.Get());
    if (!m_userAgent.empty())
    {
        SetOption(CURLOPT_USERAGENT, m_userAgent.c_str());
    }

    TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "DoAction", "Send REST request.");
    // Blocks until the transfer ends. The sink, the guard, the header list and m_parameter are all
    // used through raw pointers during this call.
    const CURLcode result = curl_easy_perform(m_curl);
    // The list dies with this scope; the handle must not keep pointing at it.
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    double seconds = 0;
    curl_easy_getinfo(m_curl, CURLINFO_TOTAL_TIME, &seconds);
    TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "DoAction", "Received REST response in %f seconds.", seconds);
    // The two flags are checked before the general result: libcurl reports the causes as a write
    // error and a callback abort, which would hide what happened. The partial body is dropped so
    // that no caller parses it.
    if (sink.m_tooLarge || (CURLE_FILESIZE_EXCEEDED == result))
    {
        out_response.clear();
        ThrowAPIError("The reply is larger than the limit of " + std::to_string(OAUTH_MAX_RESPONSE_BYTES) + " bytes.");
    }
    if (guard.m_stalled)
    {
        ThrowAPIError(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
    }
    if ((CURLE_OPERATION_TIMEDOUT == result) && isLimitedByRequest)
    {
        ThrowRequestLimitPassed(m_restSettings.m_requestLimit);
    }
    if (CURLE_OK != result)
    {
        ThrowCurlError(result);
    }
    long status = 0;
    const CURLcode info = curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    if (CURLE_OK != info)
    {
        ThrowCurlError(info);
    }
    // Set after a complete transfer, whatever the status; a 400 arrives here too, and its body
    // stays in out_response for the caller to read.
    m_responseCode = status;
    TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "DoAction", "Received REST response with response code: %d",
                    static_cast<int>(m_responseCode));
}

// Repeats DoAction while the status is one of the retriable codes. An exception from DoAction ends
// the loop at once, so failed connections are not retried. On return out_response and
// m_responseCode belong to the last try.
void OAuthRESTAction::DoActionWithRetry(OAuthRequestType in_type, const std::string& in_contentType,
                                        std::string& out_response)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "DoActionWithRetry");
    const talvo_int64 start = m_now();
    talvo_int64 delay = std::max<talvo_int64>(0, m_retryDelay);
    // The request limit (the login time-out) bounds the retries too, a long Retry-After included.
    talvo_int32 limit = m_retryTimeout;
    if ((0 < m_restSettings.m_requestLimit) && (0 <= limit))
    {
        // A retry time-out of 0 means no limit of its own. With a request limit of 60, a time-out
        // of 0 or 100 gives 60 and one of 20 stays 20.
        limit = (0 == limit) ? m_restSettings.m_requestLimit : std::min(limit, m_restSettings.m_requestLimit);
    }
    // Retries end with the last reply at the retry limit; at the request limit they end as a
    // time-out.
    const bool isRequestLimit =
        (0 < m_restSettings.m_requestLimit) && (limit == m_restSettings.m_requestLimit);
    while (true)
    {
        const talvo_int64 elapsed = m_now() - start;
        // Checked before each try. With a positive limit the first try normally passes, as no time
        // has elapsed yet.
        if ((0 != limit) && (elapsed >= limit))
        {
            if (isRequestLimit)
            {
                ThrowRequestLimitPassed(m_restSettings.m_requestLimit);
            }
            // The caller gets the last reply with its retriable status, not an exception.
            return;
        }
        DoAction(in_type, in_contentType, out_response);
        const std::string status = std::to_string(m_responseCode);
        if (m_retriableCodes.end() == std::find(m_retriableCodes.begin(), m_retriableCodes.end(), status))
        {
            return;
        }
        // Stays 0 when the reply has no Retry-After header, which selects the growing delay below.
        curl_off_t retryAfter = 0;
        const CURLcode info = curl_easy_getinfo(m_curl, CURLINFO_RETRY_AFTER, &retryAfter);
        if (CURLE_OK != info)
        {
            ThrowCurlError(info);
        }
        talvo_int64 wait = 0;
        if (0 < retryAfter)
        {
            // The server's wish is capped and leaves the own delay as it was.
            wait = std::min<talvo_int64>(retryAfter, OAUTH_MAX_RETRY_WAIT);
        }
        else
        {
            wait = delay;
            // Doubled after use: a delay of 1 waits 1, 2, 4 and so on up to the cap, and the first
            // wait is m_retryDelay as given.
            delay = std::min<talvo_int64>(delay * 2, OAUTH_MAX_RETRY_WAIT);
        }
        // With a limit of 30 and 25 seconds elapsed, a wait of 8 shrinks to 5; the next round then
        // finds the limit reached and sends nothing more.
        if (0 < limit)
        {
            // Never sleep past the limit: the last wait ends with it.
            wait = std::min<talvo_int64>(wait, std::max<talvo_int64>(0, limit - (m_now() - start)));
        }
        TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "DoActionWithRetry",
                        "Response code %s is retriable; retrying in %lld seconds.", status.c_str(),
                        static_cast<long long>(wait));
        m_sleep(wait);
    }
}

// Does not return: a code for which the shared check throws nothing ends as "OAuthAPIErr" with
// libcurl's own text. Callers rely on this and go on as if the code were CURLE_OK.
void OAuthRESTAction::ThrowCurlError(CURLcode in_code)
{
    DriverSupport::CheckAndThrowStandardizedError(in_code, m_sslSettings, *m_log, nullptr);
    ThrowAPIError(curl_easy_strerror(in_code));
}
}
}
