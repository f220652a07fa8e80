#pragma once
// The HiveServer2 client of the cloud provider's connections. When the settings reader found no
// usable credentials in the provider's configuration file, or when OpenSession failed with the
// credentials it did find, the first call signs in through the browser: a new RSA key pair, a
// login at the provider, and the security token that the HTTP transport then signs requests
// with. One ODBC connection signs in at most once; its backend connections share the outcome.

#include "ThriftExtension/thrift/transport/TETCLIServiceWebBasedAuthClient.h"

#include <chrono>
#include <string>

namespace Talvo
{
namespace ThriftExtension
{
    class TETCLIServiceOCIWebBasedAuthClient : public TETCLIServiceWebBasedAuthClient
    {
    public:
        /// A null in_httpSettings means the HTTP settings inside in_settings.
        TETCLIServiceOCIWebBasedAuthClient(std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol,
                                           TESettings& in_settings, Support::ILogger& in_log,
                                           TEHTTPSettings* in_httpSettings = nullptr);

        ~TETCLIServiceOCIWebBasedAuthClient() override;

        /// Records the time of the first call. On a connection of the cloud provider whose browser
        /// flow is enabled and not yet done, signs in through the browser (one backend connection
        /// at a time) and stores the security token; true when this call signed in. Throws
        /// "TEDriverNoPromptForOCIBrowserFlow" when the browser may not open, or the error of the
        /// web server or the browser launcher; the flags then stay as they were.
        bool BrowserAuthenticationIfNeeded() override;

        /// After a failed OpenSession: with no profile named and the browser flow not yet on,
        /// switches to browser sign-in and returns, the web server's timeout cut to what the login
        /// timeout leaves ("TEOCILoginTimeout" when nothing is left); otherwise throws in_error.
        void HandleErrorException(Support::ErrorException& in_error) override;

        /// A new key pair and nonce, and the login query built from them.
        void BuildURI();

        /// A new RSA key pair in the settings: the private key and the public key document.
        void GenerateKeyPair();

    private:
        /// The browser sign-in itself, under the settings' sign-in lock.
        void SignInThroughBrowser();

        std::chrono::steady_clock::time_point m_startTime;
        bool m_isStartTimeSet;
        /// The nonce of the login query built last.
        std::string m_loginNonce;
    };
}
}
