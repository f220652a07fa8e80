#pragma once
// The round-trip check of the reply fuzz targets: a decoded message written again and read back
// through the bounded protocol, under the smallest largest-reply setting, writes the same bytes.

#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/ProtocolLimits.h"

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace FuzzRoundTrip
{
    inline std::shared_ptr<apache::thrift::transport::TMemoryBuffer> Buffer(const std::uint8_t* in_data, std::size_t in_size)
    {
        using apache::thrift::transport::TMemoryBuffer;
        return std::make_shared<TMemoryBuffer>(const_cast<std::uint8_t*>(in_data), static_cast<std::uint32_t>(in_size),
                                               TMemoryBuffer::OBSERVE,
                                               Talvo::Protocol::MakeProtocolConfiguration(Talvo::Protocol::MIN_MAX_MESSAGE_SIZE));
    }

    template <typename T>
    std::string Encode(const T& in_message)
    {
        auto out = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
        apache::thrift::protocol::TBinaryProtocol protocol(out);
        in_message.write(&protocol);
        return out->getBufferAsString();
    }

    /// Aborts when in_message does not survive a write and a second read unchanged; in_structCost
    /// is the bound of one struct element of the connection it came from.
    template <typename T>
    void Check(const T& in_message,
               std::int64_t in_structCost = Talvo::Protocol::BoundedBinaryProtocol::STRUCT_ELEMENT_COST)
    {
        const std::string first = Encode(in_message);
        T again;
        auto buffer = Buffer(reinterpret_cast<const std::uint8_t*>(first.data()), first.size());
        Talvo::Protocol::BoundedBinaryProtocol protocol(buffer, in_structCost);
        again.read(&protocol);
        if (Encode(again) != first)
        {
            std::fprintf(stderr, "Reply changed in a write and read round trip\n");
            std::abort();
        }
    }
}
