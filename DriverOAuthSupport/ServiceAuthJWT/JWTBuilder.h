#pragma once
// Builds the signed JWT that a client presents to a token endpoint as its assertion: a JOSE
// header, a claim set with generated times and identifier, and an RSA signature, each part
// Base64url without padding.

#include "Support/PlatformAbstraction/AutoPtr.h"

#include <map>
#include <string>

typedef struct evp_md_st EVP_MD;
typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;
struct stack_st_X509;

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverOAuthSupport
{
    /// A built token and its three encoded parts.
    struct JWT
    {
        std::string m_header;
        std::string m_claimset;
        std::string m_signature;
        /// m_header + "." + m_claimset + "." + m_signature.
        std::string m_token;
    };

    /// The signing key comes from a subclass. Not destroyed through this class: the owner holds
    /// the concrete builder.
    class JWTBuilder
    {
    public:
        /// in_algorithm is "RS256", "RS384" or "RS512" in any letter case; anything else signs
        /// with RS256 after a warning. in_log may be null.
        JWTBuilder(
            const std::string& in_keyFile,
            const std::string& in_keyPassPhrase,
            const std::string& in_algorithm,
            Support::ILogger* in_log);

        JWTBuilder(const JWTBuilder&) = delete;
        JWTBuilder& operator=(const JWTBuilder&) = delete;

        /// The token for in_claims and the header fields in_header (besides "alg" and "typ").
        /// Empty "exp", "nbf", "iat" and "jti" claims are generated. Throws 28000, component 870:
        /// "OAuthKeyOpenFail", "OAuthPEMPrivateKeyParseFail" or "OAuthSignJwtFail".
        Support::AutoPtr<JWT> BuildJWT(
            std::map<std::string, std::string> in_claims,
            std::map<std::string, std::string> in_header);

    protected:
        ~JWTBuilder() = default;

        /// Sets m_algorithm and m_digest.
        virtual void AssignSigningAlgorithm(const std::string& in_name);

        /// {"alg":..,"typ":"JWT"} and then in_fields in ascending key order, encoded.
        virtual void BuildJWTHeader(std::map<std::string, std::string> in_fields, std::string& out_encoded);

        /// in_claims in ascending key order, every value a JSON string, encoded.
        virtual void BuildJWTClaimset(std::map<std::string, std::string> in_claims, std::string& out_encoded);

        /// The encoded signature of in_encodedHeader + "." + in_encodedClaims.
        virtual void BuildJWTSignature(
            const std::string& in_encodedHeader,
            const std::string& in_encodedClaims,
            std::string& out_encodedSignature);

        /// Hands over the signing key and, optionally, a certificate and its chain; the caller
        /// passes all three null and frees them, also when this throws.
        virtual void ObtainCertificatesKey(X509*& out_certificate, EVP_PKEY*& out_key, stack_st_X509*& out_chain) = 0;

        /// OpenSSL's text for its latest error; empties the thread's error queue.
        static std::string TakeOpenSSLErrorText();

        const EVP_MD* m_digest;
        std::string m_algorithm;
        std::string m_keyFile;
        std::string m_keyPassPhrase;
        Support::ILogger* m_log;
    };
}
}
