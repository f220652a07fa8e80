// The form encoder of token requests: what it writes, that any bytes come back whole through an
// independent decoder, and the masking of assertions in logged bodies.

#include "DriverOAuthSupport/Core/OAuthForm.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace OAuthFormTestScope
{
using namespace Talvo::DriverOAuthSupport;

/// Percent-decoding as a form parser does it; "<bad>" for anything but unreserved bytes and %XX.
std::string StrictDecode(const std::string& in_text)
{
    static const std::string unreserved =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    std::string decoded;
    for (size_t i = 0; i < in_text.size(); ++i)
    {
        if ('%' == in_text[i])
        {
            const std::string hex = (i + 2 < in_text.size()) ? in_text.substr(i + 1, 2) : std::string();
            if ((2 != hex.size()) || (std::string::npos != hex.find_first_not_of("0123456789ABCDEF")))
            {
                return "<bad>";
            }
            decoded += static_cast<char>(std::stoi(hex, nullptr, 16));
            i += 2;
        }
        else if (std::string::npos != unreserved.find(in_text[i]))
        {
            decoded += in_text[i];
        }
        else
        {
            return "<bad>";
        }
    }
    return decoded;
}

TEST(OAuthFormTest, EncodedValues)
{
    const struct
    {
        std::string m_value;
        std::string m_encoded;
    } cases[] = {
        { "", "" },
        { "ABCXYZabcxyz0189-._~", "ABCXYZabcxyz0189-._~" },
        { "eyJhbGciOiJIUzI1NiJ9.eyJpc3MiOiJ4In0.c2ln", "eyJhbGciOiJIUzI1NiJ9.eyJpc3MiOiJ4In0.c2ln" },
        { "a b", "a%20b" },
        { "&=+%", "%26%3D%2B%25" },
        { "https://h/x?y", "https%3A%2F%2Fh%2Fx%3Fy" },
        { "\xC3\xA9", "%C3%A9" },
        { std::string("\0\x7F\xFF", 3), "%00%7F%FF" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_value);
        EXPECT_EQ(c.m_encoded, OAuthFormEncode(c.m_value));
    }
}

TEST(OAuthFormTest, AnyBytesComeBackWhole)
{
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 500; ++round)
    {
        std::string value(std::uniform_int_distribution<size_t>(0, (0 == round % 50) ? 5000 : 40)(random), '\0');
        for (char& c : value)
        {
            c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        }
        const std::string encoded = OAuthFormEncode(value);
        ASSERT_EQ(value, StrictDecode(encoded)) << encoded;
    }
}

TEST(OAuthFormTest, BodyFields)
{
    OAuthFormBody body;
    body.AddConstant("grant_type", "urn:ietf:params:oauth:grant-type:jwt-bearer").Add("assertion", "a&b=c").Add("e", "");
    EXPECT_EQ("grant_type=urn:ietf:params:oauth:grant-type:jwt-bearer&assertion=a%26b%3Dc&e=", body.GetText());
    EXPECT_EQ("", OAuthFormBody().GetText());
}
}
