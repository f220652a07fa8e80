#include "DriverOAuthSupport/Core/OAuthConnection.h"

#include "DriverOAuthSupport/Core/OAuthKeys.h"

namespace Talvo
{
namespace DriverOAuthSupport
{
namespace
{
    const wchar_t* const BLURRED_KEYS[] = {
        L"Auth_AccessToken",
        L"Auth_RefreshToken",
        L"Auth_Client_Secret",
        CONN_AUTH_ENCRYPTED_CLIENT_SECRET_KEY,
        CONN_AUTH_ENCRYPTED_ACCESS_TOKEN_KEY,
        CONN_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY,
        CONN_ENCRYPTED_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY,
        AZURE_SP_MANAGEMENT_TOKEN_KEY,
        CONN_AUTH_TOKENCACHE_PASSPHRASE_KEY,
    };
}

OAuthConnection::OAuthConnection(DSI::IEnvironment* in_environment, DSI::ICredentials*) :
    DSCommonConnection(in_environment)
{
}

OAuthConnection::~OAuthConnection()
{
}

bool OAuthConnection::IsSensitiveAttribute(const Support::talvo_wstring& in_name)
{
    for (const wchar_t* key : BLURRED_KEYS)
    {
        if (in_name.IsEqual(Support::talvo_wstring(key), false))
        {
            return true;
        }
    }
    return DSCommonConnection::IsSensitiveAttribute(in_name);
}

std::vector<std::string> OAuthConnection::GetConnSettingsToBlur()
{
    std::vector<std::string> names;
    for (const wchar_t* key : BLURRED_KEYS)
    {
        names.push_back(Support::talvo_wstring(key).GetAsAnsiString(Support::ENC_UTF8));
    }
    return names;
}
}
}
