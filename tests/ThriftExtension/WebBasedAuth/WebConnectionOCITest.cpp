// The cloud provider's sign-in pieces: the key pair, the nonce and login query, and the loopback
// exchange (the page that returns the URL fragment, then the token request) over raw sockets.

#include "ThriftExtension/WebBasedAuth/WebConnectionOCI.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "ThriftExtension/WebBasedAuth/OCISignIn.h"
#include "ThriftExtension/WebBasedAuth/WebAuthTestHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebServerOCI.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace Talvo::ThriftExtension;
using namespace WebAuthTest;
using Talvo::DriverSupport::DSEncryptionUtils;

namespace
{
    // The value the sign-in is taken to have sent. GOOD_ID_TOKEN carries it, and each connection
    // or server must be given it before it starts, or the right token would not match.
    const char* const NONCE = "6f1c2a7e-5b3d-4c8e-9a0f-1d2e3f4a5b6c";

    // Encodes the pieces of the id_token, which use the URL alphabet, unlike those of the security
    // token.
    std::string Base64Url(const std::string& in_text)
    {
        std::string text;
        DSEncryptionUtils::Base64UrlEncode(reinterpret_cast<const unsigned char*>(in_text.data()),
                                           static_cast<talvo_uint32>(in_text.size()), text);
        return text;
    }

    // Encodes the pieces of the security token in the ordinary alphabet. Its JSON texts are 15 and
    // 18 bytes long, both multiples of three, so no equals signs are added that would end up
    // unescaped in the query.
    std::string Base64(const std::string& in_text)
    {
        std::string text;
        DSEncryptionUtils::Base64Encode(reinterpret_cast<const unsigned char*>(in_text.data()),
                                        static_cast<talvo_uint32>(in_text.size()), text);
        return text;
    }

    /// A JWT with the payload; the claim x makes its Base64url differ from Base64.
    std::string IdToken(const std::string& in_payloadMembers)
    {
        // The claim x is appended directly after the caller's members, so these must end with a
        // comma: "nonce":7, becomes {"nonce":7,"x":...}. Without the comma the payload would not
        // be valid JSON, and the row would test the parser instead of the nonce.
        return Base64Url("{\"alg\":\"RS256\"}") + "." + Base64Url("{" + in_payloadMembers + "\"x\":\">>>???~~~\"}") +
            ".c2ln";
    }

    const std::string GOOD_ID_TOKEN = IdToken(std::string("\"nonce\":\"") + NONCE + "\",");
    /// A security token whose payload says it expires at 1900000000.
    const std::string SECURITY_TOKEN = Base64("{\"alg\":\"RS256\"}") + "." + Base64("{\"exp\":1900000000}") + ".c2ln";

    // The parameters are inserted as they are, so a caller that needs an escape such as %0D writes
    // it itself.
    std::string TokenRequest(const std::string& in_parameters)
    {
        return "GET /token?" + in_parameters + " HTTP/1.1\r\nHost: localhost:8181\r\n\r\n";
    }

    // Meant for text only: the bytes are read as a C string, so the result stops at the first zero
    // byte.
    std::string Decoded(const std::string& in_base64)
    {
        Talvo::Support::AutoArrayPtr<unsigned char> bytes;
        DSEncryptionUtils::Base64PadAndDecode(in_base64, bytes);
        return reinterpret_cast<const char*>(bytes.Get());
    }

    // One or more requests on a single connection and their outcome. An empty token has a second
    // role: it tells the test that the connection will not finish by itself and has to be
    // interrupted.
    struct TokenCase
    {
        const char* m_name;
        std::string m_request;
        std::string m_token;
        talvo_int64 m_expiry;
        // Everything the client receives, headers included. Empty means that the request gets no
        // answer at all.
        std::string m_response;
        std::string m_recorded;
        // A piece of text the log must contain; when empty, the log is not searched for a warning.
        std::string m_warning;
    };

    // A token is kept only when the id_token's nonce is a string equal to the expected one. Valid
    // JSON that is no object, even 20000 nested arrays, counts as carrying no nonce, while broken
    // JSON records a parse error. The expiry is less strict: "opaque" has no payload to read it
    // from, so a parse error is recorded and the expiry stays 0, yet the token is kept and
    // answered. The row without a security_token also pins the masking: parameter names are
    // logged, their values replaced by asterisks.
    const TokenCase TOKEN_CASES[] = {
        { "right nonce, on a connection of its own",
          TokenRequest("security_token=" + SECURITY_TOKEN + "&id_token=" + GOOD_ID_TOKEN), SECURITY_TOKEN, 1900000000,
          HTTP_POST_TOKEN_RETRIEVAL_RESPONSE, "none", "" },
        { "wrong nonce",
          TokenRequest("security_token=" + SECURITY_TOKEN + "&id_token=" + IdToken("\"nonce\":\"other\",")), "", 0,
          "", "none", "does not match" },
        { "nonce not a string",
          TokenRequest("security_token=" + SECURITY_TOKEN + "&id_token=" + IdToken("\"nonce\":7,")), "", 0, "",
          "none", "carries no nonce" },
        { "no id_token", TokenRequest("security_token=" + SECURITY_TOKEN), "", 0, "", "none", "no id_token payload" },
        { "id_token of one piece", TokenRequest("security_token=" + SECURITY_TOKEN + "&id_token=abc."), "", 0, "",
          "none", "no id_token payload" },
        { "payload not JSON", TokenRequest("security_token=" + SECURITY_TOKEN + "&id_token=a." + Base64Url("{x") + ".s"),
          "", 0, "", "JSONParseError|DSkParseErrorObjectMissName", "" },
        { "payload nested deeply",
          TokenRequest("security_token=" + SECURITY_TOKEN + "&id_token=a." + Base64Url(std::string(20000, '[') + std::string(20000, ']')) + ".s"),
          "", 0, "", "none", "carries no nonce" },
        { "payload not an object",
          TokenRequest("security_token=" + SECURITY_TOKEN + "&id_token=a." + Base64Url("[\"" + std::string(NONCE) + "\"]") + ".s"),
          "", 0, "", "none", "carries no nonce" },
        { "no security_token", TokenRequest("id_token=" + GOOD_ID_TOKEN + "&state=abc"), "", 0, "", "none",
          "Cannot retrieve token in the header: GET /token?id_token=*****&state=***** HTTP/1.1" },
        { "security token with an encoded CR LF",
          TokenRequest("security_token=ab%0D%0Acd&id_token=" + GOOD_ID_TOKEN), "", 0, "", "none",
          "Cannot retrieve token" },
        { "security token without a payload", TokenRequest("security_token=opaque&id_token=" + GOOD_ID_TOKEN),
          "opaque", 0, "", "JSONParseError|DSkParseErrorDocumentEmpty", "" },
        { "icon request", "GET /favicon.ico HTTP/1.1\r\nHost: localhost:8181\r\n\r\n", "", 0, "", "none", "" },
        { "a header line with a blank fifth character", "POST /x HTTP/1.1\r\nDNT: 1\r\n\r\n", "", 0, "", "none", "" },
        { "root page, then the token on the same connection",
          "GET / HTTP/1.1\r\nHost: localhost:8181\r\n\r\n" +
              TokenRequest("security_token=" + SECURITY_TOKEN + "&id_token=" + GOOD_ID_TOKEN),
          SECURITY_TOKEN, 1900000000, std::string(HTTP_TOKEN_RETRIEVAL_RESPONSE) + HTTP_POST_TOKEN_RETRIEVAL_RESPONSE, "none", "" },
    };
}

// Checks the generated key both as a key object and as the encoded JSON text that goes to the
// provider.
TEST(WebConnectionOCITest, KeyPair)
{
    TEOCISettings settings;
    OCISignIn::GenerateKeyPair(settings);
    ASSERT_FALSE(settings.m_privateKey.IsNull());
    EXPECT_EQ(EVP_PKEY_RSA, EVP_PKEY_get_base_id(settings.m_privateKey->Get()));
    EXPECT_EQ(2048, EVP_PKEY_get_bits(settings.m_privateKey->Get()));

    rapidjson::Document document;
    document.Parse(Decoded(settings.m_signInPublicKey).c_str());
    ASSERT_TRUE(document.IsObject());
    EXPECT_STREQ("RSA", document["kty"].GetString());
    EXPECT_STREQ("AQAB", document["e"].GetString());
    EXPECT_STREQ("Ignored", document["kid"].GetString());
    const std::string modulus = document["n"].GetString();
    // 2048 bits are 256 bytes, that is 85 groups of three and one byte over. Base64 turns them
    // into 85 * 4 + 4 = 344 characters, the last two of them padding.
    EXPECT_EQ(344u, modulus.size());
    EXPECT_EQ("==", modulus.substr(342));
    // Parsing ignores spacing and member order, so the exact text, with its blanks after two of
    // the commas, is compared as well.
    EXPECT_EQ("{\"kty\":\"RSA\",\"n\":\"" + modulus + "\", \"e\":\"AQAB\", \"kid\":\"Ignored\"}",
              Decoded(settings.m_signInPublicKey));

    // Each sign-in has a key of its own.
    const std::string first = settings.m_signInPublicKey;
    // Reuses the same settings, which shows that a second call replaces the stored key.
    OCISignIn::GenerateKeyPair(settings);
    EXPECT_NE(first, settings.m_signInPublicKey);
}

// The nonce has the form of a random (version 4) UUID: 36 characters, the version digit at index
// 14 and the variant digit, one of 8, 9, a or b, at index 19.
TEST(WebConnectionOCITest, NonceAndLoginQuery)
{
    const std::string nonce = OCISignIn::GenerateNonce();
    ASSERT_EQ(36u, nonce.size());
    EXPECT_EQ('4', nonce[14]);
    EXPECT_NE(std::string::npos, std::string("89ab").find(nonce[19]));
    EXPECT_EQ(std::string::npos, nonce.find_first_not_of("0123456789abcdef-"));
    EXPECT_NE(nonce, OCISignIn::GenerateNonce());

    TEOCISettings settings;
    // Contains the three Base64 characters that have a meaning of their own in a query. They must
    // come out as %2B, %2F and %3D, since a bare plus would be read back as a blank.
    settings.m_signInPublicKey = "ab+c/d==";
    // A query left from an earlier sign-in must be replaced, not extended.
    settings.m_signInQuery = "?stale";
    OCISignIn::BuildLoginQuery(settings, nonce);
    EXPECT_EQ("?action=login&client_id=iaas_console&response_type=token+id_token&nonce=" + nonce +
                  "&scope=openid&redirect_uri=http%3A%2F%2Flocalhost:8181&public_key=ab%2Bc%2Fd%3D%3D",
              settings.m_signInQuery);
}

// Sends each row through a connection of its own. A connection that obtains a token ends by
// itself; one that does not goes on waiting for another request, so the test has to stop it.
TEST(WebConnectionOCITest, TokenRequests)
{
    // Makes sure the sample differs from ordinary Base64. Without a minus sign, a decoder that
    // knows only the plain alphabet might pass as well.
    ASSERT_NE(std::string::npos, GOOD_ID_TOKEN.find('-'));
    for (const TokenCase& row : TOKEN_CASES)
    {
        SCOPED_TRACE(row.m_name);
        TalvoTest::RecordingLogger log;
        SocketPair pair;
        LockedContext<WebConnectionContextOCI> context;
        context.m_context.m_nonce = NONCE;
        WebConnectionOCI connection(log, 1, pair.Server(), context.m_context, context.m_isInterrupted);
        connection.Start();
        SendBytes(pair.Client(), row.m_request);
        // The pause gives the connection time to handle the request before the interrupt; set at
        // once, the flag could end the wait with the request still unread.
        if (row.m_token.empty())
        {
            // Nothing else ends the connection's wait: the server would at its timeout.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // The flag is shared with the connection, so it is changed under the lock. The lock is
            // released at the end of this block, before Join, so that the connection can take it
            // and finish.
            Talvo::Support::CriticalSectionLock lock(context.m_lock);
            context.m_isInterrupted = true;
        }
        connection.Join();
        EXPECT_EQ(row.m_token, context.m_context.m_token);
        EXPECT_EQ(row.m_expiry, context.m_context.m_tokenExpiry);
        // In the last row two requests arrive on one connection, so both answers are expected here
        // back to back.
        EXPECT_EQ(row.m_response, ReceiveAll(pair.Client(), 100));
        EXPECT_EQ(row.m_recorded, KeyOf(connection.GetErrorException()));
        // A token request that leaves the sign-in without a token is a failure; other requests
        // are none.
        EXPECT_EQ((0 == row.m_request.compare(0, 11, "GET /token?")) && row.m_token.empty(),
                  context.m_context.m_isFailureAnswered);
        if (!row.m_warning.empty())
        {
            EXPECT_NE(std::string::npos, log.GetText().find(row.m_warning)) << log.GetText();
        }
        // Neither token may appear in the log, whether the request was accepted or refused.
        EXPECT_EQ(std::string::npos, log.GetText().find(SECURITY_TOKEN)) << log.GetText();
        EXPECT_EQ(std::string::npos, log.GetText().find(GOOD_ID_TOKEN)) << log.GetText();
    }
}

// Without a timeout, a redirect whose token cannot be used ends the wait (the sign-in fails),
// which nothing else would end; the icon request beside it does not.
TEST(WebConnectionOCITest, WithoutATimeoutARedirectWithoutATokenEndsTheWait)
{
    // Three ways for a redirect to fail: a nonce that does not match, no id_token, and an id_token
    // payload that is not JSON.
    const std::string requests[] = {
        TokenRequest("security_token=" + SECURITY_TOKEN + "&id_token=" + IdToken("\"nonce\":\"other\",")),
        TokenRequest("security_token=" + SECURITY_TOKEN),
        TokenRequest("security_token=" + SECURITY_TOKEN + "&id_token=a." + Base64Url("{x") + ".s"),
    };
    for (const std::string& request : requests)
    {
        SCOPED_TRACE(request);
        TalvoTest::RecordingLogger log;
        TESettings settings;
        WebServerOCI server(settings, log, 0, 0);
        server.SetNonce(NONCE);
        server.Start();
        // Ends a wait that would not end by itself, so that the test fails instead of hanging.
        std::atomic<bool> isJoined(false);
        // Looks at the flag every 50 ms, up to 100 times, so it interrupts the server after about
        // five seconds. That is beyond the 3000 ms allowed below, so a wait ended by the guard
        // still fails the test.
        std::thread guard([&server, &isJoined] {
            for (int i = 0; (i < 100) && !isJoined.load(); ++i)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!isJoined.load())
            {
                server.Interrupt();
            }
        });
        const auto start = std::chrono::steady_clock::now();
        RawClient icon(server.GetPort());
        icon.Send("GET /favicon.ico HTTP/1.1\r\n\r\n");
        RawClient browser(server.GetPort());
        browser.Send("GET / HTTP/1.1\r\nHost: localhost:8181\r\n\r\n", 5);
        // The checks made while the guard runs must not leave the test early: destroying a thread
        // that has not been joined ends the whole program.
        EXPECT_EQ(std::string(HTTP_TOKEN_RETRIEVAL_RESPONSE), browser.Receive(300));
        browser.Send(request);
        server.Join();
        // Set before joining the guard, which would otherwise sleep through its five seconds and
        // then interrupt a server that has already finished.
        isJoined.store(true);
        guard.join();
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count(),
                  3000);
        EXPECT_EQ("", server.GetToken());
    }
}

// Plays the whole exchange on one browser connection: the root page first, then the request its
// script would send with the tokens. The constants are checked beforehand because the later
// comparisons rely on them.
TEST(WebConnectionOCITest, ServerExchange)
{
    // The length is written out by hand in the response's Content-Length header, so a change to
    // the page must update that number too; a wrong one would make the browser cut the page short
    // or wait for more.
    EXPECT_EQ(522u, std::string(HTTP_TOKEN_RETRIEVAL_RESPONSE_CONTENT).size());
    EXPECT_EQ(std::string("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 522\r\n\r\n") +
                  HTTP_TOKEN_RETRIEVAL_RESPONSE_CONTENT,
              std::string(HTTP_TOKEN_RETRIEVAL_RESPONSE));
    EXPECT_EQ(std::string("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 0\r\n\r\n"),
              HTTP_POST_TOKEN_RETRIEVAL_RESPONSE);

    TalvoTest::RecordingLogger log;
    TESettings settings;
    // Counted before any socket of this test is open. The block below destroys the server and both
    // clients, so an equal count afterwards shows that no descriptor was left open.
    const size_t descriptors = OpenDescriptorCount();
    {
        WebServerOCI server(settings, log, 5, 0);
        server.SetNonce(NONCE);
        server.Start();
        RawClient browser(server.GetPort());
        ASSERT_TRUE(browser.IsConnected());
        // An icon request on a connection of its own is ignored.
        RawClient icon(server.GetPort());
        icon.Send("GET /favicon.ico HTTP/1.1\r\n\r\n");
        browser.Send("GET / HTTP/1.1\r\nHost: localhost:8181\r\n\r\n", 5);
        EXPECT_EQ(std::string(HTTP_TOKEN_RETRIEVAL_RESPONSE), browser.Receive(300));
        browser.Send(TokenRequest("security_token=" + SECURITY_TOKEN + "&id_token=" + GOOD_ID_TOKEN));
        EXPECT_EQ(std::string(HTTP_POST_TOKEN_RETRIEVAL_RESPONSE), browser.Receive(300));
        server.Join();
        EXPECT_EQ(SECURITY_TOKEN, server.GetToken());
        EXPECT_EQ(1900000000, server.GetTokenExpiry());
        EXPECT_EQ("none", KeyOf(server.GetErrorException()));
        // The icon request is left without an answer, and it has not kept the other connection
        // from delivering the token.
        EXPECT_EQ("", icon.Receive(100));
    }
    EXPECT_EQ(descriptors, OpenDescriptorCount());
}
