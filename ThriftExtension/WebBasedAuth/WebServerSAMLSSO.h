#pragma once
// The loopback server of the SAML sign-in: it waits for the form that the browser posts at the
// end of the sign-in, with the fields token, status and message.

#include "ThriftExtension/WebBasedAuth/WebServer.h"

#include <string>

namespace Talvo
{
namespace ThriftExtension
{
    /// The posted form: the token (in m_token), the message and the status.
    class WebConnectionContextSAMLSSO : public WebConnectionContext
    {
    public:
        std::string m_message;
        std::string m_status;
    };

    class WebServerSAMLSSO : public WebServer
    {
    public:
        /// One port, retried unchanged when bind retry is on; 0 lets the system pick.
        WebServerSAMLSSO(const TESettings& in_settings, Support::ILogger& in_log, int in_timeout, int in_port);

        ~WebServerSAMLSSO() override;

        /// The posted message; empty when none.
        std::string GetErrorMessage();

        /// The posted status; empty when none.
        std::string GetStatus();

    protected:
        WebConnection* CreateConnection(int& io_socket) override;
    };
}
}
