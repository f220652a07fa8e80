#include "DriverOAuthSupport/ServiceAuthJWT/JWTBuilder.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/Uuid.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <strings.h>

#include <ctime>
#include <vector>

namespace Talvo
{
namespace DriverOAuthSupport
{
namespace
{
    const char* const JWT_LOG_NAMESPACE = "Talvo::DriverOAuthSupport";
    const char* const JWT_LOG_CLASS = "JWTBuilder";
    const char* const PERIOD_SEP = ".";

    /// Seconds from the claim set's time to the generated "exp".
    constexpr long long EXPIRY_SECONDS = 300;

    typedef rapidjson::Writer<rapidjson::StringBuffer> JsonWriter;

    /// The Writer escapes quotes, backslashes and control characters, so every value stays one
    /// JSON string; other bytes, UTF-8 included, pass unchanged.
    void WriteMember(JsonWriter& io_writer, const std::string& in_name, const std::string& in_value)
    {
        io_writer.Key(in_name.data(), static_cast<rapidjson::SizeType>(in_name.size()));
        io_writer.String(in_value.data(), static_cast<rapidjson::SizeType>(in_value.size()));
    }

    std::string Encode(const rapidjson::StringBuffer& in_text)
    {
        std::string encoded;
        DriverSupport::DSEncryptionUtils::Base64UrlEncode(reinterpret_cast<const unsigned char*>(in_text.GetString()),
                                                          static_cast<talvo_uint32>(in_text.GetSize()), encoded);
        return encoded;
    }

    /// Frees what ObtainCertificatesKey handed over, on every path.
    struct SigningMaterial
    {
        X509* m_certificate = nullptr;
        EVP_PKEY* m_key = nullptr;
        stack_st_X509* m_chain = nullptr;

        SigningMaterial() = default;
        SigningMaterial(const SigningMaterial&) = delete;
        SigningMaterial& operator=(const SigningMaterial&) = delete;

        ~SigningMaterial()
        {
            sk_X509_pop_free(m_chain, X509_free);
            X509_free(m_certificate);
            EVP_PKEY_free(m_key);
        }
    };

    struct DigestContextDeallocator
    {
        void operator()(EVP_MD_CTX* in_context) const { EVP_MD_CTX_free(in_context); }
    };

    [[noreturn]] void ThrowSignFail()
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_INVALID_AUTH_SPEC, Support::OAUTH_ERROR,
                                            Support::talvo_wstring(L"OAuthSignJwtFail")));
    }
}

JWTBuilder::JWTBuilder(
    const std::string& in_keyFile,
    const std::string& in_keyPassPhrase,
    const std::string& in_algorithm,
    Support::ILogger* in_log) :
    m_digest(EVP_sha256()),
    m_algorithm("RS256"),
    m_keyFile(in_keyFile),
    m_keyPassPhrase(in_keyPassPhrase),
    m_log(in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, JWT_LOG_NAMESPACE, JWT_LOG_CLASS, "JWTBuilder");
    AssignSigningAlgorithm(in_algorithm);
}

Support::AutoPtr<JWT> JWTBuilder::BuildJWT(
    std::map<std::string, std::string> in_claims,
    std::map<std::string, std::string> in_header)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, JWT_LOG_NAMESPACE, JWT_LOG_CLASS, "BuildJWT");
    Support::AutoPtr<JWT> jwt(new JWT());
    BuildJWTHeader(std::move(in_header), jwt->m_header);
    BuildJWTClaimset(std::move(in_claims), jwt->m_claimset);
    BuildJWTSignature(jwt->m_header, jwt->m_claimset, jwt->m_signature);
    const std::string signingInput = jwt->m_header + PERIOD_SEP + jwt->m_claimset;
    jwt->m_token = signingInput + PERIOD_SEP + jwt->m_signature;
    TALVO_LOG_DEBUG(m_log, JWT_LOG_NAMESPACE, JWT_LOG_CLASS, "BuildJWT", "complete jwt: %s",
                    (signingInput + PERIOD_SEP + "***").c_str());
    return jwt;
}

void JWTBuilder::AssignSigningAlgorithm(const std::string& in_name)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, JWT_LOG_NAMESPACE, JWT_LOG_CLASS, "AssignSigningAlgorithm");
    // The header names the algorithm in its registered spelling: "alg" values are case-sensitive.
    if (0 == strcasecmp(in_name.c_str(), "RS384"))
    {
        m_algorithm = "RS384";
        m_digest = EVP_sha384();
    }
    else if (0 == strcasecmp(in_name.c_str(), "RS512"))
    {
        m_algorithm = "RS512";
        m_digest = EVP_sha512();
    }
    else
    {
        if (0 != strcasecmp(in_name.c_str(), "RS256"))
        {
            TALVO_LOG_WARNING(m_log, JWT_LOG_NAMESPACE, JWT_LOG_CLASS, "AssignSigningAlgorithm",
                              "The signing algorithm: %s is not supported, using the default RS256", in_name.c_str());
        }
        m_algorithm = "RS256";
        m_digest = EVP_sha256();
    }
}

void JWTBuilder::BuildJWTHeader(std::map<std::string, std::string> in_fields, std::string& out_encoded)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, JWT_LOG_NAMESPACE, JWT_LOG_CLASS, "BuildJWTHeader");
    rapidjson::StringBuffer text;
    JsonWriter writer(text);
    writer.StartObject();
    WriteMember(writer, "alg", m_algorithm);
    WriteMember(writer, "typ", "JWT");
    for (const auto& field : in_fields)
    {
        WriteMember(writer, field.first, field.second);
    }
    writer.EndObject();
    out_encoded = Encode(text);
    TALVO_LOG_DEBUG(m_log, JWT_LOG_NAMESPACE, JWT_LOG_CLASS, "BuildJWTHeader", "JWT header: %s \nEncoded header: %s",
                    text.GetString(), out_encoded.c_str());
}

void JWTBuilder::BuildJWTClaimset(std::map<std::string, std::string> in_claims, std::string& out_encoded)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, JWT_LOG_NAMESPACE, JWT_LOG_CLASS, "BuildJWTClaimset");
    const long long now = static_cast<long long>(std::time(nullptr));
    rapidjson::StringBuffer text;
    JsonWriter writer(text);
    writer.StartObject();
    for (auto& claim : in_claims)
    {
        if (claim.second.empty())
        {
            if ("exp" == claim.first)
            {
                claim.second = std::to_string(now + EXPIRY_SECONDS);
            }
            else if (("nbf" == claim.first) || ("iat" == claim.first))
            {
                claim.second = std::to_string(now);
            }
            else if ("jti" == claim.first)
            {
                UUID identifier;
                uuid_gen(&identifier);
                claim.second = uuid_to_text(identifier);
            }
            else
            {
                TALVO_LOG_WARNING(m_log, JWT_LOG_NAMESPACE, JWT_LOG_CLASS, "BuildJWTClaimset",
                                  "BuildJWTClaimsetthe value of %s is set to empty in the jwt, this may cause failure "
                                  "of authentication",
                                  claim.first.c_str());
            }
        }
        WriteMember(writer, claim.first, claim.second);
    }
    writer.EndObject();
    out_encoded = Encode(text);
    TALVO_LOG_DEBUG(m_log, JWT_LOG_NAMESPACE, JWT_LOG_CLASS, "BuildJWTClaimset", "JWT claimset: %s \nEncoded claimset: %s",
                    text.GetString(), out_encoded.c_str());
}

void JWTBuilder::BuildJWTSignature(
    const std::string& in_encodedHeader,
    const std::string& in_encodedClaims,
    std::string& out_encodedSignature)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, JWT_LOG_NAMESPACE, JWT_LOG_CLASS, "BuildJWTSignature");
    const std::string input = in_encodedHeader + PERIOD_SEP + in_encodedClaims;
    SigningMaterial material;
    ObtainCertificatesKey(material.m_certificate, material.m_key, material.m_chain);

    // Only an RSA key gives the PKCS #1 v1.5 signature that RS256, RS384 and RS512 name.
    const bool isRsa = (nullptr != material.m_key) && (EVP_PKEY_RSA == EVP_PKEY_get_base_id(material.m_key));
    Support::AutoPtr<EVP_MD_CTX, DigestContextDeallocator> context(isRsa ? EVP_MD_CTX_new() : nullptr);
    std::vector<unsigned char> signature(isRsa ? static_cast<size_t>(EVP_PKEY_get_size(material.m_key)) : 0);
    unsigned int length = 0;
    if (!isRsa || (nullptr == context.Get()) || (1 != EVP_SignInit_ex(context.Get(), m_digest, nullptr)) ||
        (1 != EVP_SignUpdate(context.Get(), input.data(), input.size())) ||
        (1 != EVP_SignFinal(context.Get(), signature.data(), &length, material.m_key)))
    {
        TALVO_LOG_TRACE(m_log, JWT_LOG_NAMESPACE, JWT_LOG_CLASS, "BuildJWTSignature", "Raw error message: %s",
                        TakeOpenSSLErrorText().c_str());
        ThrowSignFail();
    }
    DriverSupport::DSEncryptionUtils::Base64UrlEncode(signature.data(), length, out_encodedSignature);
    TALVO_LOG_DEBUG(m_log, JWT_LOG_NAMESPACE, JWT_LOG_CLASS, "BuildJWTSignature", "Encoded signature: %s", "***");
}

std::string JWTBuilder::TakeOpenSSLErrorText()
{
    char text[256] = { 0 };
    ERR_error_string_n(ERR_peek_last_error(), text, sizeof(text));
    ERR_clear_error();
    return text;
}
}
}
