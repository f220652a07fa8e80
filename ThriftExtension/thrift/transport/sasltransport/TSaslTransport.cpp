/*
 * Runs the SASL negotiation over an inner transport and then carries the Thrift stream in
 * length-prefixed frames. open() must finish before data flows, since it decides through
 * m_shouldWrap whether frames are plain or encoded by m_sasl. Writes gather in m_writeBuffer until
 * it is full or flushed; reads come through m_input and are handed out frame by frame. Negotiation
 * messages bypass both buffers and read the inner transport directly.
 */
#include "ThriftExtension/thrift/transport/sasltransport/TSaslTransport.h"

#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSasl.h"

#include <algorithm>
#include <cstring>

namespace apache
{
namespace thrift
{
namespace transport
{
    namespace
    {
        // One below 64 KiB: the size the server side expects a plain frame to be gathered in.
        const uint32_t WRITE_BUFFER_SIZE = 65535;
        // The requested read buffer size is clamped to these bounds: 0 becomes 1024 and 1000000
        // becomes 65536.
        const uint32_t MIN_READ_BUFFER_SIZE = 1024;
        const uint32_t MAX_READ_BUFFER_SIZE = 65536;
        // Used when the security layer reports no output size or a size of 0.
        const uint32_t DEFAULT_MAX_OUT_CHUNK = 65535;
        // A plain frame's length goes in front of the buffered bytes, so a frame is one write.
        const uint32_t FRAME_HEADER_SIZE = 4;

        // Most significant byte first: 65535 is written as 00 00 FF FF.
        void PutLength(uint8_t* out_bytes, uint32_t in_length)
        {
            out_bytes[0] = static_cast<uint8_t>(in_length >> 24);
            out_bytes[1] = static_cast<uint8_t>(in_length >> 16);
            out_bytes[2] = static_cast<uint8_t>(in_length >> 8);
            out_bytes[3] = static_cast<uint8_t>(in_length);
        }

        uint32_t GetLength(const uint8_t* in_bytes)
        {
            // Each byte is widened to unsigned before the shift; a plain uint8_t would be promoted
            // to a signed int, and a first byte of 0x80 or more would run into its sign bit.
            return (static_cast<uint32_t>(in_bytes[0]) << 24) | (static_cast<uint32_t>(in_bytes[1]) << 16) |
                   (static_cast<uint32_t>(in_bytes[2]) << 8) | static_cast<uint32_t>(in_bytes[3]);
        }

        [[noreturn]] void Fail(const std::string& in_message)
        {
            throw TTransportException(TTransportException::UNKNOWN, in_message);
        }
    }

    // in_transport must not be null: its configuration is read for the base class, which is
    // initialised before the pointer is moved into m_transport.
    TSaslTransport::TSaslTransport(std::shared_ptr<sasl::TSasl> in_saslClient,
                                   std::shared_ptr<TTransport> in_transport, uint32_t in_readBufferSize) :
        // The inner transport's limits (the largest message) hold for the stream carried here.
        TVirtualTransport(in_transport->getConfiguration()),
        m_transport(std::move(in_transport)),
        m_sasl(std::move(in_saslClient)),
        m_shouldWrap(false),
        m_maxOutChunk(DEFAULT_MAX_OUT_CHUNK),
        m_writeBuffer(FRAME_HEADER_SIZE + WRITE_BUFFER_SIZE),
        m_writeFill(0),
        m_frameRemaining(0),
        m_decoded(nullptr),
        m_decodedCount(0),
        m_input(std::max(MIN_READ_BUFFER_SIZE, std::min(in_readBufferSize, MAX_READ_BUFFER_SIZE))),
        m_inputPosition(0),
        m_inputEnd(0)
    {
    }

    TSaslTransport::~TSaslTransport() = default;

    bool TSaslTransport::isOpen() const
    {
        // Tells only about the inner transport. It is already true while open() is still
        // negotiating, so it does not prove that the negotiation succeeded.
        return m_transport->isOpen();
    }

    bool TSaslTransport::peek()
    {
        // Bytes already received into m_input are gone from the inner transport, so they are
        // looked at before it is asked.
        return (m_inputPosition < m_inputEnd) || m_transport->peek();
    }

    void TSaslTransport::close()
    {
        m_transport->close();
    }

    void TSaslTransport::sendSaslMessage(NegotiationStatus in_status, const uint8_t* in_payload, uint32_t in_length,
                                         bool in_flush)
    {
        uint8_t header[5];
        // The status comes first, then the payload length. A START message naming PLAIN is 01 00
        // 00 00 05 followed by the five letters, 10 bytes in all.
        header[0] = in_status;
        PutLength(header + 1, in_length);
        // Gathered until a flush: the client's opening messages go out in one write.
        m_negotiationOut.insert(m_negotiationOut.end(), header, header + sizeof(header));
        // A mechanism without a response passes a null payload with length 0; the message is then
        // the header alone.
        if (0 != in_length)
        {
            m_negotiationOut.insert(m_negotiationOut.end(), in_payload, in_payload + in_length);
        }
        if (in_flush)
        {
            m_transport->write(m_negotiationOut.data(), static_cast<uint32_t>(m_negotiationOut.size()));
            m_negotiationOut.clear();
            m_transport->flush();
        }
    }

    NegotiationStatus TSaslTransport::receiveSaslMessage()
    {
        uint8_t header[5];
        // Exactly what the message holds: the stream behind it belongs to the data frames.
        m_transport->readAll(header, sizeof(header));
        const uint8_t status = header[0];
        // Tested before the length is used, because a peer that does not speak this protocol shows
        // up here. A reply starting with the letter H, for example, gives status 72, outside 1 to
        // 5.
        if ((TSASL_START > status) || (TSASL_COMPLETE < status))
        {
            Fail("invalid sasl status" + Talvo::ThriftExtension::TEUtils::DescribeForeignReply(header, sizeof(header)));
        }
        if ((TSASL_BAD == status) || (TSASL_ERROR == status))
        {
            Fail("sasl Peer indicated failure: ");
        }
        const uint32_t length = GetLength(header + 1);
        // Checked before anything is allocated: the length comes from the peer.
        if (MAX_NEGOTIATION_PAYLOAD < length)
        {
            Fail("sasl negotiation payload of " + std::to_string(length) + " bytes exceeds the limit of " +
                 std::to_string(MAX_NEGOTIATION_PAYLOAD));
        }
        // Resizes to this message exactly, also for length 0, so no bytes of an earlier payload
        // remain and size() is the challenge length that open() passes on.
        m_negotiation.assign(length, 0);
        if (0 != length)
        {
            m_transport->readAll(m_negotiation.data(), length);
        }
        return static_cast<NegotiationStatus>(status);
    }

    void TSaslTransport::open()
    {
        if (!m_transport->isOpen())
        {
            m_transport->open();
        }
        // May already complete the client; the loop below is then skipped.
        handleSaslStartMessage();

        bool received = false;
        NegotiationStatus status = TSASL_INVALID;
        while (!m_sasl->isComplete())
        {
            status = receiveSaslMessage();
            received = true;
            if (TSASL_OK == status)
            {
                uint32_t length = 0;
                // Must run before isComplete() is asked below, since this step can be the one that
                // completes the client and so turns the answer's status from OK into COMPLETE.
                const uint8_t* response = m_sasl->evaluateChallengeOrResponse(
                    m_negotiation.data(), static_cast<uint32_t>(m_negotiation.size()), &length);
                sendSaslMessage(m_sasl->isComplete() ? TSASL_COMPLETE : TSASL_OK, response, length, true);
            }
            else if (TSASL_COMPLETE == status)
            {
                // The server finished first; its last payload needs no answer.
                break;
            }
            else
            {
                Fail("Expected COMPLETE or OK, got " + std::to_string(status));
            }
        }

        // A client that completed on its own (PLAIN does with its first message) still waits for
        // the server's verdict.
        if (!received || (TSASL_OK == status))
        {
            // Reached when the loop never ran, or when it ended because the client completed on
            // the server's OK. A loop left through the server's COMPLETE skips this, as no further
            // message is due. Here only COMPLETE will do; another OK is an error.
            status = receiveSaslMessage();
            if (TSASL_COMPLETE != status)
            {
                Fail("Expected COMPLETE or OK, got " + std::to_string(status));
            }
        }

        // Asked only now because the strength is known once the negotiation is over. With 0 there
        // is no security layer and m_shouldWrap stays false, which keeps the frames plain.
        if (0 != m_sasl->GetNegotiatedSSF())
        {
            m_shouldWrap = true;
            uint32_t maxOut = DEFAULT_MAX_OUT_CHUNK;
            // The result code can be ignored: when the query fails, maxOut keeps its default.
            m_sasl->GetMaxOutBuf(maxOut);
            // A chunk of 0 would never send anything.
            m_maxOutChunk = (0 == maxOut) ? DEFAULT_MAX_OUT_CHUNK : maxOut;
        }
    }

    uint32_t TSaslTransport::readFrameLength()
    {
        uint8_t header[4];
        readInput(header, sizeof(header));
        const uint32_t length = GetLength(header);
        // The length is treated as a signed 32-bit number, so FF FF FF FF would be -1. The largest
        // length that passes is 2147483647.
        if (0 != (length & 0x80000000u))
        {
            Fail("Frame size has negative value");
        }
        return length;
    }

    uint32_t TSaslTransport::read(uint8_t* out_buffer, uint32_t in_length)
    {
        return m_shouldWrap ? readWrapped(out_buffer, in_length) : readPlain(out_buffer, in_length);
    }

    uint32_t TSaslTransport::readPlain(uint8_t* out_buffer, uint32_t in_length)
    {
        // Without this a read of nothing could consume the next frame's length.
        if (0 == in_length)
        {
            return 0;
        }
        if (0 == m_frameRemaining)
        {
            // The count lives on between calls. A frame of 10 bytes read 4 at a time yields 4, 4
            // and 2, and only the call after that reads a new length.
            m_frameRemaining = readFrameLength();
            if (0 == m_frameRemaining)
            {
                return 0;
            }
        }
        // A call never crosses frames.
        const uint32_t count = std::min(in_length, m_frameRemaining);
        readInput(out_buffer, count);
        m_frameRemaining -= count;
        return count;
    }

    uint32_t TSaslTransport::readWrapped(uint8_t* out_buffer, uint32_t in_length)
    {
        // The next frame is decoded only when the last one is used up, because m_decoded points
        // into memory of the library that the next decode may overwrite.
        if (0 == m_decodedCount)
        {
            const uint32_t length = readFrameLength();
            if (0 == length)
            {
                return 0;
            }
            // The mechanism's limit covers the length field too; checked before the block exists.
            if (static_cast<uint64_t>(m_sasl->GetMaxRecvSize()) < static_cast<uint64_t>(length) + 4)
            {
                throw sasl::SaslExceedRecBufSizeException();
            }
            // unwrap expects the frame with its length in front, but readFrameLength has already
            // taken those 4 bytes from the stream, so they are written back ahead of the payload.
            std::vector<uint8_t> block(static_cast<size_t>(length) + 4);
            PutLength(block.data(), length);
            readInput(block.data() + 4, length);
            uint32_t decodedLength = 0;
            m_decoded = m_sasl->unwrap(block.data(), 0, length + 4, &decodedLength);
            m_decodedCount = decodedLength;
        }
        const uint32_t count = std::min(in_length, m_decodedCount);
        // A frame can decode to no bytes, in which case there may be no pointer to copy from; the
        // call then returns 0.
        if (0 != count)
        {
            std::memcpy(out_buffer, m_decoded, count);
        }
        m_decoded += count;
        m_decodedCount -= count;
        return count;
    }

    uint32_t TSaslTransport::readAll(uint8_t* out_buffer, uint32_t in_length)
    {
        // Thrift's loop: a read of 0 ends it with "No more data to read.".
        return apache::thrift::transport::readAll(*this, out_buffer, in_length);
    }

    void TSaslTransport::readInput(uint8_t* out_buffer, uint32_t in_length)
    {
        // Leftovers of an earlier receive go first. With 3 bytes left and 10 wanted, 7 are still
        // missing; if the next receive brings 20, 7 are copied, m_inputPosition becomes 7 and
        // m_inputEnd 20, and 13 bytes wait for the next call.
        uint32_t done = std::min(in_length, m_inputEnd - m_inputPosition);
        std::memcpy(out_buffer, m_input.data() + m_inputPosition, done);
        m_inputPosition += done;
        while (done < in_length)
        {
            const uint32_t wanted = in_length - done;
            // m_input is used up whenever the loop runs, so going past it cannot skip or reorder
            // bytes.
            if (wanted >= m_input.size())
            {
                // A long read goes straight to the caller's memory.
                m_transport->readAll(out_buffer + done, wanted);
                return;
            }
            // One receive takes whatever has come, often the rest of a small reply whole.
            const uint32_t got = m_transport->read(m_input.data(), static_cast<uint32_t>(m_input.size()));
            // Nothing received means the stream has ended; carrying on would loop without
            // progress.
            if (0 == got)
            {
                throw TTransportException(TTransportException::END_OF_FILE, "No more data to read.");
            }
            const uint32_t taken = std::min(got, wanted);
            std::memcpy(out_buffer + done, m_input.data(), taken);
            done += taken;
            // Another pass follows only if got was smaller than wanted. Then taken equals got, the
            // buffer counts as empty, and the next receive may overwrite it.
            m_inputPosition = taken;
            m_inputEnd = got;
        }
    }

    // Both callers make sure that something is buffered; with m_writeFill at 0 a plain send would
    // put out an empty frame.
    void TSaslTransport::sendBuffered()
    {
        if (!m_shouldWrap)
        {
            PutLength(m_writeBuffer.data(), m_writeFill);
            m_transport->write(m_writeBuffer.data(), FRAME_HEADER_SIZE + m_writeFill);
        }
        else
        {
            // Skips the 4 reserved bytes: an encoded frame brings its own length, and the plain
            // one must not be encoded as data.
            sendFrames(m_writeBuffer.data() + FRAME_HEADER_SIZE, m_writeFill);
        }
        m_writeFill = 0;
    }

    void TSaslTransport::sendFrames(const uint8_t* in_buffer, uint32_t in_length)
    {
        if (!m_shouldWrap)
        {
            // The caller's memory has no room in front for the length, so here it goes out in a
            // write of its own.
            uint8_t header[FRAME_HEADER_SIZE];
            PutLength(header, in_length);
            m_transport->write(header, sizeof(header));
            m_transport->write(in_buffer, in_length);
            return;
        }
        for (uint32_t offset = 0; offset < in_length;)
        {
            // 150000 bytes with a chunk limit of 65535 become frames made from 65535, 65535 and
            // 18930 bytes.
            const uint32_t chunk = std::min(m_maxOutChunk, in_length - offset);
            uint32_t encodedLength = 0;
            const uint8_t* encoded = m_sasl->wrap(in_buffer, static_cast<int>(offset), chunk, &encodedLength);
            // Has to be written before the next pass, since the encoded bytes are valid only until
            // the next wrap.
            m_transport->write(encoded, encodedLength);
            offset += chunk;
        }
    }

    void TSaslTransport::write(const uint8_t* in_buffer, uint32_t in_length)
    {
        // m_writeFill never exceeds WRITE_BUFFER_SIZE, so the subtraction cannot wrap, whereas
        // adding in_length to the fill could. With 60000 bytes buffered, 5535 more fit exactly and
        // stay until a later write or flush; 5536 do not.
        if (WRITE_BUFFER_SIZE - m_writeFill >= in_length)
        {
            std::memcpy(m_writeBuffer.data() + FRAME_HEADER_SIZE + m_writeFill, in_buffer, in_length);
            m_writeFill += in_length;
            return;
        }
        // Older bytes must leave first, or the stream would be reordered.
        if (0 != m_writeFill)
        {
            sendBuffered();
        }
        // Data that would fill the whole buffer is sent from the caller's memory without a copy;
        // anything shorter starts a new gathering in the emptied buffer.
        if (WRITE_BUFFER_SIZE <= in_length)
        {
            sendFrames(in_buffer, in_length);
        }
        else
        {
            std::memcpy(m_writeBuffer.data() + FRAME_HEADER_SIZE, in_buffer, in_length);
            m_writeFill = in_length;
        }
    }

    void TSaslTransport::flush()
    {
        // A partly filled buffer goes out as a shorter frame. With nothing buffered no frame is
        // sent, but the inner transport is still flushed.
        if (0 != m_writeFill)
        {
            sendBuffered();
        }
        m_transport->flush();
    }

    TSaslClientTransport::TSaslClientTransport(std::shared_ptr<sasl::TSasl> in_saslClient,
                                               std::shared_ptr<TTransport> in_transport,
                                               uint32_t in_readBufferSize) :
        TSaslTransport(std::move(in_saslClient), std::move(in_transport), in_readBufferSize)
    {
    }

    void TSaslClientTransport::handleSaslStartMessage()
    {
        const uint8_t* response = nullptr;
        uint32_t length = 0;
        if (m_sasl->hasInitialResponse())
        {
            // The first evaluation starts the mechanism and fixes which one was chosen.
            response = m_sasl->evaluateChallengeOrResponse(nullptr, 0, &length);
        }
        // Read after the evaluation above; before it, the client would return the whole configured
        // list instead of the chosen mechanism.
        const std::string mechanism = m_sasl->getMechanismName();
        // Not flushed, so START waits in m_negotiationOut and leaves together with the OK message
        // below, which carries the initial response.
        sendSaslMessage(TSASL_START, reinterpret_cast<const uint8_t*>(mechanism.data()),
                        static_cast<uint32_t>(mechanism.size()), false);
        sendSaslMessage(TSASL_OK, response, length, true);
        m_transport->flush();
    }
}
}
}
