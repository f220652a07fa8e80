#pragma once
// The byte-level half of the driver's HTTP/1.1 client for Thrift over HTTP: the request body is
// gathered until flush, and responses are read one at a time (head lines to two hooks, then the
// body, whole or chunked) into a buffer the protocol reads from.
//
// Everything read here comes from the peer and is bounded before it is kept: a head (with its
// interim replies) or a chunk trailer of at most MAX_HEAD_SIZE bytes, at most MAX_INTERIM_RESPONSES
// interim replies, and a body no larger than the transport's largest message.

#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TVirtualTransport.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Talvo
{
namespace Support
{
    class CriticalSection;
}
}

namespace apache
{
namespace thrift
{
namespace transport
{
    class TETHttpTransport : public TVirtualTransport<TETHttpTransport>
    {
    public:
        /// The largest response head, interim replies and the CRLF of each line included.
        static const uint32_t MAX_HEAD_SIZE = 64 * 1024;

        /// The most interim (1xx) replies before a final one.
        static const uint32_t MAX_INTERIM_RESPONSES = 8;

        /// The inner transport's limits (the largest message) hold for the bodies read here.
        explicit TETHttpTransport(std::shared_ptr<TTransport> in_transport);

        /// The same over a transport the object does not own.
        explicit TETHttpTransport(TTransport* in_transport);

        ~TETHttpTransport() override;

        /// False: the object keeps no open state of its own.
        bool isOpen() const override { return false; }

        bool peek() override;

        /// Starts afresh (no response state, a new line buffer), then opens the inner transport.
        void open() override;

        /// Releases the line buffer and closes the inner transport.
        void close() override;

        /// Up to in_length bytes of the current body; 0 at the end of a body.
        uint32_t read(uint8_t* out_buffer, uint32_t in_length);

        /// Consumes the rest of a chunked body and its trailer, so the next response starts at its
        /// status line.
        uint32_t readEnd() override;

        /// Appends to the request body; nothing is sent before flush.
        void write(const uint8_t* in_buffer, uint32_t in_length);

        /// Sends the request: the derived client builds the head.
        void flush() override = 0;

        /// A lock that the caller holds, one level deep, around every use of the transport; the
        /// transport lets it go while it waits on the network (connect, send, receive). Null for
        /// none.
        void SetNetworkWaitLock(const Talvo::Support::CriticalSection* in_lock) { m_networkWaitLock = in_lock; }

        /// Talvo::Protocol::WaitForReplyStart for the response to the request sent, with the
        /// network-wait lock let go while it waits.
        void WaitForResponseStart();

    protected:
        /// Lets the network-wait lock go for its scope.
        class NetworkWait
        {
        public:
            explicit NetworkWait(const TETHttpTransport& in_transport);
            ~NetworkWait();
            NetworkWait(const NetworkWait&) = delete;
            NetworkWait& operator=(const NetworkWait&) = delete;

        private:
            const Talvo::Support::CriticalSection* m_lock;
        };

        /// Allocates the line buffer (bufferSize + 1 bytes, NUL-terminated at length).
        virtual void init();

        /// One header line without its CRLF.
        virtual void parseHeader(char* in_line) = 0;

        /// One status line; true when it ends the head (a final status), false for an interim one.
        virtual bool parseStatusLine(char* in_line) = 0;

        /// Reads more bytes from the inner transport, unless (without in_force) unread bytes remain.
        virtual void refill(bool in_force);

        /// Called after every complete response head, before any body byte is delivered.
        virtual void CheckResponseHeaderIntegrity() {}

        /// The response state of a new connection.
        void ResetResponseState();

        /// Whether the line buffer holds bytes not yet consumed.
        bool HasUnreadLineBytes() const { return m_position < m_length; }

        /// Appends in_text to the line buffer as if it had been read, growing the buffer as needed.
        void AppendToLineBuffer(const std::string& in_text);

        std::shared_ptr<TTransport> m_transportOwner;
        TTransport* m_transport;
        TMemoryBuffer m_writeBuffer;
        TMemoryBuffer m_readBuffer;
        bool m_readHeaders;
        bool m_chunked;
        bool m_chunkedDone;
        uint32_t m_chunkSize;
        uint32_t m_contentLength;

    private:
        TETHttpTransport(std::shared_ptr<TTransport> in_owner, TTransport* in_transport);

        /// The next body piece into the read buffer; its size, 0 at the end of the body.
        uint32_t readMoreData();

        void readHeaders();

        /// One chunk into the read buffer; 0 for the last chunk, after its trailer.
        uint32_t readChunked();

        /// The next line, without its CRLF, NUL-terminated inside the line buffer. Its bytes count
        /// against m_headBytes, which the caller resets at the start of each head or trailer.
        char* readLine();

        /// Moves the unread bytes to the front of the line buffer.
        void shift();

        /// Copies in_count body bytes into the read buffer: first what the line buffer holds, then
        /// straight from the inner transport.
        void readBody(uint32_t in_count);

        /// Whether the current body may grow by in_count bytes; throws when it may not.
        void checkBodySize(uint32_t in_count);

        char* m_lineBuffer;
        uint32_t m_position;
        uint32_t m_length;
        uint32_t m_bufferSize;
        uint32_t m_headBytes;
        uint64_t m_bodyBytes;
        const Talvo::Support::CriticalSection* m_networkWaitLock = nullptr;
    };
}
}
}
