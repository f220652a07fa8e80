// The connection's secrets masked in peer text: every shape of secret, echoed in every way an
// endpoint may echo it (whole, a start, an end, a middle, hexadecimal, Base64, URL-, form- and
// JSON-escaped, another letter case), is masked whole and leaves the text around it.

#include "DriverSupport/GeneralUtils/DSSecretMask.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>

using namespace Talvo::DriverSupport;

namespace
{
std::string Hex(const std::string& in_bytes, const char* in_format)
{
    std::string hex;
    char digits[8];
    for (const char c : in_bytes)
    {
        std::snprintf(digits, sizeof(digits), in_format, static_cast<unsigned char>(c));
        hex += digits;
    }
    return hex;
}

std::string Base64(const std::string& in_bytes)
{
    std::string text;
    DSEncryptionUtils::Base64Encode(reinterpret_cast<const unsigned char*>(in_bytes.data()),
                                                          static_cast<talvo_uint32>(in_bytes.size()), text);
    return text;
}

std::string Base64Url(const std::string& in_bytes)
{
    std::string text = Base64(in_bytes);
    for (char& c : text)
    {
        c = ('+' == c) ? '-' : (('/' == c) ? '_' : c);
    }
    while (!text.empty() && ('=' == text.back()))
    {
        text.pop_back();
    }
    return text;
}

// Letters, digits and in_kept as they are, a blank as in_blank where given, every other byte
// escaped as in_format writes it.
std::string PercentEncode(const std::string& in_bytes, const char* in_kept, const char* in_format,
                          const char* in_blank)
{
    std::string text;
    for (const char c : in_bytes)
    {
        if (std::isalnum(static_cast<unsigned char>(c)) || (nullptr != std::strchr(in_kept, c)))
        {
            text += c;
        }
        else
        {
            text += ((' ' == c) && (nullptr != in_blank)) ? std::string(in_blank) : Hex(std::string(1, c), in_format);
        }
    }
    return text;
}

// As a URL's path or query writes it (Python's quote): "/" kept, lower-case escapes.
std::string UrlEncode(const std::string& in_bytes)
{
    return PercentEncode(in_bytes, "-._~/", "%%%02x", nullptr);
}

// As a form writes it: a blank as "+", every other byte but the unreserved ones escaped.
std::string FormEncode(const std::string& in_bytes)
{
    return PercentEncode(in_bytes, "-._~", "%%%02X", "+");
}

// The code point of the UTF-8 character at in_at, and its length in bytes.
unsigned long CodePointAt(const std::string& in_utf8, size_t in_at, size_t& out_length)
{
    const unsigned char lead = static_cast<unsigned char>(in_utf8[in_at]);
    out_length = (lead < 0x80) ? 1 : ((lead < 0xE0) ? 2 : ((lead < 0xF0) ? 3 : 4));
    unsigned long point = (1 == out_length) ? lead : (lead & (0xFF >> (out_length + 1)));
    for (size_t k = 1; k < out_length; ++k)
    {
        point = (point << 6) | (static_cast<unsigned char>(in_utf8[in_at + k]) & 0x3F);
    }
    return point;
}

// As a JSON writer that keeps to ASCII writes a string's content (Python's json.dumps).
// Every character as an HTML numeric reference (in_format "&#%lu;" or "&#x%lX;"), or only the
// markup characters as named ones (in_format null), as an HTML error page echoes a form field.
std::string Html(const std::string& in_utf8, const char* in_format)
{
    std::string text;
    char reference[16];
    for (size_t i = 0; i < in_utf8.size();)
    {
        size_t length = 0;
        const unsigned long point = CodePointAt(in_utf8, i, length);
        if (nullptr != in_format)
        {
            std::snprintf(reference, sizeof(reference), in_format, point);
            text += reference;
        }
        else
        {
            const char* const named = ('&' == point) ? "&amp;" : ('<' == point) ? "&lt;" : ('>' == point) ? "&gt;"
                                    : ('"' == point) ? "&quot;" : ('\'' == point) ? "&apos;" : nullptr;
            text += (nullptr != named) ? std::string(named) : in_utf8.substr(i, length);
        }
        i += length;
    }
    return text;
}

std::string JsonAscii(const std::string& in_utf8)
{
    std::string text;
    char unit[8];
    for (size_t i = 0; i < in_utf8.size();)
    {
        size_t length = 0;
        unsigned long point = CodePointAt(in_utf8, i, length);
        i += length;
        if (('"' == point) || ('\\' == point))
        {
            text += '\\';
            text += static_cast<char>(point);
        }
        else if ('\n' == point)
        {
            text += "\\n";
        }
        else if ((point < 0x20) || (point >= 0x80))
        {
            if (point >= 0x10000)
            {
                point -= 0x10000;
                std::snprintf(unit, sizeof(unit), "\\u%04lx", 0xD800 + (point >> 10));
                text += unit;
                point = 0xDC00 + (point & 0x3FF);
            }
            std::snprintf(unit, sizeof(unit), "\\u%04lx", point);
            text += unit;
        }
        else
        {
            text += static_cast<char>(point);
        }
    }
    return text;
}

std::string Upper(std::string in_text)
{
    for (char& c : in_text)
    {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return in_text;
}

// Whole characters of UTF-8, so a piece of a secret is one a peer could show.
size_t CharStart(const std::string& in_text, size_t in_at)
{
    while ((in_at < in_text.size()) && (0x80 == (static_cast<unsigned char>(in_text[in_at]) & 0xC0)))
    {
        ++in_at;
    }
    return in_at;
}

std::string FirstChars(const std::string& in_text, size_t in_count)
{
    size_t at = 0;
    for (size_t n = 0; (n < in_count) && (at < in_text.size()); ++n)
    {
        at = CharStart(in_text, at + 1);
    }
    return in_text.substr(0, at);
}

std::string LastChars(const std::string& in_text, size_t in_count)
{
    size_t at = in_text.size();
    for (size_t n = 0; (n < in_count) && (0 < at); ++n)
    {
        do
        {
            --at;
        } while ((0 < at) && (0x80 == (static_cast<unsigned char>(in_text[at]) & 0xC0)));
    }
    return in_text.substr(at);
}

struct Echo
{
    const char* m_name;
    // The bytes of the secret the peer shows, and how it writes them.
    std::function<std::string(const std::string&)> m_piece;
    std::function<std::string(const std::string&)> m_write;
};

std::string Same(const std::string& in_text)
{
    return in_text;
}

std::string Whole(const std::string& in_secret)
{
    return in_secret;
}

TEST(DSSecretMaskTest, EchoesOfEachShapeOfSecret)
{
    const char* const shapes[] = {
        "Zq7vK2pX9mLr4TbWc8YdN3sF",   // letters and digits, as most issued secrets
        "s3cr3t&scope=x+y%41 /~:?",   // bytes that need encoding, "%41" and "+" among them
        "<b>&amp;'it\"s'</b>",          // markup an HTML page escapes
        "p\xC3\xA4ssw\xC3\xB6rd-\xE7\xA7\x98\xE5\xAF\x86-\xF0\x9F\x94\x91x",  // UTF-8, one past the BMP
        "quote\"back\\slash\nline",   // bytes JSON escapes
        "a1b2c",                      // five bytes: any four of them in a row are masked
        "ab1",                        // shorter than a masked piece: whole only
    };
    const Echo echoes[] = {
        { "whole", Whole, Same },
        { "its first 7 characters", [](const std::string& s) { return FirstChars(s, 7); }, Same },
        { "its last 13 characters", [](const std::string& s) { return LastChars(s, 13); }, Same },
        { "a middle piece", [](const std::string& s) { return s.substr(1, (s.size() > 5) ? 6 : 4); }, Same },
        { "upper-cased", Whole, Upper },
        { "hexadecimal", Whole, [](const std::string& s) { return Hex(s, "%02x"); } },
        { "HEXADECIMAL", Whole, [](const std::string& s) { return Hex(s, "%02X"); } },
        { "hexadecimal of its end", [](const std::string& s) { return LastChars(s, 5); },
          [](const std::string& s) { return Hex(s, "%02x"); } },
        { "Base64", Whole, Base64 },
        { "Base64 of all but its first byte", [](const std::string& s) { return s.substr(1); }, Base64 },
        { "Base64url of all but its first two bytes", [](const std::string& s) { return s.substr(2); }, Base64Url },
        { "URL-encoded", Whole, UrlEncode },
        { "URL-encoded, its end", [](const std::string& s) { return LastChars(s, 9); }, UrlEncode },
        { "form-encoded", Whole, FormEncode },
        { "every byte escaped", Whole, [](const std::string& s) { return Hex(s, "%%%02X"); } },
        { "JSON-escaped, ASCII only", Whole, JsonAscii },
        { "JSON-escaped, its start", [](const std::string& s) { return FirstChars(s, 9); }, JsonAscii },
        { "HTML decimal references", Whole, [](const std::string& s) { return Html(s, "&#%lu;"); } },
        { "HTML hexadecimal references, its end", [](const std::string& s) { return LastChars(s, 6); },
          [](const std::string& s) { return Html(s, "&#x%lX;"); } },
        { "HTML-escaped", Whole, [](const std::string& s) { return Html(s, nullptr); } },
    };
    for (const char* shape : shapes)
    {
        const std::string secret = shape;
        for (const Echo& echo : echoes)
        {
            SCOPED_TRACE(std::string(echo.m_name) + " of " + JsonAscii(secret));
            const std::string piece = echo.m_piece(secret);
            // A piece shorter than a masked run tells little and stays: the Base64 of 1 or 2
            // bytes, and fewer than 4 bytes of a longer secret.
            const bool isMasked = (piece == secret) || (piece.size() >= 4);
            const std::string text = "invalid_client: [" + echo.m_write(piece) + "] is wrong";
            EXPECT_EQ(isMasked ? "invalid_client: [*****] is wrong" : text,
                      DSSecretMask::MaskSecrets(text, { "", secret }));
        }
    }
}

// Text around and beside secrets: what is left and what goes, with several secrets at once.
TEST(DSSecretMaskTest, TextBesideSecrets)
{
    const std::string secret = "Sup3r/Secret-Value";
    // The Base64 of "client-one:" and the secret, as the provider lists it, and a short secret.
    const std::vector<std::string> secrets = { secret, "Y2xpZW50LW9uZTpTdXAzci9TZWNyZXQtVmFsdWU=", "sh0rt" };
    const struct
    {
        const char* m_name;
        std::string m_text;
        std::string m_masked;
    } cases[] = {
        { "as written", "wrong: " + secret + "!", "wrong: *****!" },
        { "a word the secret holds, as it holds it", "no Secret, no secret", "no *****, no s*****" },
        { "cut short", "got Sup3r/Secr... is wrong", "got *****... is wrong" },
        { "its first seven bytes", "Sup3r/S and x", "***** and x" },
        { "three bytes stay", "Sup and Lue", "Sup and Lue" },
        { "ends with", "invalid_client:ends with Secret-Value", "invalid_client:ends with *****" },
        { "JSON with a slash escaped", R"({"d": "Sup3r\/Secret-Value"})", R"({"d": "*****"})" },
        { "Base64 of the pair in an echoed Authorization line",
          "Authorization: Basic Y2xpZW50LW9uZTpTdXAzci9TZWNyZXQtVmFsdWU=", "Authorization: Basic *****" },
        { "a short secret in any case, four of its bytes too", "SH0RT and sh0r and sh0", "***** and ***** and sh0" },
        { "twice", secret + secret, "**********" },
        { "two secrets side by side", secret + "sh0rt", "**********" },
        { "nothing of it, nor the client's id", "invalid_client client-one", "invalid_client client-one" },
        { "a number of other digits", "error 4001 at 2027-01-01", "error 4001 at 2027-01-01" },
        { "empty text", "", "" },
    };
    // One masker for every text masks each as the one-off call does.
    const DSSecretMask::SecretMasker masker(secrets);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        EXPECT_EQ(c.m_masked, DSSecretMask::MaskSecrets(c.m_text, secrets));
        EXPECT_EQ(c.m_masked, masker.Mask(c.m_text));
    }
    EXPECT_EQ("no secret given", DSSecretMask::MaskSecrets("no secret given", {}));
    EXPECT_EQ("no secret given", DSSecretMask::SecretMasker({}).Mask("no secret given"));
}

// A long token among the secrets and a large reply: a look-up per text byte, not a comparison per
// byte of each form, and a token repeating one piece is still masked.
TEST(DSSecretMaskTest, LongSecretsInLargeText)
{
    std::string token;
    for (int i = 0; i < 2000; ++i)
    {
        token += "abcdefghijklmnopqrstuvwxyz0123456789"[(i * 7 + i / 36) % 36];
    }
    const std::string repeated(300, 'z');
    std::string text(1 << 20, '.');
    text.replace(500000, token.size(), token);
    text.replace(900000, 40, repeated.substr(0, 40));
    const std::string masked = DSSecretMask::MaskSecrets(text, { token, repeated });
    EXPECT_EQ(std::string::npos, masked.find(token.substr(0, 8)));
    EXPECT_EQ(std::string::npos, masked.find("zzzz"));
    EXPECT_EQ(std::string(500000, '.') + "*****", masked.substr(0, 500005));
}
}
