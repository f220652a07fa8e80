#pragma once
// The SAML sign-in's authentication cookie of one user, data source, server, application and
// operating-system user: in a file of the operating-system user, or in process memory with the
// driver-wide "UseSamlCookieMemoryCache" set to "1".

#include "ThriftExtension/thrift/transport/TECredentialCache.h"

namespace Talvo
{
namespace ThriftExtension
{
    class TESamlSsoCookieCache : public TECredentialCache
    {
    public:
        /// Throws "TEEmptyUserNameWithSamlSsoCookieCacheErr" without a UID and
        /// "TEEmptyPasswordWithSamlSsoCookieCacheErr" without a PWD.
        TESamlSsoCookieCache(Support::ILogger& in_logger, const TESettings& in_settings);

        ~TESamlSsoCookieCache() override;

        /// The entry's key: a keyed hash, in hex, that does not give back what it was made from.
        const std::string& GetEntryKey() const { return m_entryKey; }

    private:
        /// The process-wide cookie store, made by the first cache: in memory with the driver-wide
        /// "UseSamlCookieMemoryCache" set to "1", else in the user's file.
        static DriverWideStore& GetDriverWideSamlSsoCookieCache(Support::ILogger& in_logger);
    };
}
}
