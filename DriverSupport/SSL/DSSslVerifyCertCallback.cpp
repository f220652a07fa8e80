#include "DriverSupport/SSL/DSSslVerifyCertCallback.h"

#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/SSL/DSCommonSSLUtils.h"
#include "Support/Logging/LogHelpers.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace Talvo
{
namespace DriverSupport
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::DriverSupport";
    const char* const LOG_CLASS = "DSSSLUtils";

    DSSSLSettings* FindSettings(X509_STORE_CTX* in_store)
    {
        SSL* session = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(in_store, SSL_get_ex_data_X509_STORE_CTX_idx()));
        if (nullptr == session)
        {
            return nullptr;
        }
        const int index = DSCommonSSLUtils::GetSslSettingsUserDataIdx();
        auto* settings = static_cast<DSSSLSettings*>(SSL_get_ex_data(session, index));
        if (nullptr == settings)
        {
            settings = static_cast<DSSSLSettings*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(session), index));
        }
        return settings;
    }

    int Accept(X509_STORE_CTX* in_store)
    {
        X509_STORE_CTX_set_error(in_store, X509_V_OK);
        return 1;
    }
}

int SslVerifyCertCallback(int in_preverified, X509_STORE_CTX* in_store)
{
    const int error = X509_STORE_CTX_get_error(in_store);
    DSSSLSettings* settings = FindSettings(in_store);
    if (nullptr == settings)
    {
        return in_preverified;
    }
    if (X509_V_OK != error)
    {
        settings->m_certVerifyError = error;
    }
    TALVO_LOG_DEBUG(settings->m_logger, LOG_NAMESPACE, LOG_CLASS, "SslVerifyCertCallback",
                    "The X509_STORE_CTX_get_error of SSL verification is: %d", error);
    TALVO_LOG_DEBUG(settings->m_logger, LOG_NAMESPACE, LOG_CLASS, "SslVerifyCertCallback", "Error depth: %d",
                    X509_STORE_CTX_get_error_depth(in_store));

    switch (error)
    {
        case X509_V_ERR_UNABLE_TO_GET_CRL:
        {
            if (settings->m_acceptUndeterminedRevocation)
            {
                TALVO_LOG_DEBUG(settings->m_logger, LOG_NAMESPACE, LOG_CLASS, "SslVerifyCertCallback",
                                "AcceptUnderterminedREvocation is enabled. Accepted a cert with undeterminded "
                                "revocation status");
                return Accept(in_store);
            }
            X509* certificate = X509_STORE_CTX_get_current_cert(in_store);
            if ((nullptr != certificate) && (X509_V_OK == X509_check_issued(certificate, certificate)))
            {
                return Accept(in_store);
            }
            break;
        }
        case X509_V_ERR_INVALID_CA:
        case X509_V_ERR_INVALID_PURPOSE:
            if (settings->m_allowInvalidCaCert)
            {
                return Accept(in_store);
            }
            break;
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
            if (settings->m_allowSelfSignedServerCert)
            {
                return Accept(in_store);
            }
            break;
        default:
            break;
    }
    return in_preverified;
}
}
}
