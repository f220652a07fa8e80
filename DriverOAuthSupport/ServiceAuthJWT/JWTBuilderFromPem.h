#pragma once
// The JWT builder whose signing key is an RSA private key in a PEM file, read for every token.

#include "DriverOAuthSupport/ServiceAuthJWT/JWTBuilder.h"

namespace Talvo
{
namespace DriverOAuthSupport
{
    class JWTBuilderFromPem final : public JWTBuilder
    {
    public:
        /// in_keyFile names the PEM file; in_keyPassPhrase decrypts it and may be empty.
        JWTBuilderFromPem(
            const std::string& in_keyFile,
            const std::string& in_keyPassPhrase,
            const std::string& in_algorithm,
            Support::ILogger* in_log);

        ~JWTBuilderFromPem() = default;

    protected:
        /// Reads the key; a file that cannot be opened throws "OAuthKeyOpenFail", no private key
        /// or a key that is not RSA "OAuthPEMPrivateKeyParseFail", both with the path.
        void ObtainCertificatesKey(X509*& out_certificate, EVP_PKEY*& out_key, stack_st_X509*& out_chain) override;
    };
}
}
