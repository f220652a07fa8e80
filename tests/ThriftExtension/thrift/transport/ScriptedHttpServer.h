#pragma once
// An HTTP/1.1 server on a loopback socket that answers each request with the next scripted reply,
// sent in pieces of a chosen size, and records every request it received. It sends what real
// servers do not: split heads, bad status lines, oversized sizes, or a connection closed at a
// chosen moment.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace HttpTest
{
struct Reply
{
    /// The bytes sent back; empty with m_isCloseBeforeReply.
    std::string m_bytes;
    /// Bytes per send; 0 sends all at once. Pieces go out 1 ms apart, so each is a read of its own.
    size_t m_pieceSize = 0;
    /// Close the connection after the reply.
    bool m_isCloseAfter = false;
    /// Read the request, then close without answering.
    bool m_isCloseBeforeReply = false;
};

/// One request as received: the head (through the empty line) and the body.
struct Request
{
    std::string m_head;
    std::string m_body;
    /// The connection it came on, counted from 0.
    int m_connection = 0;
};

class ScriptedHttpServer
{
public:
    explicit ScriptedHttpServer(std::vector<Reply> in_replies) : m_replies(in_replies.begin(), in_replies.end())
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if ((0 != ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address))) ||
            (0 != ::listen(m_listener, 8)) ||
            (0 != ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length)))
        {
            std::abort();
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }

    ~ScriptedHttpServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }

    int Port() const { return m_port; }

    std::vector<Request> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    /// A reply whose head and body are given, with a Content-Length.
    static std::string Response(const std::string& in_statusAndHeaders, const std::string& in_body)
    {
        return in_statusAndHeaders + "Content-Length: " + std::to_string(in_body.size()) + "\r\n\r\n" + in_body;
    }

private:
    void Serve()
    {
        for (int connection = 0;; ++connection)
        {
            const int peer = ::accept(m_listener, nullptr, nullptr);
            if (peer < 0)
            {
                return;
            }
            const int on = 1;
            ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            ServeConnection(peer, connection);
            ::close(peer);
        }
    }

    void ServeConnection(int in_peer, int in_connection)
    {
        std::string pending;
        for (;;)
        {
            Request request;
            request.m_connection = in_connection;
            if (!ReadRequest(in_peer, pending, request))
            {
                return;
            }
            Reply reply;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(request);
                if (m_replies.empty())
                {
                    return;
                }
                reply = m_replies.front();
                m_replies.pop_front();
            }
            if (reply.m_isCloseBeforeReply)
            {
                return;
            }
            const size_t piece = (0 == reply.m_pieceSize) ? reply.m_bytes.size() : reply.m_pieceSize;
            for (size_t sent = 0; sent < reply.m_bytes.size(); sent += piece)
            {
                const size_t count = std::min(piece, reply.m_bytes.size() - sent);
                if (::send(in_peer, reply.m_bytes.data() + sent, count, MSG_NOSIGNAL) < 0)
                {
                    return;
                }
                if (0 != reply.m_pieceSize)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            if (reply.m_isCloseAfter)
            {
                return;
            }
        }
    }

    /// A request's head and its Content-Length body; false at the end of the connection.
    static bool ReadRequest(int in_peer, std::string& io_pending, Request& out_request)
    {
        size_t end = std::string::npos;
        while (std::string::npos == (end = io_pending.find("\r\n\r\n")))
        {
            if (!Receive(in_peer, io_pending))
            {
                return false;
            }
        }
        out_request.m_head = io_pending.substr(0, end + 4);
        io_pending.erase(0, end + 4);
        size_t length = 0;
        const size_t field = out_request.m_head.find("Content-Length: ");
        if (std::string::npos != field)
        {
            length = std::strtoul(out_request.m_head.c_str() + field + 16, nullptr, 10);
        }
        while (io_pending.size() < length)
        {
            if (!Receive(in_peer, io_pending))
            {
                return false;
            }
        }
        out_request.m_body = io_pending.substr(0, length);
        io_pending.erase(0, length);
        return true;
    }

    static bool Receive(int in_peer, std::string& io_pending)
    {
        char buffer[4096];
        const ssize_t count = ::recv(in_peer, buffer, sizeof(buffer), 0);
        if (count <= 0)
        {
            return false;
        }
        io_pending.append(buffer, static_cast<size_t>(count));
        return true;
    }

    int m_listener = -1;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::deque<Reply> m_replies;
    std::vector<Request> m_requests;
    std::thread m_thread;
};
}
