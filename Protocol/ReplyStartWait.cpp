/*
 * Bounds the wait for a reply's first byte without reading any of it. A ReplyStartWaitScope puts a
 * socket slot and a deadline into a thread-local record, and WaitForReplyStart, called on the same
 * thread between sending and receiving, polls the socket under that record.
 */
#include "Protocol/ReplyStartWait.h"

#include <thrift/transport/TSocket.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace Talvo
{
namespace Protocol
{
namespace
{
    struct ArmedWait
    {
        apache::thrift::transport::TSocket* const* m_slot = nullptr;
        int64_t m_deadlineMs = 0;
    };
    thread_local ArmedWait t_wait;

    int64_t SteadyNowMilliseconds()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
}

ReplyLateException::ReplyLateException()
    : TTransportException(TIMED_OUT, "The reply had not begun by the call's deadline")
{
}

ReplyStartWaitScope::ReplyStartWaitScope(apache::thrift::transport::TSocket* const* in_socketSlot,
                                         int64_t in_deadlineMs)
    : m_outerSlot(t_wait.m_slot), m_outerDeadlineMs(t_wait.m_deadlineMs)
{
    t_wait.m_slot = in_socketSlot;
    t_wait.m_deadlineMs = in_deadlineMs;
}

ReplyStartWaitScope::~ReplyStartWaitScope()
{
    t_wait.m_slot = m_outerSlot;
    t_wait.m_deadlineMs = m_outerDeadlineMs;
}

void WaitForReplyStart(const apache::thrift::transport::TTransport& in_input)
{
    const ArmedWait wait = t_wait;
    if ((nullptr == wait.m_slot) || (0 == wait.m_deadlineMs))
    {
        return;
    }
    apache::thrift::transport::TSocket* socket = *wait.m_slot;
    if ((nullptr == socket) || !socket->isOpen())
    {
        return;
    }
    // Bytes already taken into the buffer no longer show on the socket, so a poll could time out
    // on a reply that has begun.
    const IBufferedInput* buffered = dynamic_cast<const IBufferedInput*>(&in_input);
    if ((nullptr != buffered) && buffered->HasUnreadInput())
    {
        return;
    }
    pollfd entry{};
    entry.fd = socket->getSocketFD();
    entry.events = POLLIN;
    for (;;)
    {
        // Never negative, since poll takes a negative time-out as no limit. Past the deadline it
        // is 0, which still looks once for bytes that have arrived.
        const int64_t left = std::max<int64_t>(0, wait.m_deadlineMs - SteadyNowMilliseconds());
        // The cap keeps the value within an int; a longer wait comes back with 0 ready but time
        // left, and goes round again.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<int64_t>(left, 1 << 30)));
        if (0 < ready)
        {
            // Bytes, an end or an error: the read finds which.
            return;
        }
        if ((0 == ready) && (0 == left))
        {
            throw ReplyLateException();
        }
        if ((0 > ready) && (EINTR != errno))
        {
            return;
        }
    }
}
}
}
