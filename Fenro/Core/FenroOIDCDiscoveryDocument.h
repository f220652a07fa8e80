#pragma once
// Reading an OpenID Connect discovery document: the JSON a discovery endpoint answers, which
// comes from the network.

#include <string>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Fenro
{
    /// Takes the authorization and token endpoints from the document. False (logged) when it is
    /// not a JSON object or lacks either endpoint as a string; a document that does not list the
    /// "code" response type is accepted with a WARNING.
    bool ParseOIDCDiscoveryDocument(const std::string& in_document, Support::ILogger& in_log,
                                    std::string& out_authorizationEndpoint, std::string& out_tokenEndpoint);
}
}
