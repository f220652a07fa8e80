#pragma once
// A bounded wait for the first byte of a reply. A caller that gives up at a deadline but must
// still read the reply later (an ExecuteStatement under a query time-out: the reply names the
// operation to cancel) arms the wait on its thread; the client waits between writing the request
// and reading the reply. At the deadline nothing of the reply has been read, so the stream is in
// step and the reply can be read afterwards, on any thread.

#include <thrift/transport/TTransportException.h>

#include <cstdint>

namespace apache
{
namespace thrift
{
namespace transport
{
    class TSocket;
    class TTransport;
}
}
}

namespace Talvo
{
namespace Protocol
{
    /// A transport that keeps bytes read from the socket: whether any are left unread.
    class IBufferedInput
    {
    public:
        virtual bool HasUnreadInput() const = 0;

    protected:
        ~IBufferedInput() = default;
    };

    /// The reply had not begun at the deadline. The request went out whole and nothing of the
    /// reply was read: the client that threw it reads the reply later (ReceiveLateExecuteStatement)
    /// and refuses every other call until then.
    class ReplyLateException : public apache::thrift::transport::TTransportException
    {
    public:
        ReplyLateException();
    };

    /// Arms the wait of the calling thread for its scope. in_socketSlot holds the connection's
    /// socket (read at each wait: the stack may be built afresh); a null slot or socket, or a
    /// deadline of 0, waits for nothing.
    class ReplyStartWaitScope
    {
    public:
        ReplyStartWaitScope(apache::thrift::transport::TSocket* const* in_socketSlot, int64_t in_deadlineMs);
        ~ReplyStartWaitScope();

        ReplyStartWaitScope(const ReplyStartWaitScope&) = delete;
        ReplyStartWaitScope& operator=(const ReplyStartWaitScope&) = delete;

    private:
        apache::thrift::transport::TSocket* const* m_outerSlot;
        int64_t m_outerDeadlineMs;
    };

    /// Returns at once without an armed wait, or when in_input (the protocol's transport) holds
    /// unread bytes; else waits until the socket has bytes to read (or fails: the read then says
    /// why) and throws ReplyLateException when the deadline (steady clock) comes first.
    void WaitForReplyStart(const apache::thrift::transport::TTransport& in_input);
}
}
