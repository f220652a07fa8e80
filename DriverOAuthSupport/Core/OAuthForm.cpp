/*
 * Builds form text by appending: AddName writes the separator and the name, then Add appends the
 * value percent-encoded and AddConstant appends it verbatim.
 */
#include "DriverOAuthSupport/Core/OAuthForm.h"

#include "ThriftExtension/Utils/TEUtils.h"

namespace Talvo
{
namespace DriverOAuthSupport
{
std::string OAuthFormEncode(const std::string& in_value)
{
    return ThriftExtension::TEUtils::UrlEncode(in_value);
}

OAuthFormBody& OAuthFormBody::Add(const std::string& in_name, const std::string& in_value)
{
    AddName(in_name);
    m_text += OAuthFormEncode(in_value);
    return *this;
}

OAuthFormBody& OAuthFormBody::AddConstant(const std::string& in_name, const std::string& in_value)
{
    AddName(in_name);
    m_text += in_value;
    return *this;
}

void OAuthFormBody::AddName(const std::string& in_name)
{
    // Text already present means an earlier field, so "&" goes between fields and never leads.
    if (!m_text.empty())
    {
        m_text += '&';
    }
    m_text += in_name;
    m_text += '=';
}
}
}
