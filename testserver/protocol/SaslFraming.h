#pragma once
// The wire pieces every SASL framing of the server shares: 4-byte big-endian lengths and
// negotiation messages of a status byte, a length and a payload.

#include <thrift/transport/TTransport.h>

#include <cstdint>
#include <string>

namespace Talvo
{
namespace TestServer
{
    inline uint32_t ReadSaslLength(apache::thrift::transport::TTransport& in_transport)
    {
        uint8_t bytes[4];
        in_transport.readAll(bytes, 4);
        return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
    }

    inline void PutSaslLength(std::string& io_bytes, uint32_t in_length)
    {
        io_bytes.push_back(static_cast<char>(in_length >> 24));
        io_bytes.push_back(static_cast<char>(in_length >> 16));
        io_bytes.push_back(static_cast<char>(in_length >> 8));
        io_bytes.push_back(static_cast<char>(in_length));
    }

    /// Writes and flushes one negotiation message.
    inline void SendSaslMessage(apache::thrift::transport::TTransport& in_transport, uint8_t in_status,
                                const std::string& in_payload)
    {
        std::string bytes(1, static_cast<char>(in_status));
        PutSaslLength(bytes, static_cast<uint32_t>(in_payload.size()));
        bytes += in_payload;
        in_transport.write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        in_transport.flush();
    }
}
}
