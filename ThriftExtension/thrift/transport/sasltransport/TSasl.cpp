/*
 * Wraps one client connection of the SASL library. The TSaslClient constructor creates the
 * connection and sets its security properties; the first evaluateChallengeOrResponse call starts a
 * mechanism and later calls step it until m_authComplete turns true. After that, wrap and unwrap
 * encode and decode data frames on the same m_conn. Library failures become exceptions that carry
 * the library's error text, and returned buffers stay owned by the library.
 */
#include "ThriftExtension/thrift/transport/sasltransport/TSasl.h"

#include <cstring>

namespace sasl
{
    namespace
    {
        // The GSSAPI mechanism's own limit on a received frame.
        const uint32_t GSSAPI_MAX_RECV_SIZE = 0xFFFFFF;
        // Serves both as the unwrap limit until GSSAPI is chosen and as the receive buffer size
        // announced to the library.
        const uint32_t DEFAULT_MAX_RECV_SIZE = 2147483647;
        // The upper bound on strength. The lower bound stays 0 from the memset in the constructor,
        // so a connection without a security layer is accepted too.
        const sasl_ssf_t MAX_SSF = 4294967295u;

        // A null text is mapped to an empty string because building a std::string from null is
        // undefined.
        std::string Detail(sasl_conn_t* in_conn)
        {
            const char* text = sasl_errdetail(in_conn);
            return (nullptr == text) ? std::string() : std::string(text);
        }
    }

    TSasl::TSasl() : m_authComplete(false), m_conn(nullptr), m_maxRecvSize(DEFAULT_MAX_RECV_SIZE) {}

    // Also runs when the TSaslClient constructor throws, as the base part is complete by then, so
    // a connection that was created but could not be configured is still released.
    TSasl::~TSasl()
    {
        if (nullptr != m_conn)
        {
            sasl_dispose(&m_conn);
        }
    }

    bool TSasl::hasInitialResponse()
    {
        return false;
    }

    const uint8_t* TSasl::unwrap(const uint8_t* in_incoming, int in_offset, uint32_t in_length,
                                 uint32_t* out_length)
    {
        // in_length counts the 4 length bytes. Under GSSAPI the limit is 16777215, so the longest
        // payload that passes is 16777211 bytes.
        if (m_maxRecvSize < in_length)
        {
            throw SaslExceedRecBufSizeException();
        }
        const char* output = nullptr;
        unsigned outputLength = 0;
        if (SASL_OK != sasl_decode(m_conn, reinterpret_cast<const char*>(in_incoming) + in_offset, in_length,
                                   &output, &outputLength))
        {
            throw SaslException(Detail(m_conn));
        }
        *out_length = outputLength;
        return reinterpret_cast<const uint8_t*>(output);
    }

    const uint8_t* TSasl::wrap(const uint8_t* in_outgoing, int in_offset, uint32_t in_length, uint32_t* out_length)
    {
        const char* output = nullptr;
        unsigned outputLength = 0;
        if (SASL_OK != sasl_encode(m_conn, reinterpret_cast<const char*>(in_outgoing) + in_offset, in_length,
                                   &output, &outputLength))
        {
            throw SaslException(Detail(m_conn));
        }
        *out_length = outputLength;
        return reinterpret_cast<const uint8_t*>(output);
    }

    uint32_t TSasl::GetNegotiatedSSF()
    {
        const void* value = nullptr;
        if ((SASL_OK != sasl_getprop(m_conn, SASL_SSF, &value)) || (nullptr == value))
        {
            return 0;
        }
        // The library hands out a pointer to its own value, so the number is copied out here.
        return *static_cast<const sasl_ssf_t*>(value);
    }

    int TSasl::GetMaxOutBuf(uint32_t& io_size)
    {
        const void* value = nullptr;
        const int result = sasl_getprop(m_conn, SASL_MAXOUTBUF, &value);
        if ((SASL_OK == result) && (nullptr != value))
        {
            // On failure io_size keeps what the caller put in, which lets the caller preset a
            // default.
            io_size = *static_cast<const unsigned*>(value);
        }
        return result;
    }

    TSaslClient::TSaslClient(const std::string& in_mechanisms, const std::string& /*in_authenticationId*/,
                             const std::string& in_service, const std::string& in_serverName,
                             const std::map<std::string, std::string>& in_properties,
                             sasl_callback_t* in_callbacks) :
        m_clientStarted(false),
        m_chosenMechanism(in_mechanisms),
        m_mechanismList(in_mechanisms),
        m_securityProperties()
    {
        int result = sasl_client_new(in_service.c_str(), in_serverName.c_str(), nullptr, nullptr, in_callbacks, 0,
                                     &m_conn);
        if (SASL_OK != result)
        {
            // The detailed text needs a connection; when none was created, only the result code
            // can be translated.
            const char* text = (nullptr != m_conn) ? sasl_errdetail(m_conn) : sasl_errstring(result, nullptr, nullptr);
            throw SaslServerImplException((nullptr == text) ? std::string() : std::string(text));
        }

        // Fields not assigned below must be zero, among them the minimum strength and the property
        // lists.
        std::memset(&m_securityProperties, 0, sizeof(m_securityProperties));
        const auto delegate = in_properties.find("DelegateKrbCreds");
        if ((in_properties.end() != delegate) && ("1" == delegate->second))
        {
            m_securityProperties.security_flags |= SASL_SEC_PASS_CREDENTIALS;
        }
        m_securityProperties.max_ssf = MAX_SSF;
        m_securityProperties.maxbufsize = DEFAULT_MAX_RECV_SIZE;
        // Has to precede sasl_client_start, which takes these properties into account when it
        // picks a mechanism.
        result = sasl_setprop(m_conn, SASL_SEC_PROPS, &m_securityProperties);
        if (SASL_OK != result)
        {
            throw SaslServerImplException(Detail(m_conn));
        }
    }

    TSaslClient::~TSaslClient() = default;

    // The first call ignores the challenge and starts the negotiation; each later call feeds one
    // challenge to the chosen mechanism. SASL_CONTINUE returns normally with isComplete() still
    // false, so the caller knows to wait for another challenge.
    const uint8_t* TSaslClient::evaluateChallengeOrResponse(const uint8_t* in_challenge, uint32_t in_length,
                                                            uint32_t* out_length)
    {
        const char* output = nullptr;
        unsigned outputLength = 0;
        int result = SASL_FAIL;
        if (!m_clientStarted)
        {
            const char* mechanism = nullptr;
            result = sasl_client_start(m_conn, m_mechanismList.c_str(), nullptr, &output, &outputLength,
                                       &mechanism);
            m_clientStarted = true;
            if (((SASL_OK == result) || (SASL_CONTINUE == result)) && (nullptr != mechanism))
            {
                // Replaces the configured list with the single mechanism the library picked from
                // it, so getMechanismName is meaningful to the peer only after this call.
                m_chosenMechanism = mechanism;
                if ("GSSAPI" == m_chosenMechanism)
                {
                    m_maxRecvSize = GSSAPI_MAX_RECV_SIZE;
                }
            }
        }
        else
        {
            // An empty challenge does not reach the library: the caller gets an empty response and
            // the completion state stays as it was.
            if (0 == in_length)
            {
                *out_length = 0;
                return nullptr;
            }
            result = sasl_client_step(m_conn, reinterpret_cast<const char*>(in_challenge), in_length, nullptr,
                                      &output, &outputLength);
        }

        if (SASL_OK == result)
        {
            m_authComplete = true;
        }
        else if (SASL_CONTINUE != result)
        {
            // Interaction requests land here too: prompts are not supported.
            throw SaslClientImplException(Detail(m_conn));
        }
        *out_length = (nullptr == output) ? 0 : outputLength;
        return reinterpret_cast<const uint8_t*>(output);
    }

    std::string TSaslClient::getMechanismName()
    {
        return m_chosenMechanism;
    }

    bool TSaslClient::hasInitialResponse()
    {
        return true;
    }
}
