// Feeds arbitrary bytes as a proxy's answer to CONNECT, read in pieces as the tunnel socket reads
// it, and as TLS traffic to the debug socket's log description. Every refusal must be a Thrift
// transport exception; nothing may read beyond the input or past the head's bound.

#include "ThriftExtension/thrift/transport/TEHttpProxySslSocket.h"

#include <thrift/transport/TTransportException.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    std::size_t offset = 0;
    try
    {
        Talvo::ThriftExtension::ReadProxyConnectAnswer([&](std::uint8_t* out_buffer, std::uint32_t in_length) {
            const std::size_t count = std::min<std::size_t>(in_length, in_size - offset);
            std::memcpy(out_buffer, in_data + offset, count);
            offset += count;
            return static_cast<std::uint32_t>(count);
        });
    }
    catch (const apache::thrift::transport::TTransportException&)
    {
    }
    (void) Talvo::ThriftExtension::DescribeTrafficForLog(in_data, static_cast<std::uint32_t>(in_size));
    return 0;
}
