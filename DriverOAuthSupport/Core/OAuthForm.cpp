#include "DriverOAuthSupport/Core/OAuthForm.h"

#include "ThriftExtension/Utils/TEUtils.h"

#include <algorithm>

namespace Talvo
{
namespace DriverOAuthSupport
{
std::string OAuthFormEncode(const std::string& in_value)
{
    return ThriftExtension::TEUtils::UrlEncode(in_value);
}

std::string OAuthMaskAssertions(const std::string& in_body)
{
    static const std::string NAME_END = "assertion=";
    std::string masked;
    size_t position = 0;
    for (size_t found = in_body.find(NAME_END); std::string::npos != found; found = in_body.find(NAME_END, position))
    {
        masked.append(in_body, position, found + NAME_END.size() - position);
        masked += "***";
        position = std::min(in_body.find('&', found), in_body.size());
    }
    masked.append(in_body, position, std::string::npos);
    return masked;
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
    if (!m_text.empty())
    {
        m_text += '&';
    }
    m_text += in_name;
    m_text += '=';
}
}
}
