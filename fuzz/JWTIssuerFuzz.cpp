// Feeds arbitrary bytes as an access token to the reading of its issuer, which the mandatory
// token exchange does for every token a flow obtains. Beyond crashes and sanitizer reports
// (deep nesting included) it checks that only three dot-joined parts of Base64url give an
// issuer, that an issuer of another type raises its own error and nothing else, and that the
// host the issuer check compares is what "(http|https)://([^/]+)" captures.

#include "DriverOAuthSupport/Core/OAuthJWTIssuer.h"
#include "DriverOAuthSupport/Core/OAuthProvider.h"
#include "Support/Exceptions/ErrorException.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

namespace
{
    bool IsBase64UrlOrDot(char in_char)
    {
        return (('A' <= in_char) && (in_char <= 'Z')) || (('a' <= in_char) && (in_char <= 'z')) ||
               (('0' <= in_char) && (in_char <= '9')) || ('-' == in_char) || ('_' == in_char) || ('.' == in_char);
    }

    [[noreturn]] void Fail(const char* in_what)
    {
        std::fprintf(stderr, "%s\n", in_what);
        std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    const std::string token(reinterpret_cast<const char*>(in_data), in_size);
    const std::string signingInput = token.substr(0, token.rfind('.'));
    const bool isDotted = (2 == std::count(token.begin(), token.end(), '.'));
    std::string issuer;
    Talvo::DriverOAuthSupport::OAuthJWTIssuerRead outcome;
    try
    {
        outcome = Talvo::DriverOAuthSupport::ReadJWTIssuer(token, issuer);
    }
    catch (const Talvo::Support::ErrorException& e)
    {
        if (!isDotted || (e.GetMessageKeyOrText() != Talvo::Support::talvo_wstring(L"OAuthJWTIssClaimNotString")))
        {
            Fail("An error other than an issuer of another type");
        }
        return 0;
    }
    if ((Talvo::DriverOAuthSupport::OAuthJWTIssuerRead::NOT_JWT == outcome) == isDotted)
    {
        Fail("The dotted form misjudged");
    }
    if ((Talvo::DriverOAuthSupport::OAuthJWTIssuerRead::ISSUER_READ == outcome) &&
        !std::all_of(signingInput.begin(), signingInput.end(), IsBase64UrlOrDot))
    {
        Fail("An issuer read from text that is not Base64url");
    }
    // The regex as the oracle, on issuers short enough for its recursion.
    if ((Talvo::DriverOAuthSupport::OAuthJWTIssuerRead::ISSUER_READ == outcome) && (issuer.size() < 256))
    {
        using Talvo::DriverOAuthSupport::OAuthProvider;
        std::smatch match;
        const bool found = std::regex_search(issuer, match, std::regex("(http|https)://([^/]+)"));
        const std::string host = found ? match[2].str() : std::string("no host");
        if (found != OAuthProvider::IsJWTIssuerSameAsHost(token, host, nullptr))
        {
            Fail("The issuer's host differs from the regex's");
        }
        if (found && OAuthProvider::IsJWTIssuerSameAsHost(token, host + "x", nullptr))
        {
            Fail("Another host matched the issuer");
        }
    }
    return 0;
}
