// The names of RapidJSON's parse errors, for documents that RapidJSON itself refuses.

#include "DriverSupport/GeneralUtils/DSRapidJSONUtils.h"

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace
{
using Talvo::DriverSupport::GetRapidJsonErrorAsWString;

std::string NameOf(int in_code)
{
    return GetRapidJsonErrorAsWString(in_code).GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

TEST(DSRapidJSONUtilsTest, ParseErrorNames)
{
    struct Case
    {
        const char* m_document;
        const char* m_name;
    };
    const Case cases[] = {
        { "", "DSkParseErrorDocumentEmpty" },
        { "1 2", "DSkParseErrorDocumentRootNotSingular" },
        { "nul", "DSkParseErrorValueInvalid" },
        { "{1:2}", "DSkParseErrorObjectMissName" },
        { "{\"a\" 2}", "DSkParseErrorObjectMissColon" },
        { "{\"a\":2", "DSkParseErrorObjectMissCommaOrCurlyBracket" },
        { "[1", "DSkParseErrorArrayMissCommaOrSquareBracket" },
        { "\"\\uZZZZ\"", "DSkParseErrorStringUnicodeEscapeInvalidHex" },
        { "\"\\uD800\"", "DSkParseErrorStringUnicodeSurrogateInvalid" },
        { "\"\\q\"", "DSkParseErrorStringEscapeInvalid" },
        { "\"abc", "DSkParseErrorStringMissQuotationMark" },
        { "1.", "DSkParseErrorNumberMissFraction" },
        { "1e", "DSkParseErrorNumberMissExponent" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_document);
        rapidjson::Document document;
        document.Parse(c.m_document);
        ASSERT_TRUE(document.HasParseError());
        EXPECT_EQ(c.m_name, NameOf(document.GetParseError()));
    }
    // Codes outside RapidJSON's list, and "no error", give the same name.
    EXPECT_EQ("DSkParseErrorNone", NameOf(0));
    EXPECT_EQ("DSkParseErrorUnspecificSyntaxError", NameOf(17));
    EXPECT_EQ("DSkParseErrorNone", NameOf(18));
    EXPECT_EQ("DSkParseErrorNone", NameOf(-1));
}
}
