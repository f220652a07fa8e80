#pragma once
// The loopback server of the cloud provider's sign-in: the provider redirects the browser to
// http://localhost:8181/ with the tokens in the URL fragment, which a page of ours sends back.

#include "ThriftExtension/WebBasedAuth/WebServerSAMLSSO.h"
#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace ThriftExtension
{
    /// The security token (in m_token) with its expiry, and the nonce of the sign-in that the
    /// id_token must carry.
    class WebConnectionContextOCI : public WebConnectionContextSAMLSSO
    {
    public:
        WebConnectionContextOCI() : m_tokenExpiry(0) {}

        /// Seconds since 1970; 0 until a token's expiry is known.
        talvo_int64 m_tokenExpiry;
        std::string m_nonce;
    };

    class WebServerOCI : public WebServerSAMLSSO
    {
    public:
        /// One port, retried unchanged when bind retry is on.
        WebServerOCI(const TESettings& in_settings, Support::ILogger& in_log, int in_timeout, int in_port);

        ~WebServerOCI() override;

        /// Under the server lock, before Start: the nonce of the login address.
        void SetNonce(const std::string& in_nonce);

        /// The expiry of the token; 0 when none is known.
        talvo_int64 GetTokenExpiry();

    protected:
        WebConnection* CreateConnection(int& io_socket) override;

    private:
        /// Under the server lock: the context, made on first use.
        WebConnectionContextOCI& GetOrCreateContext();
    };
}
}
