// Proxy addresses: schemes, authority parsing, printing with and without the login, and the
// errors the parser raises.

#include "DriverSupport/Network/Uri.h"

#include "DriverSupport/DSTestSupport.h"

#include <gtest/gtest.h>

using namespace Talvo::DriverSupport;

namespace
{
DSUidPwdSettings Login(const char* in_uid, const char* in_pwd)
{
    DSUidPwdSettings login;
    login.m_uid = in_uid;
    login.m_pwd = in_pwd;
    return login;
}

TEST(ProxyTest, HostTexts)
{
    struct Case
    {
        const char* m_host;
        talvo_uint32 m_port;
        const char* m_uri;
    };
    const Case cases[] = {
        {"H", 8080, "http://H:8080"},
        {"H", 0, "http://H"},
        {"https://H", 8080, "https://H:8080"},
        {"socks5://H", 8080, "socks5://H:8080"},
        {"http://H:3128/path?q#f", 8080, "http://H:8080"},
        {"http://u@H", 1, "http://H:1"},
        {"http://@H", 1, "http://H:1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_host);
        const Proxy proxy(c.m_host, c.m_port, DSUidPwdSettings());
        EXPECT_EQ(c.m_uri, proxy.PrettyPrint(true));
        EXPECT_EQ(0, proxy.GetAuthType());
        EXPECT_EQ("H", proxy.GetHost());
        EXPECT_EQ("", proxy.GetUid());
    }
}

TEST(ProxyTest, LoginComesFromTheCredentials)
{
    Proxy proxy("http://u:p@H", 8080, Login("v", "w"));
    EXPECT_EQ("v", proxy.GetUid());
    EXPECT_EQ("w", proxy.GetPwd());
    EXPECT_EQ(1, proxy.GetAuthType());
    EXPECT_EQ("http://v:w@H:8080", proxy.PrettyPrint(true));
    EXPECT_EQ("http://H:8080", proxy.PrettyPrint(false));
    Proxy userOnly("H", 1, Login("v", ""));
    EXPECT_EQ("http://v@H:1", userOnly.PrettyPrint(true));
    proxy.SetIgnoreList("localhost,.internal");
    EXPECT_EQ("localhost,.internal", proxy.GetIgnoreList());
}

TEST(ProxyTest, Errors)
{
    const auto messageOf = [](const char* in_host) -> std::string {
        try
        {
            Proxy proxy(in_host, 1, DSUidPwdSettings());
        }
        catch (const std::exception& e)
        {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ("Unsupported scheme: ftp", messageOf("ftp://H"));
    EXPECT_EQ("Unsupported scheme: HTTP", messageOf("HTTP://H"));
    EXPECT_EQ("Unsupported scheme: H", messageOf("H:8080"));
    EXPECT_EQ("Invalid URI: http://. Reason: Host cannot be empty..", messageOf("http://"));
    EXPECT_EQ("Invalid URI: http://*****@H. Reason: Userinfo separator `:` specified, but missing username..",
              messageOf("http://:secret@H"));
    EXPECT_EQ("Invalid URI: http://*****@H. Reason: Authority separator `@` specified, but too many authority strings..",
              messageOf("http://a@b:pw@H"));
    EXPECT_EQ("Invalid URI: http:/. Reason: Host cannot be empty..", messageOf("http:/"));
}

TEST(UriTest, AuthorityAndTranslation)
{
    Uri::Authority authority;
    EXPECT_EQ(std::string::npos, authority.ParseAuthority("http://u@H", 0));
    EXPECT_EQ("u", authority.GetUserInfo().m_uid);
    EXPECT_EQ("", authority.GetUserInfo().m_pwd);
    Uri::Authority withPath;
    EXPECT_EQ(11u, withPath.ParseAuthority("https://H:9/x", 0));
    EXPECT_EQ(9u, withPath.GetPort());
    Uri::Authority badPort;
    EXPECT_THROW(badPort.ParseAuthority("http://H:abc", 0), std::invalid_argument);

    EXPECT_EQ("HY000|110|UriParseExceptionErrWithReason|x|why",
              DSTest::ErrorOf([] { Uri::ParseException("x", "why").ThrowAsErrorException(); }));
    EXPECT_EQ("HY000|110|UriParseExceptionErr|x", DSTest::ErrorOf([] { Uri::ParseException("x", "").ThrowAsErrorException(); }));
    EXPECT_EQ("Invalid URI: x.", std::string(Uri::ParseException("x", "").what()));
    EXPECT_EQ("HY000|110|UnsupportedUriSchemeErr|ftp",
              DSTest::ErrorOf([] { Uri::UnsupportedSchemeError("ftp").ThrowAsErrorException(); }));

    Uri::Query query;
    EXPECT_EQ("", query.ToString());
    query["b"] = "2";
    query["a"] = "";
    EXPECT_EQ("?a&b=2", query.ToString());

    Uri uri;
    EXPECT_EQ("https:", uri.ToString(true));
    uri.SetScheme(Uri::NONE);
    EXPECT_EQ("", uri.ToString(true));
    uri.SetScheme("");
    EXPECT_EQ(Uri::NONE, uri.GetScheme());
}
}
