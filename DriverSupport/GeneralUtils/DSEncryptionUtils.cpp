/*
 * Protects text with a key derived from a pass phrase, converts bytes to and from Base64, and
 * wraps a string cache so that its values are stored encrypted. There are two stored forms:
 * marker-tagged hex in AES-256 counter mode, and sealed text in AES-256-GCM, which also detects
 * changes. The cache writes and reads only the sealed form and binds each value to its cache key.
 * Helpers throw on failure, while the cache methods log errors and report them as false, so a
 * caller sees a value it cannot open as missing.
 */
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"

#include "DSI/Core/DSITypeUtilities.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>

namespace Talvo
{
namespace DriverSupport
{
using Support::ErrorException;
using Support::talvo_wstring;

namespace
{
    const char* const LOG_CLASS = "DSEncryptedStringCache";

    // EVP_BytesToKey fills the key and IV buffers without being told their size, so these lengths
    // must match what the cipher needs. The round count is not stored with the text: with another
    // value, existing hex text would decrypt to garbage.
    constexpr int AES_256_KEY_LENGTH = 32;
    constexpr int AES_256_CTR_IV_LENGTH = 16;
    constexpr int KEY_DERIVATION_ROUNDS = 5;

    // Reports the oldest entry in this thread's OpenSSL error queue. That is why RunCipher empties
    // the queue before each step: a leftover entry would otherwise be shown as the cause.
    [[noreturn]] void ThrowOpenSSLError(const char* in_call)
    {
        char text[256] = {0};
        ERR_error_string_n(ERR_get_error(), text, sizeof(text));
        DSThrowError(L"DSOpenSSLError", {talvo_wstring(in_call), talvo_wstring(text)});
    }

    // Key and IV live on the stack only for one call and are wiped before it returns.
    struct DerivedKey
    {
        unsigned char m_key[AES_256_KEY_LENGTH];
        unsigned char m_iv[AES_256_CTR_IV_LENGTH];

        // Key and IV both follow from pass phrase and salt alone, so decryption can compute them
        // again and the hex text carries neither.
        explicit DerivedKey(const DSEncryptionProperties& in_properties)
        {
            if (0 == EVP_BytesToKey(EVP_aes_256_ctr(), EVP_sha256(), in_properties.m_salt, in_properties.m_passPhrase,
                                    in_properties.m_passPhraseLength, KEY_DERIVATION_ROUNDS, m_key, m_iv))
            {
                // The destructor does not run for an object whose constructor throws, so the
                // buffers are wiped here by hand.
                OPENSSL_cleanse(this, sizeof(*this));
                ThrowOpenSSLError("EVP_BytesToKey(EVP_aes_256_ctr, EVP_sha256)");
            }
        }

        ~DerivedKey() { OPENSSL_cleanse(this, sizeof(*this)); }
    };

    // Counter mode: the output is exactly as long as the input.
    void RunCipher(const DSEncryptionProperties& in_properties, bool in_encrypt, const unsigned char* in_data,
                   size_t in_length, std::string& out_data)
    {
        // Context and key are both scoped objects, so each throw below still frees the one and
        // wipes the other.
        AutoEVP_CIPHER_CTX context;
        const DerivedKey key(in_properties);
        EVP_CIPHER_CTX_reset(context.Get());
        ERR_clear_error();
        const int init = in_encrypt ? EVP_EncryptInit_ex2(context.Get(), EVP_aes_256_ctr(), key.m_key, key.m_iv, nullptr) :
                                      EVP_DecryptInit_ex2(context.Get(), EVP_aes_256_ctr(), key.m_key, key.m_iv, nullptr);
        if (1 != init)
        {
            ThrowOpenSSLError(in_encrypt ? "EVP_EncryptInit_ex2(ctx, EVP_aes_256_ctr, key, iv, NULL)" :
                                           "EVP_DecryptInit_ex2(ctx, EVP_aes_256_ctr, key, iv, NULL)");
        }
        // One spare block beyond the input, as a general cipher may write that much more. Counter
        // mode does not use it: 5 bytes in means a 21-byte buffer, 5 written, 0 from the final
        // call, and a resize to 5.
        std::string output(in_length + AES_256_CTR_IV_LENGTH, '\0');
        unsigned char* buffer = reinterpret_cast<unsigned char*>(&output[0]);
        int written = 0;
        ERR_clear_error();
        const int update = in_encrypt ? EVP_EncryptUpdate(context.Get(), buffer, &written, in_data, static_cast<int>(in_length)) :
                                        EVP_DecryptUpdate(context.Get(), buffer, &written, in_data, static_cast<int>(in_length));
        if (1 != update)
        {
            ThrowOpenSSLError(in_encrypt ? "EVP_EncryptUpdate(ctx, out, outl, in, inl)" :
                                           "EVP_DecryptUpdate(ctx, out, outl, in, inl)");
        }
        int finalWritten = 0;
        ERR_clear_error();
        const int final = in_encrypt ? EVP_EncryptFinal_ex(context.Get(), buffer + written, &finalWritten) :
                                       EVP_DecryptFinal_ex(context.Get(), buffer + written, &finalWritten);
        if (1 != final)
        {
            ThrowOpenSSLError(in_encrypt ? "EVP_EncryptFinal_ex(ctx, out, outl)" : "EVP_DecryptFinal_ex(ctx, out, outl)");
        }
        output.resize(static_cast<size_t>(written + finalWritten));
        // Swapped in only after the last step has succeeded; on a throw out_data keeps its old
        // content.
        out_data.swap(output);
    }

    // 12 bytes is the nonce length OpenSSL's GCM assumes by default. No call here sets another, so
    // this value cannot be changed on its own.
    constexpr int GCM_NONCE_LENGTH = 12;
    constexpr int GCM_TAG_LENGTH = 16;
    /// Slows a guess of the pass phrase from a stolen file.
    constexpr int SEAL_KEY_ITERATIONS = 10000;

    // The sealing key, wiped when it goes out of scope.
    struct SealKey
    {
        unsigned char m_key[AES_256_KEY_LENGTH];

        // Only the key is derived; the nonce is drawn at random for each sealing and travels with
        // the text. Salt, iteration count and hash are not recorded there, so changing one of them
        // makes every value sealed before fail to open.
        explicit SealKey(const DSEncryptionProperties& in_properties)
        {
            // A null salt must go in with length 0; otherwise 8 bytes are read through the
            // pointer.
            const int saltLength = (nullptr == in_properties.m_salt) ? 0 : 8;
            if (1 != PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(in_properties.m_passPhrase),
                                       in_properties.m_passPhraseLength, in_properties.m_salt, saltLength,
                                       SEAL_KEY_ITERATIONS, EVP_sha256(), sizeof(m_key), m_key))
            {
                // As in DerivedKey, a throwing constructor gets no destructor call.
                OPENSSL_cleanse(m_key, sizeof(m_key));
                ThrowOpenSSLError("PKCS5_PBKDF2_HMAC(EVP_sha256)");
            }
        }

        ~SealKey() { OPENSSL_cleanse(m_key, sizeof(m_key)); }
    };

    // Run before a key is derived. in_encrypt does not affect what is checked, only which error is
    // thrown. A missing salt is accepted unless the properties demand one.
    void CheckKeyMaterial(const DSEncryptionProperties& in_properties, bool in_encrypt)
    {
        if (nullptr == in_properties.m_passPhrase)
        {
            DSThrowError(in_encrypt ? L"DSOpenSSLEncryptKeyMissingErr" : L"DSOpenSSLDecryptKeyMissingErr");
        }
        if ((nullptr == in_properties.m_salt) && in_properties.m_isSaltRequired)
        {
            DSThrowError(in_encrypt ? L"DSOpenSSLEncryptSaltMissingErr" : L"DSOpenSSLDecryptSaltMissingErr");
        }
    }

    // Standard alphabet only. '=' is not part of it, so callers leave the padding out, and '-' and
    // '_' must have been mapped to '+' and '/' before.
    bool IsBase64Character(char in_char)
    {
        return (('A' <= in_char) && (in_char <= 'Z')) || (('a' <= in_char) && (in_char <= 'z')) ||
            (('0' <= in_char) && (in_char <= '9')) || ('+' == in_char) || ('/' == in_char);
    }
}

// Throwing here means that code holding one of these objects can use Get() without a null test.
AutoEVP_CIPHER_CTX::AutoEVP_CIPHER_CTX() : m_context(EVP_CIPHER_CTX_new())
{
    if (nullptr == m_context)
    {
        DSThrowError(L"DSOpenSSLOutofMemory", {talvo_wstring(L"EVP_CIPHER_CTX")});
    }
}

AutoEVP_CIPHER_CTX::~AutoEVP_CIPHER_CTX()
{
    // Freeing also clears the key schedule held in the context.
    EVP_CIPHER_CTX_free(m_context);
}

void DSEncryptionUtils::EncryptToHex(
    const std::string& in_plain,
    std::string& out_hex,
    const DSEncryptionProperties& in_properties,
    bool /*in_unused*/)
{
    // Empty text stays empty, without a marker and without needing a pass phrase; DecryptFromHex
    // mirrors this.
    if (in_plain.empty())
    {
        out_hex.clear();
        return;
    }
    CheckKeyMaterial(in_properties, true);
    std::string cipher;
    RunCipher(in_properties, true, reinterpret_cast<const unsigned char*>(in_plain.data()), in_plain.size(), cipher);
    std::string hex(cipher.size() * 2, '\0');
    DSI::DSITypeUtilities::BinaryToHexString(cipher.data(), cipher.size(), &hex[0]);
    OPENSSL_cleanse(&cipher[0], cipher.size());
    // DecryptFromHex looks at m_useMarker but not at m_markerMode. Text written without the marker
    // is therefore taken as unencrypted there if m_useMarker is set, unless the marker is put in
    // front first.
    const bool addMarker = in_properties.m_useMarker && (0 == in_properties.m_markerMode);
    out_hex = addMarker ? in_properties.m_marker + hex : hex;
}

void DSEncryptionUtils::DecryptFromHex(
    const std::string& in_hex,
    std::string& out_plain,
    const DSEncryptionProperties& in_properties)
{
    if (in_hex.empty())
    {
        out_plain.clear();
        return;
    }
    // Without markers every text counts as encrypted. With them, text lacking the marker is plain
    // hex: it is decoded and returned without decryption.
    bool isEncrypted = true;
    size_t start = 0;
    if (in_properties.m_useMarker)
    {
        // The marker is matched without regard to case and its length is skipped, so the hex
        // digits start right behind it.
        isEncrypted = Support::DoesStringBeginWithCI(in_hex, in_properties.m_marker);
        start = isEncrypted ? in_properties.m_marker.size() : 0;
    }
    std::string bytes((in_hex.size() - start) / 2, '\0');
    DSI::DSITypeUtilities::HexStringToBinary(in_hex.data() + start, in_hex.size() - start, &bytes[0]);
    // Returned before the key check, so unencrypted text can be read when no pass phrase is
    // configured.
    if (!isEncrypted || bytes.empty())
    {
        out_plain.swap(bytes);
        return;
    }
    CheckKeyMaterial(in_properties, false);
    RunCipher(in_properties, false, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out_plain);
}

// Identifies the sealed form. DSEncryptedStringCache::GetValue removes whatever does not start
// with it, so a changed prefix would discard all values stored until then.
const char* const DSEncryptionUtils::SEALED_PREFIX = "AES256GCM:";

bool DSEncryptionUtils::IsSealedText(const std::string& in_text)
{
    // Case-sensitive, and false for text shorter than the prefix. Nothing behind the prefix is
    // examined; OpenSealedText does that.
    return 0 == in_text.compare(0, std::strlen(SEALED_PREFIX), SEALED_PREFIX);
}

// The result is the prefix and the hex of nonce, ciphertext and tag. in_context is authenticated
// but not stored, so opening needs the identical context. Empty text is sealed like any other: 12
// + 0 + 16 = 28 bytes, or 56 hex digits after the prefix.
void DSEncryptionUtils::SealToText(
    const std::string& in_plain,
    const std::string& in_context,
    std::string& out_text,
    const DSEncryptionProperties& in_properties)
{
    CheckKeyMaterial(in_properties, true);
    const SealKey key(in_properties);
    // For 5 bytes of text the nonce takes offsets 0 to 11, the ciphertext 12 to 16 and the tag 17
    // to 32, 33 bytes in all. OpenSealedText relies on this layout.
    std::string sealed(GCM_NONCE_LENGTH + in_plain.size() + GCM_TAG_LENGTH, '\0');
    unsigned char* nonce = reinterpret_cast<unsigned char*>(&sealed[0]);
    unsigned char* cipher = nonce + GCM_NONCE_LENGTH;
    // The key is the same for every call with the same pass phrase and salt, and GCM must not see
    // a nonce twice under one key, so each sealing draws a new one. Sealing equal text twice thus
    // gives different results.
    if (1 != RAND_bytes(nonce, GCM_NONCE_LENGTH))
    {
        ThrowOpenSSLError("RAND_bytes");
    }
    AutoEVP_CIPHER_CTX context;
    int written = 0;
    int finalWritten = 0;
    ERR_clear_error();
    // The order is fixed by GCM: the context goes in first, through an update without an output
    // buffer, then the text, and the tag exists only after the final call. The second update
    // overwrites written, so cipher + written is counted from the text alone.
    if ((1 != EVP_EncryptInit_ex2(context.Get(), EVP_aes_256_gcm(), key.m_key, nonce, nullptr)) ||
        (1 != EVP_EncryptUpdate(context.Get(), nullptr, &written,
                                reinterpret_cast<const unsigned char*>(in_context.data()),
                                static_cast<int>(in_context.size()))) ||
        (1 != EVP_EncryptUpdate(context.Get(), cipher, &written,
                                reinterpret_cast<const unsigned char*>(in_plain.data()),
                                static_cast<int>(in_plain.size()))) ||
        (1 != EVP_EncryptFinal_ex(context.Get(), cipher + written, &finalWritten)) ||
        (1 != EVP_CIPHER_CTX_ctrl(context.Get(), EVP_CTRL_GCM_GET_TAG, GCM_TAG_LENGTH,
                                  cipher + in_plain.size())))
    {
        OPENSSL_cleanse(&sealed[0], sealed.size());
        ThrowOpenSSLError("EVP_EncryptInit_ex2(ctx, EVP_aes_256_gcm, key, nonce, NULL)");
    }
    std::string hex(sealed.size() * 2, '\0');
    DSI::DSITypeUtilities::BinaryToHexString(sealed.data(), sealed.size(), &hex[0]);
    out_text = SEALED_PREFIX + hex;
}

// False means malformed text, another context, another pass phrase or altered data; the caller
// cannot tell which. A missing pass phrase or required salt throws instead, but only for text that
// has passed the format checks.
bool DSEncryptionUtils::OpenSealedText(
    const std::string& in_text,
    const std::string& in_context,
    std::string& out_plain,
    const DSEncryptionProperties& in_properties)
{
    const size_t prefix = std::strlen(SEALED_PREFIX);
    // The prefix test comes first because the subtractions after it would wrap around for shorter
    // text. The rest demands whole hex pairs, at least 28 bytes for nonce and tag, and nothing but
    // hex digits, so the conversion below meets no other input.
    if (!IsSealedText(in_text) || (0 != (in_text.size() - prefix) % 2) ||
        ((in_text.size() - prefix) / 2 < static_cast<size_t>(GCM_NONCE_LENGTH + GCM_TAG_LENGTH)) ||
        (std::string::npos != in_text.find_first_not_of("0123456789ABCDEFabcdef", prefix)))
    {
        return false;
    }
    CheckKeyMaterial(in_properties, false);
    std::string sealed((in_text.size() - prefix) / 2, '\0');
    DSI::DSITypeUtilities::HexStringToBinary(in_text.data() + prefix, in_text.size() - prefix, &sealed[0]);
    const unsigned char* nonce = reinterpret_cast<const unsigned char*>(sealed.data());
    const unsigned char* cipher = nonce + GCM_NONCE_LENGTH;
    // Cannot go below zero after the length check; a 33-byte value gives 33 - 12 - 16 = 5.
    const size_t length = sealed.size() - GCM_NONCE_LENGTH - GCM_TAG_LENGTH;
    // A separate copy, since the control call that sets the tag takes a non-const pointer.
    std::string tag(sealed, GCM_NONCE_LENGTH + length);
    const SealKey key(in_properties);
    std::string plain(length, '\0');
    AutoEVP_CIPHER_CTX context;
    int written = 0;
    int finalWritten = 0;
    unsigned char* output = reinterpret_cast<unsigned char*>(&plain[0]);
    ERR_clear_error();
    // The tag is checked by the final call: nothing is handed out before it passes.
    const bool isOpened = (1 == EVP_DecryptInit_ex2(context.Get(), EVP_aes_256_gcm(), key.m_key, nonce, nullptr)) &&
        (1 == EVP_DecryptUpdate(context.Get(), nullptr, &written,
                                reinterpret_cast<const unsigned char*>(in_context.data()),
                                static_cast<int>(in_context.size()))) &&
        (1 == EVP_DecryptUpdate(context.Get(), output, &written, cipher, static_cast<int>(length))) &&
        (1 == EVP_CIPHER_CTX_ctrl(context.Get(), EVP_CTRL_GCM_SET_TAG, GCM_TAG_LENGTH, &tag[0])) &&
        (1 == EVP_DecryptFinal_ex(context.Get(), output + written, &finalWritten));
    // A tag mismatch is an ordinary false here; its queue entries must not turn up later as the
    // cause of an unrelated error.
    ERR_clear_error();
    if (!isOpened)
    {
        // The update has already written decrypted bytes that failed the check, so they are wiped.
        // out_plain is left as it was.
        OPENSSL_cleanse(&plain[0], plain.size());
        return false;
    }
    out_plain.swap(plain);
    return true;
}

void DSEncryptionUtils::Base64Encode(const unsigned char* in_bytes, talvo_uint32 in_count, std::string& out_text)
{
    BIO* base64 = BIO_new(BIO_f_base64());
    BIO* sink = BIO_new(BIO_s_mem());
    if ((nullptr == base64) || (nullptr == sink))
    {
        // One of the two may exist; BIO_free accepts null, so both can be passed.
        BIO_free(base64);
        BIO_free(sink);
        DSThrowError(L"DSOpenSSLOutofMemory", {talvo_wstring(L"BIO")});
    }
    // Without this flag OpenSSL breaks the output into lines.
    BIO_set_flags(base64, BIO_FLAGS_BASE64_NO_NL);
    // Writes go through the Base64 filter into the memory sink. The flush that follows the write
    // emits the last incomplete group with its padding: the single byte 'M' becomes "TQ==".
    BIO* chain = BIO_push(base64, sink);
    if (0 != in_count)
    {
        BIO_write(chain, in_bytes, static_cast<int>(in_count));
    }
    (void)BIO_flush(chain);
    // data points into the sink's own buffer, so the text is copied before the chain is freed.
    char* data = nullptr;
    const long length = BIO_get_mem_data(sink, &data);
    out_text.assign(data, (length > 0) ? static_cast<size_t>(length) : 0);
    BIO_free_all(chain);
}

void DSEncryptionUtils::Base64PadAndDecode(const std::string& in_text, Support::AutoArrayPtr<unsigned char>& io_bytes)
{
    std::string text(in_text);
    // Padding may be absent or cut short: "TQ" becomes "TQ==" and "TWE" becomes "TWE=". A
    // remainder of 1 cannot occur in valid text, as one character carries only 6 bits and no whole
    // byte.
    switch (text.size() % 4)
    {
        case 2: text += "=="; break;
        case 3: text += "="; break;
        case 1:
            DSThrowError(L"DSInvalidBase64EncodedStringLenError",
                         {Support::NumberConverter::ConvertUInt64ToWString(in_text.size())});
        default: break;
    }
    // Four characters give three bytes, less one for each '=': "TWE=" gives 3 - 1 = 2. Non-empty
    // text has at least four characters by now, so the subtraction cannot wrap.
    size_t count = (text.size() / 4) * 3;
    size_t padding = 0;
    if (!text.empty() && ('=' == text.back()))
    {
        padding = ((text.size() >= 2) && ('=' == text[text.size() - 2])) ? 2 : 1;
    }
    count -= padding;
    // Checked before decoding: the decoder would otherwise hand back a short, zero-filled result
    // that callers would take for the decoded value.
    for (size_t i = 0; i < text.size() - padding; ++i)
    {
        if (!IsBase64Character(text[i]))
        {
            DSThrowError(L"DSInvalidBase64EncodedStringError");
        }
    }
    // One byte more than the decoded data, zeroed below, so the result always ends in a zero byte.
    // The decoded length is GetLength() - 1, and empty input yields a buffer of a single zero.
    if (io_bytes.GetLength() != count + 1)
    {
        io_bytes = Support::AutoArrayPtr<unsigned char>(count + 1);
    }
    std::memset(io_bytes.Get(), 0, count + 1);
    if (0 == count)
    {
        return;
    }
    BIO* base64 = BIO_new(BIO_f_base64());
    // The BIO reads text in place without copying it, so text must live until the chain is freed.
    BIO* source = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
    if ((nullptr == base64) || (nullptr == source))
    {
        BIO_free(base64);
        BIO_free(source);
        DSThrowError(L"DSOpenSSLOutofMemory", {talvo_wstring(L"BIO")});
    }
    BIO_set_flags(base64, BIO_FLAGS_BASE64_NO_NL);
    BIO* chain = BIO_push(base64, source);
    size_t total = 0;
    // A read may deliver less than requested, so reading goes on until all bytes are there or the
    // decoder stops.
    while (total < count)
    {
        const int read = BIO_read(chain, io_bytes.Get() + total, static_cast<int>(count - total));
        if (read <= 0)
        {
            break;
        }
        total += static_cast<size_t>(read);
    }
    BIO_free_all(chain);
    // io_bytes has already been replaced or overwritten at this point; its content means nothing
    // after this error.
    if (total != count)
    {
        DSThrowError(L"DSInvalidBase64EncodedStringError");
    }
}

void DSEncryptionUtils::Base64UrlEncode(const unsigned char* in_bytes, talvo_uint32 in_count, std::string& out_text)
{
    Base64Encode(in_bytes, in_count, out_text);
    // For empty text the search gives npos, and npos + 1 is 0, so the erase is harmless.
    out_text.erase(out_text.find_last_not_of('=') + 1);
    for (char& c : out_text)
    {
        // The bytes FB FF encode to "+/8=", which leaves here as "-_8".
        c = ('+' == c) ? '-' : (('/' == c) ? '_' : c);
    }
}

// Takes the unpadded URL form only and restores the standard alphabet; Base64PadAndDecode adds the
// padding. "-_8" becomes "+/8", then "+/8=", and decodes to FB FF.
void DSEncryptionUtils::Base64UrlDecode(const std::string& in_text, Support::AutoArrayPtr<unsigned char>& io_bytes)
{
    std::string text(in_text);
    for (char& c : text)
    {
        // Each character is tested before it is mapped, since '+' or '/' from the input would
        // afterwards look like a translated one.
        if (('+' == c) || ('/' == c) || ('=' == c))
        {
            DSThrowError(L"DSInvalidBase64EncodedStringError");
        }
        c = ('-' == c) ? '+' : (('_' == c) ? '/' : c);
    }
    Base64PadAndDecode(text, io_bytes);
}

DSEncryptedStringCache::DSEncryptedStringCache(
    const DSEncryptionProperties& in_properties,
    DSStringCache& in_cache,
    Support::ILogger& in_logger,
    bool in_maskKeys,
    bool in_maskValues,
    bool in_logDestruction) :
    DSStringCache(in_logger, in_maskKeys, in_maskValues, in_logDestruction),
    m_cache(in_cache),
    m_properties(in_properties)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, LOG_CLASS, "DSEncryptedStringCache");
}

DSEncryptedStringCache::~DSEncryptedStringCache()
{
    // With the flag off, this destructor body does not use the logger.
    if (m_logDestruction)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, LOG_CLASS, "~DSEncryptedStringCache");
    }
}

// Looks up, checks the form, then opens with the cache key as context, so a value copied under
// another key does not open. out_value changes only on true; out_expiry is filled by the
// underlying lookup and may have changed even when the result is false.
bool DSEncryptedStringCache::GetValue(const std::string& in_key, std::string& out_value, talvo_uint64& out_expiry)
{
    const char* fn = "GetValue";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn);
    const std::string key = GetKeyStrForLoggingOrErrMsg(in_key);
    try
    {
        std::string stored;
        if (!m_cache.GetValue(in_key, stored, out_expiry))
        {
            TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                            "Unable to get the value with key %s from the underlying cache.", key.c_str());
            return false;
        }
        if (!DSEncryptionUtils::IsSealedText(stored))
        {
            // The older form used one key stream for every value and let an altered value
            // through: it is never deciphered, and the sign-in that follows writes the new form.
            TALVO_LOG_INFO(&m_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                           "The value with key %s is stored in an older, unauthenticated form; it is dropped.",
                           key.c_str());
            // The text just read is passed along, so the removal names that exact value and not
            // merely the key.
            m_cache.RemoveValue(in_key, stored);
            return false;
        }
        // A separate block so that key and decryption errors are logged as errors, while failures
        // of the underlying cache reach the outer handlers and are only traced. A value that does
        // not open stays stored.
        try
        {
            std::string plain;
            if (DSEncryptionUtils::OpenSealedText(stored, in_key, plain, m_properties))
            {
                out_value.swap(plain);
                return true;
            }
            TALVO_LOG_ERROR(&m_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                            "The value with key %s does not open: it was sealed with another pass phrase, or altered.",
                            key.c_str());
        }
        catch (const ErrorException& e)
        {
            TALVO_LOG_ERROR(&m_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                            "Failed to decrypt the value with key %s from the underlying cache: %s", key.c_str(),
                            DSToUTF8(e.GetMessageKeyOrText()).c_str());
        }
        return false;
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                        "An error had occurred while attempting to get the value with key %s from the cache. Error "
                        "detail: %s",
                        key.c_str(), DSToUTF8(DSLoggerFactory::GetErrorMessageEnUS(e)).c_str());
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                        "An unknown error had occurred while attempting to get the value with key %s from the cache.",
                        key.c_str());
    }
    return false;
}

bool DSEncryptedStringCache::SetValue(const std::string& in_key, const std::string& in_value, talvo_uint64 in_expiry)
{
    const char* fn = "SetValue";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn);
    // The plain value is what this cache exists to keep secret: its records never show it,
    // whatever the masking flags say.
    try
    {
        std::string sealed;
        // The key is the sealing context; GetValue and RemoveValue must pass the same one. If
        // sealing throws, the underlying cache has not been touched.
        DSEncryptionUtils::SealToText(in_value, in_key, sealed, m_properties);
        return m_cache.SetValue(in_key, sealed, in_expiry);
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                        "An error had occurred while attempting to set the value %s with key %s and expiry %lli to "
                        "the cache. Error detail: %s",
                        DS_REDACTED_STR, GetKeyStrForLoggingOrErrMsg(in_key).c_str(),
                        static_cast<long long>(in_expiry), DSToUTF8(DSLoggerFactory::GetErrorMessageEnUS(e)).c_str());
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, LOG_CLASS, fn,
                        "An unknown error had occurred while attempting to set the value %s with key %s and expiry "
                        "%lli to the cache.",
                        DS_REDACTED_STR, GetKeyStrForLoggingOrErrMsg(in_key).c_str(),
                        static_cast<long long>(in_expiry));
    }
    return false;
}

// Removes the entry only if it currently decrypts to in_value. Sealing in_value again for a
// comparison would not work, because every sealing has its own nonce, so the stored text is opened
// and the plain texts are compared. A missing entry, a value that does not open and a different
// value all give false and remove nothing.
bool DSEncryptedStringCache::RemoveValue(const std::string& in_key, const std::string& in_value)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_logger, DS_LOG_NAMESPACE, LOG_CLASS, "RemoveValue");
    try
    {
        std::string stored;
        std::string plain;
        talvo_uint64 expiry = 0;
        // The stored form is what the underlying cache compares: a value written meanwhile stays.
        return m_cache.GetValue(in_key, stored, expiry) &&
            DSEncryptionUtils::OpenSealedText(stored, in_key, plain, m_properties) && (plain == in_value) &&
            m_cache.RemoveValue(in_key, stored);
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_logger, DS_LOG_NAMESPACE, LOG_CLASS, "RemoveValue",
                        "An error had occurred while attempting to remove the value with key %s from the cache.",
                        GetKeyStrForLoggingOrErrMsg(in_key).c_str());
    }
    return false;
}
}
}
