#pragma once
// The loopback server of the OAuth 2.0 authorization-code sign-in: it waits for the identity
// provider's redirect, which carries either the code and the state the sign-in chose, or an
// error with its description.

#include "ThriftExtension/WebBasedAuth/WebServer.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace ThriftExtension
{
    /// What the redirect brought: the code (in m_token), its state, or an error response.
    class WebConnectionContextOAuth2 : public WebConnectionContext
    {
    public:
        std::string m_state;
        std::string m_error;
        std::string m_errorDescription;
    };

    class WebServerOAuth2 : public WebServer
    {
    public:
        /// One port; a busy one is replaced by the next when bind retry is on. in_state is the
        /// state of the authorization request.
        WebServerOAuth2(const TESettings& in_settings, Support::ILogger& in_log, int in_timeout, int in_port,
                        const std::string& in_state);

        /// The first free port of the list.
        WebServerOAuth2(const TESettings& in_settings, Support::ILogger& in_log, int in_timeout,
                        std::vector<unsigned short>& in_ports, const std::string& in_state);

        ~WebServerOAuth2() override;

        /// Whether an error response was stored.
        bool HasError();

        /// The stored error description; empty when none.
        std::string GetErrorMessage();

    protected:
        WebConnection* CreateConnection(int& io_socket) override;

    private:
        std::string m_expectedState;
    };
}
}
