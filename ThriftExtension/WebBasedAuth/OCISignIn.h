#pragma once
// The pieces of the cloud provider's browser sign-in that need no server: the RSA key pair whose
// public half the login hands to the provider, the nonce, and the login query.

#include <string>

namespace Talvo
{
namespace ThriftExtension
{
    class TEOCISettings;

namespace OCISignIn
{
    /// A new 2048-bit RSA key (exponent 65537) replaces the settings' private key; the settings'
    /// public key becomes the Base64 of {"kty":"RSA","n":..., "e":..., "kid":"Ignored"}. Throws
    /// "TEFailedGenerateRSAKey" with the OpenSSL error text.
    void GenerateKeyPair(TEOCISettings& io_settings);

    /// A version-4 UUID from the operating system's random source, in lower-case text.
    std::string GenerateNonce();

    /// Replaces the settings' login query by the one for in_nonce, the loopback port and the
    /// settings' public key (percent-encoded: its Base64 holds "+", "/" and "=").
    void BuildLoginQuery(TEOCISettings& io_settings, const std::string& in_nonce);
}
}
}
