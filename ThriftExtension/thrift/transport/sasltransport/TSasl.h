#pragma once
// One client connection of the Cyrus SASL library for one Thrift connection: starts the
// mechanism, answers challenges and, once a security layer is negotiated, wraps and unwraps
// data frames. The library's process-wide start is done by the connection layer.

#include <thrift/transport/TTransportException.h>

#include <sasl/sasl.h>

#include <cstdint>
#include <map>
#include <string>

namespace sasl
{
    class SaslException : public apache::thrift::transport::TTransportException
    {
    public:
        explicit SaslException(const std::string& in_message) :
            TTransportException(TTransportException::UNKNOWN, in_message)
        {
        }
    };

    /// A mechanism step failed.
    class SaslClientImplException : public SaslException
    {
    public:
        using SaslException::SaslException;
    };

    /// The client connection could not be created or configured.
    class SaslServerImplException : public SaslException
    {
    public:
        using SaslException::SaslException;
    };

    /// A received frame is longer than the mechanism accepts.
    class SaslExceedRecBufSizeException : public apache::thrift::transport::TTransportException
    {
    public:
        SaslExceedRecBufSizeException() : TTransportException(TTransportException::UNKNOWN) {}
    };

    class TSasl
    {
    public:
        virtual ~TSasl();

        /// The response to a challenge (owned by the library, valid until the next call; null when
        /// there is none) and its length in out_length.
        virtual const uint8_t* evaluateChallengeOrResponse(const uint8_t* in_challenge, uint32_t in_length,
                                                           uint32_t* out_length) = 0;

        virtual std::string getMechanismName() = 0;

        virtual bool hasInitialResponse();

        bool isComplete() const { return m_authComplete; }

        /// The largest frame, its 4-byte length included, that unwrap accepts.
        uint32_t GetMaxRecvSize() const { return m_maxRecvSize; }

        /// Decodes one whole received frame, its length included. The result is owned by the SASL
        /// connection and valid until the next decode.
        virtual const uint8_t* unwrap(const uint8_t* in_incoming, int in_offset, uint32_t in_length,
                                      uint32_t* out_length);

        /// Encodes in_length bytes from in_offset into one frame that already carries its length.
        /// The result is valid until the next encode.
        virtual const uint8_t* wrap(const uint8_t* in_outgoing, int in_offset, uint32_t in_length,
                                    uint32_t* out_length);

        /// The negotiated security strength factor; 0 when the query fails.
        virtual uint32_t GetNegotiatedSSF();

        /// The result code of the query; io_size receives the size only when it succeeds.
        virtual int GetMaxOutBuf(uint32_t& io_size);

    protected:
        TSasl();

        bool m_authComplete;
        sasl_conn_t* m_conn;
        uint32_t m_maxRecvSize;

    private:
        TSasl(const TSasl&) = delete;
        TSasl& operator=(const TSasl&) = delete;
    };

    class TSaslClient : public TSasl
    {
    public:
        /// in_callbacks must outlive the object. The authentication id is not used; of the
        /// properties only "DelegateKrbCreds" = "1" counts (it asks for credential delegation).
        TSaslClient(const std::string& in_mechanisms, const std::string& in_authenticationId,
                    const std::string& in_service, const std::string& in_serverName,
                    const std::map<std::string, std::string>& in_properties, sasl_callback_t* in_callbacks);

        ~TSaslClient() override;

        const uint8_t* evaluateChallengeOrResponse(const uint8_t* in_challenge, uint32_t in_length,
                                                   uint32_t* out_length) override;

        std::string getMechanismName() override;

        bool hasInitialResponse() override;

    private:
        bool m_clientStarted;
        std::string m_chosenMechanism;
        std::string m_mechanismList;
        // Kept here: the library refers to the record after sasl_setprop.
        sasl_security_properties_t m_securityProperties;
    };
}
