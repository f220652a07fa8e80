/*
 * Adds OAuth behaviour on top of DSCommonConnection: each override deals with the OAuth part and
 * then hands over to the base. One table of key names serves both IsSensitiveAttribute and
 * GetConnSettingsToBlur, so a new secret key is added in one place. The only state kept is the
 * SQLSTATE for token errors, which Connect reads from the settings before the common connect runs.
 */
#include "DriverOAuthSupport/Core/OAuthConnection.h"

#include "DriverOAuthSupport/Core/OAuthKeys.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <map>

namespace Talvo
{
namespace DriverOAuthSupport
{
using Support::talvo_wstring;

namespace
{
    const char* const CONNECTION_LOG_NAMESPACE = "Talvo::DriverOAuthSupport";
    const char* const CONNECTION_LOG_CLASS = "OAuthConnection";

    const wchar_t* const TOKEN_ERROR_SQL_STATE_KEY = L"OAuthErrorSQLStates";

    /// The credentials text (122) and the refresh switch (123).
    const std::map<talvo_int32, Support::AttributeType>& CUSTOM_CONN_PROP_TYPE_MAP()
    {
        // A function-local static is built on first use, so it does not depend on the order in
        // which other files' globals are initialised.
        static const std::map<talvo_int32, Support::AttributeType> s_types = { { 122, Support::ATTR_WSTRING },
                                                                              { 123, Support::ATTR_INT16 } };
        return s_types;
    }

    /// Every OAuth key whose value is a secret, plain or encrypted.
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

// The SQLSTATE starts as the connection failure state, which stays in force when the setting is
// absent or not accepted.
OAuthConnection::OAuthConnection(DSI::IEnvironment* in_environment, DSI::ICredentials*) :
    DSCommonConnection(in_environment),
    m_tokenRefreshSqlState(SQLSTATE_CONN_FAILURE)
{
}

OAuthConnection::~OAuthConnection()
{
}

void OAuthConnection::Connect(const DSI::ConnectionSettingsRequest& in_request)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), CONNECTION_LOG_NAMESPACE, CONNECTION_LOG_CLASS, "Connect");
    const DriverSupport::DSSettingsMap& settings = in_request.GetSettings();
    // The properties object is owned here and freed when Connect ends; ReadTokenRefreshSqlState
    // only borrows it and must not keep a reference.
    Support::AutoPtr<DriverSupport::DSConnectionSettingProperties> properties(GetConnectionSettingProperties(&settings));
    // Must come before the common connect, so that GetTokenRefreshSqlState already gives the
    // configured state while that connect runs.
    ReadTokenRefreshSqlState(settings, *properties);
    DSCommonConnection::Connect(in_request);
}

Support::AttributeType OAuthConnection::GetCustomPropertyType(talvo_int32 in_key)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), CONNECTION_LOG_NAMESPACE, CONNECTION_LOG_CLASS, "GetCustomPropertyType");
    const auto found = CUSTOM_CONN_PROP_TYPE_MAP().find(in_key);
    // The two OAuth ids are looked up first and would hide the same ids in the base class; other
    // ids get the base's answer. IsCustomProperty uses the same map, so the two methods agree on
    // which ids exist.
    return (CUSTOM_CONN_PROP_TYPE_MAP().end() != found) ? found->second : DSCommonConnection::GetCustomPropertyType(in_key);
}

bool OAuthConnection::IsCustomProperty(talvo_int32 in_key)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), CONNECTION_LOG_NAMESPACE, CONNECTION_LOG_CLASS, "IsCustomProperty");
    return (0 != CUSTOM_CONN_PROP_TYPE_MAP().count(in_key)) || DSCommonConnection::IsCustomProperty(in_key);
}

bool OAuthConnection::IsSensitiveAttribute(const talvo_wstring& in_name)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), CONNECTION_LOG_NAMESPACE, CONNECTION_LOG_CLASS, "IsSensitiveAttribute");
    for (const wchar_t* key : BLURRED_KEYS)
    {
        // The false argument asks for a comparison that ignores letter case, since users may type
        // the keys in any case.
        if (in_name.IsEqual(talvo_wstring(key), false))
        {
            return true;
        }
    }
    return DSCommonConnection::IsSensitiveAttribute(in_name);
}

void OAuthConnection::UpdateConnectionSettings(const DSI::ConnectionSettingsRequest& in_request,
                                               DriverSupport::DSResponseMap& io_responses)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), CONNECTION_LOG_NAMESPACE, CONNECTION_LOG_CLASS, "UpdateConnectionSettings");
    VerifyTokenRefreshSqlState(in_request.GetSettings(), io_responses);
    DSCommonConnection::UpdateConnectionSettings(in_request, io_responses);
}

void OAuthConnection::VerifyTokenRefreshSqlState(const DriverSupport::DSSettingsMap& in_settings,
                                                 DriverSupport::DSResponseMap& io_responses)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), CONNECTION_LOG_NAMESPACE, CONNECTION_LOG_CLASS, "VerifyTokenRefreshSqlState");
    DSI::DSIConnection::VerifyOptionalSetting(talvo_wstring(TOKEN_ERROR_SQL_STATE_KEY), in_settings, io_responses, true);
}

// Accepts the setting only if it has the length of an SQLSTATE and is in the set of permitted
// OAuth states. "28000" passes both tests and is stored, "2800" fails on length, and "HY000" has
// the right length but is not in the set.
void OAuthConnection::ReadTokenRefreshSqlState(const DriverSupport::DSSettingsMap& in_settings,
                                               const DriverSupport::DSConnectionSettingProperties& in_properties)
{
    const char* const function = "ReadTokenRefreshSqlState";
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), CONNECTION_LOG_NAMESPACE, CONNECTION_LOG_CLASS, function);
    talvo_wstring value;
    DriverSupport::DSConnectionUtils::ReadSetting(talvo_wstring(TOKEN_ERROR_SQL_STATE_KEY), in_settings, value,
                                                  *GetLog(), false, in_properties);
    // A null value becomes empty text, which fails the length test below and so counts as not set.
    const std::string text = value.IsNull() ? std::string() : DriverSupport::DSToUTF8(value);
    // The length is tested first, so an SQLState is constructed only from text of the right size.
    if (Support::SQLState::CHAR_SIZE == text.size())
    {
        const Support::SQLState state(text);
        if (0 != OAuthUtils::GetOAuthErrSQLStates().count(state))
        {
            m_tokenRefreshSqlState = state;
            return;
        }
    }
    // Reached for a missing value, a wrong length or a state outside the set; the member is not
    // assigned here.
    TALVO_LOG_TRACE(GetLog(), CONNECTION_LOG_NAMESPACE, CONNECTION_LOG_CLASS, function,
                    "Connection error SQLState is defaulting to SQLSTATE_CONN_FAILURE (08006)");
}

const std::vector<std::string>& OAuthConnection::GetConnSettingsToBlur()
{
    // The list is converted to UTF-8 once, on the first call, and C++ makes that initialisation
    // thread-safe. Callers get a reference that stays valid until the program ends. It holds the
    // OAuth keys alone, without the names that the base class masks.
    static const std::vector<std::string> s_names = [] {
        std::vector<std::string> names;
        for (const wchar_t* key : BLURRED_KEYS)
        {
            names.push_back(talvo_wstring(key).GetAsAnsiString(Support::ENC_UTF8));
        }
        return names;
    }();
    return s_names;
}
}
}
