#pragma once
// SASL framing between the Thrift protocol and a byte-stream transport: the negotiation on open,
// then the Thrift stream in length-prefixed data frames, wrapped by the negotiated security layer
// when there is one.

#include "Protocol/ReplyStartWait.h"

#include <thrift/transport/TVirtualTransport.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sasl
{
    class TSasl;
}

namespace apache
{
namespace thrift
{
namespace transport
{
    /// The status byte of a negotiation message.
    enum NegotiationStatus : uint8_t
    {
        TSASL_INVALID = 0,
        TSASL_START = 1,
        TSASL_OK = 2,
        TSASL_BAD = 3,
        TSASL_ERROR = 4,
        TSASL_COMPLETE = 5
    };

    class TSaslTransport : public TVirtualTransport<TSaslTransport>, public Talvo::Protocol::IBufferedInput
    {
    public:
        /// Negotiation payloads are tokens of a few kilobytes; a longer claim is a broken peer.
        static const uint32_t MAX_NEGOTIATION_PAYLOAD = 1024 * 1024;

        ~TSaslTransport() override;

        bool isOpen() const override;

        bool peek() override;

        /// Bytes read from the inner transport, or decoded, that the protocol has not taken.
        bool HasUnreadInput() const override { return (m_inputPosition < m_inputEnd) || (0 != m_decodedCount); }

        /// Runs the negotiation; the security layer is fixed here for the transport's life.
        void open() override;

        /// Closes the inner transport only: a transport is negotiated once.
        void close() override;

        /// Up to in_length bytes of the stream, never crossing a frame; 0 at an empty frame.
        uint32_t read(uint8_t* out_buffer, uint32_t in_length);

        uint32_t readAll(uint8_t* out_buffer, uint32_t in_length);

        void write(const uint8_t* in_buffer, uint32_t in_length);

        void flush() override;

    protected:
        TSaslTransport(std::shared_ptr<sasl::TSasl> in_saslClient, std::shared_ptr<TTransport> in_transport,
                       uint32_t in_readBufferSize);

        /// Sends the opening messages of the client.
        virtual void handleSaslStartMessage() = 0;

        /// Writes one negotiation message: a 5-byte header, then the payload.
        void sendSaslMessage(NegotiationStatus in_status, const uint8_t* in_payload, uint32_t in_length,
                             bool in_flush);

        std::shared_ptr<TTransport> m_transport;
        std::shared_ptr<sasl::TSasl> m_sasl;

    private:
        /// Reads one negotiation message into m_negotiation and returns its status.
        NegotiationStatus receiveSaslMessage();

        /// The next data frame's length; a negative one is refused.
        uint32_t readFrameLength();

        /// Sends in_length bytes as one plain frame, or as wrapped chunks under a security layer.
        void sendFrames(const uint8_t* in_buffer, uint32_t in_length);

        /// Sends the buffered bytes: a plain frame with its length in one write.
        void sendBuffered();

        /// Exactly in_length bytes of the inner stream, through m_input (the read buffer): a
        /// receive takes what has arrived, so a small frame comes with its length in one system
        /// call; a read of a buffer's size or more goes straight to out_buffer.
        void readInput(uint8_t* out_buffer, uint32_t in_length);

        uint32_t readPlain(uint8_t* out_buffer, uint32_t in_length);

        uint32_t readWrapped(uint8_t* out_buffer, uint32_t in_length);

        bool m_shouldWrap;
        uint32_t m_maxOutChunk;
        std::vector<uint8_t> m_negotiation;

        std::vector<uint8_t> m_writeBuffer;
        uint32_t m_writeFill;

        uint32_t m_frameRemaining;

        const uint8_t* m_decoded;
        uint32_t m_decodedCount;

        std::vector<uint8_t> m_negotiationOut;
        std::vector<uint8_t> m_input;
        uint32_t m_inputPosition;
        uint32_t m_inputEnd;
    };

    class TSaslClientTransport : public TSaslTransport
    {
    public:
        TSaslClientTransport(std::shared_ptr<sasl::TSasl> in_saslClient, std::shared_ptr<TTransport> in_transport,
                             uint32_t in_readBufferSize);

    protected:
        void handleSaslStartMessage() override;
    };
}
}
}
