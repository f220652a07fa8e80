#pragma once
// The OAuth browser flow's refresh and access tokens of a host, browser client and token
// endpoint, in a file of the operating-system user that every connection of the process, and
// every process of the user, shares.

#include "ThriftExtension/thrift/transport/TECredentialCache.h"

namespace Talvo
{
namespace ThriftExtension
{
    class TEOAuth2TokenCache : public TECredentialCache
    {
    public:
        /// The key suffix of the access-token entry; the refresh-token entry has none.
        static const char* const ACCESS_TOKEN_KEY_SUFFIX;

        /// The entry of the settings' host, browser client identifier and token endpoint
        /// ("AuthorizationUrl" of the loaded values), followed by in_keySuffix, keyed by their
        /// hash under the pass phrase and the file's salt. Throws
        /// "TEEmptyPasswordWithOAuthTokenCacheErr" without a pass phrase.
        TEOAuth2TokenCache(Support::ILogger& in_logger, const TESettings& in_settings,
                           const std::string& in_keySuffix);

        ~TEOAuth2TokenCache() override;

        /// The entry's key: a keyed hash in hex, which gives back none of what it was made of.
        const std::string& GetEntryKey() const { return m_entryKey; }

    private:
        /// The process-wide token store, made by the first cache.
        static DriverWideStore& GetDriverWideOAuth2TokenCache(Support::ILogger& in_logger);
    };
}
}
