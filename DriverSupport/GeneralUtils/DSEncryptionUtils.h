#pragma once
// AES-256-CTR encryption of text to hex and back, Base64, and a string cache that stores its
// values encrypted in another cache.

#include "DriverSupport/GeneralUtils/DSEncryptionProperties.h"
#include "DriverSupport/GeneralUtils/DSStringCache.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"

#include <string>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace Talvo
{
namespace DriverSupport
{
    /// Owns one OpenSSL cipher context.
    class AutoEVP_CIPHER_CTX
    {
    public:
        /// Throws "DSOpenSSLOutofMemory" when OpenSSL cannot make one.
        AutoEVP_CIPHER_CTX();
        ~AutoEVP_CIPHER_CTX();

        AutoEVP_CIPHER_CTX(const AutoEVP_CIPHER_CTX&) = delete;
        AutoEVP_CIPHER_CTX& operator=(const AutoEVP_CIPHER_CTX&) = delete;

        EVP_CIPHER_CTX* Get() const { return m_context; }

    private:
        EVP_CIPHER_CTX* m_context;
    };

    /// Stored form of configured secrets: upper-case hex of the AES-256-CTR ciphertext (as long
    /// as the plain text), key and IV from EVP_BytesToKey(SHA-256, salt, pass phrase, 5 rounds),
    /// optionally behind the marker. Every value uses the same key stream, which the tools that
    /// write such settings rely on; cached values use the sealed form instead.
    class DSEncryptionUtils
    {
    public:
        /// The stored form of in_plain; "" stays "". in_unused does not change the result.
        static void EncryptToHex(
            const std::string& in_plain,
            std::string& out_hex,
            const DSEncryptionProperties& in_properties,
            bool in_unused);

        /// The plain text of a stored form; with the marker in use, text without it is plain hex.
        static void DecryptFromHex(
            const std::string& in_hex,
            std::string& out_plain,
            const DSEncryptionProperties& in_properties);

        /// The sealed form of in_plain, bound to in_context: SEALED_PREFIX, then upper-case hex of
        /// a fresh random 12-byte nonce, the AES-256-GCM ciphertext and its 16-byte tag, under a
        /// key from PBKDF2-HMAC-SHA-256 (pass phrase, salt). No two calls give the same text.
        static void SealToText(
            const std::string& in_plain,
            const std::string& in_context,
            std::string& out_text,
            const DSEncryptionProperties& in_properties);

        /// The plain text of a sealed form; false (out_plain untouched) when in_text is not one,
        /// or was sealed under another pass phrase, salt or context, or was altered.
        static bool OpenSealedText(
            const std::string& in_text,
            const std::string& in_context,
            std::string& out_plain,
            const DSEncryptionProperties& in_properties);

        /// Whether in_text begins with SEALED_PREFIX.
        static bool IsSealedText(const std::string& in_text);

        /// What begins every sealed form; not a hex digit, so no form of EncryptToHex begins so.
        static const char* const SEALED_PREFIX;

        /// Standard Base64 with padding, without line breaks.
        static void Base64Encode(const unsigned char* in_bytes, talvo_uint32 in_count, std::string& out_text);

        /// Pads to a multiple of 4 and decodes; the array holds the bytes and a final zero byte.
        /// Text outside the Base64 alphabet throws "DSInvalidBase64EncodedStringError".
        static void Base64PadAndDecode(const std::string& in_text, Support::AutoArrayPtr<unsigned char>& io_bytes);

        /// Base64url without padding ("-" and "_" in place of "+" and "/"), as JWTs use it.
        static void Base64UrlEncode(const unsigned char* in_bytes, talvo_uint32 in_count, std::string& out_text);

        /// Decodes Base64url without padding as Base64PadAndDecode does; "+", "/" and "=" are
        /// outside its alphabet and throw "DSInvalidBase64EncodedStringError".
        static void Base64UrlDecode(const std::string& in_text, Support::AutoArrayPtr<unsigned char>& io_bytes);

        DSEncryptionUtils() = delete;
    };

    /// Keys and expiry pass through unchanged; values are sealed into the underlying cache, each
    /// bound to its key. A value in the older unauthenticated form is dropped, as a miss.
    class DSEncryptedStringCache : public DSStringCache
    {
    public:
        /// in_properties and in_cache (not owned) outlive this cache.
        DSEncryptedStringCache(
            const DSEncryptionProperties& in_properties,
            DSStringCache& in_cache,
            Support::ILogger& in_logger,
            bool in_maskKeys,
            bool in_maskValues,
            bool in_logDestruction);

        ~DSEncryptedStringCache() override;

        /// A value that cannot be opened (another pass phrase, altered, another key's) is a miss.
        bool GetValue(const std::string& in_key, std::string& out_value, talvo_uint64& out_expiry) override;

        bool SetValue(const std::string& in_key, const std::string& in_value, talvo_uint64 in_expiry) override;

        /// Drops the entry while it opens to in_value.
        bool RemoveValue(const std::string& in_key, const std::string& in_value) override;

    private:
        DSStringCache& m_cache;
        const DSEncryptionProperties& m_properties;
    };
}
}
