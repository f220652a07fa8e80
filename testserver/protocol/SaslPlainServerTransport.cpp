/*
 * Plays the server's part of SASL PLAIN on top of another Thrift transport. Negotiate has to run
 * first: it reads two client messages, START and the response, and a check that fails there or in
 * ReadMessage ends in Refuse, which throws. After that the same m_next carries frames without a
 * status byte. read serves bytes out of one frame held in m_readFrame before it asks for the next,
 * while write only gathers bytes and flush sends them as a single frame.
 */
#include "testserver/protocol/SaslPlainServerTransport.h"

#include "testserver/protocol/SaslFraming.h"

#include <thrift/transport/TTransportException.h>

using apache::thrift::transport::TTransport;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace TestServer
{
namespace
{
    // Negotiation messages are small: a mechanism name, or authzid, user and password.
    constexpr uint32_t MAX_PLAIN_NEGOTIATION_BYTES = 64 * 1024;
}

    // in_maxFrameBytes bounds only the frames that read takes in after the negotiation; the
    // negotiation's own messages have the fixed limit above.
    SaslPlainServerTransport::SaslPlainServerTransport(std::shared_ptr<TTransport> in_next, std::string in_user,
                                                       std::string in_password, uint32_t in_maxFrameBytes)
        : m_next(std::move(in_next)),
          m_user(std::move(in_user)),
          m_password(std::move(in_password)),
          m_maxFrameBytes(in_maxFrameBytes)
    {
    }

    uint8_t SaslPlainServerTransport::ReadMessage(std::string& out_payload, uint32_t in_maxBytes)
    {
        uint8_t status = 0;
        m_next->readAll(&status, 1);
        const uint32_t length = ReadSaslLength(*m_next);
        // The client names the length, so it is checked before resize allocates for it: with the
        // negotiation limit, 65536 bytes pass and 65537 are refused.
        if (length > in_maxBytes)
        {
            Refuse("SASL message of " + std::to_string(length) + " bytes is too long");
        }
        // Negotiate passes the same string twice, so the resize also cuts off what a longer
        // earlier message left behind.
        out_payload.resize(length);
        if (length)
        {
            m_next->readAll(reinterpret_cast<uint8_t*>(&out_payload[0]), length);
        }
        return status;
    }

    void SaslPlainServerTransport::SendMessage(uint8_t in_status, const std::string& in_payload)
    {
        SendSaslMessage(*m_next, in_status, in_payload);
    }

    void SaslPlainServerTransport::Refuse(const std::string& in_reason)
    {
        // A transport error while sending BAD is swallowed so that the caller gets the refusal's
        // reason and not that of the failed write.
        try
        {
            SendMessage(BAD, in_reason);
        }
        catch (const TTransportException&)
        {
            // The client may have gone already; the refusal stands either way.
        }
        throw TTransportException(TTransportException::NOT_OPEN, in_reason);
    }

    void SaslPlainServerTransport::Negotiate()
    {
        std::string payload;
        if (START != ReadMessage(payload, MAX_PLAIN_NEGOTIATION_BYTES))
        {
            Refuse("Expected START status");
        }
        if (payload != "PLAIN")
        {
            Refuse("Unsupported mechanism type " + payload);
        }
        // This payload replaces the mechanism name read before. A client may mark its only
        // response with OK or with COMPLETE.
        const uint8_t status = ReadMessage(payload, MAX_PLAIN_NEGOTIATION_BYTES);
        if (OK != status && COMPLETE != status)
        {
            Refuse("Expected the PLAIN response");
        }
        // authzid NUL authcid NUL password
        const std::size_t first = payload.find('\0');
        // A missing first NUL is passed on as npos, so the one test below covers both separators.
        const std::size_t second = std::string::npos == first ? first : payload.find('\0', first + 1);
        if (std::string::npos == second)
        {
            Refuse("Malformed PLAIN response");
        }
        // For the bytes NUL ann NUL pw, first is 0 and second is 4: the user is the 3 bytes from
        // 1, the password all bytes from 5. The authzid before the first NUL is not used.
        const std::string user = payload.substr(first + 1, second - first - 1);
        const std::string password = payload.substr(second + 1);
        if (user != m_user || password != m_password)
        {
            Refuse("Error validating the login");
        }
        // Set only once both values match, so GetUser returns an empty name until then.
        m_signedInUser = user;
        SendMessage(COMPLETE, std::string());
    }

    uint32_t SaslPlainServerTransport::read(uint8_t* out_buffer, uint32_t in_length)
    {
        // An empty frame carries nothing; read on to the next one.
        while (m_readPosition == m_readFrame.size())
        {
            const uint32_t length = ReadSaslLength(*m_next);
            // Checked before the buffer grows. There is no status byte in this phase to carry a
            // refusal, so the error is only thrown.
            if (length > m_maxFrameBytes)
            {
                throw TTransportException(TTransportException::CORRUPTED_DATA,
                                          "SASL frame of " + std::to_string(length) + " bytes is too long");
            }
            m_readFrame.resize(length);
            m_readPosition = 0;
            if (length)
            {
                m_next->readAll(reinterpret_cast<uint8_t*>(&m_readFrame[0]), length);
            }
        }
        // Returns at most the rest of the current frame: of a 10-byte frame, a read of 4 gives 4
        // and a following read of 8 gives 6. The call after that loads a new frame.
        const uint32_t count =
            std::min<uint32_t>(in_length, static_cast<uint32_t>(m_readFrame.size() - m_readPosition));
        std::copy(m_readFrame.data() + m_readPosition, m_readFrame.data() + m_readPosition + count, out_buffer);
        m_readPosition += count;
        return count;
    }

    void SaslPlainServerTransport::write(const uint8_t* in_buffer, uint32_t in_length)
    {
        m_writeFrame.append(reinterpret_cast<const char*>(in_buffer), in_length);
    }

    void SaslPlainServerTransport::flush()
    {
        // With nothing written, flush still sends a header of length 0, the kind of frame that
        // read skips.
        std::string header;
        PutSaslLength(header, static_cast<uint32_t>(m_writeFrame.size()));
        m_next->write(reinterpret_cast<const uint8_t*>(header.data()), 4);
        if (!m_writeFrame.empty())
        {
            m_next->write(reinterpret_cast<const uint8_t*>(m_writeFrame.data()),
                          static_cast<uint32_t>(m_writeFrame.size()));
        }
        m_writeFrame.clear();
        // Large replies should not keep their buffer for the life of the connection.
        if (m_writeFrame.capacity() > 1024 * 1024)
        {
            // clear keeps the capacity; swapping with a fresh string is what gives the memory
            // back.
            std::string().swap(m_writeFrame);
        }
        m_next->flush();
    }
}
}
