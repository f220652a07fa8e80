#pragma once
// One request to the SAML loopback server: a POST whose URL-encoded form carries token, status
// and message. The fields go into the shared context and the page tells the user the outcome.
// The post carries no state: see docs/decisions.md on what ties it to the sign-in. A post that a
// browser sends from a page of another origin than the sign-in service's is refused.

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

        /// "scheme://host[:port]" of a URL or an Origin value (blanks around it passed over), scheme
        /// and host in lower case and the port left out where it is the scheme's own; empty when
        /// it names none.
        static std::string OriginOf(const std::string& in_url);

    protected:
        void DoExecute() override;

        /// Notes whether the request line is a POST, then takes Content-Length as the base does.
        void ParseHttpHeader(std::string& io_line) override;

        /// Reads the body up to Content-Length, or what came before a wait ended, and stores its
        /// fields.
        void ReadContent() override;

    private:
        /// Throws "TEWebServerOriginRefused" when the request's Origin (its Referer's when it has
        /// none) is not one of the context's sign-in origins; a request with neither passes.
        void CheckOrigin();

        /// Whether the first line seen was a POST request line.
        bool m_isPost;
        bool m_isRequestLineSeen;
        /// The Origin and Referer header values; empty when absent.
        std::string m_origin;
        std::string m_referer;
        bool m_hasOrigin;
    };
}
}
