// Feeds arbitrary bytes to the readers of token-endpoint replies and to the masking of bodies
// bound for logs. Beyond crashes and sanitizer reports (deep nesting included) it checks that a
// masked body is never longer than its cut and escaped form allows, and that the value of an
// "access_token" string member never survives the masking.

#include "DriverOAuthSupport/Core/OAuthJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    using namespace Talvo::DriverOAuthSupport;
    const std::string body(reinterpret_cast<const char*>(in_data), in_size);
    rapidjson::Document document;
    OAuthJson::Parse(body, document);
    std::string value;
    for (const char* name : { "access_token", "refresh_token", "token_type", "scope", "error" })
    {
        OAuthJson::ExtractString(document, name, value);
    }
    OAuthJson::ExtractRefreshInterval(document);
    OAuthJson::ExtractError(document);

    const std::string masked = OAuthJson::MaskBody(body);
    // Each kept byte is at most four when escaped, plus the mark of a cut.
    if (masked.size() > (1024 * 4) + 3)
    {
        std::fprintf(stderr, "A masked body past its bound\n");
        std::abort();
    }
    // Only a token text that stands once in the body is surely the access token's own: the same
    // text under a member that is not secret is kept, as it should be.
    std::string token;
    const auto standsOnce = [&body](const std::string& in_quoted) {
        const size_t first = body.find(in_quoted);
        return (std::string::npos != first) && (std::string::npos == body.find(in_quoted, first + 1));
    };
    if (OAuthJson::ExtractString(document, "access_token", token) && (8 <= token.size()) &&
        (std::string::npos == token.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789")) &&
        standsOnce("\"" + token + "\"") && (std::string::npos != masked.find("\"" + token + "\"")))
    {
        std::fprintf(stderr, "An access token that the masking kept\n");
        std::abort();
    }
    return 0;
}
