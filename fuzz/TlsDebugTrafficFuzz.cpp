// Feeds arbitrary bytes as TLS traffic to the debug socket's description for its log: it must read
// nothing beyond the input and never show a header value or a body byte.

#include "ThriftExtension/thrift/transport/TETSSLSocket.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    const std::string text = Talvo::ThriftExtension::DescribeTrafficForLog(in_data, static_cast<std::uint32_t>(in_size));
    // Every line after the start line is a header name with a masked value.
    std::size_t line = text.find('\n');
    while (std::string::npos != line)
    {
        const std::size_t next = text.find('\n', line + 1);
        const std::string header = text.substr(line + 1, (std::string::npos == next) ? std::string::npos : next - line - 1);
        if ((header.size() < 7) || (0 != header.compare(header.size() - 7, 7, ": *****")))
        {
            std::abort();
        }
        line = next;
    }
    return 0;
}
