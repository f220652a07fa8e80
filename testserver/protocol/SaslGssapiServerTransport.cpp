/*
 * Wraps another Thrift transport in SASL framing, after signing the client in with GSSAPI through
 * Cyrus SASL. The constructor prepares the library connection and the allowed protection, and
 * Negotiate must succeed before data is read or written, because it decides whether frames are
 * wrapped. From then on, read unpacks one incoming frame at a time into a buffer and serves
 * callers from it, while write only collects bytes that flush sends as frames. Negotiation
 * messages go straight to the inner transport and never pass through these buffers. Failures
 * surface as TTransportException.
 */
#include "testserver/protocol/SaslGssapiServerTransport.h"

#include "testserver/protocol/SaslFraming.h"

#include <sasl/sasl.h>
#include <thrift/transport/TTransportException.h>

#include <algorithm>
#include <mutex>

using apache::thrift::transport::TTransport;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace TestServer
{
namespace
{
    // The first byte of each negotiation message. The values are part of the wire format and must
    // match the client's.
    enum Status : uint8_t
    {
        START = 1,
        OK = 2,
        BAD = 3,
        ERROR = 4,
        COMPLETE = 5
    };

    // GSSAPI tokens are a few kilobytes.
    constexpr uint32_t MAX_GSSAPI_NEGOTIATION_BYTES = 64 * 1024;

    // The library is initialised once per process, however many connections start at the same
    // time. The result is kept in a static, so after a failed start each later connection throws
    // the same error instead of trying again.
    void StartServerLibrary()
    {
        static std::once_flag s_once;
        static int s_result = SASL_OK;
        std::call_once(s_once, [] { s_result = sasl_server_init(nullptr, "gravlin-testserver"); });
        if (SASL_OK != s_result)
        {
            throw TTransportException(TTransportException::NOT_OPEN,
                                      std::string("sasl_server_init: ") + sasl_errstring(s_result, nullptr, nullptr));
        }
    }

    /// The strength factors that give exactly the quality of protection asked for.
    void QopStrength(const std::string& in_qop, sasl_ssf_t& out_min, sasl_ssf_t& out_max)
    {
        // Cyrus measures a security layer by a strength factor: 0 is no layer, 1 is integrity
        // only, and more than 1 is encryption. Setting both ends of the range stops the
        // negotiation from settling on a weaker or a stronger layer than the one asked for.
        if ("auth-conf" == in_qop)
        {
            out_min = 2;
            out_max = 256;
        }
        else if ("auth-int" == in_qop)
        {
            out_min = 1;
            out_max = 1;
        }
        else
        {
            out_min = 0;
            out_max = 0;
        }
    }
}

    SaslGssapiServerTransport::SaslGssapiServerTransport(std::shared_ptr<TTransport> in_next,
                                                         const std::string& in_service, const std::string& in_host,
                                                         const std::string& in_qop, uint32_t in_maxFrameBytes)
        : m_next(std::move(in_next)), m_maxFrameBytes(in_maxFrameBytes)
    {
        // The library must be initialised before sasl_server_new can make a connection.
        StartServerLibrary();
        int result = sasl_server_new(in_service.c_str(), in_host.c_str(), nullptr, nullptr, nullptr, nullptr, 0,
                                     &m_connection);
        if (SASL_OK != result)
        {
            throw TTransportException(TTransportException::NOT_OPEN,
                                      std::string("sasl_server_new: ") + sasl_errstring(result, nullptr, nullptr));
        }
        // Zero initialisation leaves the security flags and the optional property lists unset, so
        // only the strengths and the buffer size constrain the mechanism.
        sasl_security_properties_t properties = {};
        QopStrength(in_qop, properties.min_ssf, properties.max_ssf);
        // The largest wrapped block this side announces it can receive. Cyrus takes 0 to mean that
        // no security layer is supported, so it must be set for "auth-int" and "auth-conf".
        properties.maxbufsize = 65536;
        result = sasl_setprop(m_connection, SASL_SEC_PROPS, &properties);
        if (SASL_OK != result)
        {
            throw TTransportException(TTransportException::NOT_OPEN,
                                      std::string("sasl_setprop: ") + sasl_errdetail(m_connection));
        }
    }

    SaslGssapiServerTransport::~SaslGssapiServerTransport()
    {
        sasl_dispose(&m_connection);
    }

    // Reads a status byte, a 4-byte length and the payload. An empty message clears out_payload,
    // so a caller can reuse one string between messages.
    uint8_t SaslGssapiServerTransport::ReadMessage(std::string& out_payload)
    {
        uint8_t status = 0;
        m_next->readAll(&status, 1);
        const uint32_t length = ReadSaslLength(*m_next);
        // The length comes from the client, so it is checked before any memory is reserved for it.
        // Refuse throws, so the resize below is not reached with a larger value.
        if (length > MAX_GSSAPI_NEGOTIATION_BYTES)
        {
            Refuse("SASL message of " + std::to_string(length) + " bytes is too long");
        }
        out_payload.resize(length);
        if (length)
        {
            m_next->readAll(reinterpret_cast<uint8_t*>(&out_payload[0]), length);
        }
        return status;
    }

    // Tells the client why and then always throws, so callers need no return after it.
    void SaslGssapiServerTransport::Refuse(const std::string& in_reason)
    {
        try
        {
            SendSaslMessage(*m_next, BAD, in_reason);
        }
        catch (const TTransportException&)
        {
            // The client may have gone already; the refusal stands either way.
        }
        throw TTransportException(TTransportException::NOT_OPEN, in_reason);
    }

    // The client first names the mechanism, then sends its first token, and the two sides exchange
    // tokens until the library reports success or failure. The outcome is stored in the members
    // that read, flush and the getters use.
    void SaslGssapiServerTransport::Negotiate()
    {
        std::string payload;
        if ((START != ReadMessage(payload)) || ("GSSAPI" != payload))
        {
            Refuse("Expected START with GSSAPI");
        }
        uint8_t status = ReadMessage(payload);
        const char* output = nullptr;
        unsigned outputLength = 0;
        int result = sasl_server_start(m_connection, "GSSAPI", payload.data(), static_cast<unsigned>(payload.size()),
                                       &output, &outputLength);
        // SASL_CONTINUE means that the library needs another token from the client. Each round
        // sends the library's output, which may be null with length 0, and feeds it the reply.
        while (SASL_CONTINUE == result)
        {
            SendSaslMessage(*m_next, OK, std::string(output ? output : "", outputLength));
            status = ReadMessage(payload);
            // A client may mark its token COMPLETE when it has finished its own side while the
            // library still has a step to take, so both codes carry on the exchange.
            if ((OK != status) && (COMPLETE != status))
            {
                Refuse("Expected a GSSAPI response");
            }
            result = sasl_server_step(m_connection, payload.data(), static_cast<unsigned>(payload.size()), &output,
                                      &outputLength);
        }
        if (SASL_OK != result)
        {
            Refuse(std::string("GSSAPI failed: ") + sasl_errdetail(m_connection));
        }
        const void* user = nullptr;
        // The property points to memory the library owns, so the name is copied into the member.
        if ((SASL_OK == sasl_getprop(m_connection, SASL_USERNAME, &user)) && (nullptr != user))
        {
            m_signedInUser = static_cast<const char*>(user);
        }
        // The mechanism hands over the credentials the client forwarded, if it forwarded any.
        const void* credentials = nullptr;
        m_isDelegated = (SASL_OK == sasl_getprop(m_connection, SASL_DELEGATEDCREDS, &credentials)) && (nullptr != credentials);
        const void* ssf = nullptr;
        // Wrapping follows the strength actually negotiated, not the one requested. A factor of 0
        // means that frames travel as plain bytes behind a length.
        m_isWrapped = (SASL_OK == sasl_getprop(m_connection, SASL_SSF, &ssf)) && (nullptr != ssf) &&
                      (0 < *static_cast<const sasl_ssf_t*>(ssf));
        const void* maxOut = nullptr;
        // The limit on plain bytes per sasl_encode call. A missing or zero value keeps the
        // default, since flush advances by this amount and a step of 0 would never end its loop.
        if ((SASL_OK == sasl_getprop(m_connection, SASL_MAXOUTBUF, &maxOut)) && (nullptr != maxOut) &&
            (0 < *static_cast<const unsigned*>(maxOut)))
        {
            m_maxOutBuffer = *static_cast<const unsigned*>(maxOut);
        }
        // The last token goes out with COMPLETE, still unwrapped; wrapping applies to the data
        // frames that follow.
        SendSaslMessage(*m_next, COMPLETE, std::string(output ? output : "", outputLength));
    }

    // Returns at most what is left of the current frame, so a caller may get fewer bytes than it
    // asked for and has to call again for the rest.
    uint32_t SaslGssapiServerTransport::read(uint8_t* out_buffer, uint32_t in_length)
    {
        // This loops because a frame can be empty or decode to no bytes yet. Returning 0 in that
        // case would look like the end of the stream to a Thrift caller.
        while (m_readPosition == m_readFrame.size())
        {
            const uint32_t length = ReadSaslLength(*m_next);
            if (length > m_maxFrameBytes)
            {
                throw TTransportException(TTransportException::CORRUPTED_DATA,
                                          "SASL frame of " + std::to_string(length) + " bytes is too long");
            }
            std::string frame;
            if (m_isWrapped)
            {
                // The library decodes a whole frame, its length included.
                PutSaslLength(frame, length);
            }
            // The payload starts after the 4 length bytes in a wrapped frame and at 0 in a plain
            // one.
            const size_t start = frame.size();
            frame.resize(start + length);
            if (length)
            {
                m_next->readAll(reinterpret_cast<uint8_t*>(&frame[start]), length);
            }
            if (m_isWrapped)
            {
                const char* decoded = nullptr;
                unsigned decodedLength = 0;
                if (SASL_OK != sasl_decode(m_connection, frame.data(), static_cast<unsigned>(frame.size()), &decoded,
                                           &decodedLength))
                {
                    throw TTransportException(TTransportException::CORRUPTED_DATA,
                                              std::string("sasl_decode: ") + sasl_errdetail(m_connection));
                }
                // The decoded bytes live in the library's buffer, which a later call may reuse, so
                // they are copied.
                m_readFrame.assign(decoded ? decoded : "", decodedLength);
            }
            else
            {
                m_readFrame.swap(frame);
            }
            m_readPosition = 0;
        }
        // With 10 bytes in the frame, 6 already read and 8 asked for, this gives 4.
        const uint32_t count =
            std::min<uint32_t>(in_length, static_cast<uint32_t>(m_readFrame.size() - m_readPosition));
        std::copy(m_readFrame.data() + m_readPosition, m_readFrame.data() + m_readPosition + count, out_buffer);
        m_readPosition += count;
        return count;
    }

    // Nothing reaches the inner transport until flush, so several small writes become one message.
    void SaslGssapiServerTransport::write(const uint8_t* in_buffer, uint32_t in_length)
    {
        m_writeFrame.append(reinterpret_cast<const char*>(in_buffer), in_length);
    }

    void SaslGssapiServerTransport::flush()
    {
        if (!m_isWrapped)
        {
            // A plain message is one frame whatever its size, and an empty one still sends a
            // length of 0. The wrapped branch sends nothing for an empty buffer.
            std::string header;
            PutSaslLength(header, static_cast<uint32_t>(m_writeFrame.size()));
            m_next->write(reinterpret_cast<const uint8_t*>(header.data()), 4);
            m_next->write(reinterpret_cast<const uint8_t*>(m_writeFrame.data()),
                          static_cast<uint32_t>(m_writeFrame.size()));
        }
        else
        {
            // Each encoded piece carries its own length; the library's limit bounds its plain size.
            const size_t chunk = m_maxOutBuffer;
            // With a limit of 65536, a message of 150000 bytes goes out as pieces of 65536, 65536
            // and 18928 bytes. The reader joins them again, since frame borders carry no meaning
            // for it.
            for (size_t offset = 0; offset < m_writeFrame.size(); offset += chunk)
            {
                const unsigned length = static_cast<unsigned>(std::min(chunk, m_writeFrame.size() - offset));
                const char* encoded = nullptr;
                unsigned encodedLength = 0;
                if (SASL_OK !=
                    sasl_encode(m_connection, m_writeFrame.data() + offset, length, &encoded, &encodedLength))
                {
                    throw TTransportException(TTransportException::UNKNOWN,
                                              std::string("sasl_encode: ") + sasl_errdetail(m_connection));
                }
                // The encoded bytes belong to the library and are written out before the next
                // sasl_encode call can replace them.
                m_next->write(reinterpret_cast<const uint8_t*>(encoded), encodedLength);
            }
        }
        // The buffer is emptied so that the next message does not repeat these bytes, and the
        // inner flush then pushes out all the pieces together.
        m_writeFrame.clear();
        m_next->flush();
    }
}
}
