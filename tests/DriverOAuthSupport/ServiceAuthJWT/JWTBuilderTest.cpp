// The JWT assertion: the JSON of its header and claims, its Base64url parts, its signature as
// PyJWT verifies it for each RSA key form, and the errors of keys that cannot sign.

#include "DriverOAuthSupport/ServiceAuthJWT/JWTBuilderFromPem.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "common/ErrorText.h"
#include "common/JwtTestKeys.h"
#include "common/RecordingLogger.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace
{
using Talvo::DriverOAuthSupport::JWT;
using Talvo::DriverOAuthSupport::JWTBuilderFromPem;
using Talvo::Support::AutoPtr;
using TalvoTest::ErrorOf;
using TalvoTest::JwtTestKeys;

// A std::map sorts its names, so a case may list them in whatever order it likes: sub, aud, iss,
// exp, jti come out as aud, exp, iss, jti, sub. The expected texts below rely on this.
typedef std::map<std::string, std::string> Fields;

// The builder lives only for this call, so no state passes from one case to the next, and the
// returned JWT must stand on its own after the builder is gone. An error of the key leaves as an
// exception, which the error cases catch with ErrorOf.
AutoPtr<JWT> Build(const std::string& in_keyFile, const std::string& in_passPhrase, const std::string& in_algorithm,
                   const Fields& in_claims, const Fields& in_header, Talvo::Support::ILogger* in_log = nullptr)
{
    JWTBuilderFromPem builder(in_keyFile, in_passPhrase, in_algorithm, in_log);
    return builder.BuildJWT(in_claims, in_header);
}

// Base64UrlDecode returns an array whose length counts one byte beyond the decoded data, so the
// decoded text "{}" arrives with length 3. The array must hold at least that extra byte, or the
// subtraction has nothing to drop.
std::string DecodePart(const std::string& in_part)
{
    Talvo::Support::AutoArrayPtr<unsigned char> bytes;
    Talvo::DriverSupport::DSEncryptionUtils::Base64UrlDecode(in_part, bytes);
    // The length is passed explicitly so that a zero byte inside the data does not cut the string
    // short.
    return std::string(reinterpret_cast<const char*>(bytes.Get()), bytes.GetLength() - 1);
}

/// The members of a JSON object text in their order, each as "name=value"; empty when the text
/// is not a JSON object of strings.
std::vector<std::string> Members(const std::string& in_json)
{
    rapidjson::Document document;
    document.Parse(in_json.data(), in_json.size());
    std::vector<std::string> members;
    if (document.HasParseError() || !document.IsObject())
    {
        return members;
    }
    // RapidJSON keeps members in the order they were parsed and keeps duplicates, so both the
    // order and a repeated name show up in the result.
    for (const auto& member : document.GetObject())
    {
        if (!member.value.IsString())
        {
            // One value that is not a string discards the whole list. A claim set with
            // "exp":1700000300 as a bare number therefore fails the name comparison instead of
            // passing as if it were quoted.
            return std::vector<std::string>();
        }
        // Both lengths come from the document, because a name or value may itself contain a zero
        // character.
        members.push_back(std::string(member.name.GetString(), member.name.GetStringLength()) + "=" +
                          std::string(member.value.GetString(), member.value.GetStringLength()));
    }
    return members;
}

// Cuts at the first "=", so a value may contain that sign but a name may not. Text without one is
// returned whole.
std::string NameOf(const std::string& in_member)
{
    return in_member.substr(0, in_member.find('='));
}

// Gives the value of the first member with that name: for "exp=170" and the name "exp" it skips
// three characters and the sign and returns "170". A missing member gives "<absent>", which keeps
// it apart from a member whose value is empty, such as scope.
std::string ValueOf(const std::vector<std::string>& in_members, const std::string& in_name)
{
    for (const std::string& member : in_members)
    {
        if (NameOf(member) == in_name)
        {
            return member.substr(in_name.size() + 1);
        }
    }
    return "<absent>";
}

// Gives each test an unencrypted RSA key and an empty OpenSSL error queue. The key path is set
// while the fixture is constructed, before SetUp checks that the key files exist; a failure there
// keeps the test body from running.
class JWTBuilderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(JwtTestKeys::File("rsa-pkcs8.pem").empty()) << "make-jwt-keys.sh failed";
        // OpenSSL queues errors per thread, so one left by an earlier test would make the
        // ERR_peek_error checks fail here.
        ERR_clear_error();
    }

    const std::string m_key = JwtTestKeys::File("rsa-pkcs8.pem");
};

TEST_F(JWTBuilderTest, HeaderAndClaimsKeepTheirOrderAndText)
{
    struct Case
    {
        const char* m_algorithm;
        Fields m_header;
        // An empty exp, nbf, iat or jti asks the builder to generate the value; an empty scope
        // stays empty and is only warned about.
        Fields m_claims;
        /// The exact header text.
        const char* m_headerText;
        /// The member names of the claim set in order.
        std::vector<std::string> m_claimNames;
        /// The exact claim set text when no value is generated; empty otherwise.
        const char* m_claimsText;
    };
    // The header starts with alg and typ, then the given fields in map order, so x5t and kid come
    // out as kid, x5t. "rs512" is accepted and written in capitals, while "HS256" and the empty
    // name fall back to RS256.
    const Case cases[] = {
        { "RS256", { { "kid", "key-1" } },
          { { "sub", "client" }, { "aud", "https://idp.test/token" }, { "iss", "client" }, { "exp", "" }, { "jti", "" } },
          R"({"alg":"RS256","typ":"JWT","kid":"key-1"})", { "aud", "exp", "iss", "jti", "sub" }, "" },
        { "RS384", {}, { { "iss", "i" }, { "aud", "a" }, { "exp", "1700000300" } }, R"({"alg":"RS384","typ":"JWT"})",
          { "aud", "exp", "iss" }, R"({"aud":"a","exp":"1700000300","iss":"i"})" },
        { "rs512", { { "x5t", "t" }, { "kid", "k" } }, {}, R"({"alg":"RS512","typ":"JWT","kid":"k","x5t":"t"})", {}, "{}" },
        { "HS256", {}, { { "nbf", "" }, { "iat", "" } }, R"({"alg":"RS256","typ":"JWT"})", { "iat", "nbf" }, "" },
        { "", {}, { { "scope", "" } }, R"({"alg":"RS256","typ":"JWT"})", { "scope" }, R"({"scope":""})" },
        // Non-ASCII text is written as its UTF-8 bytes.
        { "RS256", { { "kid", "cl\xC3\xA9" } }, { { "sub", "\xE6\x97\xA5\xE6\x9C\xAC" } },
          "{\"alg\":\"RS256\",\"typ\":\"JWT\",\"kid\":\"cl\xC3\xA9\"}", { "sub" }, "{\"sub\":\"\xE6\x97\xA5\xE6\x9C\xAC\"}" },
    };
    // The third group must start with 4, the UUID version, and the fourth with 8, 9, a or b, the
    // variant. Capitals are not accepted.
    const std::regex uuid4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_headerText);
        TalvoTest::RecordingLogger log;
        // The clock is read on both sides of the build, so a second that ticks over in between
        // cannot fail the range checks below.
        const long long before = static_cast<long long>(std::time(nullptr));
        const AutoPtr<JWT> jwt = Build(m_key, "", c.m_algorithm, c.m_claims, c.m_header, &log);
        const long long after = static_cast<long long>(std::time(nullptr));
        ASSERT_NE(nullptr, jwt.Get());
        EXPECT_EQ(jwt->m_header + "." + jwt->m_claimset + "." + jwt->m_signature, jwt->m_token);
        EXPECT_EQ(c.m_headerText, DecodePart(jwt->m_header));

        const std::string claims = DecodePart(jwt->m_claimset);
        // The exact text also covers the case without claims: Members gives an empty list for "{}"
        // and for unreadable text alike, so the name check could not tell them apart.
        if (0 != *c.m_claimsText)
        {
            EXPECT_EQ(c.m_claimsText, claims);
        }
        const std::vector<std::string> members = Members(claims);
        std::vector<std::string> names;
        for (const std::string& member : members)
        {
            names.push_back(NameOf(member));
        }
        EXPECT_EQ(c.m_claimNames, names) << claims;

        // Generated values: quoted decimal times from one reading of the clock, a fresh UUID.
        for (const char* name : { "exp", "nbf", "iat" })
        {
            const auto given = c.m_claims.find(name);
            // A value the case supplies, such as exp "1700000300", is already compared by the
            // exact claim text; only generated ones go on to the range check.
            if ((c.m_claims.end() == given) || !given->second.empty())
            {
                continue;
            }
            // The generated expiry lies 300 seconds after the clock, the other two times at the
            // clock itself. With readings of 1000 before and 1001 after, exp must be from 1300 to
            // 1301.
            const long long offset = (std::string("exp") == name) ? 300 : 0;
            const std::string value = ValueOf(members, name);
            // This has to stop the test, because std::stoll throws on text without digits such as
            // "<absent>".
            ASSERT_TRUE(std::regex_match(value, std::regex("[0-9]+"))) << name << "=" << value;
            EXPECT_LE(before + offset, std::stoll(value)) << name;
            EXPECT_GE(after + offset, std::stoll(value)) << name;
        }
        // Both values could pass the range check and still differ by a second if the clock were
        // read once for each.
        if (c.m_claims.count("nbf") && c.m_claims.count("iat"))
        {
            EXPECT_EQ(ValueOf(members, "nbf"), ValueOf(members, "iat"));
        }
        // No case supplies a jti of its own, so wherever it is present it was generated.
        if (c.m_claims.count("jti"))
        {
            EXPECT_TRUE(std::regex_match(ValueOf(members, "jti"), uuid4)) << ValueOf(members, "jti");
        }

        // The log names the token without its signature, an unknown algorithm and an empty claim.
        const std::vector<std::string>& records = log.GetRecords();
        const std::string completeLine = "DEBUG Talvo::DriverOAuthSupport::JWTBuilder::BuildJWT: complete jwt: " +
                                         jwt->m_header + "." + jwt->m_claimset + ".***";
        EXPECT_NE(records.end(), std::find(records.begin(), records.end(), completeLine));
        const std::string algorithm = c.m_algorithm;
        // The names are spelled as the table spells them. A new case with "RS512" in capitals
        // would have to be added here, or the test would expect a warning for it.
        const bool isKnown = (algorithm == "RS256") || (algorithm == "RS384") || (algorithm == "rs512");
        const std::string warning = "WARN Talvo::DriverOAuthSupport::JWTBuilder::AssignSigningAlgorithm: The signing "
                                    "algorithm: " + algorithm + " is not supported, using the default RS256";
        // The count must match exactly, so a fallback that warns twice in one build fails as well.
        // For the empty name the expected text has two spaces after "algorithm:".
        EXPECT_EQ(isKnown ? 0 : 1, std::count(records.begin(), records.end(), warning));
        const std::string empty = "WARN Talvo::DriverOAuthSupport::JWTBuilder::BuildJWTClaimset: BuildJWTClaimsetthe "
                                  "value of scope is set to empty in the jwt, this may cause failure of authentication";
        // A map holds a name at most once, so count gives 0 or 1, which is also the number of
        // warnings expected.
        EXPECT_EQ(c.m_claims.count("scope"), static_cast<size_t>(std::count(records.begin(), records.end(), empty)));
        for (const std::string& record : records)
        {
            EXPECT_EQ(std::string::npos, record.find(jwt->m_signature)) << record;
        }
    }
}

TEST_F(JWTBuilderTest, EveryValueStaysOneJsonString)
{
    // The length 8 is needed because the literal has a zero byte in its middle. The sixth value
    // would close the object and open a member "x" if its quotes were not escaped, and the last
    // has UTF-8 sequences of two, three and four bytes.
    const std::vector<std::string> values = {
        "say \"hi\"", "C:\\keys\\a", "line\nbreak\ttab\r", std::string("nul\0byte", 8), "\x01\x1f\x7f", "\"}, \"x\":\"",
        "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x94\x91",
    };
    for (const std::string& value : values)
    {
        SCOPED_TRACE(value);
        // The same value serves as a claim's text and as a claim's name, since names need the same
        // escaping. None of the values is "sub", so the map keeps two entries.
        const Fields claims = { { "sub", value }, { value, "as a name" } };
        const AutoPtr<JWT> jwt = Build(m_key, "", "RS256", claims, { { "kid", value } });
        const std::vector<std::string> header = Members(DecodePart(jwt->m_header));
        // alg, typ and kid. A fourth member would mean that part of the value was read as JSON
        // structure.
        ASSERT_EQ(3u, header.size());
        EXPECT_EQ("kid=" + value, header[2]);
        const std::vector<std::string> members = Members(DecodePart(jwt->m_claimset));
        ASSERT_EQ(2u, members.size());
        EXPECT_EQ(value, ValueOf(members, "sub"));
        EXPECT_EQ("as a name", ValueOf(members, value));
    }
}

TEST_F(JWTBuilderTest, NoPartHoldsPaddingOrTheStandardAlphabet)
{
    // Claim lengths that leave every remainder, and bytes whose Base64 has "+" and "/".
    const std::regex base64url("[A-Za-z0-9_-]+");
    // Written unescaped, the claim set is 10 bytes plus the value, so lengths 0, 1 and 2 give 13,
    // 15 and 17 bytes, with remainders 1, 0 and 2 when divided by three.
    for (size_t length = 0; length < 12; ++length)
    {
        const std::string value = std::string(length, '?') + ">>>" + std::string(length % 3, '\xFB');
        const AutoPtr<JWT> jwt = Build(m_key, "", "RS512", { { "sub", value } }, { { "kid", value } });
        for (const std::string* part : { &jwt->m_header, &jwt->m_claimset, &jwt->m_signature })
        {
            EXPECT_TRUE(std::regex_match(*part, base64url)) << *part;
        }
        EXPECT_EQ(value, ValueOf(Members(DecodePart(jwt->m_claimset)), "sub"));
    }
}

TEST_F(JWTBuilderTest, PyJwtVerifiesEverySignature)
{
    const char* source = std::getenv("TALVO_TEST_SOURCE_DIR");
    // The verifying script is found through this variable, so the test needs the environment that
    // its runner sets up.
    ASSERT_NE(nullptr, source);
    const std::string audience = "https://idp.test/oauth2/token";
    // All the private key files are checked against the one rsa-public.pem, so they must be
    // different forms of the same key pair.
    const struct
    {
        const char* m_file;
        const char* m_passPhrase;
    } keys[] = {
        { "rsa-pkcs8.pem", "" },
        { "rsa-pkcs8-encrypted.pem", JwtTestKeys::PASS_PHRASE },
        { "rsa-traditional.pem", "" },
        { "rsa-traditional-encrypted.pem", JwtTestKeys::PASS_PHRASE },
        // A pass phrase for a key that needs none is not read.
        { "rsa-pkcs8.pem", "unused" },
    };
    for (const auto& key : keys)
    {
        for (const char* algorithm : { "RS256", "RS384", "RS512" })
        {
            SCOPED_TRACE(std::string(key.m_file) + " " + algorithm);
            const AutoPtr<JWT> jwt = Build(JwtTestKeys::File(key.m_file), key.m_passPhrase, algorithm,
                                           { { "aud", audience }, { "iss", "client-7" }, { "sub", "client-7" },
                                             { "exp", "" }, { "jti", "" } },
                                           { { "kid", "k" } });
            // A key that loads and signs must leave nothing in the queue either, including when an
            // unneeded pass phrase was given.
            EXPECT_EQ(0u, ERR_peek_error());
            // The shell receives the paths and the token in single quotes, so a path must not
            // contain one; the token's own alphabet has none. Standard error is merged in so that
            // a Python failure appears in the test message.
            const std::string command = "/usr/bin/python3 '" + std::string(source) + "/tests/fixtures/verify-jwt.py' '" +
                                        JwtTestKeys::File("rsa-public.pem") + "' " + algorithm + " '" + audience +
                                        "' client-7 '" + jwt->m_token + "' 2>&1";
            FILE* pipe = ::popen(command.c_str(), "r");
            ASSERT_NE(nullptr, pipe);
            std::string output;
            char buffer[256];
            // The output is read to its end before pclose, so the script cannot be held up by a
            // full pipe or lose its reader.
            while (nullptr != std::fgets(buffer, sizeof(buffer), pipe))
            {
                output += buffer;
            }
            // pclose returns the wait status, which is 0 only when the script exits normally with
            // code 0.
            EXPECT_EQ(0, ::pclose(pipe)) << output;
            EXPECT_EQ("verified\n", output);
        }
    }
}

TEST_F(JWTBuilderTest, KeysThatCannotSignGiveTheirErrors)
{
    TalvoTest::TempDirectory folder;
    const std::string notPem = folder.File("not-a-key.pem");
    const std::string missing = folder.File("missing.pem");
    ASSERT_EQ(0, std::system(("echo 'no key here' > '" + notPem + "'").c_str()));
    const std::string encrypted = JwtTestKeys::File("rsa-pkcs8-encrypted.pem");
    const std::string traditional = JwtTestKeys::File("rsa-traditional-encrypted.pem");
    // A file that cannot be opened gives OAuthKeyOpenFail. Whatever opens but yields no RSA
    // private key gives OAuthPEMPrivateKeyParseFail: a wrong or absent pass phrase, an EC key, a
    // public key, plain text, and also a directory.
    const struct
    {
        std::string m_file;
        const char* m_passPhrase;
        std::string m_error;
    } cases[] = {
        { encrypted, "wrong", "28000|870|OAuthPEMPrivateKeyParseFail|" + encrypted },
        { encrypted, "", "28000|870|OAuthPEMPrivateKeyParseFail|" + encrypted },
        { traditional, "jwt-pas", "28000|870|OAuthPEMPrivateKeyParseFail|" + traditional },
        { traditional, "", "28000|870|OAuthPEMPrivateKeyParseFail|" + traditional },
        { JwtTestKeys::File("ec.pem"), "", "28000|870|OAuthPEMPrivateKeyParseFail|" + JwtTestKeys::File("ec.pem") },
        { JwtTestKeys::File("rsa-public.pem"), "",
          "28000|870|OAuthPEMPrivateKeyParseFail|" + JwtTestKeys::File("rsa-public.pem") },
        { notPem, "", "28000|870|OAuthPEMPrivateKeyParseFail|" + notPem },
        { missing, "", "28000|870|OAuthKeyOpenFail|" + missing },
        { folder.Path(), "", "28000|870|OAuthPEMPrivateKeyParseFail|" + folder.Path() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_file + " / " + c.m_passPhrase);
        TalvoTest::RecordingLogger log;
        // If a key signed after all, ErrorOf would return a text other than the expected error, so
        // the comparison covers that too.
        EXPECT_EQ(c.m_error, ErrorOf([&] { Build(c.m_file, c.m_passPhrase, "RS256", { { "sub", "s" } }, {}, &log); }));
        // No error is left queued for the thread's later TLS calls.
        EXPECT_EQ(0u, ERR_peek_error());
        for (const std::string& record : log.GetRecords())
        {
            // An empty pass phrase is skipped because find("") matches at position 0 of every
            // record.
            if (0 != *c.m_passPhrase)
            {
                EXPECT_EQ(std::string::npos, record.find(c.m_passPhrase)) << record;
            }
        }
    }
}
}
