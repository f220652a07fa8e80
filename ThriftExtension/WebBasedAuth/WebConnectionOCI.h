#pragma once
// One request to the cloud sign-in's loopback server. The provider's redirect carries the tokens
// in the URL fragment, which a browser never sends: the root request gets a page whose script
// requests "/token?" with the fragment, on the same connection when the browser keeps it.

#include "ThriftExtension/WebBasedAuth/WebConnectionSAMLSSO.h"

#include <string>

namespace Talvo
{
namespace ThriftExtension
{
// Literals, not strings built at start-up: a static initialiser elsewhere may read them first.
#define TE_OCI_RESPONSE_HEAD "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
#define TE_OCI_TOKEN_RETRIEVAL_PAGE                                                                    \
    "<script type='text/javascript'>\r\n"                                                             \
    "    hash = window.location.hash\r\n"                                                             \
    "    // remove leading '#' so that python can detect it\r\n"                                      \
    "    if (hash[0] === '#') {\r\n"                                                                  \
    "        hash = hash.substr(1)\r\n"                                                               \
    "    }\r\n"                                                                                       \
    "    console.log(hash)\r\n"                                                                       \
    "    function reqListener() {\r\n"                                                                \
    "        console.log(this.responseText);\r\n"                                                     \
    "        document.write('Authorization completed! Please close this window.')\r\n"                \
    "    }\r\n"                                                                                       \
    "    var oReq = new XMLHttpRequest();\r\n"                                                        \
    "    oReq.addEventListener(\"load\", reqListener);\r\n"                                           \
    "    oReq.open(\"GET\", \"/token?\" + hash);\r\n"                                                  \
    "    oReq.send();\r\n"                                                                            \
    "</script>"

    /// The 16-line page that sends the URL fragment back (522 bytes).
    constexpr const char* HTTP_TOKEN_RETRIEVAL_RESPONSE_CONTENT = TE_OCI_TOKEN_RETRIEVAL_PAGE;
    /// The page with its status and headers; no "Connection: close", so the page's request may
    /// come on the same connection.
    constexpr const char* HTTP_TOKEN_RETRIEVAL_RESPONSE = TE_OCI_RESPONSE_HEAD "522\r\n\r\n" TE_OCI_TOKEN_RETRIEVAL_PAGE;
    static_assert(522 == sizeof(TE_OCI_TOKEN_RETRIEVAL_PAGE) - 1, "the Content-Length of the token retrieval page");
    /// The empty answer to the page's token request.
    constexpr const char* HTTP_POST_TOKEN_RETRIEVAL_RESPONSE = TE_OCI_RESPONSE_HEAD "0\r\n\r\n";
#undef TE_OCI_TOKEN_RETRIEVAL_PAGE
#undef TE_OCI_RESPONSE_HEAD

    class WebConnectionOCI : public WebConnectionSAMLSSO
    {
    public:
        /// in_context is the server's WebConnectionContextOCI.
        WebConnectionOCI(Support::ILogger& in_log, int in_timeout, int& in_socket, WebConnectionContext& in_context,
                         bool& in_isInterrupted);

        ~WebConnectionOCI() override;

    protected:
        /// The root request gets the page; then the next request on the connection is read and
        /// answered with the empty response. A token request on a connection of its own is
        /// answered so when it brought the token; nothing is sent for other requests.
        void DoExecute() override;

        /// Notes a root request, or stores the security token of a "/token?" request whose
        /// id_token carries the sign-in's nonce.
        void ParseHttpHeader(std::string& io_line) override;

    private:
        /// Stores the security token of the request's parameters when the id_token's nonce
        /// matches; in_maskedLine, the request line without values, is for the log. A request
        /// that leaves the sign-in without a token records a failure in the context.
        void HandleTokenRequest(const std::string& in_maskedLine, const std::string& in_parameters);

        void StoreToken(const std::string& in_maskedLine, const std::string& in_parameters);

        /// Records a failure unless a token is stored: without a timeout the server's wait ends
        /// on it, instead of never.
        void RecordFailureUnlessTokenStored();

        /// Whether the id_token's payload names the sign-in's nonce; warns when it does not.
        bool IsNonceValid(const std::string& in_idToken);

        bool m_isTokenPageRequested;
        /// This connection's request brought the token that ended the wait.
        bool m_isTokenStored;
    };
}
}
