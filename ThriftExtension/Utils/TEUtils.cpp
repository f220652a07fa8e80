/*
 * Turns transport and TLS failures into the driver's connection errors, and holds the text helpers
 * that the token, header, URL and SQL code builds on. On the failure path, DescribeForeignReply
 * supplies wording that ends up in a transport failure's text, and the
 * CheckAndThrowConnectionError overloads read that text and the exception type to choose a message
 * key. They return when nothing fits, so a caller must still deal with the original exception
 * afterwards. Qualifier removal combines Split, the name helpers and compiled regexes. Two things
 * are shared by the whole process, each behind its own lock: the regex cache and the flag for
 * Thrift's logging.
 */
#include "ThriftExtension/Utils/TEUtils.h"

#include "DriverSupport/Core/DSCredentialProperties.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "DriverSupport/GeneralUtils/DSRapidJSONUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "ThriftExtension/Jwt/TEJwt.h"
#include "ThriftExtension/thrift/transport/TETSSLException.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSasl.h"

#include <openssl/err.h>
#include <rapidjson/document.h>
#include <thrift/TOutput.h>
#include <thrift/transport/TTransportException.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <strings.h>

using apache::thrift::transport::TTransportException;
using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace TEUtils
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const LOG_CLASS = "TEUtils";

    [[noreturn]] void ThrowTransportError(const wchar_t* in_key, const char* in_text)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(in_key),
                                   std::vector<talvo_wstring>(1, talvo_wstring(in_text))));
    }

    /// A connection that could not be made or that timed out: the system's reason, no guess.
    [[noreturn]] void ThrowConnectError(const wchar_t* in_key, const char* in_text)
    {
        TALVO_THROW(ErrorException(DIAG_UNABLE_TO_CONNECT, THRIFT_EXTENSION_ERROR, talvo_wstring(in_key),
                                   std::vector<talvo_wstring>(1, talvo_wstring(in_text))));
    }

    /// The text of a TLS read or handshake that ran out of time (the receive time-out's EAGAIN).
    bool IsTimedOutTlsText(const std::string& in_text)
    {
        // Only the end of the text counts: "SSL_read: Resource temporarily unavailable" is a
        // time-out, but the same words followed by anything else are not. Code that adds a suffix
        // to such a message would turn the time-out into another error.
        const std::string timedOut("Resource temporarily unavailable");
        return (in_text.size() >= timedOut.size()) &&
               (0 == in_text.compare(in_text.size() - timedOut.size(), timedOut.size(), timedOut));
    }

    [[noreturn]] void ThrowSupportError(const wchar_t* in_key)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, DriverSupport::DRIVER_SUPPORT_ERROR, talvo_wstring(in_key)));
    }

    // The three forms of a qualifier to strip, compiled once per name pattern: compiling them
    // on every prepare cost about 10 ms a statement. Compiled regexes are only read afterwards,
    // which is safe from several threads.
    struct QualifierRegexes
    {
        std::regex m_betweenDots;
        std::regex m_afterBlank;
        std::regex m_afterParenthesis;
    };

    const QualifierRegexes& QualifierRegexesFor(const std::string& in_namePattern)
    {
        static std::mutex s_lock;
        static std::map<std::string, std::unique_ptr<const QualifierRegexes>> s_compiled;
        // The lock is held while compiling, so two threads never compile the same pattern twice.
        // The reference returned outlives the lock because entries are never removed or replaced.
        // If a pattern does not compile, the entry stays null and the next call tries again.
        std::lock_guard<std::mutex> guard(s_lock);
        std::unique_ptr<const QualifierRegexes>& entry = s_compiled[in_namePattern];
        if (!entry)
        {
            const std::string& p = in_namePattern;
            // The name may stand in backquotes, double quotes, brackets or bare. The pattern goes
            // in unescaped, so its character classes keep their meaning.
            const std::string qualifier = "(`" + p + "`|\"" + p + "\"|\\[" + p + "\\]|" + p + ")";
            entry.reset(new QualifierRegexes{std::regex("\\." + qualifier + "\\.", std::regex::ECMAScript),
                                             std::regex("[\\s]" + qualifier + "\\.", std::regex::ECMAScript),
                                             std::regex("\\(" + qualifier + "\\.", std::regex::ECMAScript)});
        }
        return *entry;
    }

    /// The name a pattern of case classes stands for ("#[Tt][Ee][Mm][Pp]" gives "#temp").
    std::string NameOfCaseClasses(const std::string& in_pattern)
    {
        // The pattern may hold only plain characters and classes of one letter's two cases. Other
        // regular-expression syntax would be copied into the name literally; the name would then
        // not be found in the query, and the removal would be skipped.
        std::string name;
        for (size_t i = 0; i < in_pattern.size(); ++i)
        {
            if (('[' == in_pattern[i]) && (i + 1 < in_pattern.size()))
            {
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(in_pattern[i + 1])));
                // Moves to the closing bracket, which the loop's increment then steps over. A
                // class that is never closed ends the name after its first letter: "[Tt][Ee" gives
                // "te".
                i = in_pattern.find(']', i);
                if (std::string::npos == i)
                {
                    break;
                }
            }
            else
            {
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(in_pattern[i])));
            }
        }
        return name;
    }

    /// Whether in_text holds in_name in any letter case (ASCII).
    bool ContainsCI(const std::string& in_text, const std::string& in_name)
    {
        const auto same = [](char in_a, char in_b) {
            // Only the text's character is lowered, so in_name must already be lower case, as
            // NameOfCaseClasses returns it.
            return std::tolower(static_cast<unsigned char>(in_a)) == static_cast<unsigned char>(in_b);
        };
        return in_text.end() != std::search(in_text.begin(), in_text.end(), in_name.begin(), in_name.end(), same);
    }

    bool Contains(const std::string& in_text, const char* in_part)
    {
        return std::string::npos != in_text.find(in_part);
    }

    bool IsUpperHexDigit(char in_c)
    {
        return (('0' <= in_c) && (in_c <= '9')) || (('A' <= in_c) && (in_c <= 'F'));
    }

    bool IsEscapeHexDigit(char in_c, bool in_isLowerCaseAllowed)
    {
        return IsUpperHexDigit(in_c) || (in_isLowerCaseAllowed && ('a' <= in_c) && (in_c <= 'f'));
    }

    int HexValue(char in_c)
    {
        // Needs a character that IsEscapeHexDigit accepted. The comparisons rely on the ASCII
        // order of digits, then upper case, then lower case: 'B' and 'b' both give 11.
        return (in_c <= '9') ? (in_c - '0') : ((in_c <= 'F') ? (in_c - 'A' + 10) : (in_c - 'a' + 10));
    }

    void DiscardThriftOutput(const char*)
    {
    }

    Support::CriticalSection& ThriftLoggingLock()
    {
        // Built on first use, so the lock also works for a caller that runs during static
        // initialisation.
        static Support::CriticalSection s_lock;
        return s_lock;
    }

    // Read and written only while ThriftLoggingLock is held.
    bool s_isThriftLoggingDisabled = false;
}

namespace
{
    // DescribeForeignReply returns this text and the connection checks search for it in a
    // failure's message. Sharing one constant keeps both sides in step; the same holds for
    // HTTP_REPLY.
    const char TLS_RECORD_REPLY[] = ": the reply is a TLS record";
    // The HTTP transport's failure when the connection ends before a whole response head.
    const char HTTP_NO_RESPONSE[] = "Could not refill buffer";
    const char HTTP_REPLY[] = ": the reply is an HTTP response";
}

// Each length is tested before the bytes are read, so a null pointer with length 0 gives the empty
// string. Bytes 21 and 3 are reported as a TLS record, and a reply starting with "HTTP/1.1" as an
// HTTP response.
std::string DescribeForeignReply(const unsigned char* in_bytes, size_t in_length)
{
    // A TLS record starts with its content type (20 to 23: an alert to a plain client) and the
    // major version 3.
    if ((2 <= in_length) && (20 <= in_bytes[0]) && (in_bytes[0] <= 23) && (3 == in_bytes[1]))
    {
        return TLS_RECORD_REPLY;
    }
    if ((5 <= in_length) && (0 == std::memcmp(in_bytes, "HTTP/", 5)))
    {
        return HTTP_REPLY;
    }
    return std::string();
}

bool IsTimedOut(const TETSSLException& in_exception)
{
    return IsTimedOutTlsText(in_exception.what());
}

void CheckAndThrowConnectionError(const TETSSLException& in_exception, bool in_isSaslClient)
{
    // A handshake or read that ran out of time is a time-out, whatever the TLS error says.
    const std::string text(in_exception.what());
    if (IsTimedOutTlsText(text))
    {
        ThrowConnectError(L"TEConnectTimedOut", text.c_str());
    }
    // An error attached by ThrowStandardizedSSLException wins over anything the text suggests; a
    // copy of it is thrown.
    if (nullptr != in_exception.GetStandardizedError())
    {
        TALVO_THROW(ErrorException(*in_exception.GetStandardizedError()));
    }
    // A failed read, unlike a failed connect, is put down to SASL being used on one side only. The
    // driver's own side decides which of the two mismatches is named.
    if (Contains(text, "SSL_read:"))
    {
        ThrowTransportError(in_isSaslClient ? L"TESASLClientToNOSASLServer" : L"TENOSASLClientToSASLServer",
                            text.c_str());
    }
    // A failure of the connect call itself is blamed on a server that does not speak TLS. A text
    // that matches none of the tests lets the function return.
    if (Contains(text, "SSL_connect: errno =") || Contains(text, "SSL_connect: error code:"))
    {
        ThrowTransportError(L"TESSLCxnToNonSSLServerError", text.c_str());
    }
}

void CheckAndThrowConnectionError(const TTransportException& in_exception, bool in_isSaslClient,
                                  const DriverSupport::DSSSLSettings& in_ssl)
{
    const char* const text = in_exception.what();
    // A connection never made, or a server that did not answer in time, says nothing of SASL or
    // SSL: the system's reason is the cause.
    if ((TTransportException::NOT_OPEN == in_exception.getType()) ||
        (TTransportException::INTERRUPTED == in_exception.getType()))
    {
        ThrowConnectError(L"TEConnectError", text);
    }
    if (TTransportException::TIMED_OUT == in_exception.getType())
    {
        ThrowConnectError(L"TEConnectTimedOut", text);
    }
    // The settings do not fit the server, and the reply or its absence tells how: a TLS record
    // to a plain client, an HTTP response, or a server that closed the connection on the first
    // message (one with SASL when the driver sends none, one without it when it does).
    if (!in_ssl.m_isSslEnabled && Contains(text, TLS_RECORD_REPLY))
    {
        ThrowTransportError(L"TENonSSLCxnToSSLServerError", text);
    }
    // The reply texts are looked for ahead of the end-of-file test: a connection that closed after
    // a recognisable reply gets the precise error instead of the SASL one.
    if (Contains(text, HTTP_REPLY))
    {
        ThrowTransportError(L"TEBinaryClientToHTTPServer", text);
    }
    if (TTransportException::END_OF_FILE == in_exception.getType())
    {
        ThrowTransportError(in_isSaslClient ? L"TESASLClientToNOSASLServer" : L"TENOSASLClientToSASLServer", text);
    }
    // What is left has no recognised cause. With standardization on this throws in either case,
    // and without it a plain connection still throws below. The function therefore returns only
    // for a TLS connection with standardization off.
    if (in_ssl.m_enableErrorMessageStandardization)
    {
        ThrowSupportError(in_ssl.m_isSslEnabled ? L"DSWrongServerError" : L"DSCurlRecvError");
    }
    if (!in_ssl.m_isSslEnabled)
    {
        ThrowTransportError(L"TENonSSLCxnToSSLServerError", text);
    }
}

void CheckAndThrowConnectionError(const TTransportException& in_exception, const DriverSupport::DSSSLSettings& in_ssl,
                                  const TETransportMode& in_mode)
{
    const char* const text = in_exception.what();
    const TTransportException::TTransportExceptionType type = in_exception.getType();
    // Failures to connect skip the HTTP branch, whatever the mode, so that the general overload
    // reports them as connect errors or time-outs.
    const bool isConnectFailure = (TTransportException::TIMED_OUT == type) ||
                                  (TTransportException::NOT_OPEN == type) || (TTransportException::INTERRUPTED == type);
    // "Default TException." is Thrift's text for an exception without a message. It explains
    // nothing to the user, so it goes on to the checks by type; any other text in HTTP mode ends
    // in a throw within this block.
    if (!isConnectFailure && (TE_TRANSPORT_HTTP == in_mode) && (std::string("Default TException.") != text))
    {
        // The server closed the connection before any HTTP response: it speaks TLS to a plain
        // client, or the binary transport.
        if (0 == std::strncmp(text, HTTP_NO_RESPONSE, sizeof(HTTP_NO_RESPONSE) - 1))
        {
            ThrowTransportError((!in_ssl.m_isSslEnabled && Contains(text, TLS_RECORD_REPLY))
                                    ? L"TENonSSLCxnToSSLServerError"
                                    : L"TEHTTPClientToBinaryServer",
                                text);
        }
        ThrowTransportError(L"TEHTTPClientDetailedException", text);
    }
    CheckAndThrowConnectionError(in_exception, TE_TRANSPORT_SASL == in_mode, in_ssl);
}

void ThrowStandardizedSSLException(const std::string& in_message, const char* in_key,
                                   const DriverSupport::DSSSLSettings& in_ssl)
{
    // The TLS exception is thrown in both cases; standardization only attaches an error to it.
    // CheckAndThrowConnectionError later throws that error in its place, unless in_message ends in
    // the time-out wording.
    TETSSLException exception(TTransportException::INTERNAL_ERROR, in_message);
    if (in_ssl.m_enableErrorMessageStandardization)
    {
        exception.SetStandardizedError(
            ErrorException(DIAG_GENERAL_ERROR, DriverSupport::DRIVER_SUPPORT_ERROR, talvo_wstring(in_key)));
    }
    TALVO_THROW(exception);
}

void RethrowSaslException(const sasl::SaslException& in_exception)
{
    TALVO_THROW(ErrorException(DIAG_INVALID_AUTH_SPEC, THRIFT_EXTENSION_ERROR, talvo_wstring(L"TESaslError"),
                               std::vector<talvo_wstring>(1, talvo_wstring(in_exception.what()))));
}

void EncodeBase64(const char* in_data, size_t in_length, std::string& out_text)
{
    if (0 != in_length)
    {
        DriverSupport::DSEncryptionUtils::Base64Encode(reinterpret_cast<const unsigned char*>(in_data),
                                                       static_cast<talvo_uint32>(in_length), out_text);
    }
}

void EncodeBase64(std::string& io_text)
{
    // Encodes into a separate string, so the source is not overwritten while it is being read, and
    // then swaps the two. "abc" becomes "YWJj".
    std::string encoded;
    EncodeBase64(io_text.data(), io_text.size(), encoded);
    if (!io_text.empty())
    {
        io_text.swap(encoded);
    }
}

void GetBase64KrbToken(ITEKerberosTokenFactory& in_factory, std::string& out_token)
{
    const std::vector<unsigned char> token = in_factory.GetToken();
    // An empty token leaves out_token as it was, so old content stays in a reused string.
    EncodeBase64(reinterpret_cast<const char*>(token.data()), token.size(), out_token);
}

bool GetStringValueFromHttpHeader(const std::string& in_header, const std::string& in_name, std::string& out_value)
{
    // An empty name would match at the first position, so it is refused here. out_value is written
    // only when the function returns true.
    if (in_name.empty() || (in_header.size() < in_name.size()))
    {
        return false;
    }
    std::string::size_type position = std::string::npos;
    // Adding on the left side of the comparison avoids an unsigned subtraction that could wrap,
    // and keeps the compared range inside the header.
    for (std::string::size_type i = 0; i + in_name.size() <= in_header.size(); ++i)
    {
        if (0 == ::strncasecmp(in_header.c_str() + i, in_name.c_str(), in_name.size()))
        {
            position = i;
            break;
        }
    }
    if (std::string::npos == position)
    {
        return false;
    }
    // For "timeout=5; max=100" and the name "MAX", the name is found at 11 and the "=" at 14,
    // which gives "100". Only the first occurrence of the name is tried, and blanks around the
    // value are kept.
    const std::string::size_type equals = in_header.find('=', position);
    if (std::string::npos == equals)
    {
        return false;
    }
    const std::string::size_type end = in_header.find(';', equals + 1);
    out_value = in_header.substr(equals + 1, (std::string::npos == end) ? std::string::npos : end - equals - 1);
    return true;
}

bool GetInt64ValueFromHttpHeader(const std::string& in_header, const std::string& in_name, long long& out_value)
{
    std::string text;
    if (!GetStringValueFromHttpHeader(in_header, in_name, text))
    {
        return false;
    }
    try
    {
        // A value the converter rejects with an ErrorException counts as absent, and out_value
        // keeps its former content.
        out_value = NumberConverter::ConvertStringToInt64(text, true);
        return true;
    }
    catch (const ErrorException&)
    {
        return false;
    }
}

void ResetRetryAfterValues(std::map<TEHTTPResponseType, TERetryAfterSettings>& io_settings)
{
    for (auto& entry : io_settings)
    {
        entry.second.m_isResponseReceived = false;
        // Uses -1 because 0 is a valid Retry-After delay. The entries themselves and their other
        // members stay.
        entry.second.m_retryAfterValue = -1;
    }
}

talvo_int64 GetJwtTokenExpiry(const std::string& in_jwt)
{
    // The claim counts seconds, while this function and its caller count milliseconds: 1000
    // becomes 1000000.
    return TEJwt::GetExpiryClaim(in_jwt) * 1000;
}

bool IsJwtTokenExpired(const std::string& in_jwt)
{
    const talvo_int64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    // Treats a token as expired early, so that it does not run out while a request is under way.
    // With an expiry of 1000000 ms it counts as expired from 970001 on; with exactly 30 seconds
    // left it is still accepted.
    return now > GetJwtTokenExpiry(in_jwt) - 30000;
}

const wchar_t* GetJsonParseErrorKey(int in_code)
{
    return DriverSupport::GetRapidJsonErrorName(in_code);
}

talvo_int64 GetEpochSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Returns seconds, unlike GetJwtTokenExpiry, so the result compares with GetEpochSeconds without
// conversion.
talvo_int64 RetriveOCITokenExpiry(const std::string& in_token)
{
    std::vector<std::string> parts;
    // Empty pieces are kept so that the payload is at index 1 even when the part before the first
    // dot is empty. Fewer than two parts means there is no payload, which is reported as an empty
    // document.
    Split(in_token.c_str(), '.', parts, true);
    if (parts.size() < 2)
    {
        ThrowTransportError(L"JSONParseError", "DSkParseErrorDocumentEmpty");
    }
    AutoArrayPtr<unsigned char> bytes;
    DriverSupport::DSEncryptionUtils::Base64PadAndDecode(parts[1], bytes);
    rapidjson::Document document;
    // Iterative: the token comes from the loopback server, and its nesting must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(bytes.Get()));
    if (document.HasParseError())
    {
        ThrowTransportError(L"JSONParseError",
                            talvo_wstring(GetJsonParseErrorKey(document.GetParseError())).GetAsAnsiString(ENC_UTF8).c_str());
    }
    // MemberEnd of a value that is no object is undefined.
    if (!document.IsObject() || !document.HasMember("exp") || !document["exp"].IsInt64())
    {
        // Also reached when "exp" is present but is a string or a number with a fraction, since
        // only a 64-bit integer is accepted.
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, DriverSupport::DRIVER_SUPPORT_ERROR,
                                   talvo_wstring(L"DSJsonFieldNotFound"), std::vector<talvo_wstring>(1, talvo_wstring("exp"))));
    }
    return document["exp"].GetInt64();
}

DriverSupport::DSUidPwdProperties* GetOCIPrivateKeyFilePassPhraseProps(
    const DriverSupport::DSEncryptionProperties& in_properties)
{
    return new DriverSupport::DSUidPwdProperties(in_properties, false, false, talvo_wstring::Empty(),
                                                 talvo_wstring(L"keyFilePassword"),
                                                 talvo_wstring(L"EncryptedKeyFilePassword"));
}

// Pieces are added to what io_parts already holds. Splitting "a.b\.c" at the dot gives "a" and
// "b\.c". Only the one character before the delimiter is looked at, so two backslashes also
// prevent the split.
void Split(const char* in_text, char in_delimiter, std::vector<std::string>& io_parts, bool in_keepEmpty)
{
    std::string piece;
    const auto add = [&] {
        if (in_keepEmpty || !piece.empty())
        {
            io_parts.push_back(piece);
        }
        piece.clear();
    };
    const std::string text((nullptr != in_text) ? in_text : "");
    for (size_t i = 0; i < text.size(); ++i)
    {
        if ((in_delimiter == text[i]) && ((0 == i) || ('\\' != text[i - 1])))
        {
            add();
        }
        else
        {
            piece += text[i];
        }
    }
    // The last piece has no delimiter after it and is added here. With in_keepEmpty, n splitting
    // delimiters therefore give n + 1 pieces, and a null or empty text gives one empty piece.
    add();
}

void RegexReplace(const char* in_pattern, const char* in_replacement, std::string& io_text, ILogger&)
{
    if (!io_text.empty())
    {
        // The pattern is compiled on every call, and a malformed one throws std::regex_error. In
        // the replacement, "$1" stands for the first captured group.
        io_text = std::regex_replace(io_text, std::regex(in_pattern, std::regex::ECMAScript), in_replacement);
    }
}

void RemoveCatalogOrTempSchemaFromQueryString(const std::string& in_namePattern, std::string& io_query,
                                              bool in_isAlsoBetweenDots, ILogger& /*in_logger*/)
{
    // Every form holds the name and ends in a dot: a text without both is left as it is, without
    // the regular expressions' pass (about a million instructions a kilobyte); the dot is looked
    // for first, before the name is made.
    if (std::string::npos == io_query.find('.'))
    {
        return;
    }
    const std::string name = NameOfCaseClasses(in_namePattern);
    if (!ContainsCI(io_query, name))
    {
        return;
    }
    std::vector<std::string> pieces;
    // Cutting at the quotes leaves SQL at even indexes and literal contents at odd ones: "from
    // tmp.t where a='tmp.x'" gives "from tmp.t where a=", "tmp.x" and "". Empty pieces must be
    // kept, or a doubled quote or an empty literal would shift this alternation. Split does not
    // cut at a quote after a backslash, so an escaped quote stays inside its literal.
    Split(io_query.c_str(), '\'', pieces, true);
    const QualifierRegexes* regexes = nullptr;
    for (size_t i = 0; i < pieces.size(); i += 2)
    {
        std::string& piece = pieces[i];
        // The name and the dot may stand only in a literal, so each SQL piece is tested again
        // before the costly regex passes.
        if ((std::string::npos == piece.find('.')) || !ContainsCI(piece, name))
        {
            continue;
        }
        if (nullptr == regexes)
        {
            // Fetched at the first piece that needs them, so the cache's lock is taken at most
            // once per call, and not at all when no piece qualifies.
            regexes = &QualifierRegexesFor(in_namePattern);
        }
        if (in_isAlsoBetweenDots)
        {
            // The match includes both dots, so one is put back: "cat.tmp.t" becomes "cat.t".
            piece = std::regex_replace(piece, regexes->m_betweenDots, ".");
        }
        // The one whitespace character before the qualifier is part of the match and comes back as
        // a blank, so a line break or tab there turns into a blank.
        piece = std::regex_replace(piece, regexes->m_afterBlank, " ");
        // Adds a blank before the parenthesis: "in(tmp.t" becomes "in (t".
        piece = std::regex_replace(piece, regexes->m_afterParenthesis, " (");
    }
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        // Puts back the quote that Split removed between neighbouring pieces, so a text in which
        // nothing matched comes out unchanged.
        joined += (0 == i) ? pieces[i] : "'" + pieces[i];
    }
    io_query.swap(joined);
}

std::string UrlEncode(const std::string& in_value)
{
    static const char* const HEX_DIGITS = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(in_value.size());
    for (const char c : in_value)
    {
        // The shift and mask below need an unsigned value; a negative char would index outside
        // HEX_DIGITS. The UTF-8 bytes C3 A9 become "%C3%A9", and a blank becomes "%20" rather than
        // "+".
        const unsigned char byte = static_cast<unsigned char>(c);
        // Not isalnum: the host application's locale must not widen the set.
        const bool isAlphanumeric =
            (('A' <= c) && (c <= 'Z')) || (('a' <= c) && (c <= 'z')) || (('0' <= c) && (c <= '9'));
        if (isAlphanumeric || ('-' == c) || ('.' == c) || ('_' == c) || ('~' == c))
        {
            encoded += c;
        }
        else
        {
            encoded += '%';
            encoded += HEX_DIGITS[byte >> 4];
            encoded += HEX_DIGITS[byte & 0x0F];
        }
    }
    return encoded;
}

std::string UrlDecode(const std::string& in_url, ILogger& in_logger, bool in_isMaskedInLog,
                      bool in_isLowerCaseHexDecoded)
{
    const char* const function = "UrlDecode";
    if (in_url.empty())
    {
        TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, LOG_CLASS, function, "The url is empty");
        return std::string();
    }
    // Used only in the warnings. Masking hides the URL and the characters in question, but the
    // position is still logged.
    const std::string shown = in_isMaskedInLog ? std::string("***") : in_url;
    std::string result;
    for (size_t i = 0; i < in_url.size(); ++i)
    {
        const char c = in_url[i];
        if ('+' == c)
        {
            result += ' ';
        }
        else if ('%' != c)
        {
            result += c;
        }
        else if ((i + 2 < in_url.size()) && IsEscapeHexDigit(in_url[i + 1], in_isLowerCaseHexDecoded) &&
                 IsEscapeHexDigit(in_url[i + 2], in_isLowerCaseHexDecoded))
        {
            // "%2F" gives 16 * 2 + 15 = 47, which is "/".
            const char byte = static_cast<char>(16 * HexValue(in_url[i + 1]) + HexValue(in_url[i + 2]));
            if ('\0' == byte)
            {
                // Ends the whole decoding, not just this escape: "a%00b" gives "a".
                return result;
            }
            result += byte;
            // Skips the two digits; the loop's own increment skips the "%".
            i += 2;
        }
        else
        {
            // Tells an escape with wrong digits from one cut off by the end of the text, such as
            // "ab%4".
            if (i + 2 < in_url.size())
            {
                TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                                  "Invalid characters %s found at position %d in url: %s. '%%' must be followed by two "
                                  "hexadecimal characters (0-9, A-F). It will not be decoded.",
                                  in_isMaskedInLog ? "**" : in_url.substr(i + 1, 2).c_str(), static_cast<int>(i),
                                  shown.c_str());
            }
            else
            {
                TALVO_LOG_WARNING(&in_logger, LOG_NAMESPACE, LOG_CLASS, function,
                                  "Invalid %% found at position %d in url: %s. '%%' must be followed by two hexadecimal "
                                  "characters (0-9, A-F). It will not be decoded.",
                                  static_cast<int>(i), shown.c_str());
            }
            // Only the "%" is copied, and the characters after it are examined in their own turn:
            // "%%41" gives "%A".
            result += c;
        }
    }
    return result;
}

// Both kinds of slash separate directories. The dot is searched only after the directories are cut
// off, so a dot in a directory name has no effect: "/opt/v1.2/tool.x.exe" gives "tool.x". A name
// whose only dot comes first, such as ".profile", gives an empty string.
std::string GetAppNameFromPath(const std::string& in_path)
{
    const std::string::size_type slash = in_path.find_last_of("/\\");
    std::string name = (std::string::npos == slash) ? in_path : in_path.substr(slash + 1);
    const std::string::size_type dot = name.rfind('.');
    if (std::string::npos != dot)
    {
        name.erase(dot);
    }
    return name;
}

std::string DeriveKerberosHostFQDN(const std::string& in_host, const std::string& in_configuredFqdn, ILogger* in_logger)
{
    std::string result = in_configuredFqdn;
    // The special value must match exactly, including case. An empty configured name is returned
    // empty and is not replaced by the host.
    if ("_HOST" == in_configuredFqdn)
    {
        result = in_host;
        if (nullptr != in_logger)
        {
            TALVO_LOG_DEBUG(in_logger, LOG_NAMESPACE, LOG_CLASS, "DeriveKerberosHostFQDN",
                            "Special value _HOST specified for Host FQDN configuration. Using %s for Host FQDN instead.",
                            in_host.c_str());
        }
    }
    // Lower-cases the host from either source. The unsigned char parameter matters because
    // std::tolower is undefined for negative values other than EOF.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

void DisableThriftGlobalLogging()
{
    Support::CriticalSectionLock lock(ThriftLoggingLock());
    // The output function is global to the Thrift library. Thanks to the flag, a later call does
    // not displace an output function that other code has installed since.
    if (!s_isThriftLoggingDisabled)
    {
        apache::thrift::GlobalOutput.setOutputFunction(&DiscardThriftOutput);
        s_isThriftLoggingDisabled = true;
    }
}

std::string GetOpenSSLErrorMessage()
{
    // OpenSSL keeps its error queue per thread, so this must run on the thread whose call failed,
    // before other OpenSSL calls change the queue.
    const unsigned long code = ERR_get_error();
    const char* library = ERR_lib_error_string(code);
    // OpenSSL 3 keeps no function names; that part stays empty.
    const char* function = nullptr;
    const char* reason = ERR_reason_error_string(code);
    // A missing part becomes empty text, but both separating blanks stay. With no function name
    // there are two blanks between the library and the reason.
    return std::string(library ? library : "") + " " + (function ? function : "") + " " + (reason ? reason : "");
}
}
}
}
