#include "Fenro/HiveClient/FenroTCLIServiceClient.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DriverSupport/GeneralUtils/DSHeartbeat.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Fenro/Core/FenroDriver.h"
#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/HiveClient/FenroFetchHeartbeatHandler.h"
#include "Fenro/HiveClient/FenroHiveCxnFactory.h"
#include "Fenro/HiveClient/FenroHiveClientUtils.h"
#include "Fenro/HiveClient/FenroHiveCxnPool.h"
#include "Fenro/HiveClient/FenroLateExecution.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroResultFileDownloadManager.h"
#include "Fenro/HiveClient/FenroSessionManager.h"
#include "Fenro/HiveClient/FenroTCLIServiceClientHelpers.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Fenro/HiveClient/FenroTCLIServiceThreadSafeClient.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Protocol/ReplyStartWait.h"
#include "Protocol/TCLIServiceGuardedClient.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/transport/TETSSLException.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSasl.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace Talvo::Support;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace Fenro
{
using namespace ClientHelpers;

namespace
{
    bool IsRunning(hs2::TOperationState::type in_state)
    {
        return (hs2::TOperationState::INITIALIZED_STATE == in_state) ||
               (hs2::TOperationState::RUNNING_STATE == in_state) || (hs2::TOperationState::PENDING_STATE == in_state);
    }

    talvo_int64 NowMilliseconds()
    {
        return FenroTCLIServiceIf::SteadyNowMilliseconds();
    }

    // The RPC deadline of the calling thread and the client it holds for; a statement runs on
    // one thread, while the prefetch and heartbeat threads of the same client are never bounded.
    struct ThreadRpcDeadline
    {
        const void* m_client = nullptr;
        talvo_int64 m_deadlineMs = 0;
        /// The operation the deadline ends, when it has a handle by then (may be null), and who
        /// else may end it (may be null).
        hs2::TOperationHandle* m_operation = nullptr;
        FenroOperationEnding* m_ending = nullptr;
    };
    thread_local ThreadRpcDeadline t_rpcDeadline;

    // A socket bound this much past the deadline: a receive it cuts then finds the deadline passed.
    const talvo_int64 DEADLINE_MARGIN_MS = 10;
}

FenroTCLIServiceClient::RpcDeadlineScope::RpcDeadlineScope(FenroTCLIServiceClient& in_client,
                                                           talvo_uint64 in_timeoutSeconds) :
    m_client(in_client),
    m_outerClient(static_cast<const FenroTCLIServiceClient*>(t_rpcDeadline.m_client)),
    m_outerDeadline(t_rpcDeadline.m_deadlineMs),
    m_outerOperation(t_rpcDeadline.m_operation),
    m_outerEnding(t_rpcDeadline.m_ending)
{
    const bool isOuterHere = (&in_client == m_outerClient) && (0 != m_outerDeadline);
    if (&in_client != m_outerClient)
    {
        t_rpcDeadline.m_operation = nullptr;
        t_rpcDeadline.m_ending = nullptr;
    }
    if (0 == in_timeoutSeconds)
    {
        t_rpcDeadline.m_client = &in_client;
        t_rpcDeadline.m_deadlineMs = isOuterHere ? m_outerDeadline : 0;
        return;
    }
    const talvo_int64 deadline = NowMilliseconds() + static_cast<talvo_int64>(in_timeoutSeconds) * 1000;
    t_rpcDeadline.m_client = &in_client;
    t_rpcDeadline.m_deadlineMs = isOuterHere ? std::min(deadline, m_outerDeadline) : deadline;
}

FenroTCLIServiceClient::RpcDeadlineScope::~RpcDeadlineScope()
{
    const bool wasBounded = (0 != t_rpcDeadline.m_deadlineMs);
    t_rpcDeadline.m_client = m_outerClient;
    t_rpcDeadline.m_deadlineMs = m_outerDeadline;
    t_rpcDeadline.m_operation = m_outerOperation;
    t_rpcDeadline.m_ending = m_outerEnding;
    // An enclosing scope of this client bounds the next RPC itself.
    if (wasBounded && (m_outerClient != &m_client))
    {
        m_client.RestoreRpcTimeout();
    }
}

void FenroTCLIServiceClient::RpcDeadlineScope::BindOperation(hs2::TOperationHandle* in_handle,
                                                             FenroOperationEnding* in_ending)
{
    t_rpcDeadline.m_operation = in_handle;
    t_rpcDeadline.m_ending = in_ending;
}

FenroTCLIServiceClient::FenroTCLIServiceClient(ILogger& in_log, FenroSettings& in_settings,
                                               IWarningListener& in_warningListener,
                                               IWarningListener* in_secondWarningListener, FenroHiveCxnPool& in_pool,
                                               FenroSessionManager& in_sessionManager,
                                               const std::vector<FenroSSPropertyManager*>* in_ssPropertyManagers) :
    m_log(&in_log),
    m_settings(&in_settings),
    m_warningListener(in_warningListener),
    m_secondWarningListener(in_secondWarningListener),
    m_cxnPool(in_pool),
    m_sessionManager(&in_sessionManager),
    m_ssPropertyManagers(in_ssPropertyManagers),
    m_protocolVersion(in_sessionManager.GetProtocolVersion()),
    m_isColumnar(m_protocolVersion > hs2::TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V5),
    m_lastExecutionTime(0),
    m_fetchResultIdleTimeout(static_cast<talvo_uint64>(std::max<talvo_int64>(0, in_settings.m_fetchResultIdleTimeout)))
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GVTCLIServiceClient");
}

FenroTCLIServiceClient::~FenroTCLIServiceClient()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "~GVTCLIServiceClient");
    SwapBackendCxn(AutoPtr<FenroPooledHS2Cxn>());
}

AutoPtr<FenroPooledHS2Cxn> FenroTCLIServiceClient::SwapBackendCxn(AutoPtr<FenroPooledHS2Cxn> in_cxn)
{
    CriticalSectionLock lock(m_abortLock);
    AutoPtr<FenroPooledHS2Cxn> held(std::move(m_backendCxn));
    m_backendCxn = std::move(in_cxn);
    return held;
}

void FenroTCLIServiceClient::AbortCall()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "AbortCall");
    // The flag first: a connection borrowed after the lock is let go sees it.
    m_isCallAborted.store(true);
    CriticalSectionLock lock(m_abortLock);
    if (!m_backendCxn.IsNull() && (nullptr != m_backendCxn->Get()))
    {
        m_backendCxn->Get()->AbortTransport();
    }
    if (nullptr != m_establishing)
    {
        m_establishing->Abort();
    }
}

void FenroTCLIServiceClient::ClearCallAbort()
{
    m_isCallAborted.store(false);
}

void FenroTCLIServiceClient::ThrowIfCallAborted()
{
    if (!m_isCallAborted.load())
    {
        return;
    }
    // A cancel that came between two polls ends the execution's operation as a cut poll does.
    if ((this == t_rpcDeadline.m_client) && (nullptr != t_rpcDeadline.m_operation))
    {
        ThrowCallAborted(t_rpcDeadline.m_operation, t_rpcDeadline.m_ending);
    }
    TALVO_THROW(DSI::OperationCanceledException(FENRO_ERROR, talvo_wstring(L"FenroQueryCancelled")));
}

void FenroTCLIServiceClient::ThrowCallAborted(hs2::TOperationHandle* io_handle, FenroOperationEnding* io_ending)
{
    TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "ThrowCallAborted",
                      "The call was cancelled while it waited on the server; its connection was shut down.");
    t_rpcDeadline.m_deadlineMs = 0;
    if (nullptr != io_handle)
    {
        EndOperation(*io_handle, EndingRoute::LATER, io_ending);
    }
    TALVO_THROW(DSI::OperationCanceledException(FENRO_ERROR, talvo_wstring(L"FenroQueryCancelled")));
}

void FenroTCLIServiceClient::DropBrokenBackendCxn()
{
    if (!m_backendCxn.IsNull() && m_backendCxn->Get()->IsBroken())
    {
        // A reply cut short may still arrive: the next request takes a new connection.
        CriticalSectionLock lock(m_cxnLock);
        SwapBackendCxn(AutoPtr<FenroPooledHS2Cxn>());
    }
}

namespace
{
    void LogEndingFailure(ILogger& in_log, const char* in_text)
    {
        TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, "EndOperationNoThrow",
                        "Error occurred while ending operation. Error message: %s", in_text);
    }

    // What is left until the steady-clock time in_deadlineMs, in milliseconds: at least 1, as a
    // socket bound of 0 is none.
    int RemainingMilliseconds(talvo_int64 in_deadlineMs)
    {
        return static_cast<int>(std::max<talvo_int64>(1, in_deadlineMs - NowMilliseconds()));
    }

    // The end of an ending begun now: the cancel time-out (at least a second) from now, or the
    // end of the disconnect under way when that comes first.
    talvo_int64 EndingDeadline(const FenroSettings& in_settings, const FenroHiveCxnPool& in_pool)
    {
        const talvo_int64 own =
            NowMilliseconds() + static_cast<talvo_int64>(std::max(1, in_settings.m_cancelTimeout)) * 1000;
        const talvo_int64 teardown = in_pool.GetTeardownDeadline();
        return ((0 != teardown) && (teardown < own)) ? teardown : own;
    }

    // Cancels, then closes, over in_cxn; both exchanges end by the steady-clock time in_deadlineMs.
    void SendEnding(FenroTCLIServiceIf& in_cxn, const hs2::TOperationHandle& in_handle, bool in_isCancel,
                    bool in_isClose, talvo_int64 in_deadlineMs, const FenroSettings& in_settings, ILogger& in_log)
    {
        // A server that froze gets the cancel time-out, not the socket's (0 after connect: none).
        const FenroRpcTimeoutScope bound(in_cxn, RemainingMilliseconds(in_deadlineMs),
                                         std::max(0, in_settings.m_socketTimeout) * 1000);
        if (in_isCancel)
        {
            // A failed cancel still leaves the close to send: it ends the operation too.
            try
            {
                hs2::TCancelOperationReq request;
                request.operationHandle = in_handle;
                hs2::TCancelOperationResp reply;
                in_cxn.CancelOperation(reply, request);
            }
            catch (const ErrorException& e)
            {
                LogEndingFailure(in_log, EnglishText(e).c_str());
            }
            catch (const std::exception& e)
            {
                LogEndingFailure(in_log, e.what());
            }
        }
        if (in_isClose && !in_cxn.IsBroken())
        {
            in_cxn.SetRpcTimeout(RemainingMilliseconds(in_deadlineMs));
            FenroTCLIServiceClient::CloseOperationNoThrow(in_handle, in_cxn, in_log);
        }
    }

    // EndOperationNoThrow, and once more for a close whose connection was cut under it (a cancel
    // from another thread shuts the statement's connection down): by in_route, over another.
    void EndOperationResendingCutClose(const hs2::TOperationHandle& in_handle, bool in_isCancel, bool in_isClose,
                                       const AutoPtr<FenroPooledHS2Cxn>& in_held, FenroHiveCxnPool& in_pool,
                                       FenroTCLIServiceClient::EndingRoute in_route,
                                       const FenroSettings& in_settings, ILogger& in_log)
    {
        // One cancel time-out for both tries: the second goes later once the first used it up.
        const talvo_int64 deadline = EndingDeadline(in_settings, in_pool);
        if (!FenroTCLIServiceClient::EndOperationNoThrow(in_handle, in_isCancel, in_isClose, in_held, in_pool,
                                                         in_route, in_settings, in_log, deadline))
        {
            FenroTCLIServiceClient::EndOperationNoThrow(in_handle, false, true, AutoPtr<FenroPooledHS2Cxn>(), in_pool,
                                                        in_route, in_settings, in_log, deadline);
        }
    }

    // Ends the cancel that AsyncCancelQuery took however it leaves, then sends the close the
    // statement's thread handed over meanwhile, so that the close comes after the cancel.
    class CancelOnItsWay
    {
    public:
        CancelOnItsWay(FenroOperationEnding& io_ending, const hs2::TOperationHandle& in_handle,
                       const AutoPtr<FenroPooledHS2Cxn>& in_cxn, FenroHiveCxnPool& in_pool,
                       const FenroSettings& in_settings, ILogger& in_log) :
            m_ending(io_ending), m_handle(in_handle), m_cxn(in_cxn), m_pool(in_pool), m_settings(in_settings),
            m_log(in_log)
        {
        }

        ~CancelOnItsWay()
        {
            if (m_ending.EndCancel())
            {
                // A cancel the server did not answer leaves the close to the next request that
                // holds a working connection: SQLCancel waits no longer for a server that froze.
                const bool isAnswered = !m_cxn.IsNull() && !m_cxn->Get()->IsBroken();
                EndOperationResendingCutClose(m_handle, false, true, m_cxn, m_pool,
                                              isAnswered ? FenroTCLIServiceClient::EndingRoute::NEW_CXN
                                                         : FenroTCLIServiceClient::EndingRoute::LATER,
                                              m_settings, m_log);
            }
        }

        CancelOnItsWay(const CancelOnItsWay&) = delete;
        CancelOnItsWay& operator=(const CancelOnItsWay&) = delete;

    private:
        FenroOperationEnding& m_ending;
        const hs2::TOperationHandle& m_handle;
        const AutoPtr<FenroPooledHS2Cxn>& m_cxn;
        FenroHiveCxnPool& m_pool;
        const FenroSettings& m_settings;
        ILogger& m_log;
    };
}

void FenroTCLIServiceClient::EndOperation(hs2::TOperationHandle& io_handle, EndingRoute in_route,
                                          FenroOperationEnding* io_ending)
{
    if (io_handle.operationId.guid.empty())
    {
        return;
    }
    DropBrokenBackendCxn();
    bool isCancel = true;
    bool isClose = true;
    if (nullptr != io_ending)
    {
        io_ending->TakeEnding(io_handle, isCancel, isClose);
    }
    EndOperationResendingCutClose(io_handle, isCancel, isClose, m_backendCxn, m_cxnPool, in_route, *m_settings, *m_log);
    RestoreRpcTimeout();
    io_handle.operationId.guid.clear();
}

bool FenroTCLIServiceClient::EndOperationNoThrow(const hs2::TOperationHandle& in_handle, bool in_isCancel,
                                                 bool in_isClose, const AutoPtr<FenroPooledHS2Cxn>& in_held,
                                                 FenroHiveCxnPool& in_pool, EndingRoute in_route,
                                                 const FenroSettings& in_settings, ILogger& in_log,
                                                 talvo_int64 in_deadlineMs)
{
    if (in_handle.operationId.guid.empty() || (!in_isCancel && !in_isClose))
    {
        return true;
    }
    const talvo_int64 deadline = (0 != in_deadlineMs) ? in_deadlineMs : EndingDeadline(in_settings, in_pool);
    try
    {
        AutoPtr<FenroPooledHS2Cxn> other;
        FenroTCLIServiceIf* cxn = in_held.IsNull() ? nullptr : in_held->Get();
        if ((nullptr == cxn) || cxn->IsBroken())
        {
            // A time-out used up leaves the ending to the next working connection.
            if ((EndingRoute::NEW_CXN == in_route) && (NowMilliseconds() < deadline))
            {
                FenroSocketTimeoutCap cap(RemainingMilliseconds(deadline));
                other = in_pool.GetHS2Cxn();
            }
            if (other.IsNull())
            {
                const FenroSettings* settings = &in_settings;
                const FenroHiveCxnPool* pool = &in_pool;
                ILogger* log = &in_log;
                in_pool.Defer([=](FenroTCLIServiceIf& in_cxn) {
                    SendEnding(in_cxn, in_handle, in_isCancel, in_isClose, EndingDeadline(*settings, *pool), *settings,
                               *log);
                });
                return true;
            }
            cxn = other->Get();
        }
        SendEnding(*cxn, in_handle, in_isCancel, in_isClose, deadline, in_settings, in_log);
        return !(in_isClose && cxn->IsBroken());
    }
    catch (const ErrorException& e)
    {
        LogEndingFailure(in_log, EnglishText(e).c_str());
    }
    catch (const std::exception& e)
    {
        LogEndingFailure(in_log, e.what());
    }
    catch (...)
    {
        LogEndingFailure(in_log, "unknown error");
    }
    // Failed before any exchange (no new connection within the cancel time-out): another try
    // would wait as long again.
    return true;
}

void FenroTCLIServiceClient::SendDeferred()
{
    for (FenroHiveCxnPool::DeferredRequest& request : m_cxnPool.TakeDeferred())
    {
        try
        {
            request(*m_backendCxn->Get());
        }
        catch (const std::exception& e)
        {
            LogEndingFailure(*m_log, e.what());
        }
    }
}

talvo_int64 FenroTCLIServiceClient::GetCurrentTimeSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FenroTCLIServiceClient::SleepMilliseconds(talvo_uint32 in_milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(in_milliseconds));
}

talvo_uint32 FenroTCLIServiceClient::GetPollPause(talvo_uint32 in_pollsBefore, talvo_int32 in_interval)
{
    if (0 >= in_interval)
    {
        return 0;
    }
    // Most statements finish within a few milliseconds of the reply that said they were running:
    // a full interval first would cost them the interval.
    static constexpr talvo_uint32 STEPS[] = {1, 2, 5};
    talvo_uint64 pause = STEPS[in_pollsBefore % 3];
    for (talvo_uint32 decade = in_pollsBefore / 3; (0 < decade) && (pause < static_cast<talvo_uint64>(in_interval));
         --decade)
    {
        pause *= 10;
    }
    return static_cast<talvo_uint32>(std::min<talvo_uint64>(pause, static_cast<talvo_uint64>(in_interval)));
}

FenroTCLIServiceIf* FenroTCLIServiceClient::Connect()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "Connect");
    return GetBackendCxn();
}

FenroTCLIServiceIf* FenroTCLIServiceClient::GetBackendCxn()
{
    ThrowIfCallAborted();
    FenroTCLIServiceIf* cxn = BorrowBackendCxn();
    // An abort that came while a new connection was made did not reach it.
    ThrowIfCallAborted();
    return cxn;
}

FenroTCLIServiceIf* FenroTCLIServiceClient::BorrowBackendCxn()
{
    if (m_backendCxn.IsNull())
    {
        // A new connection's handshake counts against the deadline like any RPC, and a cancel
        // shuts its sockets down.
        FenroSocketTimeoutCap cap(static_cast<int>(RemainingRpcMilliseconds()));
        FenroSocketWatch watch;
        struct Watched
        {
            FenroTCLIServiceClient& m_client;
            Watched(FenroTCLIServiceClient& in_client, FenroSocketWatch& in_watch) : m_client(in_client)
            {
                CriticalSectionLock lock(m_client.m_abortLock);
                m_client.m_establishing = &in_watch;
            }
            ~Watched()
            {
                CriticalSectionLock lock(m_client.m_abortLock);
                m_client.m_establishing = nullptr;
            }
        } watched(*this, watch);
        // An abort that came before the watch was seen ends the call before anything is sent.
        ThrowIfCallAborted();
        try
        {
            SwapBackendCxn(m_cxnPool.GetHS2Cxn());
        }
        catch (...)
        {
            ThrowIfRpcDeadlinePassed();
            ThrowIfCallAborted();
            throw;
        }
        SendDeferred();
    }
    FenroTCLIServiceIf* cxn = m_backendCxn->Get();
    ApplyRpcDeadline(*cxn);
    return cxn;
}

talvo_int64 FenroTCLIServiceClient::RemainingRpcMilliseconds()
{
    if ((this != t_rpcDeadline.m_client) || (0 == t_rpcDeadline.m_deadlineMs))
    {
        return 0;
    }
    const talvo_int64 remaining = t_rpcDeadline.m_deadlineMs - NowMilliseconds();
    if (remaining <= 0)
    {
        ThrowQueryTimeout(nullptr);
    }
    return remaining + DEADLINE_MARGIN_MS;
}

void FenroTCLIServiceClient::ThrowIfRpcDeadlinePassed()
{
    RemainingRpcMilliseconds();
}

void FenroTCLIServiceClient::ThrowQueryTimeoutIfCut(hs2::TOperationHandle* io_handle, FenroOperationEnding* io_ending)
{
    try
    {
        throw;
    }
    catch (const TTransportException&)
    {
        if (IsRpcDeadlinePassed())
        {
            ThrowQueryTimeout(io_handle, io_ending);
        }
    }
    catch (...)
    {
    }
}

bool FenroTCLIServiceClient::IsRpcDeadlinePassed() const
{
    return (this == t_rpcDeadline.m_client) && (0 != t_rpcDeadline.m_deadlineMs) &&
           (t_rpcDeadline.m_deadlineMs <= NowMilliseconds());
}

void FenroTCLIServiceClient::ApplyRpcDeadline(FenroTCLIServiceIf& in_cxn)
{
    talvo_int64 bound = RemainingRpcMilliseconds();
    in_cxn.SetRpcDeadline((0 == bound) ? 0 : t_rpcDeadline.m_deadlineMs);
    if (0 == bound)
    {
        return;
    }
    const talvo_int64 configured = static_cast<talvo_int64>(m_settings->m_socketTimeout) * 1000;
    if ((0 < configured) && (configured < bound))
    {
        bound = configured;
    }
    in_cxn.SetRpcTimeout(static_cast<int>(bound));
}

void FenroTCLIServiceClient::RestoreRpcTimeout()
{
    if (!m_backendCxn.IsNull())
    {
        m_backendCxn->Get()->SetRpcTimeout(std::max(0, m_settings->m_socketTimeout) * 1000);
    }
}

void FenroTCLIServiceClient::ThrowQueryTimeout(hs2::TOperationHandle* io_handle, FenroOperationEnding* io_ending)
{
    // The deadline may pass anywhere (between two polls, before any RPC): the operation it ends
    // is the one of this thread's execution.
    if ((nullptr == io_handle) && (this == t_rpcDeadline.m_client))
    {
        io_handle = t_rpcDeadline.m_operation;
        io_ending = t_rpcDeadline.m_ending;
    }
    // The cancel and whatever follows run under the cancel time-out and the socket's.
    t_rpcDeadline.m_deadlineMs = 0;
    DropBrokenBackendCxn();
    RestoreRpcTimeout();
    if (nullptr != io_handle)
    {
        // The server would run on, and a write could still commit after HYT00.
        EndOperation(*io_handle, EndingRoute::NEW_CXN, io_ending);
    }
    TALVO_THROW(ErrorException(DIAG_TIMEOUT_EXPIRED, FENRO_ERROR, talvo_wstring(L"FenroQueryExecTimeoutError")));
}

FenroQueryExecutionContext* FenroTCLIServiceClient::CreateQueryExecutionContext(const std::string& in_statementText,
                                                                                const std::atomic<bool>& in_cancelFlag,
                                                                                bool in_isUserQuery,
                                                                                const FenroStatementLimits* in_statement,
                                                                                const std::string* in_fallbackQuery)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "CreateQueryExecutionContext");
    FenroHS2AutoQueryExecutionContext* context = new FenroHS2AutoQueryExecutionContext(
        m_backendCxn, *m_settings, in_statementText, in_cancelFlag, *m_log, in_statement, in_isUserQuery,
        in_fallbackQuery);
    context->m_canDecompressLZ4 = m_settings->m_isEnableQueryResultLZ4Compression;
    return context;
}

void FenroTCLIServiceClient::Execute(const std::string& in_statement)
{
    AutoPtr<FenroQueryExecutionContext> context(
        CreateQueryExecutionContext(in_statement, WILL_NOT_CANCEL, false, nullptr, nullptr));
    // Nobody reads the rows of these statements: no columns or retrievers are built.
    ExecuteBase(AsHS2(*context));
}

void FenroTCLIServiceClient::ExecuteBase(FenroHS2AutoQueryExecutionContext& io_context)
{
    FenroHiveClientUtils::ExecuteBase(*this, io_context, m_log);
}

void FenroTCLIServiceClient::Execute(FenroQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "Execute");
    FenroHS2AutoQueryExecutionContext& context = AsHS2(io_context);
    if (context.m_isExecuted)
    {
        return;
    }
    ExecuteBase(context);
    FenroUtils::NoteSessionSetting(context.m_executeReq.statement, *m_settings);
    if (context.m_isUserQuery)
    {
        if (IsStagingOperation(context))
        {
            PerformStagingOperation(context);
        }
        return;
    }
    _FenroResultSetSchema& schema = *context.m_resultSetSchema;
    if (!context.m_isSysEnvTable && !schema.m_isRetrieved)
    {
        schema.m_ownedColumns.Attach(nullptr);
        schema.m_currentColumns = nullptr;
        if (context.m_executeResp.operationHandle.hasResultSet)
        {
            GetResultSetSchemaInternal(context);
        }
        else
        {
            // A statement without a result (SET, USE, DDL) has no schema to ask for.
            schema.m_ownedColumns.Attach(new DSI::DSIResultSetColumns());
            schema.m_currentColumns = schema.m_ownedColumns.Get();
        }
        schema.m_isRetrieved = true;
    }
    PrepareExecutionContextAfterExection(context);
    if (context.m_dataRetrievers.empty())
    {
        if (m_isColumnar)
        {
            CreateColumnarDataRetrievers(context);
        }
        else
        {
            CreateRowBasedDataRetrievers(context);
        }
    }
    if (IsStagingOperation(context))
    {
        PerformStagingOperation(context);
    }
}

bool FenroTCLIServiceClient::IsStagingOperation(FenroHS2AutoQueryExecutionContext& io_context)
{
    if (io_context.m_isSysEnvTable || !io_context.m_isExecuted ||
        !io_context.m_executeResp.operationHandle.hasResultSet)
    {
        return false;
    }
    const hs2::TSparkDirectResults* direct = io_context.m_directResults;
    if (io_context.m_metadataResp.IsNull() && (nullptr == direct) &&
        CanBeStagingStatement(io_context.m_executeReq.statement))
    {
        // Without direct results a staging statement would pass unnoticed, its file never
        // moved; the result set reads the reply kept here.
        GetHiveResultSetSchema(io_context);
    }
    const hs2::TGetResultSetMetadataResp* metadata = io_context.m_metadataResp.Get();
    if ((nullptr == metadata) && io_context.m_hasDirectResultSetMetadata && direct->__isset.resultSetMetadata)
    {
        metadata = &direct->resultSetMetadata;
    }
    if ((nullptr == metadata) || !metadata->__isset.isStagingOperation || !metadata->isStagingOperation)
    {
        return false;
    }
    // The server does not choose which statements move local files: its rows are only rows, and
    // the statement's first word has decided whether the application sees them.
    if (!CanBeStagingStatement(io_context.m_executeReq.statement))
    {
        const bool isRowCount =
            FenroHiveResultSetUtilities::HasRowCountResult(io_context.m_executeReq.statement, *m_settings);
        TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "IsStagingOperation",
                          "The server marks the result of a statement that is no PUT, GET or REMOVE as a staging "
                          "operation; no file is moved, and %s",
                          isRowCount ? "its rows are dropped: a statement that is no query reports a row count."
                                     : "its rows are returned.");
        return false;
    }
    return true;
}

void FenroTCLIServiceClient::ExecuteWithConnRetry(FenroHS2AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "ExecuteWithConnRetry");
    hs2::TExecuteStatementReq& request = io_context.m_executeReq;
    if (!io_context.m_parameters.empty())
    {
        request.parameters = std::move(io_context.m_parameters);
        io_context.m_parameters.clear();
    }
    request.__isset.parameters = true;

    talvo_uint64 timeout = io_context.m_statement.m_isQueryTimeoutSet ? io_context.m_statement.m_queryTimeout
                                                                      : m_settings->m_defaultQueryTimeout;
    if (m_settings->m_isConnectionEstablished && m_settings->m_isQueryTimeoutOverrideSet)
    {
        TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "ExecuteWithConnRetry",
                        "Query timeout value: %u overrided with value: %u", static_cast<unsigned>(timeout),
                        static_cast<unsigned>(m_settings->m_queryTimeoutOverride));
        timeout = m_settings->m_queryTimeoutOverride;
    }
    io_context.m_queryTimeout = timeout;
    io_context.m_isQueryTimeoutSet = (0 != timeout);
    if (io_context.m_isQueryTimeoutSet)
    {
        io_context.m_queryStartTime = GetCurrentTimeSeconds();
    }
    io_context.m_isExecuteSent = false;
    io_context.m_isAccepted = false;
    // A statement given up at its time-out has its operation ended first, within this one's
    // time-out (without one, within the cancel time-out): the server then runs nothing of it
    // beside this one. A handle later than that is still ended when it comes.
    const talvo_int64 waitMs =
        1000 * ((0 == timeout) ? std::max(1, m_settings->m_cancelTimeout) : static_cast<talvo_int64>(timeout));
    if (!m_cxnPool.WaitForLateExecutions(NowMilliseconds() + waitMs) && (0 != timeout))
    {
        TALVO_THROW(ErrorException(DIAG_TIMEOUT_EXPIRED, FENRO_ERROR,
                                   talvo_wstring(L"FenroQueryExecTimeoutError")));
    }
    // A connection cut on purpose (a cancelled or closed fetch of a frozen server) is replaced
    // before the statement goes out, so it is never learnt of from a request that counts as sent.
    if (!m_backendCxn.IsNull() && m_backendCxn->Get()->IsBroken())
    {
        // Within the time-out: the server that froze may still be frozen.
        RpcDeadlineScope reconnectDeadline(*this, timeout);
        TTransportException cut(TTransportException::NOT_OPEN, "The connection was shut down");
        Reconnect(cut, false);
    }

    // Ends on this thread however the execution leaves (failure, cancel, time-out, reconnect):
    // a property lock taken here must not outlive the statement.
    static const std::vector<FenroSSPropertyManager*> NO_MANAGERS;
    FenroSSPExecutionGuard propertyManagers(nullptr != m_ssPropertyManagers ? *m_ssPropertyManagers : NO_MANAGERS,
                                            io_context, *this);
    // Every RPC of the execution, not only the polling, ends at the time-out (the property
    // managers' own requests around it do not).
    RpcDeadlineScope deadline(*this, timeout);

    hs2::TExecuteStatementResp& reply = io_context.m_executeResp;
    deadline.BindOperation(&reply.operationHandle, &io_context.m_ending);
    try
    {
        try
        {
            request.sessionHandle = m_sessionManager->GetSession(*GetBackendCxn());
            if (!request.__isset.getDirectResults && m_sessionManager->IsDirectResultsInUse())
            {
                FenroTCLIServiceUtils::InitializeExecStmtReq(request, true, m_settings->m_rowsFetchedPerBlock, m_log);
            }
            ExecuteWithFallback(io_context, false);
        }
        catch (TTransportException& e)
        {
            TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "ExecuteWithConnRetry", "TTransportException: %s",
                            e.what());
            // Neither sent again nor reconnected for: the application gave up on it.
            if (m_isCallAborted.load())
            {
                ThrowCallAborted(&reply.operationHandle, &io_context.m_ending);
            }
            if (IsRpcDeadlinePassed())
            {
                ThrowQueryTimeout(&reply.operationHandle, &io_context.m_ending);
            }
            if (nullptr != dynamic_cast<const Protocol::StatementNotSentException*>(&e))
            {
                // Cut off while it was written, the statement never ran: it may go again.
                io_context.m_isExecuteSent = false;
            }
            Reconnect(e, true);
            if (request.runAsync && !reply.operationHandle.operationId.guid.empty() &&
                m_settings->m_execWithSameOpHdlAfterReconnect)
            {
                // Polling the operation the server took again sends nothing new.
                ExecuteWithFallback(io_context, true);
                if (!IsSuccess(reply.status))
                {
                    ReexecAfterReconnect(io_context);
                }
            }
            else
            {
                ReexecAfterReconnect(io_context);
            }
        }
        if (IsInvalidSessionHandleError(reply.status, *m_settings))
        {
            // Refused by ExecuteStatement itself, the statement never ran; lost while it was
            // polled, it may have.
            if (io_context.m_isAccepted)
            {
                ThrowIfUnsafeToResend(io_context);
            }
            m_sessionManager->OpenNewSession(request.sessionHandle, *GetBackendCxn(), GetWarningTarget());
            ExecuteWithFallback(io_context, false);
        }
        // A lost session another call replaced is told to the statement that runs in the new one.
        m_sessionManager->PostSessionLoss(GetWarningTarget());
        FenroTCLIServiceUtils::ThrowOnNotSuccess(reply.status, "ExecuteStatement", *m_log, *m_settings,
                                                 io_context.GetWithheldStatementText());
        if (io_context.m_isUserQuery)
        {
            m_sessionManager->NoteStatement(request.statement);
        }
        io_context.m_fetchReq.operationHandle = reply.operationHandle;
        io_context.m_metadataReq.operationHandle = reply.operationHandle;
        io_context.m_isExecuted = true;
        if (0 != m_fetchResultIdleTimeout)
        {
            m_lastExecutionTime.store(GetCurrentTimeSeconds());
        }
    }
    catch (const Protocol::StatementNotSentException& e)
    {
        // Cut off again on a new connection: the server refuses a request that large.
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "ExecuteWithConnRetry", "%s", e.what());
        if (0 == e.GetParameterBytes())
        {
            const std::vector<talvo_wstring> size{ talvo_wstring(std::to_string(e.GetStatementBytes())) };
            TALVO_THROW(ErrorException(DIAG_COMM_LINK_FAILURE, FENRO_ERROR,
                                       talvo_wstring(L"FenroStatementTooLargeForServer"), size));
        }
        // Native parameters travel beside the statement: they, not its text, make the request large.
        const std::vector<talvo_wstring> sizes{ talvo_wstring(std::to_string(e.GetStatementBytes())),
                                                talvo_wstring(std::to_string(e.GetParameterBytes())),
                                                talvo_wstring(std::to_string(e.GetLargestParameter())),
                                                talvo_wstring(std::to_string(e.GetLargestParameterBytes())) };
        TALVO_THROW(ErrorException(DIAG_COMM_LINK_FAILURE, FENRO_ERROR,
                                   talvo_wstring(L"FenroParametersTooLargeForServer"), sizes));
    }
    catch (...)
    {
        // A transport failure past the first attempt (the retry after a lost link, say) that the
        // deadline cut is the time-out, as one of the first attempt is.
        ThrowQueryTimeoutIfCut(&reply.operationHandle, &io_context.m_ending);
        RethrowAsDriverError(L"FenroExecuteQueryError", &io_context.GetStatementToLog(request.statement),
                             io_context.GetWithheldStatementText());
    }
}

void FenroTCLIServiceClient::ExecuteWithFallback(FenroHS2AutoQueryExecutionContext& io_context, bool in_reuseOperation)
{
    ExecuteWithAsync(io_context, in_reuseOperation);
    hs2::TStatus& status = io_context.m_executeResp.status;
    if (!m_settings->m_disableTranslatedToOriginalQueryFallback && !io_context.m_fallbackQuery.IsNull() &&
        !IsSuccess(status) && FenroTCLIServiceUtils::IsSyntaxOrSemanticAnalysisError(status))
    {
        TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "ExecuteWithFallback",
                        "Server returned semantic analysis error ---%s--- while executing translated query ---%s---. "
                        "Now execute the fall back query: %s",
                        FenroTCLIServiceUtils::ServerMessageToLog(status.errorMessage,
                                                                  io_context.GetWithheldStatementText()),
                        io_context.GetStatementToLog(io_context.m_executeReq.statement).c_str(),
                        io_context.m_fallbackQuery->c_str());
        io_context.m_executeReq.statement = *io_context.m_fallbackQuery;
        ExecuteWithAsync(io_context, false);
    }
}

void FenroTCLIServiceClient::SendExecuteStatement(FenroTCLIServiceIf& in_cxn,
                                                  FenroHS2AutoQueryExecutionContext& io_context)
{
    hs2::TExecuteStatementResp& reply = io_context.m_executeResp;
    const talvo_int64 deadline = (this == t_rpcDeadline.m_client) ? t_rpcDeadline.m_deadlineMs : 0;
    if ((0 == deadline) || m_backendCxn.IsNull() || (m_backendCxn->Get() != &in_cxn))
    {
        in_cxn.ExecuteStatement(reply, io_context.m_executeReq);
        return;
    }
    // The server may have started the statement before a stall: its handle, which may come after
    // the deadline, is the only way to stop it. The call waits on the socket for the reply to
    // begin until the deadline; a reply begun by then is read under the receive bound the
    // deadline set (each receive waits that long), so it is not cut at the deadline.
    try
    {
        const Protocol::ReplyStartWaitScope wait(in_cxn.GetReplySocketSlot(), deadline);
        // A reply cut short names nothing to end: only a whole one becomes the statement's.
        hs2::TExecuteStatementResp received;
        in_cxn.ExecuteStatement(received, io_context.m_executeReq);
        reply = std::move(received);
        return;
    }
    catch (const Protocol::ReplyLateException&)
    {
    }
    TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "SendExecuteStatement",
                      "The query time-out passed before the server answered ExecuteStatement; "
                      "the operation it names is cancelled and closed when it comes");
    // The reply is read on another thread; the next request of this client takes another
    // connection.
    AutoPtr<FenroPooledHS2Cxn> held;
    {
        CriticalSectionLock lock(m_cxnLock);
        held = SwapBackendCxn(AutoPtr<FenroPooledHS2Cxn>());
    }
    m_cxnPool.KeepLateExecution(AutoPtr<FenroLateExecution>(new FenroLateExecution(
        std::move(held), FenroStatementLogScope::Current(), m_cxnPool, *m_settings, *m_log)));
    ThrowQueryTimeout(nullptr);
}

void FenroTCLIServiceClient::ExecuteWithAsync(FenroHS2AutoQueryExecutionContext& io_context, bool in_reuseOperation)
{
    CheckCancel(io_context, nullptr);
    FenroTCLIServiceIf* cxn = GetBackendCxn();
    hs2::TExecuteStatementReq& request = io_context.m_executeReq;
    hs2::TExecuteStatementResp& reply = io_context.m_executeResp;
    const FenroStatementLimits& limits = io_context.m_statement;
    if (io_context.m_hasStatement && m_settings->m_enableMaxRowsInResult && limits.m_isMaxRowsSet &&
        (0 != limits.m_maxRows))
    {
        request.__set_resultRowLimit(static_cast<int64_t>(limits.m_maxRows));
    }
    if (!(in_reuseOperation && !reply.operationHandle.operationId.guid.empty()))
    {
        if (m_settings->m_useAsyncExec)
        {
            request.__set_runAsync(true);
        }
        // Internal statements (catalog listings, SET, USE, probes) are read by readers of
        // column sets only, so only the application's statements are offered Arrow.
        if (m_settings->m_enableArrow && io_context.m_isUserQuery)
        {
            request.__set_canReadArrowResult(true);
            request.__set_canDownloadResult(m_settings->m_isEnableQueryResultDownload);
            request.__set_canDecompressLZ4Result(io_context.m_canDecompressLZ4);
        }
        // A reply read before is emptied; the empty one of a context not executed yet is left as
        // it is: making and moving in an empty reply cost more than comparing with one.
        static const hs2::TExecuteStatementResp EMPTY_REPLY;
        if (io_context.m_isExecuteSent || !(reply == EMPTY_REPLY))
        {
            reply = hs2::TExecuteStatementResp();
        }
        io_context.m_directResults = nullptr;
        io_context.m_hasDirectOperationStatus = false;
        io_context.m_hasDirectResultSetMetadata = false;
        io_context.m_hasDirectResultSet = false;
        io_context.m_hasDirectCloseOperation = false;
        io_context.m_operationHandle.m_isCloseOnDestruction = true;
        io_context.m_isExecuteSent = true;
        const FenroStatementLogScope logScope(io_context.m_logText.empty() ? nullptr : &io_context.m_logText);
        SendExecuteStatement(*cxn, io_context);
        io_context.m_isAccepted = IsSuccess(reply.status);
        io_context.m_ending.Publish(reply.operationHandle);
        if (request.__isset.getDirectResults)
        {
            CheckDirectResults(io_context, reply);
        }
    }
    if (request.runAsync && IsSuccess(reply.status))
    {
        hs2::TGetOperationStatusResp poll;
        poll.operationState = hs2::TOperationState::INITIALIZED_STATE;
        // The direct results' status is read where it lies; the poll request, and a copy of that
        // status to poll into, are made only for a statement still running.
        const hs2::TGetOperationStatusResp* current = &poll;
        if (io_context.m_hasDirectOperationStatus)
        {
            current = &reply.directResults.operationStatus;
            TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "ExecuteWithAsync", "DirectResults operationStatus: %s",
                            (hs2::TOperationState::FINISHED_STATE == current->operationState) ? "Finished"
                                                                                               : "Not finished");
        }
        hs2::TGetOperationStatusReq pollRequest;
        // The server holds a status poll until the statement ends or a while has passed, so the
        // first is sent at once; the pauses come between polls, and after a running status the
        // direct results brought.
        const bool isStatusRead = (current != &poll);
        if (IsRunning(current->operationState) && IsSuccess(current->status))
        {
            pollRequest.operationHandle = reply.operationHandle;
            if (current != &poll)
            {
                poll = *current;
                current = &poll;
            }
        }
        for (talvo_uint32 polls = 0; (current == &poll) && IsRunning(poll.operationState) && IsSuccess(poll.status);
             ++polls)
        {
            io_context.m_isPolled = true;
            CheckCancel(io_context, &reply.operationHandle);
            if (io_context.m_isQueryTimeoutSet)
            {
                const talvo_int64 elapsed = GetCurrentTimeSeconds() - io_context.m_queryStartTime;
                if ((static_cast<talvo_int64>(io_context.m_queryTimeout) < elapsed) || IsRpcDeadlinePassed())
                {
                    ThrowQueryTimeout(&reply.operationHandle, &io_context.m_ending);
                }
            }
            if ((0 < m_settings->m_asyncExecPollInterval) && (isStatusRead || (0 < polls)))
            {
                SleepMilliseconds(GetPollPause(isStatusRead ? polls : polls - 1, m_settings->m_asyncExecPollInterval));
            }
            poll = hs2::TGetOperationStatusResp();
            GetBackendCxn()->GetOperationStatus(poll, pollRequest);
        }
        if (IsSuccess(current->status))
        {
            reply.status = current->status;
            PostRunAsyncProcessing(io_context, reply.operationHandle, *current, reply.status, "ExecuteStatement");
        }
        else
        {
            // A refused poll (a lost session, say) keeps its own status, so the caller can
            // recognise it.
            reply.status = current->status;
        }
    }
    io_context.m_isSuccess = IsSuccess(reply.status);
    if (reply.status.__isset.errorMessage)
    {
        FenroUtils::RestrictErrMessageLen(reply.status.errorMessage, *m_settings);
    }
}

std::string FenroTCLIServiceClient::GetOperationStateName(talvo_int32 in_state)
{
    const auto name = hs2::_TOperationState_VALUES_TO_NAMES.find(in_state);
    return (hs2::_TOperationState_VALUES_TO_NAMES.end() != name) ? name->second : std::to_string(in_state);
}

void FenroTCLIServiceClient::PostRunAsyncProcessing(FenroHS2AutoQueryExecutionContext& io_context,
                                                    const hs2::TOperationHandle& in_operation,
                                                    const hs2::TGetOperationStatusResp& in_pollReply,
                                                    hs2::TStatus& io_status, const char* in_apiName)
{
    // An operation the direct results closed has nothing left to keep alive.
    if ((hs2::TOperationState::FINISHED_STATE == in_pollReply.operationState) && m_settings->m_enableFetchHeartbeat &&
        !io_context.m_hasDirectCloseOperation)
    {
        RegisterFetchHeartbeat(io_context, in_operation);
    }
    PostRunAsyncProcessing(in_pollReply, io_status, in_apiName);
}

void FenroTCLIServiceClient::PostRunAsyncProcessing(const hs2::TGetOperationStatusResp& in_pollReply,
                                                    hs2::TStatus& io_status, const char* in_apiName)
{
    if (hs2::TOperationState::FINISHED_STATE == in_pollReply.operationState)
    {
        return;
    }
    io_status.__set_statusCode(hs2::TStatusCode::ERROR_STATUS);
    if (in_pollReply.__isset.errorMessage && !in_pollReply.errorMessage.empty())
    {
        io_status.__set_errorMessage(in_pollReply.errorMessage);
    }
    else
    {
        io_status.__set_errorMessage(std::string(in_apiName) + " finished with operation state: " +
                                     GetOperationStateName(in_pollReply.operationState));
        if (m_settings->m_isEnableAsyncQueryCancellation &&
            (hs2::TOperationState::CANCELED_STATE == in_pollReply.operationState))
        {
            io_status.__set_sqlState("HY008");
        }
    }
    io_status.__set_errorCode(in_pollReply.errorCode);
    if (in_pollReply.__isset.sqlState)
    {
        io_status.__set_sqlState(in_pollReply.sqlState);
    }
}

bool FenroTCLIServiceClient::IsInvalidSessionHandleError(const hs2::TStatus& in_status,
                                                         const FenroSettings& in_settings)
{
    if (!in_settings.m_invalidSessionAutoRecover || IsSuccess(in_status))
    {
        return false;
    }
    if (hs2::TStatusCode::INVALID_HANDLE_STATUS == in_status.statusCode)
    {
        return true;
    }
    if (("42000" == in_status.sqlState) || ((10000 <= in_status.errorCode) && (in_status.errorCode <= 49999)))
    {
        return false;
    }
    return std::string::npos != in_status.errorMessage.find("Invalid SessionHandle");
}

void FenroTCLIServiceClient::Reconnect(TTransportException& in_cause, bool in_forceServiceDiscovery)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "Reconnect");
    if (!m_settings->m_autoReconnect)
    {
        Throw(DIAG_COMM_LINK_FAILURE, L"FenroAutoReconnectNotAllowedError", in_cause.what());
    }
    if (m_settings->m_isErrorEmulationEnabled && m_settings->m_isSuppressReconnect)
    {
        TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "Reconnect",
                        "Suppressing reconnect request according to connection configuration.");
        return;
    }
    TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "Reconnect",
                    "Attempting to reconnect because TTransportException received from backend                     "
                    "client. Error message from TTransportException: %s",
                    in_cause.what());
    // A connection the cancel shut down is not replaced for the call it cancelled.
    ThrowIfCallAborted();
    try
    {
        FenroSocketTimeoutCap cap(static_cast<int>(RemainingRpcMilliseconds()));
        CriticalSectionLock lock(m_cxnLock);
        AutoPtr<FenroPooledHS2Cxn> broken(SwapBackendCxn(AutoPtr<FenroPooledHS2Cxn>()));
        SwapBackendCxn(m_cxnPool.Reconnect(broken, in_forceServiceDiscovery));
    }
    catch (const TTransportException& e)
    {
        ThrowIfRpcDeadlinePassed();
        Throw(DIAG_COMM_LINK_FAILURE, L"FenroReconnectFailed", e.what());
    }
    catch (...)
    {
        ThrowIfRpcDeadlinePassed();
        throw;
    }
    SendDeferred();
}

void FenroTCLIServiceClient::ReexecAfterReconnect(FenroHS2AutoQueryExecutionContext& io_context)
{
    // A request lost before ExecuteStatement went out never reached the server.
    if (io_context.m_isExecuteSent)
    {
        ThrowIfUnsafeToResend(io_context);
    }
    io_context.m_executeReq.sessionHandle = m_sessionManager->GetSession(*GetBackendCxn());
    ExecuteWithFallback(io_context, false);
}

void FenroTCLIServiceClient::ThrowIfUnsafeToResend(const FenroHS2AutoQueryExecutionContext& in_context)
{
    if (IsReadOnlyStatement(in_context.m_executeReq.statement) || m_settings->m_reexecuteInsertAfterReconnect)
    {
        return;
    }
    TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "ThrowIfUnsafeToResend",
                    "The server may have run a statement that can change data; it is not sent again.");
    TALVO_THROW(ErrorException(DIAG_COMM_LINK_FAILURE, FENRO_ERROR, talvo_wstring(L"FenroStatementOutcomeUnknown")));
}

void FenroTCLIServiceClient::CheckCancel(const FenroHS2AutoQueryExecutionContext& in_context,
                                         const hs2::TOperationHandle* in_handle)
{
    if (!in_context.m_cancelFlag.load())
    {
        return;
    }
    if ((nullptr != in_handle) && !FenroUtils::IsCancelQueryAsynchronously(*m_settings))
    {
        // Closed when the context goes.
        EndOperationNoThrow(*in_handle, true, false, m_backendCxn, m_cxnPool, EndingRoute::LATER, *m_settings,
                            *m_log);
    }
    TALVO_THROW(DSI::OperationCanceledException(FENRO_ERROR, talvo_wstring(L"FenroQueryCancelled")));
}

void FenroTCLIServiceClient::AsyncCancelQuery(FenroQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "AsyncCancelQuery");
    FenroHS2AutoQueryExecutionContext& context = AsHS2(io_context);
    const talvo_int64 start = GetCurrentTimeSeconds();
    const talvo_int64 startMs = NowMilliseconds();
    hs2::TCancelOperationReq request;
    FenroOperationEnding::CancelClaim claim = context.m_ending.TakeCancel(request.operationHandle);
    // An aborted call never reads the reply that would name the operation; its own thread ends
    // an operation it knew of.
    while ((FenroOperationEnding::CancelClaim::UNKNOWN == claim) && !m_isCallAborted.load() &&
           (GetCurrentTimeSeconds() - start < m_settings->m_cancelTimeout))
    {
        SleepMilliseconds(100);
        claim = context.m_ending.TakeCancel(request.operationHandle);
    }
    if (FenroOperationEnding::CancelClaim::ENDED == claim)
    {
        TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "AsyncCancelQuery",
                        "The operation is being ended or was ended already; no CancelOperation is sent");
        return;
    }
    if (FenroOperationEnding::CancelClaim::UNKNOWN == claim)
    {
        TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "AsyncCancelQuery",
                          "Could not get the operation id to cancel before hit timeout, the driver won't send "
                          "CancelOperation to the server");
        return;
    }
    AutoPtr<FenroPooledHS2Cxn> cxn;
    const CancelOnItsWay onItsWay(context.m_ending, request.operationHandle, cxn, m_cxnPool, *m_settings, *m_log);
    try
    {
        hs2::TCancelOperationResp reply;
        // The statement's own connection may be inside ExecuteStatement: cancel over another,
        // made and answered within what is left of the cancel time-out.
        const int bound = static_cast<int>(
            std::max<talvo_int64>(1, std::max(1, m_settings->m_cancelTimeout) * 1000 - (NowMilliseconds() - startMs)));
        {
            FenroSocketTimeoutCap cap(bound);
            cxn = m_cxnPool.GetHS2Cxn();
        }
        const FenroRpcTimeoutScope bounded(*cxn->Get(), bound, std::max(0, m_settings->m_socketTimeout) * 1000);
        cxn->Get()->CancelOperation(reply, request);
        FenroTCLIServiceUtils::ThrowOnNotSuccess(reply.status, "AsyncCancelQuery", *m_log, *m_settings);
    }
    catch (const ErrorException& e)
    {
        if (!m_settings->m_swallowSQLCancelErrors)
        {
            throw;
        }
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "AsyncCancelQuery", "%s", EnglishText(e).c_str());
    }
    catch (const TTransportException& e)
    {
        if (!m_settings->m_swallowSQLCancelErrors)
        {
            Throw(DIAG_COMM_LINK_FAILURE, L"FenroConnFailedWithError", e.what());
        }
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "AsyncCancelQuery", "%s", e.what());
    }
    catch (const apache::thrift::TException& e)
    {
        if (!m_settings->m_swallowSQLCancelErrors)
        {
            Throw(DIAG_GENERAL_ERROR, L"FenroHiveError", e.what());
        }
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "AsyncCancelQuery", "%s", e.what());
    }
    catch (...)
    {
        if (!m_settings->m_swallowSQLCancelErrors)
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroAsyncCancelQueryError")));
        }
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "AsyncCancelQuery", "Unknow error.");
    }
}

std::string FenroTCLIServiceClient::GetInfo(hs2::TGetInfoType::type in_type)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetInfo");
    try
    {
        hs2::TGetInfoReq request;
        request.sessionHandle = m_sessionManager->GetSession(*GetBackendCxn());
        request.infoType = in_type;
        hs2::TGetInfoResp reply;
        GetBackendCxn()->GetInfo(reply, request);
        return IsSuccess(reply.status) ? reply.infoValue.stringValue : std::string();
    }
    catch (const TTransportException&)
    {
        return std::string();
    }
}

std::string FenroTCLIServiceClient::GetServerName()
{
    return GetInfo(hs2::TGetInfoType::CLI_SERVER_NAME);
}

std::string FenroTCLIServiceClient::GetServerVersion()
{
    // A Livy server has no GetInfo answer for its version; it answers a query.
    return m_settings->m_isLivyServer ? GetServerVersionViaVersionQuery() : GetInfo(hs2::TGetInfoType::CLI_DBMS_VER);
}

void FenroTCLIServiceClient::TestConnection()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "TestConnection");
    try
    {
        try
        {
            m_sessionManager->GetSession(*GetBackendCxn());
        }
        catch (const ErrorException& e)
        {
            if (!e.GetMessageKeyOrText().IsEqual(talvo_wstring(L"TEServerReturnsEmptyInitCatalogError"), true) ||
                !m_settings->m_useDefaultForEmptyInitCatalogName)
            {
                throw;
            }
            m_sessionManager->GetSession(*GetBackendCxn());
        }
    }
    catch (const ErrorException&)
    {
        throw;
    }
    catch (const ThriftExtension::TETSSLException& e)
    {
        ThriftExtension::TEUtils::CheckAndThrowConnectionError(
            e, ThriftExtension::TE_TRANSPORT_SASL == m_settings->m_transportMode);
        Throw(DIAG_GENERAL_ERROR, L"FenroHiveError", e.what());
    }
    catch (const sasl::SaslException& e)
    {
        ThriftExtension::TEUtils::RethrowSaslException(e);
    }
    catch (const TTransportException& e)
    {
        ThriftExtension::TEUtils::CheckAndThrowConnectionError(e, m_settings->m_sslSettings,
                                                               m_settings->m_transportMode);
        Throw(DIAG_GENERAL_ERROR, L"FenroHiveError", e.what());
    }
    catch (const apache::thrift::TException& e)
    {
        Throw(DIAG_GENERAL_ERROR, L"FenroHiveError", e.what());
    }
    catch (...)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroTestConnectionUnknownError")));
    }
}

void FenroTCLIServiceClient::CloseOperationNoThrow(const hs2::TOperationHandle& in_handle, hs2::TCLIServiceIf& in_cxn,
                                                   ILogger& in_log)
{
    try
    {
        FenroTCLIServiceUtils::CloseOperation(in_handle, in_cxn);
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, "CloseOperationNoThrow",
                        "Error occurred while closing operation. Error message: %s", EnglishText(e).c_str());
    }
    catch (const std::exception& e)
    {
        TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, "CloseOperationNoThrow",
                        "Error occurred while closing operation. Error message: %s", e.what());
    }
    catch (...)
    {
        TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, "CloseOperationNoThrow",
                        "Unknown error occurred while closing operation.");
    }
}

void FenroTCLIServiceClient::StopHeartbeat(DriverSupport::DSHeartbeatHandler* in_handler)
{
    if (nullptr != in_handler)
    {
        in_handler->Unregister();
    }
    if (m_settings->m_enableTestStopHeartbeat)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroHeartbeatSuccessfullyStopped")));
    }
}

void FenroTCLIServiceClient::RegisterFetchHeartbeat(FenroHS2AutoQueryExecutionContext& io_context,
                                                    const hs2::TOperationHandle& in_operation)
{
    DriverSupport::DSHeartbeatManager* manager = GetHeartbeatManager();
    if (nullptr == manager)
    {
        TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "RegisterFetchHeartbeat",
                          "No heartbeat manager is available; the operation gets no fetch heartbeat.");
        return;
    }
    AutoPtr<DriverSupport::DSHeartbeatHandler> handler(
        new FenroFetchHeartbeatHandler(*this, m_settings->m_fetchHeartbeatInterval, in_operation, *m_log));
    // At most one handler per context sends: the one of an earlier execution stops first.
    if (DriverSupport::DSHeartbeatHandler* earlier = io_context.m_heartbeatHandler.exchange(nullptr))
    {
        earlier->Unregister();
    }
    // Registered before the context holds it, so no thread stops a handler not yet registered.
    DriverSupport::DSHeartbeatHandler* registered = handler.Get();
    manager->RegisterHeartbeatHandler(std::move(handler));
    io_context.m_heartbeatHandler.store(registered);
}

FenroResultFileDownloadManager* FenroTCLIServiceClient::GetResultFileDownloadManager()
{
    FenroDriver* driver = dynamic_cast<FenroDriver*>(DSI::DSIDriverSingleton::GetDSIDriver());
    return (nullptr != driver) ? dynamic_cast<FenroResultFileDownloadManager*>(driver->GetResultDownloadManager(*m_log))
                               : nullptr;
}

DriverSupport::DSHeartbeatManager* FenroTCLIServiceClient::GetHeartbeatManager()
{
    // Only a client used without the driver (a test, a tool) finds none.
    FenroDriver* driver = dynamic_cast<FenroDriver*>(DSI::DSIDriverSingleton::GetDSIDriver());
    return (nullptr != driver) ? driver->GetHeartbeatManager() : nullptr;
}

bool FenroTCLIServiceClient::SendFetchHeartbeat(hs2::TOperationHandle& in_handle)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "SendFetchHeartbeat");
    CriticalSectionLock lock(m_cxnLock);
    if (0 != m_fetchResultIdleTimeout)
    {
        const talvo_int64 idle = GetCurrentTimeSeconds() - m_lastExecutionTime.load();
        if (static_cast<talvo_int64>(m_fetchResultIdleTimeout) < idle)
        {
            TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "SendFetchHeartbeat",
                              "The fetch result idle timeout value has been exceeded.");
            CloseOperationNoThrow(in_handle, *GetBackendCxn(), *m_log);
            return false;
        }
    }
    hs2::TGetOperationStatusReq request;
    request.operationHandle = in_handle;
    hs2::TGetOperationStatusResp reply;
    const bool isTest = m_settings->m_testHeartbeatTransportError;
    try
    {
        if (SendSingleHeartbeat(request, reply))
        {
            return true;
        }
    }
    catch (TTransportException& e)
    {
        Reconnect(e, true);
    }
    try
    {
        const bool result = SendSingleHeartbeat(request, reply);
        if (isTest && result)
        {
            TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "SendFetchHeartbeat",
                           "TEST PASSED: successfully recovered from failed heartbeat");
        }
        return result;
    }
    catch (const TTransportException& e)
    {
        TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "SendFetchHeartbeat",
                          "An error occurred while attempting to send a fetch heartbeat. Error detail: %s", e.what());
        return false;
    }
}

bool FenroTCLIServiceClient::SendSingleHeartbeat(hs2::TGetOperationStatusReq& in_request,
                                                 hs2::TGetOperationStatusResp& out_reply)
{
    try
    {
        out_reply = hs2::TGetOperationStatusResp();
        GetBackendCxn()->GetOperationStatus(out_reply, in_request);
        if (m_settings->m_testHeartbeatTransportError)
        {
            m_settings->m_testHeartbeatTransportError = false;
            throw TTransportException(TTransportException::UNKNOWN, "test");
        }
        if (!IsSuccess(out_reply.status))
        {
            TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "SendSingleHeartbeat",
                              "The GetOperationStatus API call did not return a success status.");
            return false;
        }
        TALVO_LOG_DEBUG(m_log, "Talvo::ThriftExtension", "TETCLIServiceUtils", "LogTGetOperationStatusResp",
                        "__isset.operationState=%s, operationState=%s",
                        out_reply.__isset.operationState ? "true" : "false",
                        GetOperationStateName(out_reply.operationState).c_str());
        if (hs2::TOperationState::FINISHED_STATE == out_reply.operationState)
        {
            return true;
        }
        TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "SendSingleHeartbeat",
                          "The GetOperationStatus API call did not return FINISHED_STATE as the operation state.");
        return false;
    }
    catch (const TTransportException& e)
    {
        throw TTransportException(e.getType(), e.what());
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "SendSingleHeartbeat",
                          "An error occurred while attempting to send a fetch heartbeat. Error detail: %s",
                          EnglishText(e).c_str());
    }
    catch (const apache::thrift::TException& e)
    {
        TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "SendSingleHeartbeat",
                          "An error occurred while attempting to send a fetch heartbeat. Error detail: %s", e.what());
    }
    catch (...)
    {
        TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "SendSingleHeartbeat",
                          "An unknown error occurred while attempting to send a fetch heartbeat.");
    }
    return false;
}
}
}
