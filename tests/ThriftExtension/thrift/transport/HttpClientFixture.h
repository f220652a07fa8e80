#pragma once
// The HTTP client over a plain socket to the scripted server, with a clock the test sets and the
// Retry-After and token hooks recorded instead of acted on.

#include "ScriptedHttpServer.h"

#include "DriverSupport/DSTestSupport.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TETHttpClient.h"

#include <thrift/transport/TSocket.h>

#include <memory>
#include <string>
#include <vector>

namespace HttpTest
{
using apache::thrift::transport::TETHttpClient;
using Talvo::ThriftExtension::TERetryAfterSettings;
using Talvo::ThriftExtension::TESettings;

class TestClient : public TETHttpClient
{
public:
    TestClient(std::shared_ptr<apache::thrift::transport::TTransport> in_transport, const std::string& in_host,
               const std::string& in_port, TESettings& in_settings,
               Talvo::ThriftExtension::ITEKerberosTokenFactory* in_factory = nullptr,
               Talvo::Support::ILogger* in_logger = nullptr) :
        TETHttpClient(std::move(in_transport), in_host, in_port, WithCookieNames(in_settings), in_factory, in_logger,
                      nullptr)
    {
    }

    /// The cookie names the connection registers by default.
    static TESettings& WithCookieNames(TESettings& io_settings)
    {
        if (io_settings.m_httpAuthCookies.empty())
        {
            io_settings.m_httpAuthCookies = "hive.server2.auth,JSessionID,KNOXSESSIONID,KNOX_BACKEND-HIVE";
        }
        return io_settings;
    }

    mutable talvo_int64 m_now = 1700000000;
    /// Seconds the clock moves on after each reading.
    talvo_int64 m_tick = 0;
    std::vector<std::string> m_hooks;

protected:
    talvo_int64 GetCurrentTime() const override
    {
        const talvo_int64 now = m_now;
        m_now += m_tick;
        return now;
    }
    void HandleRetryException(TERetryAfterSettings& io_entry) override
    {
        m_hooks.push_back("retry " + std::to_string(io_entry.m_responseType) + " after " +
                          std::to_string(io_entry.m_retryAfterValue));
    }
    void HandleTimeout(TERetryAfterSettings& io_entry) override
    {
        m_hooks.push_back("timeout " + std::to_string(io_entry.m_responseType));
    }
    void HandleMissingRetryAfterValues(TERetryAfterSettings& io_entry) override
    {
        m_hooks.push_back("missing " + std::to_string(io_entry.m_responseType));
    }
    void HandleDisabledRetryAfter(TERetryAfterSettings& io_entry) override
    {
        m_hooks.push_back("disabled " + std::to_string(io_entry.m_responseType));
    }
    void HandleAccessTokenExpired(const char* in_text) override
    {
        m_hooks.push_back(std::string("expired:") + in_text);
    }
};

inline std::shared_ptr<apache::thrift::transport::TSocket> Socket(const ScriptedHttpServer& in_server)
{
    return std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", in_server.Port());
}

/// The text of what in_call throws: a transport error's message, an ErrorException as
/// "<SQLSTATE>|<component>|<key>|<parameters>", or "ok".
template <typename F>
std::string Outcome(F in_call)
{
    try
    {
        const std::string error = DSTest::ErrorOf(in_call);
        return ("no error" == error) ? "ok" : error;
    }
    catch (const apache::thrift::TException& e)
    {
        return e.what();
    }
}

inline void Send(TETHttpClient& io_client, const std::string& in_body)
{
    io_client.write(reinterpret_cast<const uint8_t*>(in_body.data()), static_cast<uint32_t>(in_body.size()));
    io_client.flush();
}

/// Reads the head of a response with an empty body.
inline void ReadEmptyResponse(TETHttpClient& io_client)
{
    uint8_t none = 0;
    io_client.read(&none, 0);
}

/// in_length body bytes through the protocol's read path.
inline std::string ReadBody(TETHttpClient& io_client, uint32_t in_length)
{
    std::string body(in_length, '\0');
    if (0 != in_length)
    {
        io_client.readAll(reinterpret_cast<uint8_t*>(&body[0]), in_length);
    }
    return body;
}
}
