#include "ThriftExtension/thrift/transport/TETHttpTestClient.h"

#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/thrift/TEHTTPSettings.h"
#include "ThriftExtension/thrift/TESettings.h"

#include <string>
#include <vector>

using namespace Talvo::ThriftExtension;

namespace apache
{
namespace thrift
{
namespace transport
{
    namespace
    {
        const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
        const char* const LOG_CLASS = "TETHttpTestClient";
    }

    TETHttpTestClient::TETHttpTestClient(std::shared_ptr<TTransport> in_transport, const std::string& in_host,
                                         const std::string& in_port, TESettings& in_settings,
                                         ITEKerberosTokenFactory* in_krbTokenFactory,
                                         Talvo::Support::ILogger* in_logger, TEHTTPSettings& in_httpSettings) :
        TETHttpClient(std::move(in_transport), in_host, in_port, in_settings, in_krbTokenFactory, in_logger,
                      &in_httpSettings),
        m_testHttpSettings(in_httpSettings),
        m_testLogger(in_logger)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_testLogger, LOG_NAMESPACE, LOG_CLASS, "TETHttpTestClient");
    }

    TETHttpTestClient::~TETHttpTestClient()
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_testLogger, LOG_NAMESPACE, LOG_CLASS, "~TETHttpTestClient");
    }

    bool TETHttpTestClient::IsEmulatingWithoutSending() const
    {
        const TETHttpTestClientSettings& call = m_testHttpSettings.m_httpTestClientSettings;
        return m_testHttpSettings.m_enableHttpApiRetryEmulationTest && call.m_isEmulate && !call.m_isSendToServer;
    }

    void TETHttpTestClient::flush()
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_testLogger, LOG_NAMESPACE, LOG_CLASS, "flush");
        if (!IsEmulatingWithoutSending())
        {
            TETHttpClient::flush();
            return;
        }
        // As after a real send: the body is gone and a response is awaited.
        m_writeBuffer.resetBuffer();
        m_readBuffer.resetBuffer();
        m_readHeaders = true;
    }

    void TETHttpTestClient::refill(bool in_force)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_testLogger, LOG_NAMESPACE, LOG_CLASS, "refill");
        if (!IsEmulatingWithoutSending())
        {
            TETHttpTransport::refill(in_force);
            return;
        }
        if (!in_force && HasUnreadLineBytes())
        {
            return;
        }
        AppendToLineBuffer(m_testHttpSettings.m_httpTestClientSettings.m_statusLine + "\r\n\r\n");
    }

    bool TETHttpTestClient::parseStatusLine(char* in_line)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_testLogger, LOG_NAMESPACE, LOG_CLASS, "parseStatusLine");
        const TETHttpTestClientSettings& call = m_testHttpSettings.m_httpTestClientSettings;
        if (!call.m_isEmulate)
        {
            return TETHttpClient::parseStatusLine(in_line);
        }
        TALVO_LOG_TRACE(m_testLogger, LOG_NAMESPACE, LOG_CLASS, "parseStatusLine",
                        "Replacing the actual HTTP status %s with %s.", in_line, call.m_statusLine.c_str());
        std::vector<char> line(call.m_statusLine.begin(), call.m_statusLine.end());
        line.push_back('\0');
        return TETHttpClient::parseStatusLine(line.data());
    }
}
}
}
