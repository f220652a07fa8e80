#pragma once
// What the token-provider tests share: the loopback token endpoint, OAuth settings whose TLS
// trusts its CA and whose token endpoint and host point at it, a log at TRACE, and readers of the
// requests the endpoint saw.

#include "DriverOAuthSupport/Core/OAuthProvider.h"
#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "common/OAuthEndpoint.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace TalvoTest
{
    /// The decoded form field in_name of a request; "<absent>" when it has none.
    inline std::string FormField(const OAuthRequest& in_request, const std::string& in_name)
    {
        for (const auto& field : in_request.m_form)
        {
            if (field.first == in_name)
            {
                return field.second;
            }
        }
        return "<absent>";
    }

    /// The names of a request's form fields, joined by ",".
    inline std::string FormNames(const OAuthRequest& in_request)
    {
        std::string names;
        for (const auto& field : in_request.m_form)
        {
            names += (names.empty() ? "" : ",") + field.first;
        }
        return names;
    }

    /// A token in JWT form with the given payload and no valid signature: what the issuer check
    /// reads.
    inline std::string UnsignedJwt(const std::string& in_payload)
    {
        const auto encode = [](const std::string& in_text) {
            std::string encoded;
            Talvo::DriverSupport::DSEncryptionUtils::Base64UrlEncode(
                reinterpret_cast<const unsigned char*>(in_text.data()), static_cast<talvo_uint32>(in_text.size()),
                encoded);
            return encoded;
        };
        return encode(R"({"alg":"HS256","typ":"JWT"})") + "." + encode(in_payload) + ".c2ln";
    }

    /// The provider base with no flow of its own, its state open to the test.
    class BareOAuthProvider : public Talvo::DriverOAuthSupport::OAuthProvider
    {
    public:
        BareOAuthProvider(Talvo::DriverOAuthSupport::OAuthSettings& in_settings, const bool& in_refreshOnExpiry,
                          Talvo::Support::ILogger* in_log) :
            OAuthProvider(in_settings, in_refreshOnExpiry, in_log)
        {
        }

        /// As the base: NO_REFRESH or TO_REFRESH, never a temporary.
        BareOAuthProvider(Talvo::DriverOAuthSupport::OAuthSettings&, const bool&&, Talvo::Support::ILogger*) = delete;

        void DoAuth(std::map<talvo_uint16, std::string>&) override {}

        using OAuthProvider::m_accessToken;
        using OAuthProvider::m_clientId;
        using OAuthProvider::m_clientSecret;
        using OAuthProvider::m_expireBuffer;
        using OAuthProvider::m_expireTime;
        using OAuthProvider::m_refreshToken;
        using OAuthProvider::m_tokenEndpoint;
        using OAuthProvider::m_tokenType;
    };

    class OAuthProviderFixture : public ::testing::Test
    {
    protected:
        OAuthProviderFixture()
        {
            Talvo::DriverSupport::DSSSLSettings& ssl = m_settings.m_sslSettings;
            ssl.m_isSslEnabled = true;
            ssl.m_useSystemTrustStore = false;
            ssl.m_trustedCerts = m_endpoint.CaFile();
            ssl.m_logger = &m_log;
            Set(L"AuthorizationUrl", m_endpoint.Url("https") + "/token");
            Set(L"Host", ExchangeHost());
        }

        /// The host whose /oidc/v1/token is the fixture's exchange endpoint.
        std::string ExchangeHost() const { return "127.0.0.1:" + std::to_string(m_endpoint.Port("https")); }

        /// A loaded value, given as UTF-8.
        void Set(const wchar_t* in_key, const std::string& in_value)
        {
            m_settings.m_settings[Talvo::Support::talvo_wstring(in_key)] = Talvo::DriverSupport::DSFromUTF8(in_value);
        }

        /// The requests seen since the last call.
        std::vector<OAuthRequest> NewRequests()
        {
            std::vector<OAuthRequest> all = m_endpoint.Requests();
            std::vector<OAuthRequest> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(m_seen, all.size())),
                                            all.end());
            m_seen = all.size();
            return fresh;
        }

        OAuthEndpoint m_endpoint;
        RecordingLogger m_log{ Talvo::Support::LOG_TRACE };
        Talvo::DriverOAuthSupport::OAuthSettings m_settings;
        size_t m_seen = 0;
    };
}
