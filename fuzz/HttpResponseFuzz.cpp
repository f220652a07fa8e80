// Feeds arbitrary bytes to the HTTP client as the server's responses: heads, interim replies,
// chunked and Content-Length bodies, cookies and Retry-After. The first byte picks the
// authorization type, whether the Connection header is checked, and the sizes the body is read
// in. Every refusal must be a Thrift transport exception or one of the driver's errors; nothing
// may read or allocate beyond the bounds.

#include "fuzz/FuzzInputPeer.h"
#include "Support/Exceptions/ErrorException.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TETHttpClient.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using apache::thrift::TException;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    if (0 == in_size)
    {
        return 0;
    }
    const std::uint8_t choice = in_data[0];
    Talvo::ThriftExtension::TESettings settings;
    settings.m_httpAuthCookies = "JSessionID,hive.server2.auth";
    settings.m_httpPath = "/cliservice";
    settings.m_httpAuthType = static_cast<Talvo::ThriftExtension::TEHttpAuthType>(choice % 4);
    settings.m_tokenAuthType = static_cast<Talvo::ThriftExtension::TETokenAuthType>((choice >> 2) % 2);
    settings.m_isCheckHttpConnectionHeader = 0 != (choice & 8);
    settings.m_httpSettings.m_isAllowDefaultRetryAfterForCall = 0 != (choice & 16);
    // A largest message of 1 MiB keeps a claimed body small.
    auto peer = std::make_shared<FuzzInput::Peer>(in_data + 1, in_size - 1, (choice & 32) ? 1 : 4096,
                                                  std::make_shared<apache::thrift::TConfiguration>(1024 * 1024));
    apache::thrift::transport::TETHttpClient client(peer, "localhost", "10001", settings, nullptr, nullptr, nullptr);
    std::vector<std::uint8_t> buffer(5000);
    const std::uint32_t pieces[] = { 1, 7, 1000, 5000 };
    try
    {
        for (std::size_t i = 0; i < 8; ++i)
        {
            client.write(reinterpret_cast<const std::uint8_t*>("call"), 4);
            client.flush();
            client.read(buffer.data(), pieces[(i + (choice >> 6)) % 4]);
            client.readEnd();
        }
    }
    catch (const TException&)
    {
    }
    catch (const Talvo::Support::ErrorException&)
    {
    }
    return 0;
}
