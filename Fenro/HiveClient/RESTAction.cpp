/*
 * Sends HTTP requests to one base URL over a single reused libcurl handle and turns transport
 * failures and unaccepted statuses into exceptions. Connection settings are kept in members,
 * because each new endpoint resets the handle and ConfigureHandle rebuilds it from them. A caller
 * names the endpoint, then the parameter, then calls a verb method. The verb goes through Send,
 * which lends out the caller's sink, to the retry loop and on to DoAction, which makes one
 * attempt. The last status, the redirect target and the parameter carry state between these steps,
 * so one object serves one request at a time.
 */
#include "Fenro/HiveClient/RESTAction.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Network/DSUidPwdSettings.h"
#include "DriverSupport/Network/Uri.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/ILogger.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/BinaryFile.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
const RESTActionRetrySettings FENRO_NO_REST_ACTION_RETRY;
const std::vector<std::string> FENRO_NO_HTTP_HEADERS;

const char* const RESTAction::ALL = "*/*";
const char* const RESTAction::PROTOBUF = "application/x-protobuf";
const char* const RESTAction::TEXT_PLAIN = "text/plain";

// Sets one option and throws when libcurl refuses it, so a request is not sent with a setting
// missing.
template <typename T>
void RESTAction::SetOption(CURLoption in_option, T in_value)
{
    const CURLcode code = curl_easy_setopt(m_handle, in_option, in_value);
    if (CURLE_OK != code)
    {
        ThrowCurlError(code);
    }
}

namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "RESTAction";

    /// The body of a PUT of the parameter, read from the start at each attempt.
    struct ParameterCursor
    {
        // Borrowed: it points at the action's parameter, which must stay unchanged while the
        // transfer runs.
        const std::string* m_text;
        size_t m_offset;
    };

    // libcurl's read callback for a PUT: copies as much as fits and moves the cursor on. With 10
    // bytes left and room for 4 it hands over 4, 4 and 2, then returns 0, which libcurl takes as
    // the end of the body.
    size_t ReadParameter(char* out_buffer, size_t in_size, size_t in_count, void* in_cursor)
    {
        auto* cursor = static_cast<ParameterCursor*>(in_cursor);
        const size_t count = std::min(in_size * in_count, cursor->m_text->size() - cursor->m_offset);
        std::memcpy(out_buffer, cursor->m_text->data() + cursor->m_offset, count);
        cursor->m_offset += count;
        return count;
    }

    // libcurl's read callback for a file upload. An exception must not pass through libcurl's C
    // frames, so a throw and a negative count both become the abort code, which fails the
    // transfer.
    size_t ReadFile(char* out_buffer, size_t in_size, size_t in_count, void* in_file)
    {
        try
        {
            const talvo_int64 count = static_cast<IFile*>(in_file)->Read(out_buffer, static_cast<talvo_int64>(in_size * in_count));
            return (count < 0) ? CURL_READFUNC_ABORT : static_cast<size_t>(count);
        }
        catch (...)
        {
            return CURL_READFUNC_ABORT;
        }
    }

    /// The sink's text or file, or nowhere; a failed file write, or text past the limit (0: none),
    /// stops the transfer.
    struct SinkView
    {
        std::string* m_text;
        IFile* m_file;
        bool* m_isFailed;
        // Checked against the whole text gathered so far, not against a single chunk.
        size_t m_limit;
        bool* m_isTooLarge;
    };

    // libcurl's write callback, called once per chunk of the body. Any return other than the
    // chunk's size makes libcurl end the transfer with a write error; the flags set here tell
    // DoAction the real cause.
    size_t CollectBody(char* in_data, size_t in_size, size_t in_count, void* in_sink)
    {
        auto* sink = static_cast<SinkView*>(in_sink);
        const size_t bytes = in_size * in_count;
        if (nullptr != sink->m_text)
        {
            // Compares with the room left, so no sum can overflow, and the min keeps the
            // subtraction from wrapping below zero. With a limit of 100 and 90 bytes kept, a chunk
            // of 10 is taken and one of 11 stops the transfer.
            if ((0 != sink->m_limit) && (bytes > sink->m_limit - std::min(sink->m_limit, sink->m_text->size())))
            {
                *sink->m_isTooLarge = true;
                return 0;
            }
            sink->m_text->append(in_data, bytes);
        }
        else if (nullptr != sink->m_file)
        {
            // As in ReadFile, no exception may cross libcurl; the flag carries the failure out
            // instead.
            try
            {
                sink->m_file->Write(talvo_thirdparty_zrk::span<const talvo_uint8>(
                    reinterpret_cast<const talvo_uint8*>(in_data), bytes));
            }
            catch (...)
            {
                *sink->m_isFailed = true;
                return 0;
            }
        }
        return bytes;
    }

    /// The time of the last byte that moved either way; past the limit the transfer is aborted.
    /// libcurl's own low-speed check does not run while the reply's headers are awaited.
    struct StallWatch
    {
        // Milliseconds without movement that are allowed; DoAction derives it from the stall
        // timeout in seconds.
        talvo_int64 m_limitMs;
        talvo_int64 m_lastMs;
        curl_off_t m_lastBytes;
    };

    talvo_int64 SteadyMilliseconds();

    // libcurl's progress callback, called during the transfer even when nothing moves; a nonzero
    // return aborts it. The two unnamed counts are the expected totals, which do not matter here.
    int AbortStalledTransfer(void* in_watch, curl_off_t, curl_off_t in_received, curl_off_t, curl_off_t in_sent)
    {
        auto* watch = static_cast<StallWatch*>(in_watch);
        const talvo_int64 now = SteadyMilliseconds();
        // Tests for a difference, not for growth, so counters that start again also count as
        // movement.
        if ((in_received + in_sent) != watch->m_lastBytes)
        {
            watch->m_lastBytes = in_received + in_sent;
            watch->m_lastMs = now;
            return 0;
        }
        // With a limit of 30000 ms, the first call that finds 30000 ms or more since the last
        // movement ends the transfer.
        return ((now - watch->m_lastMs) >= watch->m_limitMs) ? 1 : 0;
    }

    // A steady clock, so that a change of the system time neither triggers nor delays a timeout.
    talvo_int64 SteadyMilliseconds()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void SleepSeconds(talvo_int64 in_seconds)
    {
        std::this_thread::sleep_for(std::chrono::seconds(in_seconds));
    }
}

// Creates the handle and applies the options known so far; proxy, TLS, user and stall settings
// arrive later through the Apply methods, each of which updates the handle again.
RESTAction::RESTAction(const std::string& in_baseUrl, std::string in_serviceName, ILogger& in_logger,
                       int in_timeoutMs, bool in_followRedirects, const RESTActionRetrySettings& in_retry,
                       const std::vector<std::string>& in_headers) :
    m_retry(in_retry),
    m_headers(in_headers),
    m_baseUrl(in_baseUrl),
    m_serviceName(std::move(in_serviceName)),
    m_handle(curl_easy_init()),
    m_logger(in_logger),
    m_lastStatus(0),
    m_timeoutMs(in_timeoutMs),
    m_stallTimeoutSec(0),
    m_responseLimit(0),
    m_followRedirects(in_followRedirects),
    m_hasProxy(false),
    m_hasUidPwd(false),
    m_now(&SteadyMilliseconds),
    m_sleep(&SleepSeconds)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, LOG_NAMESPACE, LOG_CLASS, "RESTAction");
    m_errorBuffer[0] = '\0';
    if (nullptr == m_handle)
    {
        ThrowError(curl_easy_strerror(CURLE_FAILED_INIT));
    }
    // Every header the caller supplies is treated as sensitive in the trace, next to the known
    // credential headers. Only the name goes into the set: "X-Key: abc" adds "X-Key", and a line
    // without a colon is added whole.
    m_sensitiveHeaderNames = DriverSupport::DSCURLInfoHelper::GetCredentialHeaderNames();
    for (const std::string& line : m_headers)
    {
        m_sensitiveHeaderNames.insert(line.substr(0, line.find(':')));
    }
    m_debugData.m_logger = &m_logger;
    // The trace context points at this object's own set, and the handle in turn points at the
    // context, so both must live as long as the handle.
    m_debugData.m_sensitiveHeaderNames = &m_sensitiveHeaderNames;
    try
    {
        ConfigureHandle();
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the handle is
        // released here.
        curl_easy_cleanup(m_handle);
        throw;
    }
}

RESTAction::~RESTAction()
{
    curl_easy_cleanup(m_handle);
}

// Resets the handle and sets every lasting option again from the members. The reset drops all
// options but keeps open connections for reuse. A new lasting option has to be stored in a member
// and set here, or the next SetEndpoint loses it.
void RESTAction::ConfigureHandle()
{
    curl_easy_reset(m_handle);
    SetOption(CURLOPT_FOLLOWLOCATION, m_followRedirects ? 1L : 0L);
    // Bounds the whole transfer; with zero or less no total limit is set.
    if (m_timeoutMs > 0)
    {
        SetOption(CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeoutMs));
    }
    // Bounds the connection phase only; DoAction's stall watch covers silence after that.
    if (m_stallTimeoutSec > 0)
    {
        SetOption(CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_stallTimeoutSec));
    }
    // URLs come from server replies: never a local file or another protocol, on a redirect neither;
    // a redirect never leaves TLS, where the credentials and the body would go in clear.
    SetOption(CURLOPT_PROTOCOLS_STR, "http,https");
    SetOption(CURLOPT_REDIR_PROTOCOLS_STR, DriverSupport::IsHttpsUrl(m_baseUrl) ? "https" : "http,https");
    // Keeps libcurl from using signals for its timeouts, which would disturb other threads of the
    // process.
    SetOption(CURLOPT_NOSIGNAL, 1L);
    SetOption(CURLOPT_OPENSOCKETFUNCTION, &DriverSupport::DSCURLOpenSocketCallback);
    SetOption(CURLOPT_ERRORBUFFER, m_errorBuffer);
    SetOption(CURLOPT_DEBUGFUNCTION, &DriverSupport::DSCURLDebugCallback);
    SetOption(CURLOPT_DEBUGDATA, static_cast<void*>(&m_debugData));
    // libcurl calls the debug callback only while verbose is on.
    SetOption(CURLOPT_VERBOSE, 1L);
    SetTlsOptions();
    if (m_hasProxy)
    {
        SetOption(CURLOPT_PROXY, m_proxy.c_str());
        // Tunnels through the proxy with CONNECT for plain http targets as well.
        SetOption(CURLOPT_HTTPPROXYTUNNEL, 1L);
        // Lets libcurl choose among the authentication methods the proxy offers.
        SetOption(CURLOPT_PROXYAUTH, CURLAUTH_ANY);
        if (!m_proxyUser.empty())
        {
            SetOption(CURLOPT_PROXYUSERNAME, m_proxyUser.c_str());
            SetOption(CURLOPT_PROXYPASSWORD, m_proxyPassword.c_str());
        }
        if (!m_noProxy.empty())
        {
            SetOption(CURLOPT_NOPROXY, m_noProxy.c_str());
        }
    }
    if (m_hasUidPwd)
    {
        SetOption(CURLOPT_USERNAME, m_user.c_str());
        SetOption(CURLOPT_PASSWORD, m_password.c_str());
        SetOption(CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    }
}

// Shared by ConfigureHandle and ApplySslSettings. It works on the member, not on a temporary,
// since the same settings are consulted again when DoAction reports a failed transfer.
void RESTAction::SetTlsOptions()
{
    const CURLcode code = DriverSupport::SetVerifiedTlsOptions(m_handle, m_sslSettings, &m_logger);
    if (CURLE_OK != code)
    {
        ThrowCurlError(code);
    }
}

// Copies what the proxy options need into members, then rebuilds the handle. Null changes nothing:
// a proxy applied earlier stays in force.
void RESTAction::ApplyProxySettings(const DriverSupport::Proxy* in_proxy)
{
    if (nullptr == in_proxy)
    {
        return;
    }
    m_hasProxy = true;
    m_proxy = in_proxy->PrettyPrint(false);
    // Credentials are taken only for authentication type 1. For other types both stay empty, and
    // ConfigureHandle then sets no proxy user.
    m_proxyUser = (1 == in_proxy->GetAuthType()) ? in_proxy->GetUid() : std::string();
    m_proxyPassword = (1 == in_proxy->GetAuthType()) ? in_proxy->GetPwd() : std::string();
    m_noProxy = in_proxy->GetIgnoreList();
    ConfigureHandle();
}

// Needs no full rebuild, as only the TLS options depend on these settings; the stored copy brings
// them back after each later reset.
void RESTAction::ApplySslSettings(const DriverSupport::DSSSLSettings& in_settings)
{
    m_sslSettings = in_settings;
    SetTlsOptions();
}

void RESTAction::ApplyUidPwdSettings(const DriverSupport::DSUidPwdSettings& in_settings)
{
    m_hasUidPwd = true;
    m_user = in_settings.m_uid;
    m_password = in_settings.m_pwd;
    ConfigureHandle();
}

// A negative value counts as 0, which turns off both the connect timeout and the stall watch.
void RESTAction::ApplyStallTimeout(talvo_int32 in_seconds)
{
    m_stallTimeoutSec = std::max<talvo_int32>(0, in_seconds);
    ConfigureHandle();
}

// Percent-encodes a text for use in a URL: "a b" becomes "a%20b". The length is passed along, so
// an embedded null character is encoded too and does not end the text.
void RESTAction::Encode(const std::string& in_text, std::string& out_text)
{
    // libcurl ignores the handle when escaping.
    char* escaped = curl_easy_escape(nullptr, in_text.data(), static_cast<int>(in_text.size()));
    if (nullptr == escaped)
    {
        TALVO_THROW(std::bad_alloc());
    }
    out_text = escaped;
    // The escaped text is libcurl's allocation and must go back through its own free function.
    curl_free(escaped);
    for (size_t at = out_text.find('='); std::string::npos != at; at = out_text.find('=', at))
    {
        out_text.replace(at, 1, "%3D");
    }
}

// Starts a new request on the same connection settings. It drops the parameter, so the parameter
// has to be set after this call, not before.
void RESTAction::SetEndpoint(const std::string& in_endpoint)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, LOG_NAMESPACE, LOG_CLASS, "SetEndpoint");
    m_parameter.clear();
    // The reset clears what the last request set; the connection's options go back on.
    ConfigureHandle();
    m_location.clear();
    // The retry loop reads this status after a failure; a leftover 503 from the previous endpoint
    // would make a failed connection look retriable.
    m_lastStatus = 0;
    m_endpoint = in_endpoint;
}

// Replaces the clock and the sleep of the retry loop only; the stall watch reads the steady clock
// directly.
void RESTAction::SetClock(NowFunction in_now, SleepFunction in_sleep)
{
    m_now = std::move(in_now);
    m_sleep = std::move(in_sleep);
}

void RESTAction::Get(std::string& out_response)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, LOG_NAMESPACE, LOG_CLASS, "Get");
    out_response.clear();
    BodySink sink;
    sink.m_text = &out_response;
    Send(GET, ALL, "", sink);
}

// Streams the body into the caller's file, so it is not held in memory. The response limit applies
// to text replies and not here.
void RESTAction::Get(IFile& io_file)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, LOG_NAMESPACE, LOG_CLASS, "Get");
    BodySink sink;
    sink.m_file = &io_file;
    Send(GET, ALL, "", sink);
}

// Sends the parameter as the body. The reply's body is dropped; the status remains in m_lastStatus
// and a redirect target in m_location.
void RESTAction::Post(const std::string& in_contentType, const std::string& in_accept)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, LOG_NAMESPACE, LOG_CLASS, "Post");
    Send(POST, in_contentType, in_accept, BodySink());
}

void RESTAction::Put(const std::string& in_contentType, const std::string& in_accept)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, LOG_NAMESPACE, LOG_CLASS, "Put");
    Send(PUT, in_contentType, in_accept, BodySink());
}

// Only the path is kept: each attempt opens the file anew, so a retry sends it from the start.
void RESTAction::PutFile(const std::string& in_contentType, const std::string& in_accept,
                         const std::string& in_localFile)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, LOG_NAMESPACE, LOG_CLASS, "PutFile");
    m_localFile = in_localFile;
    Send(PUT_FILE, in_contentType, in_accept, BodySink());
}

void RESTAction::Delete()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, LOG_NAMESPACE, LOG_CLASS, "Delete");
    Send(DELETE, ALL, ALL, BodySink());
}

// Lends the sink to the action for one call and takes it back on success and on failure alike. A
// 404 counts as an error for every request sent this way.
void RESTAction::Send(RequestType in_type, const std::string& in_contentType, const std::string& in_accept,
                      const BodySink& in_sink)
{
    // The sink is the caller's: it must not outlive this call on the handle.
    m_sink = in_sink;
    try
    {
        DoActionWithRetry(in_type, in_contentType, in_accept, true);
    }
    catch (...)
    {
        m_sink = BodySink();
        throw;
    }
    m_sink = BodySink();
}

// Makes one attempt: builds the URL, sets the method and body, adds headers, connects the sink,
// performs the transfer, then judges the outcome. It may run several times for one request, so
// whatever a transfer uses up, such as the cursor, the file and the stall watch, is made anew
// here.
void RESTAction::DoAction(RequestType in_type, const std::string& in_contentType, const std::string& in_accept,
                          bool in_notFoundIsError)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, LOG_NAMESPACE, LOG_CLASS, "DoAction");
    m_location.clear();
    m_errorBuffer[0] = '\0';
    std::string url = m_baseUrl + m_endpoint;
    // A GET carries its parameter in the query: endpoint "/files" with "a=1" requests
    // "/files?a=1". Other methods that use the parameter send it as the body.
    if ((GET == in_type) && !m_parameter.empty())
    {
        url += "?" + m_parameter;
    }
    SetOption(CURLOPT_URL, url.c_str());

    // One handle serves several kinds of request: what the last one set is undone first.
    SetOption(CURLOPT_CUSTOMREQUEST, static_cast<const char*>(nullptr));
    SetOption(CURLOPT_HTTPGET, 1L);
    ParameterCursor cursor = { &m_parameter, 0 };
    AutoPtr<BinaryFile> file;
    switch (in_type)
    {
        case DELETE:
            SetOption(CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        case GET:
            break;
        case POST:
            SetOption(CURLOPT_POST, 1L);
            // The explicit size lets the body hold null characters. libcurl keeps the pointer
            // given next without copying the text, so the parameter must not change before the
            // transfer ends.
            SetOption(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_parameter.size()));
            SetOption(CURLOPT_POSTFIELDS, m_parameter.c_str());
            break;
        case PUT:
            SetOption(CURLOPT_UPLOAD, 1L);
            SetOption(CURLOPT_READFUNCTION, &ReadParameter);
            SetOption(CURLOPT_READDATA, static_cast<void*>(&cursor));
            SetOption(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(m_parameter.size()));
            break;
        case PUT_FILE:
        {
            talvo_int64 size = 0;
            file.Attach(OpenUploadFile(size));
            SetOption(CURLOPT_UPLOAD, 1L);
            SetOption(CURLOPT_READFUNCTION, &ReadFile);
            // ReadFile casts the pointer back to IFile, so it must be an IFile pointer before it
            // becomes void; a BinaryFile pointer could have a different address.
            SetOption(CURLOPT_READDATA, static_cast<void*>(static_cast<IFile*>(file.Get())));
            SetOption(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
            break;
        }
        default:
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroUnknownHttpRequestType"),
                                       { talvo_wstring(std::to_string(static_cast<int>(in_type))) }));
    }

    DriverSupport::DSAutoCurlList headers;
    headers.AppendLine("Content-Type: " + in_contentType);
    headers.AppendLine("Accept: " + in_accept);
    for (const std::string& line : m_headers)
    {
        if (!DriverSupport::IsSafeHeaderValue(line))
        {
            // The message names the header but leaves out its value. The name ends at the colon or
            // at the first control character, whichever comes first, so that character does not
            // reach the message either.
            const size_t end = std::find_if(line.begin(), line.end(), [](char c) {
                                   return !DriverSupport::IsSafeHeaderValue(std::string(1, c));
                               }) - line.begin();
            ThrowError("the header " + line.substr(0, std::min(line.find(':'), end)) + " holds a control character");
        }
        headers.AppendLine(line);
    }
    // libcurl does not copy the list, so it has to outlive the transfer.
    SetOption(CURLOPT_HTTPHEADER, headers.Get());

    std::string discarded;
    bool isSinkFailed = false;
    bool isTooLarge = false;
    // The limit applies only to a text the caller supplied.
    SinkView sink = { m_sink.m_text, m_sink.m_file, &isSinkFailed, (nullptr != m_sink.m_text) ? m_responseLimit : 0,
                      &isTooLarge };
    if ((nullptr == sink.m_text) && (nullptr == sink.m_file))
    {
        sink.m_text = &discarded;
    }
    if (nullptr != sink.m_text)
    {
        // Without this, a retry would append its reply to the body of the failed attempt.
        sink.m_text->clear();
    }
    else
    {
        // A retried or redirected request starts the file again.
        sink.m_file->Clear();
    }
    SetOption(CURLOPT_WRITEFUNCTION, &CollectBody);
    SetOption(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    // Without it a peer that accepts and then says nothing holds the request, and every caller
    // waiting on it, for ever.
    StallWatch watch = { 1000 * static_cast<talvo_int64>(m_stallTimeoutSec), SteadyMilliseconds(), 0 };
    if (m_stallTimeoutSec > 0)
    {
        SetOption(CURLOPT_XFERINFOFUNCTION, &AbortStalledTransfer);
        SetOption(CURLOPT_XFERINFODATA, static_cast<void*>(&watch));
        // libcurl skips the progress callback unless progress is switched on.
        SetOption(CURLOPT_NOPROGRESS, 0L);
    }

    TALVO_LOG_INFO(&m_logger, LOG_NAMESPACE, LOG_CLASS, "DoAction", "Sending request to %s",
                   DriverSupport::DSCURLInfoHelper::ShownUrl(url).c_str());
    const CURLcode result = curl_easy_perform(m_handle);
    // The list, the cursor, the file, the sink and the watch die with this scope.
    curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    // Set directly and not through SetOption, so that a failure here cannot throw and hide the
    // result of the transfer.
    curl_easy_setopt(m_handle, CURLOPT_READDATA, static_cast<void*>(nullptr));
    curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, static_cast<void*>(nullptr));
    curl_easy_setopt(m_handle, CURLOPT_POSTFIELDS, static_cast<const char*>(nullptr));
    curl_easy_setopt(m_handle, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(m_handle, CURLOPT_XFERINFODATA, static_cast<void*>(nullptr));
    // Both flags are checked before the libcurl code: a callback that stops the transfer shows up
    // there as a mere write error, which would hide the reason.
    if (isSinkFailed)
    {
        ThrowError("the response body could not be written to the file");
    }
    if (isTooLarge)
    {
        ThrowError("the response body is larger than " + std::to_string(m_responseLimit) + " bytes");
    }
    if (CURLE_OK != result)
    {
        // Throws when the failure stands for a standardized error; otherwise it returns and the
        // general libcurl text is used.
        DriverSupport::CheckAndThrowStandardizedError(result, m_sslSettings, m_logger, m_errorBuffer);
        ThrowCurlError(result);
    }
    long status = 0;
    const CURLcode info = curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
    if (CURLE_OK != info)
    {
        ThrowCurlError(info);
    }
    m_lastStatus = static_cast<talvo_int32>(status);
    // libcurl finds the Location header whatever its letter case (HTTP/2 sends it in lower case)
    // and resolves a relative target against the request's URL.
    char* redirect = nullptr;
    // Filled when the reply names a redirect that libcurl did not follow. The text belongs to the
    // handle, hence the copy.
    if ((CURLE_OK == curl_easy_getinfo(m_handle, CURLINFO_REDIRECT_URL, &redirect)) && (nullptr != redirect))
    {
        m_location = redirect;
    }
    TALVO_LOG_DEBUG(&m_logger, LOG_NAMESPACE, LOG_CLASS, "DoAction", "Response code: %d", m_lastStatus);
    // A 307 is a success because the caller can continue at m_location. So 204 and 307 pass, 302
    // and 500 fail, and 404 passes only if the caller allows it.
    const bool isSuccess = ((200 <= status) && (status <= 299)) || (307 == status) ||
                           ((404 == status) && !in_notFoundIsError);
    if (!isSuccess)
    {
        ThrowError(std::to_string(status));
    }
    // Cleared only after success: a failed attempt leaves the parameter in place for the retry to
    // send again.
    m_parameter.clear();
}

// Opens the file first and then examines what was opened, so the checks and the later reads
// concern the same file even if the path changes meanwhile. The caller owns the returned object.
BinaryFile* RESTAction::OpenUploadFile(talvo_int64& out_size)
{
    // The path was checked before: a link put in its place since, at the end or above, is refused,
    // so only the file that lies at the path is read.
    const int fd = ::open(m_localFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        ThrowError(m_localFile + ": " + std::strerror(errno));
    }
    char opened[PATH_MAX + 1];
    // readlink writes no terminating null, so the returned length marks the end of the name.
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), opened, PATH_MAX);
    struct stat info;
    const bool isRegular = (0 == ::fstat(fd, &info)) && S_ISREG(info.st_mode);
    // The kernel names the file opened by its path without links; a path that had one differs.
    const std::string expected = std::filesystem::absolute(m_localFile).lexically_normal().string();
    // If "/data/in" is a link to "/srv", opening "/data/in/f" yields "/srv/f", which differs and
    // is refused. The length is tested before it is used as a size, since -1 would turn into a
    // huge one.
    if (!isRegular || (length < 0) || (expected != std::string(opened, static_cast<size_t>(length))))
    {
        ::close(fd);
        ThrowError(m_localFile + ": not the regular file checked at this path");
    }
    FILE* stream = ::fdopen(fd, "rb");
    if (nullptr == stream)
    {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        ThrowError(m_localFile + ": " + std::strerror(error));
    }
    // The size at the time of opening becomes the upload length announced to the server.
    out_size = static_cast<talvo_int64>(info.st_size);
    return new BinaryFile(DriverSupport::DSFromUTF8(m_localFile), stream, &m_logger);
}

// Repeats DoAction while it fails with a status on the retriable list, until it succeeds or the
// time limit is reached. Other failures pass straight through, and on giving up the last attempt's
// own exception is rethrown.
void RESTAction::DoActionWithRetry(RequestType in_type, const std::string& in_contentType,
                                   const std::string& in_accept, bool in_notFoundIsError)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, LOG_NAMESPACE, LOG_CLASS, "DoActionWithRetry");
    const std::vector<std::string>& codes = m_retry.m_retriableHttpCodes;
    if (codes.empty())
    {
        DoAction(in_type, in_contentType, in_accept, in_notFoundIsError);
        return;
    }
    // The limit is in milliseconds, like StagingRetryTimeout; the waits are whole seconds.
    const talvo_int64 limitMs = m_retry.m_retryTimeoutMs;
    // The limit counts from before the first attempt, so it covers the transfers as well as the
    // waits.
    const talvo_int64 start = m_now();
    talvo_int64 delay = std::max<talvo_int64>(0, m_retry.m_defaultRetryIntervalSec);
    while (true)
    {
        try
        {
            DoAction(in_type, in_contentType, in_accept, in_notFoundIsError);
            return;
        }
        catch (...)
        {
            // Before any response this is the status of the action's previous response.
            const std::string status = std::to_string(m_lastStatus);
            if (codes.end() == std::find(codes.begin(), codes.end(), status))
            {
                throw;
            }
            curl_off_t retryAfter = 0;
            const CURLcode info = curl_easy_getinfo(m_handle, CURLINFO_RETRY_AFTER, &retryAfter);
            if (CURLE_OK != info)
            {
                ThrowCurlError(info);
            }
            // A wait named by the server takes precedence and leaves the own delay as it was.
            // Otherwise the delay is used and then doubled: starting from 2, the waits are 2, 4
            // and 8 seconds, capped at the largest 32-bit value.
            talvo_int64 wait = delay;
            if (retryAfter > 0)
            {
                wait = static_cast<talvo_int64>(retryAfter);
            }
            else
            {
                delay = std::min<talvo_int64>(delay * 2, std::numeric_limits<talvo_int32>::max());
            }
            if (0 != limitMs)
            {
                // Never sleep past the limit: the retrying ends with it.
                const talvo_int64 remainingMs = limitMs - (m_now() - start);
                if (remainingMs <= 0)
                {
                    throw;
                }
                // Rounds up to whole seconds: 1500 ms left allow a wait of 2, and 400 ms a wait of
                // 1 where rounding down would give 0.
                wait = std::min<talvo_int64>(wait, (remainingMs + 999) / 1000);
            }
            TALVO_LOG_DEBUG(&m_logger, LOG_NAMESPACE, LOG_CLASS, "DoActionWithRetry",
                            "Response code %s is retriable; retrying in %lld seconds.", status.c_str(),
                            static_cast<long long>(wait));
            m_sleep(wait);
            // A wait that was cut to the remaining time uses up the limit, so the loop ends here
            // without another attempt.
            if ((0 != limitMs) && ((m_now() - start) >= limitMs))
            {
                throw;
            }
        }
    }
}

void RESTAction::ThrowCurlError(CURLcode in_code)
{
    ThrowError(curl_easy_strerror(in_code));
}

// Raises "FenroRESTErr" with the service name and the detail, both converted from UTF-8.
void RESTAction::ThrowError(const std::string& in_detail) const
{
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroRESTErr"),
                               { DriverSupport::DSFromUTF8(m_serviceName), DriverSupport::DSFromUTF8(in_detail) }));
}
}
}
