#include "ThriftExtension/WebBasedAuth/OCISignIn.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/Uuid.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/WebBasedAuth/WebConnection.h"
#include "ThriftExtension/thrift/TEOCISettings.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <vector>

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace OCISignIn
{
namespace
{
    const unsigned int OCI_RSA_KEY_BITS = 2048;
    const unsigned long OCI_RSA_EXPONENT = 65537;

    [[noreturn]] void ThrowKeyGenerationError()
    {
        TALVO_THROW(WebAuthError(L"TEFailedGenerateRSAKey",
                                 { talvo_wstring(TEUtils::GetOpenSSLErrorMessage().c_str()) }));
    }

    /// Base64 of the number's big-endian bytes, as many as its bits need.
    std::string OCIBase64OfNumber(const BIGNUM* in_number)
    {
        std::vector<unsigned char> bytes(static_cast<size_t>(BN_num_bytes(in_number)));
        BN_bn2bin(in_number, bytes.data());
        std::string text;
        DriverSupport::DSEncryptionUtils::Base64Encode(bytes.data(), static_cast<talvo_uint32>(bytes.size()), text);
        return text;
    }

    /// Frees what the generation holds on every path.
    struct OCIKeyGenerationState
    {
        ~OCIKeyGenerationState()
        {
            BN_free(m_modulus);
            BN_free(m_readExponent);
            BN_free(m_exponent);
            EVP_PKEY_free(m_key);
            EVP_PKEY_CTX_free(m_context);
        }

        EVP_PKEY_CTX* m_context = nullptr;
        EVP_PKEY* m_key = nullptr;
        BIGNUM* m_exponent = nullptr;
        BIGNUM* m_readExponent = nullptr;
        BIGNUM* m_modulus = nullptr;
    };
}

void GenerateKeyPair(TEOCISettings& io_settings)
{
    OCIKeyGenerationState state;
    state.m_exponent = BN_new();
    state.m_context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    if ((nullptr == state.m_exponent) || (1 != BN_set_word(state.m_exponent, OCI_RSA_EXPONENT)) ||
        (nullptr == state.m_context) || (1 != EVP_PKEY_keygen_init(state.m_context)) ||
        (1 != EVP_PKEY_CTX_set_rsa_keygen_bits(state.m_context, OCI_RSA_KEY_BITS)) ||
        (1 != EVP_PKEY_CTX_set1_rsa_keygen_pubexp(state.m_context, state.m_exponent)) ||
        (1 != EVP_PKEY_keygen(state.m_context, &state.m_key)) ||
        (1 != EVP_PKEY_get_bn_param(state.m_key, OSSL_PKEY_PARAM_RSA_N, &state.m_modulus)) ||
        (1 != EVP_PKEY_get_bn_param(state.m_key, OSSL_PKEY_PARAM_RSA_E, &state.m_readExponent)))
    {
        ThrowKeyGenerationError();
    }
    const std::string document = "{\"kty\":\"RSA\",\"n\":\"" + OCIBase64OfNumber(state.m_modulus) + "\", \"e\":\"" +
        OCIBase64OfNumber(state.m_readExponent) + "\", \"kid\":\"Ignored\"}";
    {
        // Requests of other connections sign with the key under this lock.
        Support::CriticalSectionLock lock(io_settings.m_tokenLock);
        io_settings.m_privateKey = SharedPtr<TEAutoEVPPKey>(new TEAutoEVPPKey(state.m_key));
    }
    state.m_key = nullptr;
    DriverSupport::DSEncryptionUtils::Base64Encode(reinterpret_cast<const unsigned char*>(document.data()),
                                                   static_cast<talvo_uint32>(document.size()),
                                                   io_settings.m_signInPublicKey);
}

std::string GenerateNonce()
{
    UUID uuid;
    uuid_gen(&uuid);
    return uuid_to_text(uuid);
}

void BuildLoginQuery(TEOCISettings& io_settings, const std::string& in_nonce)
{
    std::string& query = io_settings.m_signInQuery;
    query.clear();
    query += "?action=login";
    query += "&client_id=iaas_console";
    query += "&response_type=token+id_token";
    query += "&nonce=" + in_nonce;
    query += "&scope=openid";
    query += "&redirect_uri=http%3A%2F%2Flocalhost:" + std::to_string(io_settings.m_signInRedirectPort);
    query += "&public_key=" + TEUtils::UrlEncode(io_settings.m_signInPublicKey);
}
}
}
}
