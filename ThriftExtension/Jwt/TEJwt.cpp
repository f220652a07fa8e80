#include "ThriftExtension/Jwt/TEJwt.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"

#include <rapidjson/document.h>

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
}

std::string TEJwt::Base64UrlToBase64(const std::string& in_text)
{
    std::string text(in_text);
    for (char& c : text)
    {
        if ('-' == c)
        {
            c = '+';
        }
        else if ('_' == c)
        {
            c = '/';
        }
    }
    return text;
}

talvo_int64 TEJwt::GetExpiryClaim(const std::string& in_token)
{
    const std::string::size_type first = in_token.find('.');
    if (std::string::npos == first)
    {
        ThrowDecodeError("the token has no payload");
    }
    const std::string::size_type second = in_token.find('.', first + 1);
    const std::string payload =
        in_token.substr(first + 1, (std::string::npos == second) ? std::string::npos : second - first - 1);
    Support::AutoArrayPtr<unsigned char> bytes;
    try
    {
        DriverSupport::DSEncryptionUtils::Base64PadAndDecode(Base64UrlToBase64(payload), bytes);
    }
    catch (const Support::ErrorException&)
    {
        ThrowDecodeError("the payload is not Base64url");
    }
    rapidjson::Document document;
    // The decoded bytes end with a zero byte.
    document.Parse(reinterpret_cast<const char*>(bytes.Get()));
    if (document.HasParseError() || !document.IsObject())
    {
        ThrowDecodeError("the payload is not a JSON object");
    }
    const auto exp = document.FindMember("exp");
    if ((document.MemberEnd() == exp) || !exp->value.IsInt64())
    {
        ThrowDecodeError("the payload has no integer exp claim");
    }
    return exp->value.GetInt64();
}
}
}
