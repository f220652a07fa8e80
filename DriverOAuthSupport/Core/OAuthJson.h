#pragma once
// Reading the JSON replies of token endpoints, and the one way a reply body reaches a log line or
// an error text.

#include "Tools/TalvoTypes.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace Talvo
{
namespace DriverOAuthSupport
{
namespace OAuthJson
{
    /// Parses with RapidJSON's iterative parser, so deep nesting cannot exhaust the stack.
    /// Returns RapidJSON's error code, 0 (kParseErrorNone) on success.
    int Parse(const std::string& in_text, rapidjson::Document& out_document);

    /// True with out_value = the string member in_name of the top-level object. A reply that is
    /// not an object, or a member that is not a string, counts as absent: false, out_value untouched.
    bool ExtractString(const rapidjson::Document& in_document, const char* in_name, std::string& out_value);

    /// The token lifetime "expires_in" in seconds: a JSON integer or decimal text within 0 to
    /// 2^31-1; 3600 when it is absent or anything else.
    talvo_uint32 ExtractRefreshInterval(const rapidjson::Document& in_document);

    /// "error", followed by ":" and "error_description" when that is not empty, as MaskBody
    /// gives a body.
    std::string ExtractError(const rapidjson::Document& in_document,
                             const std::vector<std::string>& in_secrets = std::vector<std::string>());

    /// Whether a JSON member or form field of this name carries a credential: a token, secret,
    /// assertion, code or PKCE verifier. Letter case does not matter.
    bool IsCredentialMember(const std::string& in_name);

    /// A form body, query or other text with name=value fields, as it may be logged: the value of
    /// every credential field (up to the next "&") becomes in_mask.
    std::string MaskForm(const std::string& in_text, const char* in_mask);

    /// The body as it may be logged or put into an error: the values of credential members of
    /// JSON, or else of credential fields of form text, become "*****", and so do in_secrets as
    /// DSSecretMask::MaskSecrets masks them; the text is cut at 1 KiB and its control
    /// characters are escaped. A body without such members keeps its text.
    std::string MaskBody(const std::string& in_body,
                         const std::vector<std::string>& in_secrets = std::vector<std::string>());
}
}
}
