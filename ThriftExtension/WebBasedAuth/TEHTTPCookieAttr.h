#pragma once
// One cookie the server set: what the sign-in flows and the HTTP client keep of it.

#include "Tools/TalvoTypes.h"

#include <limits>
#include <string>

namespace Talvo
{
namespace ThriftExtension
{
    struct TEHTTPCookieAttr
    {
        /// Expiry of a cookie that never expires.
        static constexpr talvo_int64 NEVER_EXPIRES = std::numeric_limits<talvo_int64>::max();

        TEHTTPCookieAttr(const std::string& in_raw, const std::string& in_value, const std::string& in_domain,
                         const std::string& in_path, bool in_isSecure, talvo_int64 in_expiry) :
            m_raw(in_raw),
            m_value(in_value),
            m_domain(in_domain),
            m_path(in_path),
            m_expiry(in_expiry),
            m_isSecure(in_isSecure)
        {
        }

        /// The text after "name=".
        std::string m_raw;
        /// The value, up to the first ";".
        std::string m_value;
        std::string m_domain;
        std::string m_path;
        /// Unix seconds.
        talvo_int64 m_expiry;
        bool m_isSecure;
    };
}
}
