/*
 * Turns the JSON text of a discovery response into the two endpoint strings returned through the
 * out parameters. Unparsable text, a root that is not an object, or a missing endpoint logs the
 * cause and returns false; the check of response types that follows can only log. Every log line
 * carries the class and function names set as constants here.
 */
#include "Fenro/Core/FenroOIDCDiscoveryDocument.h"

#include "Support/Logging/LogHelpers.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVConnection";
}

bool ParseOIDCDiscoveryDocument(const std::string& in_document, ILogger& in_log, std::string& out_authorizationEndpoint,
                                std::string& out_tokenEndpoint)
{
    const char* const function = "DiscoverOIDCParameters";
    ILogger* const log = &in_log;
    // Iterative: the nesting a peer sends must not decide how deep this thread's stack goes.
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(in_document.c_str(), in_document.size());
    if (document.HasParseError())
    {
        TALVO_LOG_ERROR(log, LOG_NAMESPACE, LOG_CLASS, function,
                        "Failed to parse response from OIDC discovery endpoint: %s",
                        rapidjson::GetParseError_En(document.GetParseError()));
        return false;
    }
    // Valid JSON can still be an array or a bare number, and FindMember may be called only on an
    // object, so this test must stay ahead of the lookups below.
    if (!document.IsObject())
    {
        TALVO_LOG_ERROR(log, LOG_NAMESPACE, LOG_CLASS, function,
                        "Failed to parse response from OIDC discovery endpoint: %s", "not a JSON object");
        return false;
    }
    const auto readEndpoint = [&](const char* in_name, std::string& out_value) {
        const auto member = document.FindMember(in_name);
        if ((document.MemberEnd() == member) || !member->value.IsString())
        {
            TALVO_LOG_WARNING(log, LOG_NAMESPACE, LOG_CLASS, function, "%s does in included in the response", in_name);
            return false;
        }
        out_value.assign(member->value.GetString(), member->value.GetStringLength());
        return true;
    };
    // The authorization endpoint is read first and written at once, so when only the token
    // endpoint is missing the call returns false with the first output already changed. Callers
    // should use the outputs only after true.
    if (!readEndpoint("authorization_endpoint", out_authorizationEndpoint) ||
        !readEndpoint("token_endpoint", out_tokenEndpoint))
    {
        return false;
    }
    const auto types = document.FindMember("response_types_supported");
    if (document.MemberEnd() == types)
    {
        TALVO_LOG_WARNING(log, LOG_NAMESPACE, LOG_CLASS, function, "%s does in included in the response",
                          "response_types_supported");
        return true;
    }
    bool hasCode = false;
    if (types->value.IsArray())
    {
        for (const auto& type : types->value.GetArray())
        {
            // IsString comes first because GetString is valid only on a string value. The match is
            // exact: an entry "code id_token" does not count as "code".
            hasCode = hasCode || (type.IsString() && (std::string("code") == type.GetString()));
        }
    }
    // A value that is not an array, even the plain string "code", also ends here with the warning,
    // and the document is still accepted.
    if (!hasCode)
    {
        TALVO_LOG_WARNING(log, LOG_NAMESPACE, LOG_CLASS, function,
                          "code is not a supported response type, the authentication may fail. The driver will still "
                          "try it");
    }
    return true;
}
}
}
