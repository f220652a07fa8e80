#pragma once
// The HiveServer2 client of HTTP connections. Before each call it reopens an HTTP connection that
// has been idle too long or carried too many requests, and signs in through the browser (OAuth 2.0
// or SAML) when the connection has no usable credential; after most calls it keeps the SAML
// cookie of a sign-in that just happened. ShouldRetry tells the thread-safe HTTP wrapper whether a
// failed call may be sent again: a rejected credential (403 for OAuth, 401 for SAML) thereby
// becomes a new sign-in. Not thread-safe: the wrapper holds the connection's lock around each call.

#include "Protocol/TCLIService.h"
#include "ThriftExtension/thrift/transport/ITEOAuthTokenProvider.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Talvo
{
namespace DriverOAuthSupport
{
    class OAuthSettings;
}

namespace Support
{
    class ErrorException;
    class ILogger;
}

namespace ThriftExtension
{
    class TEHTTPSettings;
    class TEOAuth2TokenCache;
    class TESamlSsoCookieCache;
    class TESettings;

    namespace hs2 = apache::hive::service::cli::thrift;

    class TETCLIServiceWebBasedAuthClient : public hs2::TCLIServiceClient
    {
    public:
        /// Makes the browser flow's token provider over in_settings, with the mandatory token
        /// exchange enabled when in_isMandatoryTokenExchange. The OAuth library, which lies above
        /// this one, supplies it when the driver starts (SetOAuthProviderFactory).
        typedef Support::AutoPtr<ITEOAuthTokenProvider> (*OAuthProviderFactory)(
            DriverOAuthSupport::OAuthSettings& in_settings, Support::ILogger& in_log,
            bool in_isMandatoryTokenExchange);

        /// The factory of every client of the process; set once at driver start.
        static void SetOAuthProviderFactory(OAuthProviderFactory in_factory);

        /// in_protocol serves as input and output protocol; a null in_httpSettings means the HTTP
        /// settings inside in_settings. Creates the token caches (OAuth browser flow with
        /// "EnableTokenCache") or the SAML cookie cache ("EnableSamlCookieCaching"), and throws
        /// what their constructors throw, or "TESamlSsoCookieCachingNotSupportedForNonWindows" when
        /// the product value "AllowSamlSsoCookieCachingForNonWindows" is not "1".
        TETCLIServiceWebBasedAuthClient(std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol,
                                        TESettings& in_settings, Support::ILogger& in_log,
                                        TEHTTPSettings* in_httpSettings);

        ~TETCLIServiceWebBasedAuthClient() override;

        void OpenSession(hs2::TOpenSessionResp& out_response, const hs2::TOpenSessionReq& in_request) override;
        void CloseSession(hs2::TCloseSessionResp& out_response, const hs2::TCloseSessionReq& in_request) override;
        void GetInfo(hs2::TGetInfoResp& out_response, const hs2::TGetInfoReq& in_request) override;
        /// Waits for the reply's start as an armed ReplyStartWaitScope says (ReplyLateException).
        void ExecuteStatement(hs2::TExecuteStatementResp& out_response,
                              const hs2::TExecuteStatementReq& in_request) override;
        /// The reply of an ExecuteStatement that ended in ReplyLateException.
        void ReceiveLateExecuteStatement(hs2::TExecuteStatementResp& out_response);
        void GetTypeInfo(hs2::TGetTypeInfoResp& out_response, const hs2::TGetTypeInfoReq& in_request) override;
        void GetCatalogs(hs2::TGetCatalogsResp& out_response, const hs2::TGetCatalogsReq& in_request) override;
        void GetSchemas(hs2::TGetSchemasResp& out_response, const hs2::TGetSchemasReq& in_request) override;
        void GetTables(hs2::TGetTablesResp& out_response, const hs2::TGetTablesReq& in_request) override;
        void GetTableTypes(hs2::TGetTableTypesResp& out_response, const hs2::TGetTableTypesReq& in_request) override;
        void GetColumns(hs2::TGetColumnsResp& out_response, const hs2::TGetColumnsReq& in_request) override;
        void GetFunctions(hs2::TGetFunctionsResp& out_response, const hs2::TGetFunctionsReq& in_request) override;
        void GetPrimaryKeys(hs2::TGetPrimaryKeysResp& out_response, const hs2::TGetPrimaryKeysReq& in_request) override;
        void GetCrossReference(hs2::TGetCrossReferenceResp& out_response,
                               const hs2::TGetCrossReferenceReq& in_request) override;
        void GetOperationStatus(hs2::TGetOperationStatusResp& out_response,
                                const hs2::TGetOperationStatusReq& in_request) override;
        void CancelOperation(hs2::TCancelOperationResp& out_response,
                             const hs2::TCancelOperationReq& in_request) override;
        void CloseOperation(hs2::TCloseOperationResp& out_response, const hs2::TCloseOperationReq& in_request) override;
        void CloseImpalaOperation(hs2::TCloseImpalaOperationResp& out_response,
                                  const hs2::TCloseImpalaOperationReq& in_request) override;
        void GetResultSetMetadata(hs2::TGetResultSetMetadataResp& out_response,
                                  const hs2::TGetResultSetMetadataReq& in_request) override;
        void FetchResults(hs2::TFetchResultsResp& out_response, const hs2::TFetchResultsReq& in_request) override;
        void GetDelegationToken(hs2::TGetDelegationTokenResp& out_response,
                                const hs2::TGetDelegationTokenReq& in_request) override;
        void CancelDelegationToken(hs2::TCancelDelegationTokenResp& out_response,
                                   const hs2::TCancelDelegationTokenReq& in_request) override;
        void RenewDelegationToken(hs2::TRenewDelegationTokenResp& out_response,
                                  const hs2::TRenewDelegationTokenReq& in_request) override;
        void GetLog(hs2::TGetLogResp& out_response, const hs2::TGetLogReq& in_request) override;

        /// Runs the sign-in the settings call for; true when a sign-in or token refresh took place.
        virtual bool BrowserAuthenticationIfNeeded();

        /// Whether the failed call in_apiName may be sent again; when true, the wait and the
        /// transport reset have happened and io_remainingRetries has been decreased by one.
        virtual bool ShouldRetry(const char* in_apiName, talvo_uint64& io_remainingRetries);

        /// Called with the error of a failed OpenSession before the call runs again; rethrows it.
        virtual void HandleErrorException(Support::ErrorException& in_error);

        /// Closes the transport below the protocol and opens it again (a new HTTP connection).
        virtual void ResetTransport();

        /// The wait, count and reset of a granted retry.
        void WaitAndResetTransportForHttpRetry(talvo_uint64& io_remainingRetries);

        /// Replaces the wait before a granted retry (a caller that holds a lock lets it go while
        /// waiting); an empty function restores the plain sleep.
        void SetRetryWait(std::function<void(talvo_uint64)> in_wait) { m_retryWait = std::move(in_wait); }

        /// Resets the HTTP connection when the idle interval, the request count or the transport
        /// asks for it.
        void CheckAndResetBackendConnection();

        /// The status code of in_status; 0 when the text is not a number from 0 to 65535.
        talvo_uint16 ConvertStatusCode(const Support::talvo_wstring& in_status);

        /// After a call that followed a browser sign-in (in_isSignedIn): keeps the SAML cookie.
        void PerformActionsAfterApiCall(bool in_isSignedIn);

        /// The OAuth browser flow: true when a refresh or a browser sign-in produced a new token.
        bool BrowserAuthenticationOAuth();

        /// Runs the token provider and stores the tokens it gives in the settings and caches.
        void OAuthAuthenticate();

        /// The SAML sign-in: true after a browser sign-in, false when a cached cookie was put back.
        bool BrowserAuthenticationSAML();

        /// Letters and digits from rounds of random bytes, at least in_minLength of them; throws
        /// "TEOAuthRandomBytesFailed" when the generator fails.
        std::string GenerateRandomText(size_t in_minLength);

        /// The PKCE S256 challenge of in_verifier: Base64url of its SHA-256, without padding.
        static std::string ComputeCodeChallenge(const std::string& in_verifier);

    protected:
        /// The monotonic clock of the idle interval.
        virtual std::chrono::steady_clock::time_point GetMonotonicTime() const;

        /// The wait before a retry.
        virtual void SleepBeforeRetry(talvo_uint64 in_seconds);

        /// in_count random bytes for the PKCE verifier and the state; false when none can be had.
        virtual bool GenerateRandomBytes(unsigned char* out_bytes, int in_count);

        /// Before each overridden call: the entry log, a due reset, the sign-in; the sign-in's result.
        bool PrepareApiCalls(const char* in_apiName);

        bool IsBrowserOAuth() const;
        bool IsSaml() const;

        /// The server refused the access token of the last call (OAuth browser flow): it leaves the
        /// access-token cache, so that later connections do not present it again.
        void DropRefusedAccessToken();

        Support::AutoPtr<TESamlSsoCookieCache> m_samlSsoCookieCache;
        Support::AutoPtr<TEOAuth2TokenCache> m_oauth2TokenCache;
        Support::AutoPtr<TEOAuth2TokenCache> m_oauth2AccessTokenCache;
        /// The authorization-code provider with PKCE, made on first use.
        Support::AutoPtr<ITEOAuthTokenProvider> m_oauthProvider;
        Support::ILogger& m_log;
        TESettings& m_settings;
        TEHTTPSettings* m_httpSettings;
        std::chrono::steady_clock::time_point m_lastHttpConnectionResetTime;
        /// Seconds taken off a cookie's expiry before it is cached.
        talvo_uint32 m_samlSsoCookieCacheExpiryBuffer;
        /// The next SAML sign-in ignores the cookie cache once.
        bool m_isSkipCachedAuthCookie;
        /// What the last call went out with while a cache is in use (the access token, or the
        /// SAML cookie's Set-Cookie text): the cache entry to drop when the server refuses it.
        std::string m_presentedCredential;

    private:
        static OAuthProviderFactory s_oauthProviderFactory;
        std::function<void(talvo_uint64)> m_retryWait;
    };
}
}
