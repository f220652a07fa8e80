// The SAML redirect handler: one table of posts through a connection over a socket pair.

#include "ThriftExtension/WebBasedAuth/WebConnectionSAMLSSO.h"

#include "ThriftExtension/WebBasedAuth/WebAuthTestHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebServerSAMLSSO.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace Talvo::ThriftExtension;
using namespace WebAuthTest;

namespace
{
    // The 5000 in the script is the default close delay. The log message checked in the test names
    // the same number, used when the configured value cannot be read.
    const std::string SAML_SUCCESS_PAGE =
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"/><title>SAML Response Received</title></head>"
        "<body onload=\"waitAndClose()\">Successfully authenticated. You may close this window.</body><script>"
        "  function waitAndClose() {    setTimeout(function() {      window.close()    }, 5000);  }</script></html>";
    const std::string SAML_FAILURE_START =
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"/><title>SAML Response Received</title></head>"
        "<body>Authentication failed.";
    const std::string SAML_FAILURE_END = " You may close this window.</body></html>";
    const std::string SAML_FAILURE_PAGE = SAML_FAILURE_START + " Please check server logs for details." + SAML_FAILURE_END;

    // Takes the header as a whole line with its line break, or as an empty string to leave it out.
    // The blank line that ends the headers is added either way.
    std::string Post(const std::string& in_body, const std::string& in_lengthHeader)
    {
        return "POST / HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" + in_lengthHeader + "\r\n" +
            in_body;
    }

    // Announces the body's true size in bytes, counting a NUL inside it.
    std::string Post(const std::string& in_body)
    {
        return Post(in_body, "Content-Length: " + std::to_string(in_body.size()) + "\r\n");
    }

    // One post, how it is cut up for sending, the connection's timeout and the expected outcome.
    struct PostCase
    {
        const char* m_name;
        std::string m_request;
        size_t m_pieceSize;
        int m_timeout;
        std::string m_token;
        std::string m_status;
        std::string m_message;
        std::string m_page;
        std::string m_recorded;
    };

    // Success needs exactly "true"; "True" gets the failure page. Content-Length bounds what is
    // read: "token=abc&status=true" has 21 bytes, so the status=false behind it is ignored. If
    // fewer bytes come than announced, 22 of 100 in the partial row, what has arrived at the
    // timeout is used. The NUL row passes its length of 22 because a plain C string would end at
    // the NUL. A token with a control character is dropped, though the status and the page still
    // say success.
    const PostCase POST_CASES[] = {
        { "status true", Post("token=T0k%2b1&status=true&message="), 0, 5, "T0k+1", "true", "", SAML_SUCCESS_PAGE,
          "none" },
        { "status false, message", Post("status=false&message=bad+%3Cx%3E"), 0, 5, "", "false", "bad <x>",
          SAML_FAILURE_START + "bad &lt;x&gt;" + SAML_FAILURE_END, "none" },
        { "token with status false", Post("token=t&status=false&message=m"), 0, 5, "t", "false", "m",
          SAML_FAILURE_START + "m" + SAML_FAILURE_END, "none" },
        { "status True is no success", Post("token=t&status=True"), 0, 5, "t", "True", "", SAML_FAILURE_PAGE, "none" },
        { "no Content-Length", Post("token=t&status=true", ""), 0, 5, "", "", "", "", "TEWebServerNoContentLength" },
        { "Content-Length 0", Post("token=t&status=true", "Content-Length: 0\r\n"), 0, 5, "", "", "", "",
          "TEWebServerNoContentLength" },
        { "body in segments", Post("token=abcdefgh&status=true"), 3, 5, "abcdefgh", "true", "", SAML_SUCCESS_PAGE,
          "none" },
        { "segments, no timeout", Post("token=abcdefgh&status=true"), 3, 0, "abcdefgh", "true", "",
          SAML_SUCCESS_PAGE, "none" },
        { "partial body at the timeout", Post("token=part&status=true", "Content-Length: 100\r\n"), 0, 1, "part",
          "true", "", SAML_SUCCESS_PAGE, "none" },
        { "GET with a body", "GET / HTTP/1.1\r\nContent-Length: 10\r\n\r\ntoken=abcd", 0, 5, "", "", "", "",
          "TEWebServerMethodNotAllowed" },
        { "bytes after the body", Post("token=abc&status=true", "Content-Length: 21\r\n") + "&status=false", 0, 5,
          "abc", "true", "", SAML_SUCCESS_PAGE, "none" },
        { "raw NUL in the token", Post(std::string("token=ab\0c&status=true", 22)), 0, 5, "", "true", "",
          SAML_SUCCESS_PAGE, "none" },
        { "token with an encoded CR LF", Post("token=ab%0D%0Acd&status=true"), 0, 5, "", "true", "",
          SAML_SUCCESS_PAGE, "none" },
    };
}

// Each post goes through its own connection, and the context is read only after Join.
TEST(WebConnectionSAMLSSOTest, Posts)
{
    for (const PostCase& row : POST_CASES)
    {
        SCOPED_TRACE(row.m_name);
        TalvoTest::RecordingLogger log;
        SocketPair pair;
        LockedContext<WebConnectionContextSAMLSSO> context;
        WebConnectionSAMLSSO connection(log, row.m_timeout, pair.Server(), context.m_context, context.m_isInterrupted);
        const auto start = std::chrono::steady_clock::now();
        connection.Start();
        SendBytes(pair.Client(), row.m_request, row.m_pieceSize, 2);
        connection.Join();
        // Well below the five-second timeout of most rows, so those must end on the data received.
        // Only the partial body waits out its timeout, which is one second.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
        EXPECT_EQ(row.m_token, context.m_context.m_token);
        EXPECT_EQ(row.m_status, context.m_context.m_status);
        EXPECT_EQ(row.m_message, context.m_context.m_message);
        const std::string response = ReceiveAll(pair.Client(), 100);
        EXPECT_EQ(row.m_page, BodyOf(response));
        if (!row.m_page.empty())
        {
            EXPECT_EQ(WebConnection::BuildResponse(row.m_page), response);
        }
        EXPECT_EQ(row.m_recorded, KeyOf(connection.GetErrorException()));
        // What counts is that a page went out without a token being stored, not which page it was.
        // "token=t&status=false" is therefore not marked, while the success page sent for a
        // dropped token is.
        EXPECT_EQ(!row.m_page.empty() && row.m_token.empty(), context.m_context.m_isFailureAnswered);
        // The close delay is read for a success page only, and once.
        const std::string defaultDelay = "Unable to read the AuthSuccessBrowserAutoCloseWaitTimeMs configuration. "
                                         "Using the default 5000 MS for the configuration.";
        const std::string::size_type first = log.GetText().find(defaultDelay);
        EXPECT_EQ(SAML_SUCCESS_PAGE == row.m_page, std::string::npos != first) << log.GetText();
        // If the message was not found, first is npos and adding 1 wraps round to 0, so the whole
        // log is searched again and the check still holds.
        EXPECT_EQ(std::string::npos, log.GetText().find(defaultDelay, first + 1));
        // Tokens of up to three characters, such as "t", could occur in ordinary log text and are
        // not searched for.
        if (3 < row.m_token.size())
        {
            EXPECT_EQ(std::string::npos, log.GetText().find(row.m_token)) << log.GetText();
        }
    }
    // Pins the lengths of the expected pages themselves; the second covers the start, the generic
    // sentence and the end joined together.
    EXPECT_EQ(299u, SAML_SUCCESS_PAGE.size());
    EXPECT_EQ(201u, SAML_FAILURE_PAGE.size());
}
