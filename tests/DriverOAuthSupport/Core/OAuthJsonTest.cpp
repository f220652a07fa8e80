// Token replies fed to every reader: the value each gives or the parse error, never a crash; and
// the masking of bodies bound for logs and error texts.

#include "DriverOAuthSupport/Core/OAuthJson.h"

#include <gtest/gtest.h>

#include <rapidjson/error/error.h>

using namespace Talvo::DriverOAuthSupport;

namespace
{
struct ReplyCase
{
    const char* m_name;
    std::string m_body;
    int m_parseError;
    const char* m_accessToken;  // nullptr: absent
    talvo_uint32 m_interval;
    std::string m_error;
};

std::string Nested(size_t in_depth, bool in_closed)
{
    return std::string(in_depth, '[') + (in_closed ? std::string(in_depth, ']') : std::string());
}

TEST(OAuthJsonTest, ReplyTable)
{
    const ReplyCase cases[] = {
        { "token with lifetime", R"({"access_token": "t", "expires_in": 3599})", 0, "t", 3599, "" },
        { "lifetime absent", R"({"access_token": "t"})", 0, "t", 3600, "" },
        { "lifetime as text", R"({"expires_in": "1800"})", 0, nullptr, 1800, "" },
        { "lifetime as a fraction", R"({"expires_in": 1800.5})", 0, nullptr, 3600, "" },
        { "lifetime past 32 bits", R"({"expires_in": 1099511627776})", 0, nullptr, 3600, "" },
        { "lifetime the largest int", R"({"expires_in": 2147483647})", 0, nullptr, 2147483647u, "" },
        { "lifetime true", R"({"expires_in": true})", 0, nullptr, 3600, "" },
        { "lifetime null", R"({"expires_in": null})", 0, nullptr, 3600, "" },
        { "lifetime negative", R"({"expires_in": -5})", 0, nullptr, 3600, "" },
        { "lifetime negative text", R"({"expires_in": "-5"})", 0, nullptr, 3600, "" },
        { "lifetime text with blanks", R"({"expires_in": " 60"})", 0, nullptr, 3600, "" },
        { "lifetime text too large", R"({"expires_in": "2147483648"})", 0, nullptr, 3600, "" },
        { "lifetime empty text", R"({"expires_in": ""})", 0, nullptr, 3600, "" },
        { "error alone", R"({"error": "invalid_client"})", 0, nullptr, 3600, "invalid_client" },
        { "error with description", R"({"error": "invalid_grant", "error_description": "code used"})", 0, nullptr,
          3600, "invalid_grant:code used" },
        { "description alone", R"({"error_description": "d"})", 0, nullptr, 3600, ":d" },
        // A hostile peer's text: bounded, its line breaks escaped, a secret it echoes masked.
        { "forged log line", R"({"error": "x", "error_description": "a\r\n2026-01-01 INFO forged"})", 0, nullptr, 3600,
          R"(x:a\r\n2026-01-01 INFO forged)" },
        { "huge description", R"({"error": "x", "error_description": ")" + std::string(900000, 'd') + "\"}", 0, nullptr,
          3600, "x:" + std::string(1022, 'd') + "..." },
        { "echoed secret", R"({"error": "invalid_client", "error_description": "client_secret=s3cr3t&x=1"})", 0,
          nullptr, 3600, "invalid_client:client_secret=*****&x=1" },
        { "error of another type", R"({"error": 5, "error_description": ["x"]})", 0, nullptr, 3600, "" },
        { "token of another type", R"({"access_token": 5})", 0, nullptr, 3600, "" },
        { "token null", R"({"access_token": null})", 0, nullptr, 3600, "" },
        { "token object", R"({"access_token": {"access_token": "inner"}})", 0, nullptr, 3600, "" },
        { "empty token", R"({"access_token": ""})", 0, "", 3600, "" },
        { "array at the top", R"([{"access_token": "t"}])", 0, nullptr, 3600, "" },
        { "string at the top", R"("access_token")", 0, nullptr, 3600, "" },
        { "null at the top", "null", 0, nullptr, 3600, "" },
        { "number at the top", "42", 0, nullptr, 3600, "" },
        { "deep nesting", Nested(200000, true), 0, nullptr, 3600, "" },
        { "deep nesting unclosed", Nested(200000, false), rapidjson::kParseErrorValueInvalid, nullptr, 3600, "" },
        { "not JSON", "<html>busy</html>", rapidjson::kParseErrorValueInvalid, nullptr, 3600, "" },
        { "empty", "", rapidjson::kParseErrorDocumentEmpty, nullptr, 3600, "" },
        { "two roots", "{} {}", rapidjson::kParseErrorDocumentRootNotSingular, nullptr, 3600, "" },
        { "cut off", R"({"access_token": "t)", rapidjson::kParseErrorStringMissQuotationMark, nullptr, 3600, "" },
    };
    for (const ReplyCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        rapidjson::Document document;
        EXPECT_EQ(c.m_parseError, OAuthJson::Parse(c.m_body, document));
        if (0 != c.m_parseError)
        {
            continue;
        }
        std::string token = "untouched";
        const bool found = OAuthJson::ExtractString(document, "access_token", token);
        EXPECT_EQ(nullptr != c.m_accessToken, found);
        if (nullptr != c.m_accessToken)
        {
            EXPECT_EQ(c.m_accessToken, token);
        }
        else
        {
            EXPECT_EQ("untouched", token);
        }
        EXPECT_EQ(c.m_interval, OAuthJson::ExtractRefreshInterval(document));
        EXPECT_EQ(c.m_error, OAuthJson::ExtractError(document));
    }
}

struct MaskCase
{
    const char* m_name;
    std::string m_body;
    std::string m_logged;
};

TEST(OAuthJsonTest, MaskBody)
{
    const std::string longText(3000, 'x');
    const MaskCase cases[] = {
        { "no credential keeps its text", R"({"error": "invalid_client",  "error_description": "bad"})",
          R"({"error": "invalid_client",  "error_description": "bad"})" },
        { "tokens of a 201", R"({"access_token": "a1", "refresh_token": "r1", "id_token": "i1", "expires_in": 3599.0})",
          R"({"access_token":"*****","refresh_token":"*****","id_token":"*****","expires_in":3599.0})" },
        { "secrets, assertions and codes", R"({"client_secret": "s", "assertion": "j", "code": "c", "state": "st"})",
          R"({"client_secret":"*****","assertion":"*****","code":"*****","state":"st"})" },
        { "a client assertion, not its type", R"({"client_assertion": "j", "client_assertion_type": "t"})",
          R"({"client_assertion":"*****","client_assertion_type":"t"})" },
        { "any name ending in token, any case", R"({"AzureSPManagementToken": "m", "Access_Token": 5})",
          R"({"AzureSPManagementToken":"*****","Access_Token":"*****"})" },
        { "nested values and compound credentials", R"({"data": [{"access_token": {"v": ["x"]}}], "n": null})",
          R"({"data":[{"access_token":"*****"}],"n":null})" },
        { "a cut-off reply still hides its token", R"({"expires_in": 1, "access_token": "abc)",
          R"({"expires_in":1,"access_token":"*****")" },
        { "cut inside a credential object", R"({"refresh_token": {"a": "b")", R"({"refresh_token":"*****")" },
        { "not JSON", "line one\nline\ttwo\x01", "line one\\nline\\ttwo\\x01" },
        { "a form reply", "access_token=a1&token_type=Bearer&refresh_token=r1&expires_in=60",
          "access_token=*****&token_type=Bearer&refresh_token=*****&expires_in=60" },
        { "an echoed request", "grant_type=authorization_code&code=c1&client_id=id&code_verifier=v1&client_secret=s1",
          "grant_type=authorization_code&code=*****&client_id=id&code_verifier=*****&client_secret=*****" },
        { "a field inside a message", "invalid request: client_assertion=j.w.t, try again",
          "invalid request: client_assertion=*****" },
        { "JSON without credentials, with a form field in a value", R"({"error": "e", "detail": "id_token=i1"})",
          R"({"error": "e", "detail": "id_token=*****)" },
        { "a stray byte-order-mark byte, which the readers skip", "\xBF{\"access_token\": \"abcdefgh12\"}",
          R"({"access_token":"*****"})" },
        { "long text is cut", longText, std::string(1024, 'x') + "..." },
        { "cut on a character boundary", std::string(1023, 'x') + "\xC3\xA9", std::string(1023, 'x') + "..." },
        { "empty", "", "" },
    };
    for (const MaskCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        EXPECT_EQ(c.m_logged, OAuthJson::MaskBody(c.m_body));
    }
}

TEST(OAuthJsonTest, MaskForm)
{
    const struct
    {
        const char* m_body;
        const char* m_logged;
    } cases[] = {
        { "grant_type=x&assertion=eyJ.a.b&scope=sql", "grant_type=x&assertion=***&scope=sql" },
        { "assertion=a%26b", "assertion=***" },
        { "client_assertion_type=t&client_assertion=j.w.t", "client_assertion_type=t&client_assertion=***" },
        { "assertion=&assertion=x", "assertion=***&assertion=***" },
        { "grant_type=client_credentials", "grant_type=client_credentials" },
        { "access_token=a&refresh_token=r&id_token=i&AzureSPManagementToken=m&Client_Secret=s",
          "access_token=***&refresh_token=***&id_token=***&AzureSPManagementToken=***&Client_Secret=***" },
        { "code=c&code_verifier=v&state=st&error_code=5", "code=***&code_verifier=***&state=st&error_code=5" },
        { "client%5Fsecret=s&refresh+token=r", "client%5Fsecret=***&refresh+token=***" },
        { "a=b=access_token=x&c=d", "a=b=access_token=***&c=d" },
        { "=x&access_token", "=x&access_token" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_body);
        EXPECT_EQ(c.m_logged, OAuthJson::MaskForm(c.m_body, "***"));
    }
}
}
