#pragma once
// The certificate verification rules of every TLS connection: which of OpenSSL's chain errors the
// connection's SSL settings let through.

typedef struct x509_store_ctx_st X509_STORE_CTX;

namespace Talvo
{
namespace DriverSupport
{
    /// OpenSSL verification callback. Reads the DSSSLSettings attached to the session (else to its
    /// context) at DSCommonSSLUtils::GetSslSettingsUserDataIdx(), records the store's error in them
    /// and accepts the errors those settings allow; without settings OpenSSL's verdict stands.
    int SslVerifyCertCallback(int in_preverified, X509_STORE_CTX* in_store);
}
}
