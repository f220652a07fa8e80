/*
 * Sends every Thrift RPC of a connection over HTTP through one common path, Run, which holds a
 * state lock obtained from the factory and decides whether a failed call is repeated, waited for
 * or passed on. Attempt does a single try: it builds the client stack if there is none, pulls the
 * connection's cookies and retry settings into a private copy, makes the call and pushes changed
 * cookies back. Retry waits release the state lock so that other holders can proceed meanwhile.
 * Aborting and setting time-outs use separate small locks, so another thread can do either while
 * an RPC is running.
 */
#include "Fenro/HiveClient/FenroTCLIServiceHTTPClient.h"

#include "Fenro/HiveClient/FenroHiveCxnFactory.h"
#include "Fenro/HiveClient/FenroRetryException.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroText.h"
#include "Protocol/ReplyStartWait.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/transport/TEOAuthTokenExpiredException.h"
#include "ThriftExtension/thrift/transport/TETCLIServiceWebBasedAuthClient.h"
#include "ThriftExtension/thrift/transport/TETHttpClient.h"
#include "ThriftExtension/thrift/transport/TETSSLException.h"

#include <thrift/TApplicationException.h>
#include <thrift/transport/TSocket.h>
#include <thrift/transport/TTransportException.h>

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace Talvo::Support;
using apache::thrift::TApplicationException;
using apache::thrift::TException;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "FenroTCLIServiceHTTPClient";
    const FenroAuthMechanism AUTH_MECH_OAUTH2 = 11;

    /// Holds the HTTP state lock for one RPC; the waits of the RPC let it go and take it again.
    class StateLockHold
    {
    public:
        explicit StateLockHold(const CriticalSection& in_lock) : m_lock(in_lock) { m_lock.Enter(); }
        // Expects the lock to be held at this point. That is why WaitUnlocked takes it again on
        // every way out, including when an exception passes through.
        ~StateLockHold() { m_lock.Leave(); }
        StateLockHold(const StateLockHold&) = delete;
        StateLockHold& operator=(const StateLockHold&) = delete;

    private:
        const CriticalSection& m_lock;
    };

    /// Removes the session tag when CloseSession ends, however it ends.
    class SessionTagRemoval
    {
    public:
        // A null in_settings makes the object do nothing, which lets Run declare it for every RPC
        // and arm it only for CloseSession.
        SessionTagRemoval(ThriftExtension::TESettings* in_settings, ILogger& in_log) : m_settings(in_settings), m_log(in_log) {}
        ~SessionTagRemoval()
        {
            if (nullptr != m_settings)
            {
                m_settings->RemoveSessionTagHeader(m_log);
            }
        }
        SessionTagRemoval(const SessionTagRemoval&) = delete;
        SessionTagRemoval& operator=(const SessionTagRemoval&) = delete;

    private:
        ThriftExtension::TESettings* m_settings;
        ILogger& m_log;
    };
}

// The state lock belongs to the factory, so clients created with the same factory share it. A
// time-out of -1 means none has been set, and EnsureClient then leaves a new socket's time-out
// alone.
FenroTCLIServiceHTTPClient::FenroTCLIServiceHTTPClient(FenroSettings& in_settings, FenroHiveCxnFactory& in_factory,
                                                       ILogger& in_log) :
    FenroTCLIServiceIf(in_log),
    m_settings(&in_settings),
    m_factory(&in_factory),
    m_stateLock(in_factory.GetHttpStateLock()),
    m_rpcTimeoutMs(-1)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "FenroTCLIServiceHTTPClient");
}

FenroTCLIServiceHTTPClient::~FenroTCLIServiceHTTPClient()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "~FenroTCLIServiceHTTPClient");
    m_client.Attach(nullptr);
}

void FenroTCLIServiceHTTPClient::ResetTransport()
{
    if (m_client.IsNull())
    {
        return;
    }
    // The socket goes with the stack.
    std::lock_guard<std::mutex> lock(m_socketLock);
    // The raw socket pointer is cleared together with the stack, under the lock that
    // AbortTransport and SetRpcTimeout also take. Otherwise either could reach a destroyed socket
    // from another thread. The next Attempt builds a new stack.
    GetTSocketPtrRef() = nullptr;
    m_client.Attach(nullptr);
}

void FenroTCLIServiceHTTPClient::SetRpcTimeout(int in_milliseconds)
{
    std::lock_guard<std::mutex> lock(m_socketLock);
    // Remembered as well as applied, because the socket may not exist yet or may be replaced after
    // ResetTransport; EnsureClient applies the value to the new one.
    m_rpcTimeoutMs = in_milliseconds;
    FenroTCLIServiceIf::SetRpcTimeout(in_milliseconds);
}

void FenroTCLIServiceHTTPClient::AbortTransport()
{
    {
        // Neither block takes the state lock, which a running RPC holds for as long as it waits
        // for its reply; an abort that needed it would come too late.
        std::lock_guard<std::mutex> lock(m_socketLock);
        FenroTCLIServiceIf::AbortTransport();
    }
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        // Set under the lock the waiting side uses, so the wake-up cannot be lost. A wait that
        // begins afterwards sees the flag and returns at once.
        m_isWaitAborted = true;
    }
    m_waitWake.notify_all();
}

void FenroTCLIServiceHTTPClient::ReceiveLateExecuteStatement(hs2::TExecuteStatementResp& out_reply)
{
    StateLockHold hold(m_stateLock);
    // No stack is built here, unlike in Attempt: the outstanding reply belongs to the connection
    // on which the statement was sent, and a new one would have nothing to read.
    if (m_client.IsNull())
    {
        throw TTransportException(TTransportException::NOT_OPEN, "No ExecuteStatement reply is to be read");
    }
    m_client->ReceiveLateExecuteStatement(out_reply);
}

bool FenroTCLIServiceHTTPClient::WaitAbortable(talvo_int64 in_milliseconds)
{
    std::unique_lock<std::mutex> lock(m_waitLock);
    // Returns true if the wait was aborted and false if the time ran out. The predicate absorbs
    // spurious wake-ups, and a negative duration counts as 0.
    return m_waitWake.wait_for(lock, std::chrono::milliseconds(std::max<talvo_int64>(0, in_milliseconds)),
                               [this]() { return m_isWaitAborted; });
}

void FenroTCLIServiceHTTPClient::SleepSeconds(talvo_uint64 in_seconds)
{
    WaitAbortable(static_cast<talvo_int64>(in_seconds) * 1000);
}

void FenroTCLIServiceHTTPClient::WaitUnlocked(talvo_uint64 in_seconds)
{
    // A Retry-After longer than the query time-out has left is waited only until the deadline:
    // the application asked for an answer by then, and a cancel ends the wait too.
    const talvo_int64 deadline = GetRpcDeadline();
    // A deadline of 0 means none, and left is then unused because isCut is false. It is negative
    // when the deadline has already passed.
    const talvo_int64 left = (0 == deadline) ? 0 : deadline - SteadyNowMilliseconds();
    // With 4000 ms left and a Retry-After of 30 seconds the wait is cut to 4001 ms and ends as a
    // time-out. With exactly 30000 ms left it is not cut and runs in full.
    const bool isCut = (0 != deadline) && (left < static_cast<talvo_int64>(in_seconds) * 1000);
    bool isAborted = false;
    // The caller must hold the state lock. It is released for the wait because a Retry-After can
    // last long and would otherwise block every other user of the lock.
    m_stateLock.Leave();
    try
    {
        if (isCut)
        {
            // Past the deadline by a millisecond, so the caller finds it passed.
            isAborted = WaitAbortable(left + 1);
        }
        else
        {
            SleepSeconds(in_seconds);
        }
    }
    catch (...)
    {
        m_stateLock.Enter();
        throw;
    }
    m_stateLock.Enter();
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        // SleepSeconds does not report an abort, so the flag is read again here. An abort takes
        // precedence over the time-out when both apply.
        isAborted = isAborted || m_isWaitAborted;
    }
    if (isAborted)
    {
        throw TTransportException(TTransportException::INTERRUPTED, "The wait before the call was sent again was abandoned");
    }
    if (isCut)
    {
        throw TTransportException(TTransportException::TIMED_OUT,
                                  "The wait before the call was sent again reached the call's deadline");
    }
}

void FenroTCLIServiceHTTPClient::EnsureClient()
{
    if (!m_client.IsNull())
    {
        return;
    }
    // A new stack starts from the connection's HTTP settings as they are now.
    m_http = m_settings->m_httpSettings;
    // The factory fills in this pointer while building the stack. It becomes visible to
    // AbortTransport and SetRpcTimeout only below, together with the client and under the socket
    // lock.
    apache::thrift::transport::TSocket* socket = nullptr;
    AutoPtr<ThriftExtension::TETCLIServiceWebBasedAuthClient> client(
        m_factory->CreateNonThreadSafeHS2HttpCxn(socket, &m_http));
    // Retry waits inside the stack go through WaitUnlocked too, so they release the state lock and
    // obey the deadline and an abort.
    client->SetRetryWait([this](talvo_uint64 in_seconds) { WaitUnlocked(in_seconds); });
    // Taken only after the stack is built, so that building does not hold up an abort or a
    // time-out change.
    std::lock_guard<std::mutex> lock(m_socketLock);
    m_client.Attach(client.Detach());
    GetTSocketPtrRef() = socket;
    if (0 <= m_rpcTimeoutMs)
    {
        FenroTCLIServiceIf::SetRpcTimeout(m_rpcTimeoutMs);
    }
}

void FenroTCLIServiceHTTPClient::PullSharedState()
{
    const ThriftExtension::TEHTTPSettings& shared = m_settings->m_httpSettings;
    // Only the limit, the accumulated waiting time and the switch come from the connection. The
    // received value and its flags belong to this stack's current call and must not be
    // overwritten.
    for (auto& item : m_http.m_retryAfterSettings)
    {
        const auto found = shared.m_retryAfterSettings.find(item.first);
        if (shared.m_retryAfterSettings.end() != found)
        {
            item.second.m_timeout = found->second.m_timeout;
            item.second.m_waitedTime = found->second.m_waitedTime;
            item.second.m_isEnabled = found->second.m_isEnabled;
        }
    }
    // The names the stack registered itself stay, with the connection's value once it has one.
    for (const auto& cookie : shared.m_cookies)
    {
        const auto own = m_http.m_cookies.find(cookie.first);
        if (m_http.m_cookies.end() == own)
        {
            m_http.m_cookies.emplace(cookie.first, cookie.second);
        }
        else
        {
            own->second = cookie.second;
        }
    }
    // The snapshot is the baseline for PushSharedState. It has to be taken after the merge, or the
    // cookies just pulled would look like local changes.
    m_pulledCookies = m_http.m_cookies;
}

void FenroTCLIServiceHTTPClient::PushSharedState()
{
    // Only what changed here: another connection may have renewed a cookie meanwhile.
    std::map<std::string, ThriftExtension::TEHTTPCookieAttr>& shared = m_settings->m_httpSettings.m_cookies;
    for (const auto& cookie : m_http.m_cookies)
    {
        const auto pulled = m_pulledCookies.find(cookie.first);
        const ThriftExtension::TEHTTPCookieAttr& attr = cookie.second;
        // If this stack pulled A=1 and another client has since stored A=2, an unchanged A=1 here
        // is not written back. If this stack received A=3, that value is stored. Raw text, value
        // and expiry all count, so a cookie renewed with the same value but a later expiry is
        // shared too.
        const bool isChanged = (m_pulledCookies.end() == pulled) || (pulled->second.m_raw != attr.m_raw) ||
            (pulled->second.m_value != attr.m_value) || (pulled->second.m_expiry != attr.m_expiry);
        if (isChanged)
        {
            const auto kept = shared.find(cookie.first);
            if (shared.end() == kept)
            {
                shared.emplace(cookie.first, attr);
            }
            else
            {
                kept->second = attr;
            }
        }
    }
    m_pulledCookies = m_http.m_cookies;
}

// The pointer leads into the connection's settings, so it should be used only under the state
// lock. It is null when the type has no entry, and callers have to expect that.
ThriftExtension::TERetryAfterSettings* FenroTCLIServiceHTTPClient::SharedRetryAfterEntry(
    ThriftExtension::TEHTTPResponseType in_type)
{
    auto& table = m_settings->m_httpSettings.m_retryAfterSettings;
    const auto found = table.find(in_type);
    return (table.end() == found) ? nullptr : &found->second;
}

// Tells Run whether an ErrorException may stem from a sign-in that can be repeated. Two
// bearer-token cases qualify: the OAuth browser flow while there is no access token, and SAML
// browser sign-in while no token flow is set.
bool FenroTCLIServiceHTTPClient::IsSignInRetryCase() const
{
    const ThriftExtension::TESettings& s = *m_settings;
    if (ThriftExtension::TE_HTTP_BEARER_TOKEN != s.m_httpAuthType)
    {
        return false;
    }
    const bool isOAuthBrowserWithoutToken = (ThriftExtension::TE_TOKEN_OAUTH2 == s.m_tokenAuthType) &&
        (ThriftExtension::TE_FLOW_BROWSER == s.m_bearerTokenFlow) && s.m_accessToken.empty();
    const bool isSamlSignInAgain = (ThriftExtension::TE_TOKEN_SAML2 == s.m_tokenAuthType) && (ThriftExtension::TE_FLOW_NONE == s.m_bearerTokenFlow) &&
        s.m_samlSettings.m_isSamlBrowserSignIn;
    return isOAuthBrowserWithoutToken || isSamlSignInAgain;
}

// Clears what the previous call left in the private copy, so that an old status, message or
// Retry-After value is not taken for the current call's. Run calls it once per RPC, not before
// each repetition.
void FenroTCLIServiceHTTPClient::ResetHTTPSettings()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "ResetHTTPSettings");
    ThriftExtension::TEHTTPSettings& http = m_http;
    http.m_processRetryAfter = false;
    ThriftExtension::TEUtils::ResetRetryAfterValues(http.m_retryAfterSettings);
    http.m_processAuthTokenErr = false;
    http.m_processThriftErrorMsg = false;
    http.m_retryErrorMessage = talvo_wstring();
    http.m_lastHttpStatusCode = talvo_wstring();
}

template <typename Call>
void FenroTCLIServiceHTTPClient::Attempt(const char* in_api, Call& in_call)
{
    // The stack comes first: building it takes a fresh copy of the HTTP settings.
    EnsureClient();
    PullSharedState();
    ThriftExtension::TEHTTPSettings& http = m_http;
    // Both flags hold for this one call, since they depend on the RPC's name. They are therefore
    // lowered again on success and on failure.
    http.m_isAllowDefaultRetryAfterForCall = (0 != http.m_apiCallsAllowingDefaultRetryAfterVal.count(in_api));
    http.m_isEmulateStatusForCall = m_settings->m_isConnectionEstablished && !http.m_emulatedHttpRespCode.empty() &&
        (http.m_apiCallForHttpRespCodeEmulation == in_api);
    try
    {
        in_call(*m_client);
    }
    catch (...)
    {
        http.m_isAllowDefaultRetryAfterForCall = false;
        http.m_isEmulateStatusForCall = false;
        // Cookies are shared after a failure too, since an error reply may have set or renewed
        // one.
        PushSharedState();
        throw;
    }
    http.m_isAllowDefaultRetryAfterForCall = false;
    http.m_isEmulateStatusForCall = false;
    PushSharedState();
}

template <typename Call>
void FenroTCLIServiceHTTPClient::Run(const char* in_api, Call&& in_call)
{
    // Declared before tagRemoval and so destroyed after it: the session tag is removed while the
    // state lock is still held.
    StateLockHold hold(m_stateLock);
    const bool isFetch = (0 == std::strcmp(in_api, "FetchResults"));
    if (0 == std::strcmp(in_api, "OpenSession"))
    {
        m_settings->AddSessionTagHeader(*m_log);
        // The session starts with the configured cookies only: on this stack, and in the
        // connection's store that the other stacks pull from and new stacks copy.
        apache::thrift::transport::TETHttpClient::ReinitializeCookiesCache(*m_settings, nullptr);
        apache::thrift::transport::TETHttpClient::ReinitializeCookiesCache(*m_settings, &m_http);
        TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, in_api, "Reinitialized cookies cache in connection settings.");
    }
    const SessionTagRemoval tagRemoval((0 == std::strcmp(in_api, "CloseSession")) ? m_settings : nullptr, *m_log);
    ResetHTTPSettings();
    // Handed to ShouldRetry for the sign-in cases only. Retry-After repetitions are not counted
    // here; they end through the timed-out mark, the deadline or an abort.
    talvo_uint64 retriesLeft = m_settings->m_httpSettings.m_maxNumHttpApiRtries;
    bool isWaited = false;
    ThriftExtension::TEHTTPResponseType lastType = 0;
    for (;;)
    {
        try
        {
            Attempt(in_api, in_call);
            // The waiting total is cleared only once a call has succeeded after a wait, so
            // consecutive waits of one call add up towards the limit.
            if (isWaited)
            {
                ResetRetryAfterCounters(lastType);
            }
            break;
        }
        catch (ThriftExtension::TEOAuthTokenExpiredException& e)
        {
            // Returns only if the token has been renewed and otherwise throws, so the repeated
            // attempt below always has a new token. There is just one such repetition.
            CheckTokenExpiration(e);
            // Outside the handling above: whatever this attempt throws reaches the caller.
            Attempt(in_api, in_call);
            break;
        }
        catch (const ThriftExtension::TETSSLException&)
        {
            // Its standardized TLS error names the cause at connect.
            throw;
        }
        catch (const Protocol::ReplyLateException&)
        {
            // The reply is still to come on this stack: no reset, no second attempt.
            throw;
        }
        catch (const TTransportException& e)
        {
            // Passes on type and text in a plain TTransportException, so callers see this class
            // and not one derived from it. The call is not sent again, as the server may already
            // have acted on it.
            throw TTransportException(e.getType(), e.what());
        }
        catch (FenroRetryException& e)
        {
            // Returning means the wait is over and the loop may send the call again. What it
            // throws leaves Run directly, because the sibling handlers do not catch exceptions
            // raised inside a handler.
            lastType = HandleRetryAfterResponse(e);
            isWaited = true;
        }
        catch (TApplicationException& e)
        {
            lastType = HandleRetryAfterResponse(e);
            isWaited = true;
        }
        catch (const ErrorException& e)
        {
            if (IsSignInRetryCase())
            {
                EnsureClient();
                // EnsureClient precedes this because the client is dereferenced here, and an
                // attempt can fail before a stack exists.
                if (m_client->ShouldRetry(in_api, retriesLeft))
                {
                    continue;
                }
            }
            // The stack is dropped so the next RPC starts on a new connection.
            ResetTransport();
            throw ErrorException(e);
        }
    }
    // A fetch that succeeded only after a wait still ends in this exception. The caller is told
    // that the request was repeated and must not treat it as an ordinary fetch.
    if (isFetch && isWaited)
    {
        throw FenroRetryOccuredException();
    }
}

// Finds the first retry entry with something pending, waits as it demands and returns its type,
// which Run needs to clear the right counter. If no entry is pending, the exception was no retry
// request and goes on as a TException with the same text.
ThriftExtension::TEHTTPResponseType FenroTCLIServiceHTTPClient::HandleRetryAfterResponse(TException& in_exception)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "HandleRetryAfterResponse");
    ThriftExtension::TEHTTPSettings& http = m_http;
    const talvo_wstring text = Wide(in_exception.what());
    for (auto& item : http.m_retryAfterSettings)
    {
        ThriftExtension::TERetryAfterSettings& entry = item.second;
        if (entry.m_isResponseReceived)
        {
            entry.m_isResponseReceived = false;
            http.m_resetCxnWhenRetryOrException = true;
            // The type-specific message key is built from the entry's name, so a new retry type
            // needs a matching message.
            if (entry.m_isTimedOut)
            {
                entry.m_isTimedOut = false;
                TALVO_THROW(ErrorException(
                    DIAG_COMM_LINK_FAILURE, FENRO_ERROR,
                    talvo_wstring(("Fenro" + entry.GetRetryTypeName() + "RetryAfterTimeoutError").c_str()),
                    std::vector<talvo_wstring>{ Wide(std::to_string(entry.m_timeout)), text }));
            }
            // Here -1 means that a retryable reply came without a usable Retry-After value, so
            // there is no time to wait for and the call fails.
            if (-1 == entry.m_retryAfterValue)
            {
                TALVO_THROW(ErrorException(
                    DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroMissingRetryAfterError"),
                    std::vector<talvo_wstring>{ Wide(std::to_string(entry.m_responseType)), text }));
            }
        }
        else if (-1 == entry.m_retryAfterValue)
        {
            // Nothing is pending for this type. An entry with a value but without the received
            // mark is still waited for below.
            continue;
        }
        HandleRetryAfterValues(entry);
        http.m_resetCxnWhenRetryOrException = true;
        return entry.m_responseType;
    }
    throw TException(in_exception.what());
}

void FenroTCLIServiceHTTPClient::HandleRetryAfterValues(ThriftExtension::TERetryAfterSettings& io_entry)
{
    const char* const function = "HandleRetryAfterValues";
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, function);
    const talvo_int32 wait = io_entry.m_retryAfterValue;
    // Consumed before the wait: if the wait is abandoned by an exception, the old value cannot
    // trigger another one later.
    io_entry.m_retryAfterValue = -1;
    TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, function, "Sleeping for %d seconds according to retry-after value",
                    wait);
    // Throws on an abort or a passed deadline, in which case nothing is added to the totals below.
    WaitUnlocked(static_cast<talvo_uint64>(wait));
    // The connection's total counts every connection's waits; the entry sees it as it is now.
    ThriftExtension::TERetryAfterSettings* const shared = SharedRetryAfterEntry(io_entry.m_responseType);
    if (nullptr != shared)
    {
        // Added to the current shared total, since other connections may have waited while the
        // lock was released. If it now stands at 12, a wait of 5 makes it 17 in both places.
        // Writing back the private copy's older total would lose their share.
        shared->m_waitedTime += static_cast<talvo_uint32>(wait);
        io_entry.m_waitedTime = shared->m_waitedTime;
    }
    else
    {
        io_entry.m_waitedTime += static_cast<talvo_uint32>(wait);
    }
    if (0 != io_entry.m_timeout)
    {
        TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, function,
                        "Sleep succeeded, current timeout accumulator is: %u", io_entry.m_waitedTime);
    }
}

void FenroTCLIServiceHTTPClient::ResetRetryAfterCounters(ThriftExtension::TEHTTPResponseType in_type)
{
    ThriftExtension::TERetryAfterSettings* const shared = SharedRetryAfterEntry(in_type);
    if (nullptr == shared)
    {
        return;
    }
    TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "ResetRetryAfterCounters", "Reseting timeout counter for %s settings.",
                    shared->GetRetryTypeName().c_str());
    // Both totals are cleared, since the private entry keeps its own copy until the next
    // PullSharedState.
    shared->m_waitedTime = 0;
    const auto own = m_http.m_retryAfterSettings.find(in_type);
    if (m_http.m_retryAfterSettings.end() != own)
    {
        own->second.m_waitedTime = 0;
    }
}

// Either returns true or throws; there is no false result. Repeating the call is allowed only with
// the OAuth mechanism and a token already renewed, since the same expired token would be rejected
// again.
bool FenroTCLIServiceHTTPClient::CheckTokenExpiration(ThriftExtension::TEOAuthTokenExpiredException& in_exception)
{
    if ((AUTH_MECH_OAUTH2 != m_settings->m_authMech) || !in_exception.IsTokenRenewed())
    {
        throw ThriftExtension::TEOAuthTokenExpiredException(in_exception);
    }
    TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "CheckTokenExpiration",
                    "Token expired while executing API call. Retrying the request again.");
    return true;
}

// Every RPC runs the same steps on its own slot of the inner client.
#define FENRO_HTTP_RPC(Name)                                                                                         \
    void FenroTCLIServiceHTTPClient::Name(hs2::T##Name##Resp& out_reply, const hs2::T##Name##Req& in_request)        \
    {                                                                                                                 \
        Run(#Name, [&](ThriftExtension::TETCLIServiceWebBasedAuthClient& in_client) { in_client.Name(out_reply, in_request); });      \
    }

// Each line defines one method: OpenSession takes a TOpenSessionResp and a TOpenSessionReq and
// calls Run with the text "OpenSession". Run and Attempt compare that text with RPC names, so the
// spelling here also selects the special handling of OpenSession, CloseSession and FetchResults.
FENRO_HTTP_RPC(OpenSession)
FENRO_HTTP_RPC(CloseSession)
FENRO_HTTP_RPC(GetInfo)
FENRO_HTTP_RPC(Compile)
FENRO_HTTP_RPC(ExecuteStatement)
FENRO_HTTP_RPC(GetTypeInfo)
FENRO_HTTP_RPC(GetCatalogs)
FENRO_HTTP_RPC(GetSchemas)
FENRO_HTTP_RPC(GetTables)
FENRO_HTTP_RPC(GetTableTypes)
FENRO_HTTP_RPC(GetColumns)
FENRO_HTTP_RPC(GetFunctions)
FENRO_HTTP_RPC(GetPrimaryKeys)
FENRO_HTTP_RPC(GetCrossReference)
FENRO_HTTP_RPC(GetOperationStatus)
FENRO_HTTP_RPC(CancelOperation)
FENRO_HTTP_RPC(CloseOperation)
FENRO_HTTP_RPC(GetResultSetMetadata)
FENRO_HTTP_RPC(FetchResults)
FENRO_HTTP_RPC(GetDelegationToken)
FENRO_HTTP_RPC(CancelDelegationToken)
FENRO_HTTP_RPC(RenewDelegationToken)
FENRO_HTTP_RPC(GetQueryId)
FENRO_HTTP_RPC(SetClientInfo)

#undef FENRO_HTTP_RPC
}
}
