// The transport utilities: failures mapped to connection errors, Base64, header values, token
// expiry, splitting, URL decoding, qualifier removal from SQL and Kerberos host names.

#include "ThriftExtension/Utils/TEUtils.h"

#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "Support/Exceptions/ErrorException.h"
#include "ThriftExtension/Jwt/TEJwt.h"
#include "ThriftExtension/thrift/transport/TETSSLException.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSasl.h"
#include "common/RecordingLogger.h"

#include <thrift/transport/TTransportException.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using apache::thrift::transport::TTransportException;
using namespace Talvo::ThriftExtension;

namespace
{
// Turns the outcome of a call into one text, so that the tables can list errors and normal returns
// side by side. Exceptions of types not caught here pass through and fail the test.
template <typename F>
std::string KeyOf(F in_call)
{
    try
    {
        in_call();
    }
    catch (const Talvo::Support::ErrorException& e)
    {
        // The component number is part of the text because the expected keys come from two
        // components: in the tables below the DS keys go with 110, the others with 200.
        return std::to_string(e.GetComponentId()) + "|" + e.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }
    catch (const TTransportException&)
    {
        return "rethrown by caller";
    }
    // Reached when the call found nothing to report and left the failure to its caller.
    return "returned";
}

// Covers plain transport failures, then servers of another kind, then TLS failures. The same rule
// runs through the first table: a time-out or a refused connection is decided before mode, SSL or
// standardization are looked at.
TEST(TEUtilsTest, TransportFailuresBecomeConnectionErrors)
{
    // OTHER and DEFAULT_TEXT share one exception type and differ in their text alone, which over
    // HTTP decides the result: "reset by peer" is passed on as a detailed error, the default text
    // is read as an SSL mismatch.
    enum Kind { TIMEOUT, OTHER, DEFAULT_TEXT, REFUSED };
    struct Case
    {
        Kind m_kind;
        TETransportMode m_mode;
        bool m_ssl;
        // For the failures other than time-out and refusal, this chooses between the 110 keys and
        // the 200 keys.
        bool m_standardized;
        const char* m_key;
    };
    const Case cases[] = {
        // A time-out or a connection never made is named as such, never as a SASL or SSL mismatch.
        { TIMEOUT, TE_TRANSPORT_SASL, false, false, "200|TEConnectTimedOut" },
        { TIMEOUT, TE_TRANSPORT_BINARY, false, true, "200|TEConnectTimedOut" },
        { TIMEOUT, TE_TRANSPORT_HTTP, true, true, "200|TEConnectTimedOut" },
        { REFUSED, TE_TRANSPORT_SASL, false, true, "200|TEConnectError" },
        { REFUSED, TE_TRANSPORT_BINARY, true, false, "200|TEConnectError" },
        { REFUSED, TE_TRANSPORT_HTTP, false, false, "200|TEConnectError" },
        { OTHER, TE_TRANSPORT_HTTP, false, false, "200|TEHTTPClientDetailedException" },
        { DEFAULT_TEXT, TE_TRANSPORT_HTTP, false, false, "200|TENonSSLCxnToSSLServerError" },
        { DEFAULT_TEXT, TE_TRANSPORT_HTTP, true, true, "110|DSWrongServerError" },
        { OTHER, TE_TRANSPORT_SASL, false, true, "110|DSCurlRecvError" },
        { OTHER, TE_TRANSPORT_SASL, true, true, "110|DSWrongServerError" },
        { OTHER, TE_TRANSPORT_BINARY, false, false, "200|TENonSSLCxnToSSLServerError" },
        { OTHER, TE_TRANSPORT_BINARY, true, false, "returned" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_kind) + "/" + std::to_string(c.m_mode) + "/" + std::to_string(c.m_ssl) + "/" +
                     std::to_string(c.m_standardized));
        Talvo::DriverSupport::DSSSLSettings ssl;
        ssl.m_isSslEnabled = c.m_ssl;
        ssl.m_enableErrorMessageStandardization = c.m_standardized;
        // "Default TException." is the text Thrift gives for an exception without a message of its
        // own, so it says nothing about the cause.
        const TTransportException exception =
            (TIMEOUT == c.m_kind)   ? TTransportException(TTransportException::TIMED_OUT, "timed out")
            : (OTHER == c.m_kind)   ? TTransportException(TTransportException::INTERNAL_ERROR, "reset by peer")
            : (REFUSED == c.m_kind) ? TTransportException(TTransportException::NOT_OPEN, "connect() failed: Connection refused")
                                    : TTransportException(TTransportException::INTERNAL_ERROR, "Default TException.");
        EXPECT_EQ(c.m_key, KeyOf([&] { TEUtils::CheckAndThrowConnectionError(exception, ssl, c.m_mode); }));
        // KeyOf does not report the state key, so the call is made a second time to check it. Both
        // kinds must say that the connection could not be made.
        if ((TIMEOUT == c.m_kind) || (REFUSED == c.m_kind))
        {
            try
            {
                TEUtils::CheckAndThrowConnectionError(exception, ssl, c.m_mode);
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                EXPECT_EQ(Talvo::Support::DIAG_UNABLE_TO_CONNECT, e.GetStateKey());
            }
        }
    }

    // A server of another kind: how the transports fail on its reply (or on none) names it.
    struct MismatchCase
    {
        // The type is part of the case here, because the cause is read from type, text and mode
        // together.
        TTransportException::TTransportExceptionType m_type;
        const char* m_text;
        TETransportMode m_mode;
        bool m_ssl;
        const char* m_key;
    };
    // At the end of the stream the client's own mode names the mismatch, with SSL on or off: a
    // SASL client met a server without SASL, a binary client one with it. For the other types the
    // text decides, such as the ending "the reply is a TLS record".
    const MismatchCase mismatches[] = {
        // The server closed on the first message: SASL on one side only.
        { TTransportException::END_OF_FILE, "No more data to read.", TE_TRANSPORT_SASL, false,
          "200|TESASLClientToNOSASLServer" },
        { TTransportException::END_OF_FILE, "No more data to read.", TE_TRANSPORT_SASL, true,
          "200|TESASLClientToNOSASLServer" },
        { TTransportException::END_OF_FILE, "No more data to read.", TE_TRANSPORT_BINARY, false,
          "200|TENOSASLClientToSASLServer" },
        { TTransportException::END_OF_FILE, "No more data to read.", TE_TRANSPORT_BINARY, true,
          "200|TENOSASLClientToSASLServer" },
        // A TLS record to a plain client, an HTTP response to a binary one.
        { TTransportException::UNKNOWN, "invalid sasl status: the reply is a TLS record", TE_TRANSPORT_SASL, false,
          "200|TENonSSLCxnToSSLServerError" },
        { TTransportException::UNKNOWN, "invalid sasl status: the reply is an HTTP response", TE_TRANSPORT_SASL, false,
          "200|TEBinaryClientToHTTPServer" },
        { TTransportException::UNKNOWN, "invalid sasl status: the reply is an HTTP response", TE_TRANSPORT_SASL, true,
          "200|TEBinaryClientToHTTPServer" },
        // The binary framing reads a TLS alert as a size too large: SSL stays the cause named.
        { TTransportException::CORRUPTED_DATA, "MaxMessageSize reached", TE_TRANSPORT_BINARY, false,
          "110|DSCurlRecvError" },
        // HTTP: no response at all, or a TLS record, before the end of the stream.
        { TTransportException::UNKNOWN, "Could not refill buffer", TE_TRANSPORT_HTTP, false,
          "200|TEHTTPClientToBinaryServer" },
        { TTransportException::UNKNOWN, "Could not refill buffer", TE_TRANSPORT_HTTP, true,
          "200|TEHTTPClientToBinaryServer" },
        { TTransportException::UNKNOWN, "Could not refill buffer: the reply is a TLS record", TE_TRANSPORT_HTTP, false,
          "200|TENonSSLCxnToSSLServerError" },
    };
    for (const MismatchCase& c : mismatches)
    {
        SCOPED_TRACE(std::string(c.m_text) + "/" + std::to_string(c.m_mode) + "/" + std::to_string(c.m_ssl));
        Talvo::DriverSupport::DSSSLSettings ssl;
        ssl.m_isSslEnabled = c.m_ssl;
        // Standardization is on for all of these, yet just the CORRUPTED_DATA case gives a 110
        // key; the mismatches that can be named keep their own 200 keys.
        ssl.m_enableErrorMessageStandardization = true;
        const TTransportException exception(c.m_type, c.m_text);
        EXPECT_EQ(c.m_key, KeyOf([&] { TEUtils::CheckAndThrowConnectionError(exception, ssl, c.m_mode); }));
    }

    struct TlsCase
    {
        const char* m_text;
        // Whether the client uses SASL; it decides which side of the mismatch an unexpected end of
        // the stream is reported as.
        bool m_sasl;
        const char* m_key;
    };
    // An end during SSL_read comes after the handshake, so SSL itself worked and SASL is the
    // suspect. A failure in SSL_connect points to a server that does not speak SSL. The time-out
    // text must match exactly: one "!" after it is enough for the call to return without an error.
    for (const TlsCase& t : { TlsCase{ "SSL_read: unexpected eof", true, "200|TESASLClientToNOSASLServer" },
                              TlsCase{ "SSL_read: unexpected eof", false, "200|TENOSASLClientToSASLServer" },
                              TlsCase{ "SSL_connect: errno = 104", false, "200|TESSLCxnToNonSSLServerError" },
                              TlsCase{ "SSL_connect: error code: 1", false, "200|TESSLCxnToNonSSLServerError" },
                              TlsCase{ "SSL_connect: Resource temporarily unavailable", false,
                                       "200|TEConnectTimedOut" },
                              TlsCase{ "SSL_read: Resource temporarily unavailable", true, "200|TEConnectTimedOut" },
                              TlsCase{ "SSL_connect: Resource temporarily unavailable!", false, "returned" },
                              TlsCase{ "certificate verify failed", false, "returned" } })
    {
        SCOPED_TRACE(t.m_text);
        const TETSSLException exception(TTransportException::INTERNAL_ERROR, t.m_text);
        EXPECT_EQ(t.m_key, KeyOf([&] { TEUtils::CheckAndThrowConnectionError(exception, t.m_sasl); }));
    }

    // A standardized TLS error travels with the exception and wins over its text.
    Talvo::DriverSupport::DSSSLSettings ssl;
    try
    {
        // The text "SSL_read: x" matches none of the causes in the table above, so the key
        // expected below can come only from the error attached here.
        TEUtils::ThrowStandardizedSSLException("SSL_read: x", "DSSslConnectionToNonSslServerError", ssl);
    }
    catch (const TETSSLException& e)
    {
        EXPECT_EQ("110|DSSslConnectionToNonSslServerError", KeyOf([&] { TEUtils::CheckAndThrowConnectionError(e, true); }));
    }
    // A handshake that ran out of time is a time-out, even with a standardized error attached.
    ssl.m_enableErrorMessageStandardization = true;
    try
    {
        TEUtils::ThrowStandardizedSSLException("SSL_connect: Resource temporarily unavailable",
                                               "DSSslConnectErrorLowerThanMinTls", ssl);
    }
    catch (const TETSSLException& e)
    {
        // The attached error speaks of the TLS version, but the time-out in the text goes first,
        // as it does for the plain transports.
        EXPECT_EQ("200|TEConnectTimedOut", KeyOf([&] { TEUtils::CheckAndThrowConnectionError(e, false); }));
    }
    ssl.m_enableErrorMessageStandardization = false;
    try
    {
        TEUtils::ThrowStandardizedSSLException("SSL_read: x", "DSSslConnectionToNonSslServerError", ssl);
    }
    catch (const TETSSLException& e)
    {
        // With standardization off the exception is still thrown, but nothing is attached, and
        // later handling has its text alone to go by.
        EXPECT_EQ(nullptr, e.GetStandardizedError());
    }
}

TEST(TEUtilsTest, SaslFailureIsAnAuthorizationError)
{
    try
    {
        // The call must not return; FAIL on the next line reports it if it does.
        TEUtils::RethrowSaslException(sasl::SaslException("SASL(-13): authentication failure"));
        FAIL() << "returned";
    }
    catch (const Talvo::Support::ErrorException& e)
    {
        // The state is the one for a failed sign-in, not the "unable to connect" expected for
        // time-outs and refusals.
        EXPECT_EQ(Talvo::Support::DIAG_INVALID_AUTH_SPEC, e.GetStateKey());
        // Throwing the caught exception again lets KeyOf format it as in the other tests.
        EXPECT_EQ("200|TESaslError", KeyOf([&] { throw e; }));
        // ASSERT stops the test here, because the next line reads element 0.
        ASSERT_EQ(1u, e.GetMessageParams().size());
        EXPECT_EQ("SASL(-13): authentication failure", e.GetMessageParams()[0].GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8));
    }
}

TEST(TEUtilsTest, Base64AndHeaderValues)
{
    // Lengths 0 to 6 go through each padding twice: one byte left over gives "==", two give "=",
    // and a multiple of three gives none.
    const std::pair<const char*, const char*> vectors[] = { { "", "" },         { "f", "Zg==" },     { "fo", "Zm8=" },
                                                            { "foo", "Zm9v" },  { "foob", "Zm9vYg==" },
                                                            { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" } };
    for (const auto& v : vectors)
    {
        // The text is encoded in place, so each vector needs its own copy.
        std::string text = v.first;
        TEUtils::EncodeBase64(text);
        EXPECT_EQ(v.second, text) << v.first;
    }
    std::string out = "unchanged";
    // A length of 0 leaves the target as it was; it is not cleared.
    TEUtils::EncodeBase64("x", 0, out);
    EXPECT_EQ("unchanged", out);

    std::string value;
    // The name is matched in any letter case, and the value ends before the ";".
    EXPECT_TRUE(TEUtils::GetStringValueFromHttpHeader("Set-Cookie: SID=abc; Path=/", "sid", value));
    EXPECT_EQ("abc", value);
    EXPECT_TRUE(TEUtils::GetStringValueFromHttpHeader("a; max-age = 5", "MAX-AGE", value));
    // The blank before "=" does not prevent the match, but the one after it stays in the value.
    EXPECT_EQ(" 5", value);
    // A "b" without "=" is not a name with an empty value; it counts as not found.
    EXPECT_FALSE(TEUtils::GetStringValueFromHttpHeader("a; b", "b", value));
    long long number = 0;
    EXPECT_TRUE(TEUtils::GetInt64ValueFromHttpHeader("x; Max-Age=3600; y", "max-age", number));
    EXPECT_EQ(3600, number);
    // The number reader is stricter than the text reader: a value that starts with a blank is
    // refused.
    EXPECT_FALSE(TEUtils::GetInt64ValueFromHttpHeader("Max-Age= 5", "max-age", number));
}

// Builds a token from a payload. Tokens use the URL form of Base64, so "+" and "/" are replaced
// and the "=" padding is removed. Header and signature are fixed texts, which is enough because
// the tests look at the payload.
std::string MakeJwt(const std::string& in_payload)
{
    std::string body;
    TEUtils::EncodeBase64(in_payload.data(), in_payload.size(), body);
    std::replace(body.begin(), body.end(), '+', '-');
    std::replace(body.begin(), body.end(), '/', '_');
    body.erase(std::remove(body.begin(), body.end(), '='), body.end());
    return "eyJhbGciOiJub25lIn0." + body + ".sig";
}

TEST(TEUtilsTest, TokenExpiry)
{
    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Twenty seconds of remaining life already count as expired while 120 do not, so a token is
    // given up some time before its real end.
    EXPECT_TRUE(TEUtils::IsJwtTokenExpired(MakeJwt("{\"exp\":" + std::to_string(now + 20) + "}")));
    EXPECT_TRUE(TEUtils::IsJwtTokenExpired(MakeJwt("{\"exp\":" + std::to_string(now - 5) + "}")));
    EXPECT_FALSE(TEUtils::IsJwtTokenExpired(MakeJwt("{\"exp\":" + std::to_string(now + 120) + ",\"sub\":\"ü?>\"}")));
    // The claim is in seconds and the result in milliseconds: 1700000000 becomes 1700000000000.
    // The OCI function further down returns seconds, so the two must not be mixed.
    EXPECT_EQ(1700000000000LL, TEUtils::GetJwtTokenExpiry(MakeJwt("{\"exp\":1700000000}")));
    // Each way a token can be unreadable ends in the same error: no dots, no "exp", an array,
    // "exp" as text, characters outside the alphabet, padding. The last one nests 100000 brackets,
    // and the parser must refuse it instead of running out of stack.
    for (const std::string& bad : { std::string("no-dots"), MakeJwt("{\"sub\":1}"), MakeJwt("[1]"), MakeJwt("{\"exp\":\"1\"}"),
                                    std::string("a.!!!.b"), std::string("a.eyJleHAiOjEyfQ==.b"),
                                    MakeJwt(std::string(100000, '[') + std::string(100000, ']')) })
    {
        EXPECT_EQ("200|TEJwtDecodeError", KeyOf([&] { TEUtils::GetJwtTokenExpiry(bad); })) << bad;
    }
    std::string ociPayload;
    // The payload is 18 bytes long, a multiple of three, so its encoding has no padding.
    TEUtils::EncodeBase64(std::string("{\"exp\":1800000000}").c_str(), 18, ociPayload);
    EXPECT_EQ(1800000000, TEUtils::RetriveOCITokenExpiry("h." + ociPayload + ".s"));
    // Code 18 lies beyond the last known one, 17, and must give the key for "none" instead of
    // reading past a table.
    for (const auto& code : std::vector<std::pair<int, std::string>>{ { 0, "DSkParseErrorNone" },
                                                                       { 1, "DSkParseErrorDocumentEmpty" },
                                                                       { 6, "DSkParseErrorObjectMissCommaOrCurlyBracket" },
                                                                       { 17, "DSkParseErrorUnspecificSyntaxError" },
                                                                       { 18, "DSkParseErrorNone" } })
    {
        EXPECT_EQ(code.second, Talvo::Support::talvo_wstring(TEUtils::GetJsonParseErrorKey(code.first))
                                   .GetAsAnsiString(Talvo::Support::ENC_UTF8));
    }
    std::string notJson;
    // The length of 7 cuts the object off after the colon. The payload can be decoded, so the
    // error is about the JSON and not the encoding.
    TEUtils::EncodeBase64("{\"exp\":", 7, notJson);
    EXPECT_EQ("200|JSONParseError", KeyOf([&] { TEUtils::RetriveOCITokenExpiry("h." + notJson + ".s"); }));
    // A payload that is JSON but no object has no "exp" either.
    std::string array;
    TEUtils::EncodeBase64("[1800000000]", 12, array);
    EXPECT_EQ("110|DSJsonFieldNotFound", KeyOf([&] { TEUtils::RetriveOCITokenExpiry("h." + array + ".s"); }));
}

TEST(TEUtilsTest, TextHelpers)
{
    struct SplitCase
    {
        const char* m_text;
        bool m_keepEmpty;
        std::vector<std::string> m_parts;
    };
    // A backslash keeps the comma after it from splitting and stays in the part. An empty text
    // gives one empty part when empty parts are kept and no part at all when they are not.
    for (const SplitCase& c : { SplitCase{ "a,,b", true, { "a", "", "b" } }, SplitCase{ "a,,b", false, { "a", "b" } },
                                SplitCase{ "a\\,b,c", false, { "a\\,b", "c" } }, SplitCase{ "", true, { "" } },
                                SplitCase{ "", false, {} }, SplitCase{ ",a,", true, { "", "a", "" } } })
    {
        std::vector<std::string> parts;
        TEUtils::Split(c.m_text, ',', parts, c.m_keepEmpty);
        EXPECT_EQ(c.m_parts, parts) << c.m_text << " " << c.m_keepEmpty;
    }

    TalvoTest::RecordingLogger log;
    // "%2F" becomes "/" and "+" a blank. The last argument says whether texts in the log are
    // masked.
    EXPECT_EQ("a/b c", TEUtils::UrlDecode("a%2Fb+c", log, false));
    EXPECT_TRUE(log.GetRecords().empty());
    // By default hex digits in small letters are not decoded: the text comes back as it was, and
    // the log tells why.
    EXPECT_EQ("a%2fb", TEUtils::UrlDecode("a%2fb", log, true));
    ASSERT_EQ(1u, log.GetRecords().size());
    // A masked text shows none of its characters, not even the two after the "%".
    EXPECT_NE(std::string::npos, log.GetRecords()[0].find("Invalid characters ** found at position 1 in url: ***."));
    EXPECT_EQ("a%2fb", TEUtils::UrlDecode("a%2fb", log, false));
    EXPECT_NE(std::string::npos, log.GetRecords().back().find("Invalid characters 2f found at position 1 in url: a%2fb."));
    // RFC 3986 reads both letter cases alike; the loopback handlers ask for that.
    EXPECT_EQ("a/b/c%g1", TEUtils::UrlDecode("a%2fb%2Fc%g1", log, true, true));
    // A "%" with fewer than two characters after it is kept, not dropped.
    EXPECT_EQ("ab%4", TEUtils::UrlDecode("ab%4", log, false));
    EXPECT_NE(std::string::npos, log.GetRecords().back().find("Invalid % found at position 2 in url: ab%4."));
    // A decoded NUL ends the result, so the "cd" after it is lost.
    EXPECT_EQ("ab", TEUtils::UrlDecode("ab%00cd", log, false));
    // Every byte outside the unreserved set is escaped, and decoding gives the value back.
    const std::string value = std::string("aZ09-._~ +/=%&?\xC3\xBC") + '\x7F';
    // Escaping works byte by byte, so the two UTF-8 bytes of one letter become %C3%BC. A blank
    // becomes %20 and never "+", though the decoder reads both.
    EXPECT_EQ("aZ09-._~%20%2B%2F%3D%25%26%3F%C3%BC%7F", TEUtils::UrlEncode(value));
    EXPECT_EQ(value, TEUtils::UrlDecode(TEUtils::UrlEncode(value), log, false));
    EXPECT_EQ("", TEUtils::UrlDecode("", log, false));
    EXPECT_NE(std::string::npos, log.GetRecords().back().find("The url is empty"));

    // The name is passed as a pattern; each bracket pair matches one letter in either case.
    const std::string spark = "[sS][pP][aA][rR][kK]";
    std::string query = "SELECT * FROM `spark`.t WHERE c = 'spark.x' AND d IN (spark.u.v)";
    TEUtils::RemoveCatalogOrTempSchemaFromQueryString(spark, query, false, log);
    // The name is removed together with its quotes and the dot after it. The text inside the
    // quoted 'spark.x' is data and stays. Before the bracket the replacement puts a blank of its
    // own, which makes two after IN.
    EXPECT_EQ("SELECT * FROM t WHERE c = 'spark.x' AND d IN  (u.v)", query);
    query = "SELECT a.SPARK.b FROM [Spark].t";
    TEUtils::RemoveCatalogOrTempSchemaFromQueryString(spark, query, true, log);
    // The name is also found between two dots and inside square brackets: "a.SPARK.b" becomes
    // "a.b".
    EXPECT_EQ("SELECT a.b FROM t", query);

    // "_HOST" stands for the connection's own host, and the result is in small letters. Any other
    // name is used instead of the host, so "_host" in small letters is taken as a name. The logger
    // may be null.
    EXPECT_EQ("host.example", TEUtils::DeriveKerberosHostFQDN("Host.Example", "_HOST", &log));
    EXPECT_EQ("fqdn.example", TEUtils::DeriveKerberosHostFQDN("Host.Example", "FQDN.example", nullptr));
    EXPECT_EQ("_host", TEUtils::DeriveKerberosHostFQDN("Host.Example", "_host", nullptr));
    EXPECT_EQ("isql", TEUtils::GetAppNameFromPath("/usr/bin/isql"));
    // Both kinds of slash separate folders, and just the last extension is cut off.
    EXPECT_EQ("app.tar", TEUtils::GetAppNameFromPath("C:\\x\\app.tar.gz"));
}
}
