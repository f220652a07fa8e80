// The verification callback's revocation rules: a certificate whose revocation list is missing is
// let through only with AcceptUndeterminedRevocation or when it issued itself, and a revoked one
// never. The chains are verified with revocation checks on, through a TLS session that carries the
// settings, as a handshake would.

#include "DriverSupport/SSL/DSSslVerifyCertCallback.h"

#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/SSL/DSCommonSSLUtils.h"
#include "Support/Exceptions/ErrorException.h"
#include "common/TlsTestCertificates.h"

#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

using namespace Talvo::DriverSupport;
using TalvoTest::TlsTestCertificates;

namespace
{
/// Verifies the chain of in_chainFile (leaf first) against the trust anchors of in_trustFile,
/// checking the leaf's revocation, with in_crlFile's list when it is not empty.
class RevocationCheck
{
public:
    RevocationCheck(const std::string& in_chainFile, const std::string& in_trustFile, const std::string& in_crlFile)
        : m_context(SSL_CTX_new(TLS_client_method())),
          m_session(SSL_new(m_context)),
          m_store(X509_STORE_new()),
          m_untrusted(sk_X509_new_null())
    {
        X509_STORE_load_file(m_store, in_trustFile.c_str());
        if (!in_crlFile.empty())
        {
            FILE* const file = std::fopen(in_crlFile.c_str(), "r");
            if (nullptr != file)
            {
                X509_CRL* const crl = PEM_read_X509_CRL(file, nullptr, nullptr, nullptr);
                X509_STORE_add_crl(m_store, crl);
                X509_CRL_free(crl);
                std::fclose(file);
            }
        }
        X509_STORE_set_flags(m_store, X509_V_FLAG_CRL_CHECK);
        FILE* const file = std::fopen(in_chainFile.c_str(), "r");
        if (nullptr != file)
        {
            m_leaf = PEM_read_X509(file, nullptr, nullptr, nullptr);
            while (X509* const certificate = PEM_read_X509(file, nullptr, nullptr, nullptr))
            {
                sk_X509_push(m_untrusted, certificate);
            }
            std::fclose(file);
        }
    }

    ~RevocationCheck()
    {
        X509_free(m_leaf);
        sk_X509_pop_free(m_untrusted, X509_free);
        X509_STORE_free(m_store);
        SSL_free(m_session);
        SSL_CTX_free(m_context);
    }

    RevocationCheck(const RevocationCheck&) = delete;
    RevocationCheck& operator=(const RevocationCheck&) = delete;

    bool IsLoaded() const { return nullptr != m_leaf; }

    /// The verdict with in_settings on the session; out_error is the store's error afterwards.
    bool Verify(DSSSLSettings& in_settings, int& out_error)
    {
        SSL_set_ex_data(m_session, DSCommonSSLUtils::GetSslSettingsUserDataIdx(), &in_settings);
        X509_STORE_CTX* const store = X509_STORE_CTX_new();
        X509_STORE_CTX_init(store, m_store, m_leaf, m_untrusted);
        X509_STORE_CTX_set_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx(), m_session);
        X509_STORE_CTX_set_verify_cb(store, &SslVerifyCertCallback);
        const bool isVerified = (1 == X509_verify_cert(store));
        out_error = X509_STORE_CTX_get_error(store);
        X509_STORE_CTX_free(store);
        return isVerified;
    }

private:
    SSL_CTX* m_context;
    SSL* m_session;
    X509_STORE* m_store;
    STACK_OF(X509)* m_untrusted;
    X509* m_leaf = nullptr;
};

TEST(DSSslVerifyCertCallbackTest, RevocationRules)
{
    ASSERT_FALSE(TlsTestCertificates::Folder().empty()) << "no certificates";
    struct Case
    {
        const char* m_name;
        const char* m_chain;
        const char* m_trust;
        bool m_hasCrl;
        bool m_acceptUndetermined;
        bool m_isVerified;
        int m_storeError;
        /// What the callback recorded in the settings.
        int m_recordedError;
    };
    const int NO_CRL = X509_V_ERR_UNABLE_TO_GET_CRL;
    const Case cases[] = {
        { "no list", "good.pem", "ca.pem", false, false, false, NO_CRL, NO_CRL },
        { "no list, undetermined accepted", "good.pem", "ca.pem", false, true, true, X509_V_OK, NO_CRL },
        { "revoked, no list, undetermined accepted", "revoked.pem", "ca.pem", false, true, true, X509_V_OK, NO_CRL },
        { "not on the list", "good.pem", "ca.pem", true, false, true, X509_V_OK, X509_V_OK },
        { "revoked", "revoked.pem", "ca.pem", true, false, false, X509_V_ERR_CERT_REVOKED, X509_V_ERR_CERT_REVOKED },
        { "revoked, undetermined accepted", "revoked.pem", "ca.pem", true, true, false, X509_V_ERR_CERT_REVOKED,
          X509_V_ERR_CERT_REVOKED },
        // A self-issued certificate has no issuer to publish a list for it.
        { "self-issued, no list", "selfsigned.pem", "selfsigned.pem", false, false, true, X509_V_OK, NO_CRL },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        RevocationCheck check(TlsTestCertificates::File(c.m_chain), TlsTestCertificates::File(c.m_trust),
                              c.m_hasCrl ? TlsTestCertificates::File("int.crl") : std::string());
        ASSERT_TRUE(check.IsLoaded());
        DSSSLSettings settings;
        settings.m_acceptUndeterminedRevocation = c.m_acceptUndetermined;
        int error = -1;
        EXPECT_EQ(c.m_isVerified, check.Verify(settings, error));
        EXPECT_EQ(c.m_storeError, error);
        EXPECT_EQ(c.m_recordedError, settings.m_certVerifyError);
    }
}

// The callback records its result on the handshake's thread while another thread reads it (the
// detailed error) and clears it (before its own handshake): under ThreadSanitizer a plain value
// is a data race.
TEST(DSSslVerifyCertCallbackTest, TheRecordedErrorIsSharedBetweenThreads)
{
    ASSERT_FALSE(TlsTestCertificates::Folder().empty()) << "no certificates";
    RevocationCheck check(TlsTestCertificates::File("revoked.pem"), TlsTestCertificates::File("ca.pem"),
                          TlsTestCertificates::File("int.crl"));
    ASSERT_TRUE(check.IsLoaded());
    DSSSLSettings settings;
    std::atomic<bool> isDone(false);
    std::thread handshakes([&check, &settings, &isDone] {
        for (int i = 0; i < 200; ++i)
        {
            int error = 0;
            check.Verify(settings, error);
        }
        isDone.store(true);
    });
    while (!isDone.load())
    {
        try
        {
            DSCommonSSLUtils::CheckAndThrowDetailedSSLErrorException(settings);
        }
        catch (const Talvo::Support::ErrorException&)
        {
            // The revoked chain's error, when the read came after a handshake.
        }
        settings.m_certVerifyError = 0;
    }
    handshakes.join();
    int error = 0;
    check.Verify(settings, error);
    EXPECT_EQ(X509_V_ERR_CERT_REVOKED, settings.m_certVerifyError);
    EXPECT_THROW(DSCommonSSLUtils::CheckAndThrowDetailedSSLErrorException(settings), Talvo::Support::ErrorException);
}
}
