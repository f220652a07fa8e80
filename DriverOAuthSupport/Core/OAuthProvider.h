#pragma once
// The base of the OAuth 2.0 token providers, one per flow: it keeps the current token with its
// expiry, renews it with a refresh token, and exchanges it for a token of the server's own
// issuer when the connection makes that exchange mandatory. A provider is used by one thread at
// a time and takes no locks.

#include "DriverOAuthSupport/Core/OAuthKeys.h"
#include "DriverOAuthSupport/Core/OAuthRESTAction.h"
#include "ThriftExtension/thrift/transport/ITEOAuthTokenProvider.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverOAuthSupport
{
    class OAuthSettings;

    // Protocol names shared by the providers.
    inline const std::string CLIENT_ID = "client_id";
    inline const std::string CLIENT_SECRET = "client_secret";
    inline const std::string CLIENT_EMAIL = "client_email";
    inline const std::string CODE = "code";
    inline const std::string CODE_VERIFIER = "code_verifier";
    inline const std::string REDIRECT_URI = "redirect_uri";
    /// The field name and the grant type.
    inline const std::string REFRESH_TOKEN = "refresh_token";
    inline const std::string ACCESS_TOKEN = "access_token";
    inline const std::string TOKEN_TYPE = "token_type";
    inline const std::string SCOPE = "scope";
    inline const std::string GRANT_TYPE = "grant_type";
    inline const std::string ASSERTION = "assertion";
    inline const std::string JW_BEARERL_GRANT_TYPE = "urn:ietf:params:oauth:grant-type:jwt-bearer";
    inline const std::string RESPONSE_ERROR = "error";
    inline const std::string RESPONSE_ERROR_DESCRIPTION = "error_description";
    inline const std::string CONTENT_TYPE_URL = "application/x-www-form-urlencoded";
    inline const std::string PARAM_PRETTY_PRINT_FALSE = "&prettyPrint=false";

    /// No extra header lines.
    inline const std::vector<std::string> EMPTY_HEADER;

    /// What a flow passes as its refresh-on-expiry choice.
    inline constexpr bool NO_REFRESH = false;
    inline constexpr bool TO_REFRESH = true;

    class OAuthProvider
    {
    public:
        /// Seconds since 1970; tests put in their own clock.
        typedef std::function<talvo_uint64()> ClockFunction;

        /// The provider of the flow in_type; in_log (may be null) and in_settings are not owned and
        /// outlive it. Another type throws HY000, component 870, "OAuthUnknownMech".
        static Support::AutoPtr<OAuthProvider> CreateOAuthProvider(
            OAuthType in_type,
            OAuthSettings& in_settings,
            Support::ILogger* in_log);

        /// The browser flow's provider (PKCE) for the HTTP connection's client, with the mandatory
        /// token exchange enabled when in_isMandatoryTokenExchange.
        static Support::AutoPtr<ThriftExtension::ITEOAuthTokenProvider> CreateBrowserFlowProvider(
            OAuthSettings& in_settings,
            Support::ILogger& in_log,
            bool in_isMandatoryTokenExchange);

        virtual ~OAuthProvider();

        OAuthProvider(const OAuthProvider&) = delete;
        OAuthProvider& operator=(const OAuthProvider&) = delete;

        /// Obtains a token for the flow and stores the flow's results under its own keys.
        virtual void DoAuth(std::map<talvo_uint16, std::string>& out_results) = 0;

        /// The current token, refreshed first when RefreshAccessToken(false) asks for it.
        virtual const std::string& GetAccessToken();

        /// Refused here: 28000, "OAuthErrorSetAccessTokenNotSupported".
        virtual void SetAccessToken(std::string in_token);

        /// Without a token, when forced, or when refresh on expiry is chosen and the token has
        /// expired: the refresh-token grant; without a refresh token "OAuthNoRefreshToken".
        virtual void RefreshAccessToken(bool in_force);

        /// The form body of the mandatory token exchange.
        virtual std::string GetMandatoryTokenExchangeData();

        /// The refresh-token grant at the token endpoint.
        virtual void ObtainAccessTokenFromRefreshToken();

        /// Extra header lines of the exchange request; none here.
        virtual void SetMandatoryTokenExchangeHeader();

        /// True without a known expiry, or once now passes the expiry less the buffer.
        bool IsExpired();

        /// The expiry in_secondsFromNow seconds from now.
        void SetExpireTime(talvo_uint64 in_secondsFromNow);

        /// The expiry in seconds since 1970.
        void SetExpireTimestamp(talvo_uint64 in_secondsSince1970);

        /// Seconds left until the expiry; 0 once it has passed.
        talvo_uint64 GetExpireTime();

        /// Every token obtained from now on is exchanged at the server's host unless it already
        /// names that host as its issuer.
        void EnableMandatoryTokenExchange();

        /// True when the access token is now an exchanged one; false when no exchange was needed
        /// or a failed exchange fell back to the original token.
        bool ExchangeTokenIfNeeded(const std::string& in_host);

        /// Whether the "iss" of in_token names in_host; a token that cannot be read is foreign.
        /// An "iss" that is not a string throws "OAuthJWTIssClaimNotString".
        static bool IsJWTIssuerSameAsHost(const std::string& in_token, const std::string& in_host,
                                          Support::ILogger* in_log);

        /// Members of a token reply; empty when absent or not a string.
        static std::string ExtractAccessToken(const rapidjson::Document& in_document);
        static std::string ExtractRefreshToken(const rapidjson::Document& in_document);
        static std::string ExtractTokenType(const rapidjson::Document& in_document);
        static std::string ExtractScope(const rapidjson::Document& in_document);
        static std::string ExtractTokenString(const rapidjson::Document& in_document, const std::string& in_name);

        /// "expires_in" in seconds; 3600 when absent or unreadable.
        static talvo_uint32 ExtractRefreshInterval(const rapidjson::Document& in_document);

        /// "error", then ":" and "error_description" when that is not empty, with the
        /// connection's secrets masked (MaskedPeerText).
        std::string ExtractError(const rapidjson::Document& in_document) const;

        /// Replaces the clock of the expiry.
        void SetClock(ClockFunction in_now);

        /// The HTTP client, for tests that steer its retry clock.
        OAuthRESTAction& GetRESTAction() { return m_restAction; }

        OAuthType GetOAuthType() const { return m_oauthType; }

    protected:
        /// in_refreshOnExpiry is NO_REFRESH or TO_REFRESH, which outlive every provider; in_log
        /// may be null.
        OAuthProvider(OAuthSettings& in_settings, const bool& in_refreshOnExpiry, Support::ILogger* in_log);

        /// A temporary (a plain true or false) would leave m_refreshOnExpiry dangling.
        OAuthProvider(OAuthSettings& in_settings, const bool&& in_refreshOnExpiry, Support::ILogger* in_log) = delete;

        /// When the refresh-token grant's body carries the client secret.
        enum RefreshTokenSecret
        {
            REFRESH_SECRET_ALWAYS,
            REFRESH_SECRET_NEVER,
            REFRESH_SECRET_WHEN_SET
        };

        /// The refresh-token grant's body: with in_grantFirst "grant_type", "refresh_token",
        /// "client_id", then "client_secret"; otherwise "client_id", "client_secret",
        /// "refresh_token", then "grant_type". in_secret says whether "client_secret" is sent.
        std::string BuildRefreshTokenBody(bool in_grantFirst, RefreshTokenSecret in_secret) const;

        /// One request to in_url with in_parameter (a POST's form body, a GET's query), the endpoint
        /// set before the parameter as the action's reset needs; the reply, whose status is the
        /// action's m_responseCode.
        std::string SendTokenRequest(OAuthRequestType in_type, const std::string& in_url,
                                     const std::string& in_parameter);

        /// The loaded value of in_key as UTF-8; empty when absent.
        std::string GetLoadedValue(const wchar_t* in_key) const;

        /// Parses a token reply; a body that is not JSON throws HY000, component 110, the key of
        /// the parse error with the reply's HTTP status as its parameter.
        static void ParseTokenResponse(const std::string& in_body, long in_status, rapidjson::Document& out_document);

        /// The reply's access token and type become the current ones when it carries both;
        /// otherwise "OAuthAuthFail" with "Could not get access token or/and token type." and
        /// the token in hand stays whole.
        void TakeTokenAndType(const rapidjson::Document& in_document);

        /// A token endpoint's text (a reply body, or a member of one) as it may be logged or
        /// shown: OAuthJson::MaskBody with the connection's own secrets, which a peer may echo.
        std::string MaskedPeerText(const std::string& in_text) const;

        /// The secrets of the flow and its settings: the client secret, the tokens given or
        /// obtained, the authorization code and verifier and the key's pass phrase.
        std::vector<std::string> ConfiguredSecrets() const;

        /// 28000, component 870, "OAuthAuthFail" with in_parameter.
        [[noreturn]] static void ThrowAuthFail(const std::string& in_parameter);

        /// 28000, component 870, in_key with in_parameter.
        [[noreturn]] static void ThrowAuthError(const wchar_t* in_key, const std::string& in_parameter);

        /// Seconds since 1970 by the provider's clock.
        talvo_uint64 Now() const { return m_now(); }

        OAuthSettings& m_settings;
        OAuthType m_oauthType;
        OAuthRESTAction m_restAction;
        Support::ILogger* m_log;
        std::string m_tokenEndpoint;
        std::string m_scope;
        std::string m_clientId;
        std::string m_clientSecret;
        std::string m_tokenType;
        std::string m_accessToken;
        std::string m_refreshToken;
        /// Seconds since 1970; 0 while unknown.
        talvo_uint64 m_expireTime;
        /// Seconds before m_expireTime from which the token counts as expired.
        talvo_int32 m_expireBuffer;
        const bool& m_refreshOnExpiry;
        bool m_mandatoryTokenExchange;
        bool m_useBasicClientAuth;

    private:
        /// Sends the exchange and takes its token; false when a failure falls back.
        bool ExchangeToken(const std::string& in_host);

        ClockFunction m_now;
    };
}
}
