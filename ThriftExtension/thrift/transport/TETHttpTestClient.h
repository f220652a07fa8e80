#pragma once
// The HTTP client that answers calls with emulated status lines, to exercise the retry paths
// against a healthy server: either nothing is sent and the emulated response is read instead,
// or the request goes out and the server's status line is replaced.

#include "ThriftExtension/thrift/transport/TETHttpClient.h"

namespace apache
{
namespace thrift
{
namespace transport
{
    class TETHttpTestClient : public TETHttpClient
    {
    public:
        /// in_httpSettings (the connection's) holds the emulation switch and the current call's
        /// emulated status line.
        TETHttpTestClient(std::shared_ptr<TTransport> in_transport, const std::string& in_host,
                          const std::string& in_port, Talvo::ThriftExtension::TESettings& in_settings,
                          Talvo::ThriftExtension::ITEKerberosTokenFactory* in_krbTokenFactory,
                          Talvo::Support::ILogger* in_logger, Talvo::ThriftExtension::TEHTTPSettings& in_httpSettings);

        ~TETHttpTestClient() override;

        /// While emulating without sending, sends nothing and prepares to read a response.
        void flush() override;

    protected:
        /// While emulating without sending, the emulated status line and an empty head are read.
        void refill(bool in_force) override;

        /// While the current call is emulated, parses its status line instead of the server's.
        bool parseStatusLine(char* in_line) override;

    private:
        /// The switch is on, the call is emulated and its request is not sent.
        bool IsEmulatingWithoutSending() const;

        Talvo::ThriftExtension::TEHTTPSettings& m_testHttpSettings;
        Talvo::Support::ILogger* m_testLogger;
    };
}
}
}
