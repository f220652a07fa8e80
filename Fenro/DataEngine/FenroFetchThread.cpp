#include "Fenro/DataEngine/FenroFetchThread.h"

#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <chrono>
#include <exception>
#include <thread>

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVFetchThread";

    // How often a wait for the next buffer looks at the cancel flag.
    constexpr talvo_uint32 CANCEL_POLL_MS = 20;
}

FenroFetchThread::FenroFetchThread(FenroQueryExecutionContext* in_context, const std::atomic<bool>& in_cancelFlag,
                                   IFenroRowSetFetcher* in_client, Support::ILogger* in_logger,
                                   const FenroSettings& in_settings)
    : Support::Thread(nullptr),
      m_context(in_context),
      m_cancelFlag(in_cancelFlag),
      m_client(in_client),
      m_logger(in_logger),
      m_settings(in_settings),
      m_buffers(FILLS_AHEAD + 1, nullptr),
      m_readIndex(0),
      m_isHolding(false),
      m_writeIndex(0),
      m_isFilling(false),
      m_isBufferParked(false),
      m_isCancelRaised(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "GVFetchThread");
    for (int i = 0; i <= FILLS_AHEAD; ++i)
    {
        m_fetchRequestedSem.Up();
    }
}

void FenroFetchThread::Start()
{
    for (talvo_uint8 i = 0; i < m_buffers.size(); ++i)
    {
        BufferAt(i);
    }
    Support::Thread::Start();
}

FenroRowSetBuffer& FenroFetchThread::BufferAt(talvo_uint8 in_index)
{
    FenroRowSetBuffer*& buffer = m_buffers[in_index];
    if (nullptr == buffer)
    {
        buffer = FenroRowSetBuffer::CreateRowSetBuffer(*m_logger, m_settings);
        // Only the system-environment rows are read from the columns themselves (split into
        // key and value); every other result goes through the data retrievers.
        buffer->m_isReadInPlace = (nullptr != m_context) && !m_context->m_isSysEnvTable;
    }
    return *buffer;
}

FenroFetchThread::~FenroFetchThread()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "~GVFetchThread");
    // The owner has joined; this only guards against a body still running over the buffers.
    Stop();
    Join();
    for (FenroRowSetBuffer* buffer : m_buffers)
    {
        delete buffer;
    }
}

bool FenroFetchThread::IsRunningNow()
{
    Support::CriticalSectionLock lock(m_criticalSection);
    return m_isRunning;
}

void FenroFetchThread::DoExecute()
{
    while (IsRunningNow())
    {
        m_fetchRequestedSem.Down();
        // Marked before the running flag is read again: a Shutdown that stops the thread
        // either sees the fill coming or is seen by it.
        m_isFilling.store(true);
        if (!IsRunningNow())
        {
            m_isFilling.store(false);
            return;
        }
        FenroRowSetBuffer& buffer = *m_buffers[m_writeIndex];
        if (m_cancelFlag.load())
        {
            m_isFilling.store(false);
            buffer.m_hasRows = false;
            Stop();
            m_bufferReadySem.Up();
            continue;
        }
        try
        {
            m_client->FetchNext(buffer, m_context);
            m_isFilling.store(false);
        }
        catch (...)
        {
            m_isFilling.store(false);
            // The client records its failures; one that escapes anyway ends the result as a
            // failed fetch, raised when the application takes this buffer.
            TALVO_LOG_ERROR(m_logger, LOG_NAMESPACE, LOG_CLASS, "DoExecute",
                            "An unexpected error escaped the fetch; the result ends with a fetch error.");
            buffer.m_isGenericFetchError = true;
            buffer.m_hasRows = true;
            Stop();
            m_bufferReadySem.Up();
            continue;
        }
        if (!buffer.m_hasRows)
        {
            Stop();
            const bool isFailed = IsFailedFill(buffer);
            m_bufferReadySem.Up();
            if (!isFailed)
            {
                m_client->EndAfterLastRows(m_context);
            }
            continue;
        }
        m_writeIndex.store(static_cast<talvo_uint8>((m_writeIndex.load() + 1) % m_buffers.size()));
        const bool isFailed = IsFailedFill(buffer);
        const bool isFile = buffer.m_isUrlBasedSet;
        m_bufferReadySem.Up();
        if (!isFailed)
        {
            // While the application reads the row set just handed over.
            m_client->EndAfterLastRows(m_context);
        }
        if (isFailed)
        {
            m_retrySem.Down();
        }
        if (isFile && !m_isBufferParked)
        {
            // A buffer holds a whole result file, and the downloads run ahead of the fills
            // already: one buffer is left unused, so files are filled one ahead of the reader.
            m_isBufferParked = true;
            m_fetchRequestedSem.Down();
        }
    }
}

bool FenroFetchThread::IsFailedFill(const FenroRowSetBuffer& in_buffer)
{
    return in_buffer.m_isTokenExpired || in_buffer.m_isServerError || in_buffer.m_isConnectionError ||
        in_buffer.m_isGenericFetchError || in_buffer.m_isFetchSizeTooBig || !in_buffer.m_fetchError.IsNull();
}

void FenroFetchThread::DoStop()
{
    m_fetchRequestedSem.Up();
    m_retrySem.Up();
}

bool FenroFetchThread::GetNextBuffer(FenroRowSetBuffer*& io_buffer)
{
    // A cancel is raised at the first handover that sees it, whatever the buffers hold; the flag
    // stays set until the next execution.
    if (m_isCancelRaised || m_cancelFlag.load())
    {
        m_isCancelRaised = true;
        ThrowCancelled();
    }
    if (m_isInline)
    {
        if (!m_isInlineEnded)
        {
            FillInline();
        }
        return HandOver(io_buffer);
    }
    if (IsRunningNow())
    {
        if ((nullptr != io_buffer) && io_buffer->m_isTokenExpired)
        {
            if (m_readIndex != m_writeIndex)
            {
                TALVO_LOG_WARNING(m_logger, LOG_NAMESPACE, LOG_CLASS, "GetNextBuffer",
                                  "Attempted to retry after receiving a recoverable error, but buffer fetch and cache "
                                  "index do not match.");
                return false;
            }
            TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "GetNextBuffer",
                            "Clearing recoverable errors and signaling fetch thread to continue.");
            io_buffer->m_isTokenExpired = false;
            m_retrySem.Up();
        }
        while (!m_bufferReadySem.Down(CANCEL_POLL_MS))
        {
            if (m_cancelFlag.load())
            {
                m_isCancelRaised = true;
                EndFillInFlight();
                ThrowCancelled();
            }
        }
        if (m_cancelFlag.load())
        {
            m_isCancelRaised = true;
            ThrowCancelled();
        }
    }
    return HandOver(io_buffer);
}

void FenroFetchThread::FillInline()
{
    // The same steps and counts as the thread's body, so the thread can take over after any fill.
    m_fetchRequestedSem.Down();
    FenroRowSetBuffer& buffer = BufferAt(m_writeIndex);
    try
    {
        m_client->FetchNext(buffer, m_context);
    }
    catch (...)
    {
        TALVO_LOG_ERROR(m_logger, LOG_NAMESPACE, LOG_CLASS, "FillInline",
                        "An unexpected error escaped the fetch; the result ends with a fetch error.");
        buffer.m_isGenericFetchError = true;
        buffer.m_hasRows = true;
        m_isInlineEnded = true;
        return;
    }
    if (!buffer.m_hasRows)
    {
        m_isInlineEnded = true;
        return;
    }
    m_writeIndex.store(static_cast<talvo_uint8>((m_writeIndex.load() + 1) % m_buffers.size()));
    if (IsFailedFill(buffer))
    {
        m_isInlineEnded = true;
    }
    else if ((nullptr != m_context) && m_context->m_hasMoreRows)
    {
        // The server has more after all: the thread fetches the rest ahead of the reader.
        m_isInline = false;
        Start();
    }
}

bool FenroFetchThread::HandOver(FenroRowSetBuffer*& io_buffer)
{
    io_buffer = &BufferAt(m_readIndex);
    if (!io_buffer->m_hasRows)
    {
        // The thread ends the rows early on a cancel: a buffer emptied by it is told apart
        // from the real end by the flag.
        if (m_cancelFlag.load())
        {
            ThrowCancelled();
        }
        return false;
    }
    m_readIndex = static_cast<talvo_uint8>((m_readIndex + 1) % m_buffers.size());
    if (m_isHolding)
    {
        // The buffer read before is free to fill again; until this handover the result may
        // still read it (a failure raised again, a wait cut by a cancel).
        m_fetchRequestedSem.Up();
    }
    m_isHolding = true;
    m_client->ThrowOnFetchFailure(*io_buffer, m_context);
    return true;
}

void FenroFetchThread::ThrowCancelled()
{
    TALVO_THROW(DSI::OperationCanceledException(Support::FENRO_ERROR, Support::talvo_wstring(L"FenroQueryCancelled")));
}

void FenroFetchThread::EndFillInFlight()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FETCH_ABORT_GRACE_MS);
    while (m_isFilling.load())
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            TALVO_LOG_WARNING(m_logger, LOG_NAMESPACE, LOG_CLASS, "EndFillInFlight",
                              "The fetch in flight did not end within %u ms after a cancel or close; its connection "
                              "is shut down.",
                              static_cast<unsigned>(FETCH_ABORT_GRACE_MS));
            if (nullptr != m_context)
            {
                m_context->AbortFetch();
            }
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(CANCEL_POLL_MS / 4));
    }
}

void FenroFetchThread::Shutdown()
{
    Stop();
    EndFillInFlight();
    Join();
}
}
}
