#pragma once
// One request to the OAuth 2.0 loopback server: the redirect's request line "GET /?<query>
// HTTP/1.1" is checked against the expected state, and its code or error is stored in the
// shared context. The page tells the user the outcome.

#include "ThriftExtension/WebBasedAuth/WebConnection.h"

#include <string>

namespace Talvo
{
namespace ThriftExtension
{
    class WebConnectionOAuth2 : public WebConnection
    {
    public:
        WebConnectionOAuth2(Support::ILogger& in_log, int in_timeout, int& in_socket, WebConnectionContext& in_context,
                            bool& in_isInterrupted, const std::string& in_state);

        ~WebConnectionOAuth2() override;

    protected:
        void DoExecute() override;

        /// Takes the query of the redirect's request line; ignores every other line.
        void ParseHttpHeader(std::string& io_line) override;

        /// The redirect has no body.
        void ReadContent() override {}

    private:
        std::string m_expectedState;
    };
}
}
