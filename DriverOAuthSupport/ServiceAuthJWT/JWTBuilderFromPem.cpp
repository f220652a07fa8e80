/*
 * Reads an RSA private key from a PEM file with OpenSSL and hands it to the base JWTBuilder. The
 * constructor only passes its arguments on; the file is opened when ObtainCertificatesKey runs.
 * For an encrypted key OpenSSL then calls password_cb, which copies the pass phrase out of
 * m_keyPassPhrase. A failed open or parse logs OpenSSL's own text at trace level and throws
 * through ThrowKeyError, so the exception carries a message key and the path but not that text.
 */
#include "DriverOAuthSupport/ServiceAuthJWT/JWTBuilderFromPem.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace DriverOAuthSupport
{
namespace
{
    const char* const PEM_LOG_NAMESPACE = "Talvo::DriverOAuthSupport";
    const char* const PEM_LOG_CLASS = "JWTBuilderFromPem";

    /// Hands OpenSSL the pass phrase; without one an encrypted key fails to read instead of
    /// prompting on the terminal.
    int password_cb(char* out_buffer, int in_size, int /*in_rwflag*/, void* in_data)
    {
        if ((nullptr == out_buffer) || (nullptr == in_data) || (in_size <= 0))
        {
            return 0;
        }
        // in_data is the address of m_keyPassPhrase, the last argument of PEM_read_bio_PrivateKey;
        // the cast holds only while that member is a std::string.
        const std::string& passPhrase = *static_cast<const std::string*>(in_data);
        // Copies no more than the buffer holds. OpenSSL takes the length from the return value, so
        // no terminating zero is written.
        const size_t count = std::min(static_cast<size_t>(in_size), passPhrase.size());
        std::memcpy(out_buffer, passPhrase.data(), count);
        return static_cast<int>(count);
    }

    [[noreturn]] void ThrowKeyError(const wchar_t* in_key, const std::string& in_path)
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_INVALID_AUTH_SPEC, Support::OAUTH_ERROR,
                                            Support::talvo_wstring(in_key),
                                            std::vector<Support::talvo_wstring>(1, Support::talvo_wstring(in_path))));
    }
}

JWTBuilderFromPem::JWTBuilderFromPem(
    const std::string& in_keyFile,
    const std::string& in_keyPassPhrase,
    const std::string& in_algorithm,
    Support::ILogger* in_log) :
    JWTBuilder(in_keyFile, in_keyPassPhrase, in_algorithm, in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PEM_LOG_NAMESPACE, PEM_LOG_CLASS, "JWTBuilderFromPem");
}

void JWTBuilderFromPem::ObtainCertificatesKey(X509*& /*out_certificate*/, EVP_PKEY*& out_key,
                                              stack_st_X509*& /*out_chain*/)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PEM_LOG_NAMESPACE, PEM_LOG_CLASS, "ObtainCertificatesKey");
    BIO* file = BIO_new_file(m_keyFile.c_str(), "rb");
    if (nullptr == file)
    {
        TALVO_LOG_TRACE(m_log, PEM_LOG_NAMESPACE, "PrivateKeyJWTBuilder", "ObtainCertificatesKey", "Raw error message: %s",
                        TakeOpenSSLErrorText().c_str());
        ThrowKeyError(L"OAuthKeyOpenFail", m_keyFile);
    }
    EVP_PKEY* key = PEM_read_bio_PrivateKey(file, nullptr, password_cb, &m_keyPassPhrase);
    // Closed before the result is checked, so the file is released whether or not a key was read.
    BIO_free(file);
    if (nullptr == key)
    {
        TALVO_LOG_TRACE(m_log, PEM_LOG_NAMESPACE, PEM_LOG_CLASS, "ObtainCertificatesKey", "Raw error message: %s",
                        TakeOpenSSLErrorText().c_str());
        ThrowKeyError(L"OAuthPEMPrivateKeyParseFail", m_keyFile);
    }
    // The decoders may leave errors queued even on success; later TLS calls on this thread
    // would read them as their own.
    ERR_clear_error();
    // An EC key, for instance, parses without error and is turned away only here, under the same
    // message key as a failed parse.
    if (EVP_PKEY_RSA != EVP_PKEY_get_base_id(key))
    {
        // The name belongs to the key, so it has to be logged before the key is freed.
        const char* type = EVP_PKEY_get0_type_name(key);
        TALVO_LOG_TRACE(m_log, PEM_LOG_NAMESPACE, PEM_LOG_CLASS, "ObtainCertificatesKey", "The key of type %s is not an RSA key",
                        (nullptr != type) ? type : "unknown");
        EVP_PKEY_free(key);
        ThrowKeyError(L"OAuthPEMPrivateKeyParseFail", m_keyFile);
    }
    // Ownership passes to the caller. Every throw above happens before this line, so a failure
    // leaves out_key as it was.
    out_key = key;
}
}
}
