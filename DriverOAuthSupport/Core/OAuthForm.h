#pragma once
// Bodies and queries of token requests in application/x-www-form-urlencoded: every value from
// the settings, a peer or a sign-in goes through one encoder, so a secret holding "&", "=", "+"
// or "%" can neither break the body nor add fields to it.

#include <string>

namespace Talvo
{
namespace DriverOAuthSupport
{
    /// Unreserved bytes (A-Z, a-z, 0-9, "-", ".", "_", "~") as they are, every other byte as %XX
    /// (upper-case hexadecimal); a JWT, hexadecimal text, a GUID or Base64url stays unchanged.
    std::string OAuthFormEncode(const std::string& in_value);

    /// Fields joined by "&", each "name=value".
    class OAuthFormBody
    {
    public:
        /// Appends in_name and the encoded in_value.
        OAuthFormBody& Add(const std::string& in_name, const std::string& in_value);

        /// Appends a value the protocol fixes (a grant type) as it is written.
        OAuthFormBody& AddConstant(const std::string& in_name, const std::string& in_value);

        const std::string& GetText() const { return m_text; }

    private:
        void AddName(const std::string& in_name);

        std::string m_text;
    };
}
}
