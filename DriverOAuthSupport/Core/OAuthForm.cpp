#include "DriverOAuthSupport/Core/OAuthForm.h"

namespace Talvo
{
namespace DriverOAuthSupport
{
namespace
{
    bool IsFormUnreservedByte(unsigned char in_byte)
    {
        return ((in_byte >= 'A') && (in_byte <= 'Z')) || ((in_byte >= 'a') && (in_byte <= 'z')) ||
               ((in_byte >= '0') && (in_byte <= '9')) || ('-' == in_byte) || ('.' == in_byte) || ('_' == in_byte) ||
               ('~' == in_byte);
    }
}

std::string OAuthFormEncode(const std::string& in_value)
{
    static const char HEX_DIGITS[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(in_value.size());
    for (const char c : in_value)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (IsFormUnreservedByte(byte))
        {
            encoded += c;
        }
        else
        {
            encoded += '%';
            encoded += HEX_DIGITS[byte >> 4];
            encoded += HEX_DIGITS[byte & 0x0F];
        }
    }
    return encoded;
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
