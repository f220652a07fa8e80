// Feeds arbitrary bytes to the SASL framing as the server's side: the negotiation, then data
// frames read in pieces of varying size. The first byte picks whether a security layer is
// negotiated, how many rounds the mechanism needs and the read-buffer size. Every refusal must
// be a Thrift transport exception; nothing may read or allocate beyond the bounds.

#include "ThriftExtension/thrift/transport/sasltransport/TSasl.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSaslTransport.h"

#include <thrift/transport/TBufferTransports.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using apache::thrift::transport::TMemoryBuffer;
using apache::thrift::transport::TTransportException;

namespace
{
    /// Completes after a given number of evaluations; its layer frames are the bytes as they are,
    /// behind their length, and it accepts frames up to 70,000 bytes.
    class FuzzMechanism : public sasl::TSasl
    {
    public:
        FuzzMechanism(int in_rounds, bool in_layer) : m_rounds(in_rounds), m_layer(in_layer)
        {
            m_maxRecvSize = 70000;
        }

        const std::uint8_t* evaluateChallengeOrResponse(const std::uint8_t*, std::uint32_t,
                                                        std::uint32_t* out_length) override
        {
            m_authComplete = (++m_evaluations >= m_rounds);
            *out_length = 2;
            return reinterpret_cast<const std::uint8_t*>("ok");
        }

        std::string getMechanismName() override { return "FUZZ"; }

        bool hasInitialResponse() override { return true; }

        std::uint32_t GetNegotiatedSSF() override { return m_layer ? 1 : 0; }

        int GetMaxOutBuf(std::uint32_t& io_size) override
        {
            io_size = 4096;
            return SASL_OK;
        }

        const std::uint8_t* unwrap(const std::uint8_t* in_incoming, int in_offset, std::uint32_t in_length,
                                   std::uint32_t* out_length) override
        {
            m_decoded.assign(in_incoming + in_offset + 4, in_incoming + in_offset + in_length);
            *out_length = static_cast<std::uint32_t>(m_decoded.size());
            return m_decoded.data();
        }

    private:
        int m_rounds;
        int m_evaluations = 0;
        bool m_layer;
        std::vector<std::uint8_t> m_decoded;
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    if (0 == in_size)
    {
        return 0;
    }
    const std::uint8_t choice = in_data[0];
    auto peer = std::make_shared<TMemoryBuffer>(const_cast<std::uint8_t*>(in_data + 1),
                                                static_cast<std::uint32_t>(in_size - 1), TMemoryBuffer::OBSERVE);
    auto mechanism = std::make_shared<FuzzMechanism>(1 + ((choice >> 1) & 3), 0 != (choice & 1));
    apache::thrift::transport::TSaslClientTransport transport(mechanism, peer, (choice & 8) ? 100 : 2048);
    try
    {
        transport.open();
        std::vector<std::uint8_t> buffer(5000);
        const std::uint32_t pieces[] = { 1, 7, 1000, 5000 };
        for (std::size_t i = 0;; ++i)
        {
            transport.readAll(buffer.data(), pieces[(i + (choice >> 4)) % 4]);
        }
    }
    catch (const TTransportException&)
    {
    }
    return 0;
}
