// Reading OpenID Connect discovery documents as a discovery endpoint may send them.

#include "Fenro/Core/FenroOIDCDiscoveryDocument.h"

#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // Each row pairs a document with the expected verdict. A refusal needs only one endpoint to be
    // absent or not a string, as with the number 7, or a root that is no object. Truncated and
    // empty text are refused the same way.
    TEST(FenroOIDCDiscoveryDocumentTest, EndpointsOrRefusal)
    {
        struct Case
        {
            const char* m_document;
            bool m_isRead;
            const char* m_endpoints;
        };
        const Case cases[] = {
            { R"({"authorization_endpoint":"https://a/authorize","token_endpoint":"https://a/token",)"
              R"("response_types_supported":["id_token","code"]})",
              true, "https://a/authorize https://a/token" },
            // Without the response types, or without "code" among them, the endpoints still serve.
            { R"({"authorization_endpoint":"x","token_endpoint":"y"})", true, "x y" },
            { R"({"authorization_endpoint":"x","token_endpoint":"y","response_types_supported":"code"})", true, "x y" },
            { R"({"authorization_endpoint":"x"})", false, "" },
            { R"({"authorization_endpoint":"x","token_endpoint":7})", false, "" },
            { R"(["authorization_endpoint","token_endpoint"])", false, "" },
            { R"({"authorization_endpoint":"x",)", false, "" },
            { "", false, "" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_document);
            TalvoTest::RecordingLogger log;
            std::string authorization;
            std::string token;
            // Both strings are made anew for each row, so nothing read from one document can pass
            // as the result of the next.
            EXPECT_EQ(c.m_isRead, Talvo::Fenro::ParseOIDCDiscoveryDocument(c.m_document, log, authorization, token));
            // After a refusal the test says nothing about the two strings, so callers can't rely
            // on their content then.
            if (c.m_isRead)
            {
                EXPECT_EQ(c.m_endpoints, authorization + " " + token);
            }
        }
    }

    // Bounded stack use is the point here: the test passes only if the process survives and the
    // parser answers false.
    TEST(FenroOIDCDiscoveryDocumentTest, DeepNestingIsRefusedWithoutExhaustingTheStack)
    {
        // As deep as the largest document the driver reads: a recursive parser overflows the stack.
        TalvoTest::RecordingLogger log(Talvo::Support::LOG_OFF);
        std::string authorization;
        std::string token;
        EXPECT_FALSE(Talvo::Fenro::ParseOIDCDiscoveryDocument(std::string(1024 * 1024, '['), log, authorization, token));
        // Here the nesting sits in a member that is not an endpoint, so passing over unneeded
        // values must not recurse without limit either.
        EXPECT_FALSE(Talvo::Fenro::ParseOIDCDiscoveryDocument("{\"a\":" + std::string(1024 * 1024, '[') + "]}", log,
                                                              authorization, token));
    }
}
