/*
 * Reads claims from a JWT by splitting it at the dots, decoding a part from Base64url and parsing
 * it as JSON. The signature is never checked, so a value returned here proves nothing about who
 * issued the token. The two readers share the decoder but differ in strictness: the expiry reader
 * needs only a payload and throws on failure, while the string reader wants exactly three parts
 * and reports failure by its result.
 */
#include "ThriftExtension/Jwt/TEJwt.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"

#include <rapidjson/document.h>

#include <cstring>

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    [[noreturn]] void ThrowDecodeError(const char* in_detail)
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::THRIFT_EXTENSION_ERROR,
                                            Support::talvo_wstring(L"TEJwtDecodeError"),
                                            std::vector<Support::talvo_wstring>(1, Support::talvo_wstring(in_detail))));
    }

    /// False unless in_part is Base64url of a JSON object. A token comes from outside: parsed
    /// iteratively, so deep nesting cannot exhaust the stack. The parser takes a zero byte for
    /// the end of the text, and JSON text never holds one, so a part holding one is refused.
    bool DecodeObject(const std::string& in_part, rapidjson::Document& out_document)
    {
        Support::AutoArrayPtr<unsigned char> bytes;
        try
        {
            DriverSupport::DSEncryptionUtils::Base64UrlDecode(in_part, bytes);
        }
        catch (const Support::ErrorException&)
        {
            // Malformed Base64url becomes a plain false, leaving each caller to report it in its
            // own way. Exceptions of other types pass through.
            return false;
        }
        // The decoded bytes end with a zero byte that is not part of them.
        const size_t length = bytes.GetLength() - 1;
        // An empty part has length 0 here; it passes this check and then fails in the parser,
        // which rejects empty text.
        if (nullptr != std::memchr(bytes.Get(), 0, length))
        {
            return false;
        }
        // This form of Parse copies strings into the document, so they remain valid after the byte
        // buffer is released.
        out_document.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(bytes.Get()), length);
        return !out_document.HasParseError() && out_document.IsObject();
    }
}

talvo_int64 TEJwt::GetExpiryClaim(const std::string& in_token)
{
    const std::string::size_type first = in_token.find('.');
    if (std::string::npos == first)
    {
        ThrowDecodeError("the token has no payload");
    }
    const std::string::size_type second = in_token.find('.', first + 1);
    // For "aa.bbb.c" the dots are at 2 and 6, so this takes 3 characters from position 3, "bbb".
    // Without a second dot the payload runs to the end of the token.
    const std::string payload =
        in_token.substr(first + 1, (std::string::npos == second) ? std::string::npos : second - first - 1);
    rapidjson::Document document;
    if (!DecodeObject(payload, document))
    {
        ThrowDecodeError("the payload is not Base64url of a JSON object");
    }
    const auto exp = document.FindMember("exp");
    // The end check comes first because the end iterator must not be dereferenced. IsInt64 refuses
    // a quoted number and a fraction such as 1.5.
    if ((document.MemberEnd() == exp) || !exp->value.IsInt64())
    {
        ThrowDecodeError("the payload has no integer exp claim");
    }
    return exp->value.GetInt64();
}

TEJwtClaimResult TEJwt::GetStringClaim(const std::string& in_token, const char* in_name, std::string& out_value)
{
    const std::string::size_type first = in_token.find('.');
    const std::string::size_type second = (std::string::npos == first) ? first : in_token.find('.', first + 1);
    // Exactly two dots pass. The signature may be empty, so "a.b." is accepted, while "a.b" and
    // "a.b.c.d" are not.
    if ((std::string::npos == second) || (std::string::npos != in_token.find('.', second + 1)))
    {
        return TE_JWT_NOT_DOTTED;
    }
    rapidjson::Document header;
    rapidjson::Document payload;
    // The header must decode too, although nothing is read from it.
    if (!DecodeObject(in_token.substr(0, first), header) ||
        !DecodeObject(in_token.substr(first + 1, second - first - 1), payload))
    {
        return TE_JWT_NOT_DECODABLE;
    }
    const auto claim = payload.FindMember(in_name);
    if (payload.MemberEnd() == claim)
    {
        return TE_JWT_CLAIM_ABSENT;
    }
    if (!claim->value.IsString())
    {
        return TE_JWT_CLAIM_WRONG_TYPE;
    }
    // The explicit length keeps any zero character that a JSON escape put into the string.
    out_value.assign(claim->value.GetString(), claim->value.GetStringLength());
    return TE_JWT_CLAIM_FOUND;
}
}
}
