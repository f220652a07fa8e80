// The "UserAgentEntry" reader of DSConnectionUtils: the entry ends up in an HTTP header, so it
// must follow the User-Agent product and comment grammar.

#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "Support/Logging/LogHelpers.h"

#include <cstring>

namespace Talvo
{
namespace DriverSupport
{
using Support::talvo_wstring;

namespace
{
    // The separators of HTTP tokens.
    const std::string USER_AGENT_SEPARATORS("()<>@,;:\\\"/[]?={} \t");

    [[noreturn]] void ThrowWithCharacter(const wchar_t* in_key, char in_character)
    {
        DSThrowError(in_key, {DSFromUTF8(std::string(1, in_character))});
    }

    // A product name or version: bytes 0x20 to 0x7F that are no separator; empty only without "/".
    void CheckToken(const std::string& in_token, bool in_hasSlash, const wchar_t* in_invalidKey, const wchar_t* in_emptyKey)
    {
        if (in_token.empty())
        {
            if (in_hasSlash)
            {
                DSThrowError(in_emptyKey);
            }
            return;
        }
        for (char c : in_token)
        {
            const unsigned char byte = static_cast<unsigned char>(c);
            if ((byte < 0x20) || (byte > 0x7F) || (std::string::npos != USER_AGENT_SEPARATORS.find(c)))
            {
                ThrowWithCharacter(in_invalidKey, c);
            }
        }
    }

    // Only blanks and tabs are trimmed from the parts: a line feed or carriage return trimmed
    // away here would stay in the entry and split the HTTP header it is put into.
    std::string Trimmed(const std::string& in_text)
    {
        const size_t first = in_text.find_first_not_of(" \t");
        if (std::string::npos == first)
        {
            return std::string();
        }
        return in_text.substr(first, in_text.find_last_not_of(" \t") - first + 1);
    }
}

bool DSConnectionUtils::ReadUserAgentSettings(
    const DSSettingsMap& in_settings,
    std::string& out_entry,
    bool in_isRequired,
    Support::ILogger& in_logger,
    const DSConnectionSettingProperties& in_properties)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, DS_LOG_NAMESPACE, "DSConnectionUtils", "ReadUserAgentSettings");
    talvo_wstring value;
    if (!ReadSetting(L"UserAgentEntry", in_settings, value, in_logger, in_isRequired, in_properties))
    {
        return false;
    }
    value.Trim();
    const std::string entry = DSToUTF8(value);
    ValidateUserAgentEntry(entry);
    out_entry = entry;
    return true;
}

void DSConnectionUtils::ValidateUserAgentEntry(const std::string& in_entry)
{
    const size_t open = in_entry.find('(');
    const std::string product = in_entry.substr(0, open);
    const std::string comment = (std::string::npos == open) ? std::string() : Trimmed(in_entry.substr(open));
    const size_t slash = product.find('/');
    const bool hasSlash = (std::string::npos != slash);
    const std::string name = Trimmed(product.substr(0, slash));
    const std::string version = hasSlash ? Trimmed(product.substr(slash + 1)) : std::string();

    CheckToken(name, hasSlash, L"InvalidCharacterInUserAgentProductName", L"UserAgentEmptyProductName");
    CheckToken(version, hasSlash, L"InvalidCharacterInUserAgentProductVer", L"UserAgentEmptyProductVer");

    if (comment.empty())
    {
        return;
    }
    if ((comment.size() < 2) || (')' != comment.back()))
    {
        DSThrowError(L"UserAgentCommentNotEnclosedInParen");
    }
    bool isInComment = true;
    for (size_t i = 1; i + 1 < comment.size(); ++i)
    {
        const char c = comment[i];
        if (isInComment)
        {
            if (')' == c)
            {
                isInComment = false;
            }
            else if (('(' == c) || (static_cast<unsigned char>(c) < 0x20))
            {
                ThrowWithCharacter(L"InvalidCharacterInUserAgentComment", c);
            }
        }
        else if ('(' == c)
        {
            isInComment = true;
        }
        else if (' ' != c)
        {
            ThrowWithCharacter(L"InvalidCharacterInUserAgentComment", c);
        }
    }
    // The final ")" must close a comment, not stand after one.
    if (!isInComment)
    {
        ThrowWithCharacter(L"InvalidCharacterInUserAgentComment", ')');
    }
}
}
}
