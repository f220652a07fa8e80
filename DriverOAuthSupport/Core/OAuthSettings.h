#pragma once
// The OAuth 2.0 settings of a connection: the OAuth keys it was given and the override map the
// sign-in flows consult first. A value type: copies are deep.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <map>
#include <string>

namespace Talvo
{
namespace DriverOAuthSupport
{
    class OAuthSettings
    {
    public:
        /// True when the loaded OAuth key's value is "true" (any letter case). Inline: the transports,
        /// below this library, read the settings they carry.
        bool GetBooleanSetting(const Support::talvo_wstring& in_key) const
        {
            const auto found = m_oauthKeys.find(in_key);
            return (m_oauthKeys.end() != found) && found->second.IsEqual(Support::talvo_wstring("true"), false);
        }

        /// The OAuth connection keys as loaded, by name (any letter case).
        std::map<Support::talvo_wstring, Support::talvo_wstring, Support::talvo_wstring::CaseInsensitiveComparator>
            m_oauthKeys;

        /// Values the flows use before their own reading of a key.
        std::map<std::string, std::string> m_overrideMap;

        /// The client id of the client-credentials and token flows.
        std::string m_clientId;

        /// The client id of the browser sign-in flow.
        std::string m_browserClientId;

        /// Cleared for client credentials against the product's own cloud; the token providers
        /// give it its meaning.
        bool m_clientCredentialsFlag = true;
    };
}
}
