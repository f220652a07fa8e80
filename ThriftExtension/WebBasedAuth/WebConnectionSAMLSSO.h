#pragma once
// One request to the SAML loopback server: a POST whose URL-encoded form carries token, status
// and message. The fields go into the shared context and the page tells the user the outcome.
// The post carries no state: see docs/decisions.md on what ties it to the sign-in.

#include "ThriftExtension/WebBasedAuth/WebConnection.h"

namespace Talvo
{
namespace ThriftExtension
{
    class WebConnectionSAMLSSO : public WebConnection
    {
    public:
        WebConnectionSAMLSSO(Support::ILogger& in_log, int in_timeout, int& in_socket, WebConnectionContext& in_context,
                             bool& in_isInterrupted);

        ~WebConnectionSAMLSSO() override;

    protected:
        void DoExecute() override;

        /// Notes whether the request line is a POST, then takes Content-Length as the base does.
        void ParseHttpHeader(std::string& io_line) override;

        /// Reads the body up to Content-Length, or what came before a wait ended, and stores its
        /// fields.
        void ReadContent() override;

    private:
        /// Whether the first line seen was a POST request line.
        bool m_isPost;
        bool m_isRequestLineSeen;
    };
}
}
