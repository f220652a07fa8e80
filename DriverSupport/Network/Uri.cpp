/*
 * Parses proxy and URI text into its parts, puts the parts back together and reports bad input as
 * translatable exceptions. The parse functions take a start index and return where they stopped,
 * or npos, and they store their results in the object. Proxy builds on them: the scheme and host
 * come from its text, while the port and credentials come from its other arguments. Text quoted in
 * a parse error has its user information replaced first, and the ToString functions write
 * credentials only on request.
 */
#include "DriverSupport/Network/Uri.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <vector>

namespace Talvo
{
namespace DriverSupport
{
using Support::talvo_wstring;

const std::string internal::SchemeNames::NONE;
const std::string internal::SchemeNames::HTTP("http");
const std::string internal::SchemeNames::HTTPS("https");
const std::string internal::SchemeNames::SOCKS5("socks5");

namespace
{
    const std::map<Uri::Scheme, std::string>& SchemeToName()
    {
        static const std::map<Uri::Scheme, std::string> map = {
            {Uri::NONE, internal::SchemeNames::NONE},
            {Uri::HTTP, internal::SchemeNames::HTTP},
            {Uri::HTTPS, internal::SchemeNames::HTTPS},
            {Uri::SOCKS5, internal::SchemeNames::SOCKS5},
        };
        return map;
    }

    // The reverse of SchemeToName; a new scheme needs an entry in both. Lookup is by exact
    // lower-case spelling, so "HTTP" is not found, and the empty name maps to NONE.
    const std::map<std::string, Uri::Scheme>& NameToScheme()
    {
        static const std::map<std::string, Uri::Scheme> map = {
            {internal::SchemeNames::NONE, Uri::NONE},
            {internal::SchemeNames::HTTP, Uri::HTTP},
            {internal::SchemeNames::HTTPS, Uri::HTTPS},
            {internal::SchemeNames::SOCKS5, Uri::SOCKS5},
        };
        return map;
    }

    // The text shown in errors, with any user information of the authority replaced, since a
    // proxy text may carry a password.
    std::string RedactUserInfo(const std::string& in_text, std::string::size_type in_begin, std::string::size_type in_at)
    {
        if (std::string::npos == in_at)
        {
            return in_text;
        }
        return in_text.substr(0, in_begin) + DS_REDACTED_STR + in_text.substr(in_at);
    }
}

std::string::size_type Uri::Authority::ParseAuthority(const std::string& in_text, std::string::size_type in_start)
{
    std::string::size_type begin = 0;
    if (in_start < in_text.size())
    {
        const std::string::size_type slash = in_text.find('/', in_start);
        if (std::string::npos != slash)
        {
            // Past the two slashes of "//"; the character after the first is not examined.
            begin = std::min(slash + 2, in_text.size());
        }
    }
    std::string::size_type end = in_text.find('/', begin);
    if (std::string::npos == end)
    {
        end = in_text.find('?', begin);
    }
    if (std::string::npos == end)
    {
        end = in_text.find('#', begin);
    }
    const std::string authority = in_text.substr(begin, (std::string::npos == end) ? std::string::npos : end - begin);

    const std::string::size_type at = authority.find('@');
    // rfind counts from the start of the authority, so begin is added to get an index into
    // in_text. Using the last "@" hides everything before it even when the text has several, which
    // is the case rejected just below.
    const std::string shownText = RedactUserInfo(in_text, begin, (std::string::npos == at) ? at : begin + authority.rfind('@'));
    std::string hostPort = authority;
    if (std::string::npos != at)
    {
        std::vector<std::string> pieces;
        Support::Split(authority, '@', pieces);
        if (2 != pieces.size())
        {
            throw ParseException(shownText, "Authority separator `@` specified, but too many authority strings.");
        }
        hostPort = pieces[1];
        if (!pieces[0].empty())
        {
            std::vector<std::string> userInfo;
            Support::Split(pieces[0], ':', userInfo);
            if (userInfo[0].empty())
            {
                throw ParseException(shownText, "Userinfo separator `:` specified, but missing username.");
            }
            m_userInfo.m_uid = userInfo[0];
            if ((userInfo.size() > 1) && !userInfo[1].empty())
            {
                m_userInfo.m_pwd = userInfo[1];
            }
        }
    }
    if (hostPort.empty())
    {
        throw ParseException(shownText, "Host cannot be empty.");
    }
    std::vector<std::string> hostPieces;
    Support::Split(hostPort, ':', hostPieces);
    if (hostPieces[0].empty())
    {
        throw ParseException(shownText, "Host cannot be empty.");
    }
    m_host = hostPieces[0];
    if ((2 == hostPieces.size()) && !hostPieces[1].empty())
    {
        m_port = static_cast<talvo_uint32>(std::stoul(hostPieces[1]));
    }
    // The index in in_text of the character that ended the authority, or npos when it ran to the
    // end of the text.
    return end;
}

std::string Uri::Authority::ToString(bool in_withCredentials) const
{
    if (m_host.empty())
    {
        return std::string();
    }
    std::string text("//");
    // A password is written only along with a user name. The caller must ask for credentials
    // explicitly, and the result then holds the password in clear text.
    if (in_withCredentials && !m_userInfo.m_uid.empty())
    {
        text += m_userInfo.m_uid;
        if (!m_userInfo.m_pwd.empty())
        {
            text += ":";
            text += m_userInfo.m_pwd;
        }
        text += "@";
    }
    text += m_host;
    // Port 0 stands for "not given" and is left out.
    if (0 != m_port)
    {
        text += ":";
        text += Support::NumberConverter::ConvertUInt32ToString(m_port);
    }
    return text;
}

std::string Uri::Query::ToString() const
{
    std::string text;
    for (const auto& entry : *this)
    {
        // The text is empty only before the first entry, so that one gets "?" and the others "&".
        // An entry without a value is written as its bare name, as in "?a=1&b".
        text += text.empty() ? "?" : "&";
        text += entry.first;
        if (!entry.second.empty())
        {
            text += "=";
            text += entry.second;
        }
    }
    return text;
}

void Uri::ParseException::ThrowAsErrorException() const
{
    if (m_reason.empty())
    {
        DSThrowError(L"UriParseExceptionErr", {DSFromUTF8(m_uri)});
    }
    DSThrowError(L"UriParseExceptionErrWithReason", {DSFromUTF8(m_uri), DSFromUTF8(m_reason)});
}

std::string Uri::ParseException::GetErrorMessage() const
{
    std::string message = "Invalid URI: " + m_uri + ".";
    if (!m_reason.empty())
    {
        message += " Reason: " + m_reason + ".";
    }
    return message;
}

void Uri::UnsupportedSchemeError::ThrowAsErrorException() const
{
    DSThrowError(L"UnsupportedUriSchemeErr", {DSFromUTF8(m_scheme)});
}

std::string Uri::UnsupportedSchemeError::GetErrorMessage() const
{
    return "Unsupported scheme: " + m_scheme;
}

std::string::size_type Uri::ParseScheme(const std::string& in_text, std::string::size_type in_start)
{
    // The empty test must come first, because size() - 1 would wrap around for an empty string. A
    // single remaining character cannot hold a scheme and its colon.
    if (in_text.empty() || (in_start >= in_text.size() - 1))
    {
        return std::string::npos;
    }
    const std::string::size_type colon = in_text.find(':', in_start);
    if (std::string::npos == colon)
    {
        return std::string::npos;
    }
    SetScheme(in_text.substr(in_start, colon - in_start));
    return colon + 1;
}

void Uri::SetScheme(const std::string& in_scheme)
{
    const auto found = NameToScheme().find(in_scheme);
    if (NameToScheme().end() == found)
    {
        throw UnsupportedSchemeError(in_scheme);
    }
    m_scheme = found->second;
}

// The authority brings its own "//", so only the colon is added after the scheme. Without a host
// the authority is left out altogether.
std::string Uri::ToString(bool in_withCredentials) const
{
    std::string text;
    if (NONE != m_scheme)
    {
        text = SchemeToName().at(m_scheme) + ":";
    }
    if (!m_authority.GetHost().empty())
    {
        text += m_authority.ToString(in_withCredentials);
    }
    text += m_path;
    if (!m_query.empty())
    {
        text += m_query.ToString();
    }
    text += m_fragment;
    return text;
}

Proxy::Proxy(const std::string& in_hostText, talvo_uint32 in_port, DSUidPwdSettings in_credentials) :
    m_authType(0)
{
    m_uri.SetScheme(Uri::HTTP);
    m_uri.ParseScheme(in_hostText, 0);
    Uri::Authority authority;
    authority.ParseAuthority(in_hostText, 0);
    // These two calls follow ParseAuthority so that the arguments win over a port or user
    // information written in the host text.
    authority.SetPort(in_port);
    authority.SetUserInfo(std::move(in_credentials));
    // Read before the authority is moved into m_uri. The value is 1 when there is a user name and
    // 0 otherwise, and PrettyPrint shows credentials only for 1.
    m_authType = authority.GetUserInfo().m_uid.empty() ? 0 : 1;
    m_uri.SetAuthority(std::move(authority));
}

std::string Proxy::PrettyPrint(bool in_withCredentials) const
{
    return m_uri.ToString(in_withCredentials && (1 == m_authType));
}
}
}
