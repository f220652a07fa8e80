#pragma once
// A small URI model: scheme, authority (user information, host, port), path, query, fragment.

#include "DriverSupport/Network/DSUidPwdSettings.h"
#include "DriverSupport/Network/TranslatableException.h"
#include "Tools/TalvoTypes.h"

#include <map>
#include <string>

namespace Talvo
{
namespace DriverSupport
{
    namespace internal
    {
        struct SchemeNames
        {
            static const std::string NONE;
            static const std::string HTTP;
            static const std::string HTTPS;
            static const std::string SOCKS5;
        };
    }

    class Uri
    {
    public:
        enum Scheme
        {
            NONE = 0,
            HTTP = 1,
            HTTPS = 2,
            SOCKS5 = 3
        };

        class Authority
        {
        public:
            /// Reads "[user[:password]@]host[:port]" after the first "/" at or after in_start
            /// (skipping "//"); returns where the authority ended, or npos at the end of the text.
            /// Throws ParseException, or the standard conversion errors for bad port digits.
            std::string::size_type ParseAuthority(const std::string& in_text, std::string::size_type in_start);

            const std::string& GetHost() const { return m_host; }
            talvo_uint32 GetPort() const { return m_port; }
            const DSUidPwdSettings& GetUserInfo() const { return m_userInfo; }

            void SetPort(talvo_uint32 in_port) { m_port = in_port; }
            void SetUserInfo(DSUidPwdSettings in_userInfo) { m_userInfo = std::move(in_userInfo); }

            /// "//[user[:password]@]host[:port]"; "" without a host.
            std::string ToString(bool in_withCredentials) const;

        private:
            std::string m_host;
            talvo_uint32 m_port = 0;
            DSUidPwdSettings m_userInfo;
        };

        class Query : public std::map<std::string, std::string>
        {
        public:
            /// "?k=v&k2" in key order; "" when empty. Nothing is escaped.
            std::string ToString() const;
        };

        class ParseException : public AbstractTranslatableException<std::runtime_error>
        {
        public:
            ParseException(const std::string& in_uri, const std::string& in_reason) : m_uri(in_uri), m_reason(in_reason) {}

            [[noreturn]] void ThrowAsErrorException() const override;
            std::string GetErrorMessage() const override;

        private:
            std::string m_uri;
            std::string m_reason;
        };

        class UnsupportedSchemeError : public AbstractTranslatableException<std::runtime_error>
        {
        public:
            explicit UnsupportedSchemeError(const std::string& in_scheme) : m_scheme(in_scheme) {}

            [[noreturn]] void ThrowAsErrorException() const override;
            std::string GetErrorMessage() const override;

        private:
            std::string m_scheme;
        };

        /// Sets the scheme from the text before the first ":" at or after in_start; returns the
        /// position after it, or npos (nothing changed) when there is none.
        std::string::size_type ParseScheme(const std::string& in_text, std::string::size_type in_start);

        void SetScheme(Scheme in_scheme) { m_scheme = in_scheme; }

        /// "http", "https", "socks5" or ""; anything else throws UnsupportedSchemeError.
        void SetScheme(const std::string& in_scheme);

        Scheme GetScheme() const { return m_scheme; }

        const Authority& GetAuthority() const { return m_authority; }
        void SetAuthority(Authority in_authority) { m_authority = std::move(in_authority); }

        std::string ToString(bool in_withCredentials) const;

    private:
        Scheme m_scheme = HTTPS;
        Authority m_authority;
        std::string m_path;
        Query m_query;
        std::string m_fragment;
    };

    /// An HTTP proxy: its URI with login, and the hosts reached without it.
    class Proxy
    {
    public:
        /// A host text with a scheme keeps it, otherwise http; the port and login given here
        /// replace any written in the text.
        Proxy(const std::string& in_hostText, talvo_uint32 in_port, DSUidPwdSettings in_credentials);

        const std::string& GetHost() const { return m_uri.GetAuthority().GetHost(); }
        talvo_uint32 GetPort() const { return m_uri.GetAuthority().GetPort(); }
        const std::string& GetUid() const { return m_uri.GetAuthority().GetUserInfo().m_uid; }
        const std::string& GetPwd() const { return m_uri.GetAuthority().GetUserInfo().m_pwd; }

        /// 1 with a user name, 0 without.
        int GetAuthType() const { return m_authType; }

        const std::string& GetIgnoreList() const { return m_ignoreList; }
        void SetIgnoreList(std::string in_ignoreList) { m_ignoreList = std::move(in_ignoreList); }

        /// The proxy URI, with the login only when asked and there is one.
        std::string PrettyPrint(bool in_withCredentials) const;

    private:
        Uri m_uri;
        std::string m_ignoreList;
        int m_authType;
    };
}
}
