// The issuer of a token as the mandatory token exchange reads it: the four ways reading can
// fail stay apart, and no token from outside, however formed, crashes the decoder.

#include "DriverOAuthSupport/Core/OAuthJWTIssuer.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Talvo::DriverOAuthSupport::OAuthJWTIssuerRead;
using Talvo::DriverOAuthSupport::ReadJWTIssuer;

std::string Url(const std::string& in_text)
{
    std::string encoded;
    Talvo::DriverSupport::DSEncryptionUtils::Base64UrlEncode(reinterpret_cast<const unsigned char*>(in_text.data()),
                                                             static_cast<talvo_uint32>(in_text.size()), encoded);
    return encoded;
}

const std::string HEADER = Url(R"({"alg":"RS256","typ":"JWT"})");

std::string Token(const std::string& in_payload)
{
    return HEADER + "." + Url(in_payload) + ".c2lnbmF0dXJl";
}

TEST(OAuthJWTIssuerTest, TokensGiveTheirOutcome)
{
    const std::string deepArray = std::string(200000, '[') + std::string(200000, ']');
    const struct
    {
        std::string m_token;
        OAuthJWTIssuerRead m_outcome;
        std::string m_issuer;
    } cases[] = {
        { Token(R"({"iss":"https://host.test/oidc","sub":"u"})"), OAuthJWTIssuerRead::ISSUER_READ, "https://host.test/oidc" },
        { Token(R"({"iss":""})"), OAuthJWTIssuerRead::ISSUER_READ, "" },
        { Token(R"({"iss":"a\u0000b"})"), OAuthJWTIssuerRead::ISSUER_READ, std::string("a\0b", 3) },
        { Token(R"({"iss":"http://h\u00e9"})"), OAuthJWTIssuerRead::ISSUER_READ, "http://h\xC3\xA9" },
        // The signature is not read.
        { HEADER + "." + Url(R"({"iss":"x"})") + ".", OAuthJWTIssuerRead::ISSUER_READ, "x" },
        { HEADER + "." + Url(R"({"iss":"x"})") + ".!!", OAuthJWTIssuerRead::ISSUER_READ, "x" },
        // Deep nesting beside the claim is read without recursion.
        { Token(R"({"a":)" + deepArray + R"(,"iss":"deep"})"), OAuthJWTIssuerRead::ISSUER_READ, "deep" },

        { "opaque-access-token", OAuthJWTIssuerRead::NOT_JWT, "" },
        { "", OAuthJWTIssuerRead::NOT_JWT, "" },
        { HEADER + "." + Url(R"({"iss":"x"})"), OAuthJWTIssuerRead::NOT_JWT, "" },
        { Token(R"({"iss":"x"})") + ".more", OAuthJWTIssuerRead::NOT_JWT, "" },
        { "..", OAuthJWTIssuerRead::NOT_DECODABLE, "" },

        { "!!!." + Url(R"({"iss":"x"})") + ".s", OAuthJWTIssuerRead::NOT_DECODABLE, "" },
        { Url("null") + "." + Url(R"({"iss":"x"})") + ".s", OAuthJWTIssuerRead::NOT_DECODABLE, "" },
        { Url("{\"alg\":") + "." + Url(R"({"iss":"x"})") + ".s", OAuthJWTIssuerRead::NOT_DECODABLE, "" },
        { Token(R"(["iss","x"])"), OAuthJWTIssuerRead::NOT_DECODABLE, "" },
        { Token(R"("iss")"), OAuthJWTIssuerRead::NOT_DECODABLE, "" },
        { Token(R"({"iss":"x")"), OAuthJWTIssuerRead::NOT_DECODABLE, "" },
        { Token(R"({"iss":"x"} trailing)"), OAuthJWTIssuerRead::NOT_DECODABLE, "" },
        // A zero byte does not end the payload early.
        { Token(std::string("{\"iss\":\"x\"}\0junk", 16)), OAuthJWTIssuerRead::NOT_DECODABLE, "" },
        { Token(deepArray), OAuthJWTIssuerRead::NOT_DECODABLE, "" },
        // Base64url only: padding and the standard alphabet's "+" and "/" are refused.
        { HEADER + "." + Url(R"({"iss":"x"})") + "==.s", OAuthJWTIssuerRead::NOT_DECODABLE, "" },
        { HEADER + ".eyJpc3MiOiI-Pz8ifQ.s", OAuthJWTIssuerRead::ISSUER_READ, ">??" },
        { HEADER + ".eyJpc3MiOiI+Pz8ifQ.s", OAuthJWTIssuerRead::NOT_DECODABLE, "" },
        { HEADER + ".eyJpc3MiOiI-Pz8/fQ.s", OAuthJWTIssuerRead::NOT_DECODABLE, "" },
        { HEADER + ".eyJpc3MiOiJ4In0x.s", OAuthJWTIssuerRead::NOT_DECODABLE, "" },
        { HEADER + ".e.s", OAuthJWTIssuerRead::NOT_DECODABLE, "" },

        { Token(R"({"sub":"u"})"), OAuthJWTIssuerRead::NO_ISSUER, "" },
        { Token(R"({"ISS":"x","is":"y"})"), OAuthJWTIssuerRead::NO_ISSUER, "" },
        { Token("{}"), OAuthJWTIssuerRead::NO_ISSUER, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_token.substr(0, 120));
        std::string issuer = "unchanged";
        EXPECT_EQ(static_cast<int>(c.m_outcome), static_cast<int>(ReadJWTIssuer(c.m_token, issuer)));
        EXPECT_EQ((OAuthJWTIssuerRead::ISSUER_READ == c.m_outcome) ? c.m_issuer : "unchanged", issuer);
    }
}

TEST(OAuthJWTIssuerTest, AnIssuerOfAnotherTypeGoesToTheCaller)
{
    for (const char* payload : { R"({"iss":42})", R"({"iss":null})", R"({"iss":["https://h"]})", R"({"iss":{}})",
                                 R"({"iss":true})" })
    {
        SCOPED_TRACE(payload);
        std::string issuer;
        EXPECT_EQ("HY000|870|OAuthJWTIssClaimNotString", TalvoTest::ErrorOf([&] { ReadJWTIssuer(Token(payload), issuer); }));
    }
}
}
