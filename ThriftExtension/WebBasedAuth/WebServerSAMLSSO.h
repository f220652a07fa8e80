#pragma once
// The loopback server of the SAML sign-in: it waits for the form that the browser posts at the
// end of the sign-in, with the fields token, status and message.

#include "ThriftExtension/WebBasedAuth/WebServer.h"

#include <string>
#include <vector>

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
        /// The origins a browser may post from (see WebConnectionSAMLSSO::OriginOf).
        std::vector<std::string> m_signInOrigins;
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

        /// The addresses of the sign-in service (the sign-in page, the server that answers its
        /// end): a browser's post is taken only from their origins. Call before the browser opens.
        void SetSignInAddresses(const std::vector<std::string>& in_urls);

    protected:
        WebConnection* CreateConnection(int& io_socket) override;

    private:
        /// Makes m_context on first use; the server lock is held.
        void CreateContext();
    };
}
}
