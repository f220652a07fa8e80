/*
 * Turns the byte stream of a wrapped transport into Thrift calls framed as HTTP requests, and
 * wraps the replies as HTTP responses. A read that finds the current call used up goes to
 * NextCall, which reads one request after another, lets the script and then the credential checks
 * decide, logs each request, and answers the refused ones itself. Replies collect in m_reply until
 * flush sends them through SendResponse, which also notes the status in the log. The log, the
 * script position and the issued cookies sit in one HttpServerState behind its mutex, so
 * connections that share a state act as one server.
 */
#include "testserver/protocol/HttpServerTransport.h"

#include <gssapi/gssapi.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <thrift/transport/TTransportException.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

using apache::thrift::transport::TTransport;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace TestServer
{
namespace
{
    // Bounds a single line in ReadLine as well as the sum of the lines in ReadRequest, so a peer
    // that sends no line end cannot grow the buffer without limit.
    const std::size_t MAX_HEAD_BYTES = 64 * 1024;
    // Body bytes per chunk in SendResponse; the size line and the line ends come on top.
    const std::size_t CHUNK_BYTES = 1000;

    // Packs three bytes into 24 bits and writes them as four 6-bit letters. One or two bytes left
    // over are padded with '=' to a full group: "M" gives "TQ==" and "Ma" gives "TWE=". The casts
    // to unsigned char keep bytes from 0x80 up from being sign-extended into the neighbouring
    // bits.
    std::string Base64(const std::string& in_text)
    {
        static const char* const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        std::size_t i = 0;
        for (; i + 2 < in_text.size(); i += 3)
        {
            const unsigned value = (static_cast<unsigned char>(in_text[i]) << 16) |
                (static_cast<unsigned char>(in_text[i + 1]) << 8) | static_cast<unsigned char>(in_text[i + 2]);
            out += {ALPHABET[(value >> 18) & 63], ALPHABET[(value >> 12) & 63], ALPHABET[(value >> 6) & 63],
                    ALPHABET[value & 63]};
        }
        // The loop leaves i at the first byte it did not encode. With no bytes left neither branch
        // applies and nothing is padded.
        if (i + 1 == in_text.size())
        {
            const unsigned value = static_cast<unsigned char>(in_text[i]) << 16;
            out += {ALPHABET[(value >> 18) & 63], ALPHABET[(value >> 12) & 63], '=', '='};
        }
        else if (i + 2 == in_text.size())
        {
            const unsigned value =
                (static_cast<unsigned char>(in_text[i]) << 16) | (static_cast<unsigned char>(in_text[i + 1]) << 8);
            out += {ALPHABET[(value >> 18) & 63], ALPHABET[(value >> 12) & 63], ALPHABET[(value >> 6) & 63], '='};
        }
        return out;
    }

    /// The value of the first header named in_name (any letter case), trimmed; empty when absent.
    std::string HeaderValue(const std::string& in_head, const char* in_name)
    {
        const std::size_t nameLength = std::strlen(in_name);
        // The search starts at the first line end, so the request line is skipped and cannot pass
        // for a header. The line end before the blank line leads to a position where no name
        // matches, and the following searches run out.
        for (std::size_t start = in_head.find("\r\n"); std::string::npos != start; start = in_head.find("\r\n", start))
        {
            start += 2;
            // The colon must follow the name directly, so looking for "Host" does not stop at
            // "Hostname: x". It is read only after the whole name matched, which keeps the index
            // inside the string.
            if ((0 == ::strncasecmp(in_head.c_str() + start, in_name, nameLength)) &&
                (':' == in_head[start + nameLength]))
            {
                std::size_t begin = start + nameLength + 1;
                const std::size_t end = in_head.find("\r\n", begin);
                // The bound by end matters for a header with nothing but spaces after the colon:
                // the loop stops at the line end and the result is empty, the same as for an
                // absent header.
                while ((begin < end) && (' ' == in_head[begin]))
                {
                    ++begin;
                }
                return in_head.substr(begin, end - begin);
            }
        }
        return std::string();
    }

    std::string Base64(const unsigned char* in_bytes, std::size_t in_count)
    {
        // The count is passed along because a digest may hold zero bytes, at which a string built
        // from the pointer alone would end.
        return Base64(std::string(reinterpret_cast<const char*>(in_bytes), in_count));
    }

    /// Standard Base64 with padding; false for text that is not.
    bool DecodeBase64(const std::string& in_text, std::string& out_bytes)
    {
        if (in_text.empty() || (0 != in_text.size() % 4))
        {
            return false;
        }
        // Four letters decode to at most three bytes, so a buffer of the text's own length is
        // large enough.
        out_bytes.assign(in_text.size(), '\0');
        const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&out_bytes[0]),
                                           reinterpret_cast<const unsigned char*>(in_text.data()),
                                           static_cast<int>(in_text.size()));
        // EVP_DecodeBlock returns -1 for text it cannot decode. For "TQ==" it returns 3, and
        // taking off the two '=' below leaves the one byte "M".
        if (length <= 0)
        {
            return false;
        }
        // EVP_DecodeBlock counts the padding as bytes.
        out_bytes.resize(static_cast<std::size_t>(length) - std::count(in_text.end() - 2, in_text.end(), '='));
        return true;
    }

    /// One acceptor round over a "Negotiate" token with the service keys of the default keytab.
    /// The client's Kerberos token completes the context in one round; anything else is refused.
    bool IsKerberosTokenValid(const std::string& in_authorization, HttpExchange& io_exchange)
    {
        static const std::string SCHEME = "Negotiate ";
        std::string token;
        // The scheme is compared with its trailing space and in this letter case. The order of the
        // two tests matters: substr runs only once the prefix matched, so its start cannot lie
        // past the end of a short header.
        if ((0 != in_authorization.compare(0, SCHEME.size(), SCHEME)) ||
            !DecodeBase64(in_authorization.substr(SCHEME.size()), token))
        {
            return false;
        }
        OM_uint32 minor = 0;
        gss_ctx_id_t context = GSS_C_NO_CONTEXT;
        gss_buffer_desc input = { token.size(), &token[0] };
        gss_buffer_desc output = GSS_C_EMPTY_BUFFER;
        gss_name_t client = GSS_C_NO_NAME;
        gss_cred_id_t delegated = GSS_C_NO_CREDENTIAL;
        OM_uint32 flags = 0;
        // GSS_C_NO_CREDENTIAL as the acceptor credential selects the default one. A result that
        // asks for another round is not GSS_S_COMPLETE and so counts as a refusal; the output
        // token is released below without being sent to the client.
        const OM_uint32 major = gss_accept_sec_context(&minor, &context, GSS_C_NO_CREDENTIAL, &input,
                                                       GSS_C_NO_CHANNEL_BINDINGS, &client, nullptr, &output, &flags,
                                                       nullptr, &delegated);
        const bool isAccepted = (GSS_S_COMPLETE == major);
        gss_buffer_desc name = GSS_C_EMPTY_BUFFER;
        // A failing gss_display_name does not refuse the client: the token stays accepted, and
        // m_principal and m_isDelegated keep their defaults.
        if (isAccepted && (GSS_S_COMPLETE == gss_display_name(&minor, client, &name, nullptr)))
        {
            io_exchange.m_principal.assign(static_cast<const char*>(name.value), name.length);
            io_exchange.m_isDelegated = (0 != (flags & GSS_C_DELEG_FLAG)) && (GSS_C_NO_CREDENTIAL != delegated);
        }
        // These calls run after a refusal too. Every handle started out as its GSS "none" or empty
        // value, which the release functions accept, so no case needs its own cleanup.
        gss_release_buffer(&minor, &name);
        gss_release_buffer(&minor, &output);
        gss_release_name(&minor, &client);
        gss_release_cred(&minor, &delegated);
        gss_delete_sec_context(&minor, &context, GSS_C_NO_BUFFER);
        return isAccepted;
    }

    /// The quoted value of in_name="..." in a signature header; empty when absent.
    std::string SignatureParameter(const std::string& in_header, const std::string& in_name)
    {
        // The opening quote is part of the key, so the value starts right behind the match. For
        // in_name "keyId" and the text keyId="abc", the result is abc.
        const std::string key = in_name + "=\"";
        std::size_t start = in_header.find(key);
        if (std::string::npos == start)
        {
            return std::string();
        }
        start += key.size();
        return in_header.substr(start, in_header.find('"', start) - start);
    }

    /// Checks the signature of a request signed as the cloud provider signs API requests.
    bool IsSignatureValid(const std::string& in_head, const std::string& in_body, const HttpServerConfig& in_config)
    {
        const std::string authorization = HeaderValue(in_head, "Authorization");
        // The "headers" parameter must list exactly these names in this order, because the signing
        // string below is put together in the same fixed order. Changing one without the other
        // makes each signature fail.
        if ((0 != authorization.find("Signature ")) ||
            (SignatureParameter(authorization, "keyId") != in_config.m_signerKeyId) ||
            (SignatureParameter(authorization, "algorithm") != "rsa-sha256") ||
            (SignatureParameter(authorization, "headers") !=
             "(request-target) date host x-content-sha256 content-type content-length"))
        {
            return false;
        }
        // The signature covers header lines only. Comparing the body's own digest with
        // x-content-sha256, which is among the signed lines, ties the body to the signature.
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(in_body.data()), in_body.size(), digest);
        const std::string sha = HeaderValue(in_head, "x-content-sha256");
        if (sha != Base64(digest, sizeof(digest)))
        {
            return false;
        }
        // Five is the length of "POST ", and the target runs to the next space: "POST /cliservice
        // HTTP/1.1" gives "/cliservice".
        const std::string target = in_head.substr(5, in_head.find(' ', 5) - 5);
        // Must match the client's string byte for byte: lower-case names, one "name: value" per
        // line, and no line end after the last. The values are taken from the head as received.
        const std::string signingString = "(request-target): post " + target + "\ndate: " +
            HeaderValue(in_head, "date") + "\nhost: " + HeaderValue(in_head, "Host") + "\nx-content-sha256: " + sha +
            "\ncontent-type: " + HeaderValue(in_head, "Content-Type") +
            "\ncontent-length: " + HeaderValue(in_head, "Content-Length");
        std::string raw;
        if (!DecodeBase64(SignatureParameter(authorization, "signature"), raw))
        {
            return false;
        }
        // The BIO reads from the configuration's string without copying it. The parsed key stands
        // on its own, so the BIO can be freed right after the parse.
        BIO* const pem = BIO_new_mem_buf(in_config.m_signerPublicKeyPem.data(),
                                         static_cast<int>(in_config.m_signerPublicKeyPem.size()));
        EVP_PKEY* const key = PEM_read_bio_PUBKEY(pem, nullptr, nullptr, nullptr);
        BIO_free(pem);
        EVP_MD_CTX* const context = EVP_MD_CTX_new();
        // The null tests come first, so a PEM text that does not parse or a failed allocation
        // yields false and no verify call runs. Both free calls below accept null. Only the return
        // value 1 means a match; 0 and negative values are failures.
        const bool isValid = (nullptr != key) && (nullptr != context) &&
            (1 == EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key)) &&
            (1 == EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(raw.data()), raw.size(),
                                   reinterpret_cast<const unsigned char*>(signingString.data()),
                                   signingString.size()));
        EVP_MD_CTX_free(context);
        EVP_PKEY_free(key);
        return isValid;
    }

    /// Base64url without padding, as JWTs write it; false for text that is not.
    bool DecodeBase64Url(std::string in_text, std::string& out_bytes)
    {
        for (char& c : in_text)
        {
            c = ('-' == c) ? '+' : (('_' == c) ? '/' : c);
        }
        // Restores the padding that DecodeBase64 insists on. A length of 6 gets two '=', and a
        // length of 8 gets none thanks to the outer remainder, where 4 - 0 alone would add four.
        in_text.append((4 - in_text.size() % 4) % 4, '=');
        return DecodeBase64(in_text, out_bytes);
    }

    /// A bearer JWT with a valid HS256 signature by in_key whose "exp" lies ahead.
    bool IsSignedJwtValid(const std::string& in_authorization, const std::string& in_key)
    {
        static const std::string SCHEME = "Bearer ";
        // An empty key is refused outright; otherwise a deployment without a configured key would
        // accept tokens signed with the empty key.
        if (in_key.empty() || (0 != in_authorization.compare(0, SCHEME.size(), SCHEME)))
        {
            return false;
        }
        const std::string token = in_authorization.substr(SCHEME.size());
        // For the token "h.p.s" first is 1 and second is 3: the payload is the text between them
        // and the signature all that follows. With no first dot, second becomes npos too, so a
        // single test covers both missing dots.
        const std::size_t first = token.find('.');
        const std::size_t second = (std::string::npos == first) ? first : token.find('.', first + 1);
        std::string signature;
        std::string payload;
        if ((std::string::npos == second) || !DecodeBase64Url(token.substr(second + 1), signature) ||
            !DecodeBase64Url(token.substr(first + 1, second - first - 1), payload))
        {
            return false;
        }
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int macLength = 0;
        // The signed text is the still encoded "header.payload", which is the first second bytes
        // of the token. The token's header is not decoded: HMAC-SHA256 is computed whatever
        // algorithm it names.
        HMAC(EVP_sha256(), in_key.data(), static_cast<int>(in_key.size()),
             reinterpret_cast<const unsigned char*>(token.data()), second, mac, &macLength);
        // The lengths are compared first because CRYPTO_memcmp reads macLength bytes from both
        // sides.
        if ((signature.size() != macLength) || (0 != CRYPTO_memcmp(signature.data(), mac, macLength)))
        {
            return false;
        }
        // The payload is searched as text, not parsed as JSON, and only after the signature
        // matched. The 6 is the length of "exp": with its quotes and colon; strtoll passes over
        // blanks after it. A token whose time equals the current second is already refused.
        const std::size_t exp = payload.find("\"exp\":");
        return (std::string::npos != exp) &&
               (std::strtoll(payload.c_str() + exp + 6, nullptr, 10) > static_cast<long long>(std::time(nullptr)));
    }

    /// The method name of a binary-protocol call, strict or not; empty when the body is too short.
    std::string CallName(const std::string& in_body)
    {
        // Reads four bytes as a big-endian number. The caller must have made sure that in_offset +
        // 4 does not exceed the body's size.
        const auto word = [&](std::size_t in_offset) {
            uint32_t value = 0;
            for (std::size_t i = 0; i < 4; ++i)
            {
                value = (value << 8) | static_cast<uint8_t>(in_body[in_offset + i]);
            }
            return value;
        };
        // A strict message opens with a version word whose first byte is 0x80, and the name's
        // length comes after it; a non-strict one opens with the length itself. The strict bytes
        // 80 01 00 01, 00 00 00 0B, "OpenSession" give offset 4, length 11 and a name that starts
        // at byte 8.
        const std::size_t lengthOffset = (!in_body.empty() && (0x80 == static_cast<uint8_t>(in_body[0]))) ? 4 : 0;
        if (in_body.size() < lengthOffset + 4)
        {
            return std::string();
        }
        const uint32_t length = word(lengthOffset);
        // The check above guarantees that the subtraction does not wrap. A length that points past
        // the body gives an empty name, which matches only script entries that name no call.
        if (in_body.size() - lengthOffset - 4 < length)
        {
            return std::string();
        }
        return in_body.substr(lengthOffset + 4, length);
    }

    // Codes without an entry get the placeholder text "Status"; a script can set its own text
    // through m_reason.
    std::string Reason(int in_status)
    {
        switch (in_status)
        {
            case 200: return "OK";
            case 302: return "Found";
            case 400: return "Bad Request";
            case 401: return "Unauthorized";
            case 403: return "Forbidden";
            case 429: return "Too Many Requests";
            case 503: return "Service Unavailable";
            default: return "Status";
        }
    }
}

    std::vector<HttpExchange> HttpServerState::Exchanges() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy made under the lock, so a test can go through it while connections keep
        // adding to the log.
        return m_exchanges;
    }

    void HttpServerState::Add(HttpExchange in_exchange)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_exchanges.push_back(std::move(in_exchange));
    }

    void HttpServerState::SetLastStatus(int in_status)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Changes the newest entry of the log, which is why NextCall adds an exchange before it or
        // flush sends the answer. An empty log is left alone.
        if (!m_exchanges.empty())
        {
            m_exchanges.back().m_status = in_status;
        }
    }

    bool HttpServerState::TakeScriptedStatus(const std::vector<HttpScriptedStatus>& in_script,
                                             const std::string& in_call, HttpScriptedStatus& out_status)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the entry at m_nextStatus is looked at, so one that waits for its call holds back
        // those behind it. With a script of 503 for any call and then 401 for "FetchResults", the
        // first request gets 503, an "OpenSession" passes, and the next "FetchResults" gets 401.
        if ((m_nextStatus >= in_script.size()) ||
            (!in_script[m_nextStatus].m_call.empty() && (in_script[m_nextStatus].m_call != in_call)))
        {
            return false;
        }
        // The position advances under the same lock as the test, so two connections cannot take
        // the same entry.
        out_status = in_script[m_nextStatus++];
        return true;
    }

    bool HttpServerState::TakeCookieIssue()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Test and set happen under one lock, so of several replies sent at the same time exactly
        // one carries the cookie.
        const bool isFirst = !m_isCookieIssued;
        m_isCookieIssued = true;
        return isFirst;
    }

    bool HttpServerState::IsCookieIssued() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_isCookieIssued;
    }

    std::string HttpServerState::IssueSamlClientId()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Identifiers and cookies draw on one counter, so the first of each may read "client-1"
        // and "session-2".
        m_samlClientIds.push_back("client-" + std::to_string(++m_samlIssued));
        return m_samlClientIds.back();
    }

    bool HttpServerState::IsSamlClientId(const std::string& in_id) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_samlClientIds.end() != std::find(m_samlClientIds.begin(), m_samlClientIds.end(), in_id);
    }

    std::string HttpServerState::IssueSamlCookie()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_samlCookies.push_back("session-" + std::to_string(++m_samlIssued));
        return m_samlCookies.back();
    }

    bool HttpServerState::IsSamlCookie(const std::string& in_value) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_samlCookies.end() != std::find(m_samlCookies.begin(), m_samlCookies.end(), in_value);
    }

    void HttpServerState::RevokeSamlCookies()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The client identifiers and the counter stay as they are. A later cookie therefore gets a
        // fresh number, and a revoked value does not become valid again.
        m_samlCookies.clear();
    }

    void HttpServerState::AddConnection()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_connections;
    }

    std::size_t HttpServerState::Connections() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_connections;
    }

    HttpServerTransport::HttpServerTransport(std::shared_ptr<TTransport> in_next, HttpServerConfig in_config,
                                             std::string in_user, std::string in_password, uint32_t in_maxBodyBytes)
        : m_next(std::move(in_next)),
          m_config(std::move(in_config)),
          m_basicCredentials(Base64(in_user + ":" + in_password)),
          m_maxBodyBytes(in_maxBodyBytes)
    {
        // Runs once per transport, so the count equals the accepted connections as long as each
        // one gets its own transport. The configuration must hold a state: m_state is used without
        // a null test.
        m_config.m_state->AddConnection();
    }

    std::string HttpServerTransport::ReadLine()
    {
        std::string line;
        uint8_t byte = 0;
        // The size test comes first because line.size() - 2 would wrap for a shorter line.
        while ((line.size() < 2) || (0 != line.compare(line.size() - 2, 2, "\r\n")))
        {
            // Reads single bytes so that nothing behind the line end is taken from m_next; the
            // body that follows the head is read from there directly.
            m_next->readAll(&byte, 1);
            line += static_cast<char>(byte);
            if (line.size() > MAX_HEAD_BYTES)
            {
                throw TTransportException(TTransportException::CORRUPTED_DATA, "request head too long");
            }
        }
        return line;
    }

    void HttpServerTransport::ReadRequest(std::string& out_head, std::string& out_body)
    {
        out_head.clear();
        // A line of only "\r\n" ends the head. The other lines keep their line ends, which
        // HeaderValue relies on to find where headers start and stop.
        for (std::string line = ReadLine(); "\r\n" != line; line = ReadLine())
        {
            out_head += line;
            if (out_head.size() > MAX_HEAD_BYTES)
            {
                throw TTransportException(TTransportException::CORRUPTED_DATA, "request head too long");
            }
        }
        out_head += "\r\n";
        const std::string length = HeaderValue(out_head, "Content-Length");
        char* end = nullptr;
        const unsigned long bodyBytes = std::strtoul(length.c_str(), &end, 10);
        // The empty test is needed because strtoul turns "" into 0 without complaint. "12x" fails
        // as end stops at the 'x', and a request without Content-Length, such as a chunked one, is
        // refused as well.
        if (length.empty() || ('\0' != *end) || (bodyBytes > m_maxBodyBytes))
        {
            throw TTransportException(TTransportException::CORRUPTED_DATA, "bad request length: " + length);
        }
        out_body.assign(bodyBytes, '\0');
        if (0 != bodyBytes)
        {
            // The limit checked above is a 32-bit number, so the cast of bodyBytes loses nothing.
            m_next->readAll(reinterpret_cast<uint8_t*>(&out_body[0]), static_cast<uint32_t>(bodyBytes));
        }
    }

    bool HttpServerTransport::IsSignedIn(HttpExchange& io_exchange) const
    {
        const std::string& head = io_exchange.m_head;
        // Once the sign-in cookie is out, it alone signs a request in.
        if (!m_config.m_signInCookie.empty() && m_config.m_state->IsCookieIssued())
        {
            const std::string cookies = HeaderValue(head, "Cookie");
            // The added semicolons make the search match a whole pair: for the cookie "a=1", the
            // header "a=1" matches and "a=12" does not.
            return std::string::npos != (";" + cookies + ";").find(";" + m_config.m_signInCookie + ";");
        }
        const std::string authorization = HeaderValue(head, "Authorization");
        // NONE and SAML leave the switch and are accepted. For SAML the decision was already made,
        // as NextCall calls CheckSaml first and gets here only when that returned 0.
        switch (m_config.m_auth)
        {
            case HttpAuthCheck::BASIC: return authorization == "Basic " + m_basicCredentials;
            case HttpAuthCheck::BEARER: return authorization == "Bearer " + m_config.m_bearerToken;
            case HttpAuthCheck::SIGNED: return IsSignatureValid(head, io_exchange.m_body, m_config);
            case HttpAuthCheck::NEGOTIATE: return IsKerberosTokenValid(authorization, io_exchange);
            case HttpAuthCheck::OAUTH_JWT: return IsSignedJwtValid(authorization, m_config.m_bearerSigningKey);
            case HttpAuthCheck::NONE: break;
            case HttpAuthCheck::SAML: break;
        }
        return true;
    }

    int HttpServerTransport::CheckSaml(const HttpExchange& in_exchange, std::string& out_headers)
    {
        const std::string& head = in_exchange.m_head;
        const std::string cookies = ";" + HeaderValue(head, "Cookie") + ";";
        const std::string prefix = ";" + m_config.m_samlCookieName + "=";
        const std::size_t cookie = cookies.find(prefix);
        // A cookie of this name settles the matter alone: once revoked it gives 401, even when the
        // same request also carries a good token.
        if (std::string::npos != cookie)
        {
            const std::size_t start = cookie + prefix.size();
            std::string value = cookies.substr(start, cookies.find(';', start) - start);
            return m_config.m_state->IsSamlCookie(value) ? 0 : 401;
        }
        const std::string authorization = HeaderValue(head, "Authorization");
        if (authorization.empty())
        {
            // Each redirect hands out a new client identifier, which the client must send back
            // along with its token. The port is copied from the request and stays empty when the
            // header is absent.
            out_headers = "Location: " + m_config.m_samlSignInUrl + "?port=" +
                HeaderValue(head, "X-Hive-Token-Response-Port") + "\r\nX-Hive-Client-Identifier: " +
                m_config.m_state->IssueSamlClientId() + "\r\n";
            return 302;
        }
        const std::string token = (0 == authorization.compare(0, 7, "Bearer ")) ? authorization.substr(7) : "";
        const bool isKnownToken =
            m_config.m_samlTokens.end() != std::find(m_config.m_samlTokens.begin(), m_config.m_samlTokens.end(), token);
        // The token counts only with the client identifier this service handed to the driver.
        if (!isKnownToken || !m_config.m_state->IsSamlClientId(HeaderValue(head, "X-Hive-Client-Identifier")))
        {
            return 401;
        }
        // The cookie is kept back here because the 200 response does not exist yet; flush adds it
        // once the processor has written its reply.
        m_pendingHeaders = "Set-Cookie: " + m_config.m_samlCookieName + "=" + m_config.m_state->IssueSamlCookie() +
            "; Path=/; Max-Age=" + std::to_string(m_config.m_samlCookieMaxAge) + "\r\n";
        return 0;
    }

    void HttpServerTransport::NextCall()
    {
        for (;;)
        {
            HttpExchange exchange;
            ReadRequest(exchange.m_head, exchange.m_body);
            HttpScriptedStatus scripted;
            // The script is asked before any credential check. A scripted answer thus uses up no
            // SAML identifier or cookie, and the request needs no credentials to get it.
            const bool isScripted =
                m_config.m_state->TakeScriptedStatus(m_config.m_statuses, CallName(exchange.m_body), scripted);
            std::string samlHeaders;
            const int samlStatus =
                (!isScripted && (HttpAuthCheck::SAML == m_config.m_auth)) ? CheckSaml(exchange, samlHeaders) : 0;
            // Must run before the exchange is logged, since a Negotiate check writes the client's
            // principal into it.
            const bool isSignedIn = !isScripted && (0 == samlStatus) && IsSignedIn(exchange);
            // Copied because the next line moves the exchange, body included, into the log. The
            // entry's status stays 0 until SendResponse sets it.
            std::string body = exchange.m_body;
            m_config.m_state->Add(std::move(exchange));
            if (isScripted)
            {
                std::string headers;
                if (!scripted.m_retryAfter.empty())
                {
                    headers += "Retry-After: " + scripted.m_retryAfter + "\r\n";
                }
                if (!scripted.m_errorMessage.empty())
                {
                    headers += "X-ThriftServer-Error-Message: " + scripted.m_errorMessage + "\r\n";
                }
                SendResponse(scripted.m_code, scripted.m_reason.empty() ? Reason(scripted.m_code) : scripted.m_reason,
                             headers, std::string());
            }
            else if (0 != samlStatus)
            {
                SendResponse(samlStatus, Reason(samlStatus), samlHeaders, std::string());
            }
            else if (!isSignedIn)
            {
                const std::string challenge =
                    (HttpAuthCheck::NEGOTIATE == m_config.m_auth) ? "WWW-Authenticate: Negotiate\r\n" : "";
                const int status = (HttpAuthCheck::OAUTH_JWT == m_config.m_auth) ? 403 : 401;
                SendResponse(status, Reason(status), challenge, std::string());
            }
            else
            {
                // The call is handed over whole and read from its start; no response goes out
                // until the processor's flush.
                m_call.swap(body);
                m_callPosition = 0;
                return;
            }
            // After a refusal the loop waits for the next request on the same connection. When
            // SendResponse has closed it, there is nothing more to read, so the processor is told
            // with an exception.
            if (m_isClosed)
            {
                throw TTransportException(TTransportException::END_OF_FILE, "connection closed after the reply");
            }
        }
    }

    uint32_t HttpServerTransport::read(uint8_t* out_buffer, uint32_t in_length)
    {
        // A new request is fetched only when the current body is used up. After a close the result
        // is 0, Thrift's sign for the end of the stream.
        if (m_callPosition >= m_call.size())
        {
            if (m_isClosed)
            {
                return 0;
            }
            NextCall();
        }
        // May return less than asked for: a read does not cross from one call's body into the
        // next.
        const std::size_t count = std::min<std::size_t>(in_length, m_call.size() - m_callPosition);
        std::memcpy(out_buffer, m_call.data() + m_callPosition, count);
        m_callPosition += count;
        return static_cast<uint32_t>(count);
    }

    void HttpServerTransport::write(const uint8_t* in_buffer, uint32_t in_length)
    {
        // Nothing is sent yet, because the headers, with the length among them, must go out before
        // the body.
        m_reply.append(reinterpret_cast<const char*>(in_buffer), in_length);
    }

    void HttpServerTransport::flush()
    {
        std::string headers = "Content-Type: application/x-thrift\r\n" + m_pendingHeaders;
        // Cleared so that a SAML cookie goes out with one reply only.
        m_pendingHeaders.clear();
        // The configured-cookie test comes first, so the flag is not taken when there is no cookie
        // to send. Once taken, IsSignedIn demands the cookie on all connections that share the
        // state. Scripted and refused answers bypass flush and so do not issue it.
        if (!m_config.m_signInCookie.empty() && m_config.m_state->TakeCookieIssue())
        {
            headers += "Set-Cookie: " + m_config.m_signInCookie + "; " + m_config.m_signInCookieAttributes + "\r\n";
        }
        std::string reply;
        // The swap leaves m_reply empty for the next call even if sending throws.
        reply.swap(m_reply);
        SendResponse(200, Reason(200), headers, reply);
    }

    void HttpServerTransport::SendResponse(int in_status, const std::string& in_reason,
                                           const std::string& in_extraHeaders, const std::string& in_body)
    {
        // Noted before any byte is written, so a client that has the response finds its status in
        // the log.
        m_config.m_state->SetLastStatus(in_status);
        std::string response = "HTTP/1.1 " + std::to_string(in_status) + " " + in_reason + "\r\n" + in_extraHeaders;
        if (m_config.m_isConnectionClose)
        {
            response += "Connection: close\r\n";
        }
        if (m_config.m_isChunked && (200 == in_status))
        {
            response += "Transfer-Encoding: chunked\r\n\r\n";
            // A body of 2500 bytes becomes the size lines "3e8;piece=0", "3e8;piece=1" and
            // "1f4;piece=2", for 1000, 1000 and 500 bytes. An empty body goes straight to the
            // closing "0" chunk, which is followed by a trailer header.
            for (std::size_t start = 0; start < in_body.size(); start += CHUNK_BYTES)
            {
                const std::size_t count = std::min(CHUNK_BYTES, in_body.size() - start);
                char size[32];
                std::snprintf(size, sizeof(size), "%zx;piece=%zu\r\n", count, start / CHUNK_BYTES);
                response += size + in_body.substr(start, count) + "\r\n";
            }
            response += "0\r\nX-Served-By: gravlin-testserver\r\n\r\n";
        }
        else
        {
            response += "Content-Length: " + std::to_string(in_body.size()) + "\r\n\r\n" + in_body;
        }
        m_next->write(reinterpret_cast<const uint8_t*>(response.data()), static_cast<uint32_t>(response.size()));
        m_next->flush();
        // The flag makes isOpen and peek false and read return 0, and it tells NextCall to stop
        // instead of waiting for another request.
        if (m_config.m_isConnectionClose)
        {
            m_isClosed = true;
            m_next->close();
        }
    }
}
}
