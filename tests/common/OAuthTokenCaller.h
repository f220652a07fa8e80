#pragma once
// A caller of the token providers that uses them in the order the backend HTTP client will:
// create the provider, enable the mandatory exchange when asked, obtain the first token (a token
// handed in, with the expiry of its "exp", for the token-exchange flow), and before every request
// renew the token once IsExpired says so.

#include "DriverOAuthSupport/Core/OAuthProvider.h"
#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/ILogger.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/Utils/TEUtils.h"

#include <map>
#include <string>

namespace TalvoTest
{
    class OAuthTokenCaller
    {
    public:
        /// in_settings and in_log outlive the caller; in_now is the providers' clock.
        OAuthTokenCaller(Talvo::DriverOAuthSupport::OAuthType in_type,
                         Talvo::DriverOAuthSupport::OAuthSettings& in_settings, Talvo::Support::ILogger& in_log,
                         bool in_mandatoryExchange, Talvo::DriverOAuthSupport::OAuthProvider::ClockFunction in_now) :
            m_settings(in_settings),
            m_log(in_log),
            m_provider(Talvo::DriverOAuthSupport::OAuthProvider::CreateOAuthProvider(in_type, in_settings, &in_log))
        {
            m_provider->SetClock(std::move(in_now));
            if (in_mandatoryExchange)
            {
                m_provider->EnableMandatoryTokenExchange();
            }
        }

        /// The bearer token of the next request. Errors of the first DoAuth, and of renewals
        /// other than the token-exchange flow's, go to the caller.
        std::string TokenForRequest()
        {
            if (!m_started)
            {
                m_started = true;
                Start();
            }
            if (m_provider->IsExpired())
            {
                Renew();
            }
            return m_provider->GetAccessToken();
        }

        Talvo::DriverOAuthSupport::OAuthProvider& Provider() { return *m_provider; }

    private:
        bool IsTokenExchange() const
        {
            return Talvo::DriverOAuthSupport::OAUTH_TOKEN_EXCHANGE == m_provider->GetOAuthType();
        }

        void Start()
        {
            if (!IsTokenExchange())
            {
                std::map<talvo_uint16, std::string> results;
                m_provider->DoAuth(results);
                return;
            }
            const std::string token = m_settings.m_accessTokenCredentials.m_pwd;
            m_provider->SetAccessToken(token);
            try
            {
                const talvo_int64 expiry = Talvo::ThriftExtension::TEUtils::GetJwtTokenExpiry(token) / 1000;
                m_provider->SetExpireTimestamp(static_cast<talvo_uint64>(expiry));
            }
            catch (const std::exception&)
            {
                TALVO_LOG_ERROR(&m_log, "Talvo::Gravlin", "OAuthTokenCaller", "Start",
                                "Failed to set token expiry, please check if your token is valid.");
            }
        }

        void Renew()
        {
            std::map<talvo_uint16, std::string> results;
            if (!IsTokenExchange())
            {
                m_provider->DoAuth(results);
                return;
            }
            try
            {
                m_provider->DoAuth(results);
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                // The flow goes on with the token the provider holds.
                TALVO_LOG_ERROR(&m_log, "Talvo::Gravlin", "OAuthTokenCaller", "Renew", "Failed to exchange the token: %s",
                                e.what());
            }
        }

        Talvo::DriverOAuthSupport::OAuthSettings& m_settings;
        Talvo::Support::ILogger& m_log;
        Talvo::Support::AutoPtr<Talvo::DriverOAuthSupport::OAuthProvider> m_provider;
        bool m_started = false;
    };
}
