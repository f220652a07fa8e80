// Status documents of the KSDM discovery: the servers a document hands out, in order, and the
// error of a document or of each service that cannot be read.

#include "Fenro/HiveClient/FenroKSDMClient.h"

#include "common/ErrorText.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <string>

using Talvo::Fenro::FenroKSDMClient;
using Talvo::Fenro::FenroServerCxnInfo;

namespace
{
    // Read splits the gathered text on this lead, so it has to match the client's wording to the
    // character, the tab and line break in front included. The e1 in it is the endpoint name that
    // Read passes in.
    const char* const BLOCK = "\t\nError occurred while attempting to retrieve KSDM status information from end point e1. "
                              "Error message: ";

    // Flattens the results of one read to plain strings, so that a wrong order shows in a
    // comparison as well as a wrong value.
    struct DocumentOutcome
    {
        std::string m_servers; // "host:port" joined by blanks
        std::string m_thrown;  // the error of the whole document, "no error" otherwise
        std::string m_errors;  // the service blocks, each message after BLOCK, joined by " | "
    };

    // Runs one document through ReadStatusDocument with an empty server list and empty error text,
    // so nothing carries over between cases. An error that leaves the call ends up in m_thrown,
    // and the servers and blocks gathered until then are still reported.
    DocumentOutcome Read(const std::string& in_document, bool in_useConnectionHost = true)
    {
        DocumentOutcome outcome;
        TalvoTest::RecordingLogger log;
        Talvo::Support::AutoVector<FenroServerCxnInfo> servers;
        std::string document = in_document;
        std::string errors;
        outcome.m_thrown = TalvoTest::ErrorOf(
            [&] { FenroKSDMClient::ReadStatusDocument(document, in_useConnectionHost, "e1", servers, errors, log); });
        for (size_t i = 0; i < servers.size(); ++i)
        {
            outcome.m_servers += (i ? " " : "") + servers[i]->m_host + ":" + std::to_string(servers[i]->m_port);
        }
        // Here at is the start of a block and start the first character of its message, which runs
        // up to the next BLOCK. For the last block at becomes npos; npos - start is then larger
        // than what is left, and substr stops at the end of the text.
        for (size_t at = errors.find(BLOCK); std::string::npos != at;)
        {
            const size_t start = at + std::string(BLOCK).size();
            at = errors.find(BLOCK, start);
            outcome.m_errors += (outcome.m_errors.empty() ? "" : " | ") + errors.substr(start, at - start);
        }
        // The loop above skips whatever stands before the first BLOCK and finds nothing in a text
        // without one. This check makes both fail instead of passing unseen.
        EXPECT_TRUE(errors.empty() || (0 == errors.find(BLOCK))) << errors;
        return outcome;
    }

    // in_members is pasted in as raw JSON, so the caller writes the commas between services; an
    // empty string gives an empty array.
    std::string Service(const std::string& in_members)
    {
        return "{\"services\": [" + in_members + "]}";
    }

    TEST(FenroKSDMClientTest, DiscoveryDocuments)
    {
        struct Case
        {
            const char* m_name;
            std::string m_document;
            bool m_useConnectionHost;
            const char* m_servers;
            // ErrorOf's form, with the parts split by bars, while the service blocks below read
            // Key(arguments). No case expects both: a document that throws yields no servers and
            // no blocks.
            const char* m_thrown;
            const char* m_errors;
        };
        // Ports that differ make the order of the servers visible. b also closes several lists of
        // faulty services, where its arrival shows that a bad service does not stop the reading.
        const std::string a = "{\"connection_host\": \"a\", \"port\": 10001, \"status\": 1}";
        const std::string b = "{\"connection_host\": \"b\", \"port\": 10002, \"status\": 1}";
        const std::string stopped = "{\"connection_host\": \"s\", \"port\": 10003, \"status\": 0}";
        const Case cases[] = {
            { "two running services, in order", Service(a + "," + b), true, "a:10001 b:10002", "no error", "" },
            { "statuses 1, 0, 1", Service(a + "," + stopped + "," + b), true, "a:10001 b:10002", "no error", "" },
            { "other members ignored",
              "{\"version\": 3, \"services\": [{\"name\": \"x\", \"connection_host\": \"a\", \"port\": 1, \"status\": 1, "
              "\"load\": [1, 2]}]}",
              true, "a:1", "no error", "" },
            { "no services", Service(""), true, "", "no error", "" },
            { "a stopped service is not read further",
              Service("{\"connection_host\": 5, \"port\": \"x\", \"status\": 2}"), true, "", "no error", "" },
            { "fallback to connection_address for this and every later service",
              Service("{\"connection_address\": \"10.0.0.1\", \"port\": 1, \"status\": 1},"
                      "{\"connection_host\": \"h2\", \"connection_address\": \"10.0.0.2\", \"port\": 2, \"status\": 1}"),
              true, "10.0.0.1:1 10.0.0.2:2", "no error", "" },
            { "connection_address asked for",
              Service("{\"connection_host\": \"h\", \"connection_address\": \"10.0.0.1\", \"port\": 1, \"status\": 1}," + a),
              false, "10.0.0.1:1", "no error", "JSONMemberNotFoundError(connection_address)" },
            { "ports at the edges", Service("{\"connection_host\": \"a\", \"port\": 1, \"status\": 1},"
                                            "{\"connection_host\": \"b\", \"port\": 65535, \"status\": 1}"),
              true, "a:1 b:65535", "no error", "" },
            { "ports outside 1 to 65535, never their low 16 bits",
              Service("{\"connection_host\": \"a\", \"port\": 70000, \"status\": 1},"
                      "{\"connection_host\": \"b\", \"port\": 0, \"status\": 1},"
                      "{\"connection_host\": \"c\", \"port\": -1, \"status\": 1}," + b),
              true, "b:10002", "no error",
              "FenroKSDMInvalidPortError(70000, services[0]) | FenroKSDMInvalidPortError(0, services[1]) | "
              "FenroKSDMInvalidPortError(-1, services[2])" },
            { "members of the wrong type",
              Service("{\"connection_host\": \"a\", \"port\": \"10001\", \"status\": 1},"
                      "{\"connection_host\": \"a\", \"port\": 10001.0, \"status\": 1},"
                      "{\"connection_host\": 7, \"port\": 10001, \"status\": 1},"
                      "{\"connection_host\": \"a\", \"port\": 10001, \"status\": \"1\"},"
                      "{\"connection_host\": \"a\", \"port\": 10001, \"status\": true},"
                      "5," + b),
              true, "b:10002", "no error",
              "FenroKSDMMemberTypeError(services[0].port, an integer) | "
              "FenroKSDMMemberTypeError(services[1].port, an integer) | "
              "FenroKSDMMemberTypeError(services[2].connection_host, a string) | "
              "FenroKSDMMemberTypeError(services[3].status, an integer) | "
              "FenroKSDMMemberTypeError(services[4].status, an integer) | "
              "FenroKSDMMemberTypeError(services[5], an object)" },
            { "missing members, in the order host, port, status",
              Service("{\"connection_host\": \"a\", \"status\": 1},"
                      "{\"connection_host\": \"a\", \"port\": 1},"
                      "{\"port\": 1}"),
              true, "", "no error",
              "JSONMemberNotFoundError(port) | JSONMemberNotFoundError(status) | "
              "JSONMemberNotFoundError(connection_address)" },
            { "a host up to its first NUL",
              Service("{\"connection_host\": \"ab\\u0000cd\", \"port\": 1, \"status\": 1}"), true, "ab:1", "no error", "" },
            { "services not an array", "{\"services\": {\"a\": 1}}", true, "",
              "HY000|100|FenroKSDMMemberTypeError|services|an array", "" },
            { "no services member", "{\"servers\": []}", true, "", "HY000|110|JSONMemberNotFoundError|services", "" },
            { "root not an object", "[" + a + "]", true, "", "HY000|110|JSONMemberNotFoundError|services", "" },
            { "empty body", "", true, "", "HY000|100|JSONParseError|DSkParseErrorDocumentEmpty", "" },
            { "not JSON", "<html>", true, "", "HY000|100|JSONParseError|DSkParseErrorValueInvalid", "" },
            { "cut short", "{\"services\": [", true, "", "HY000|100|JSONParseError|DSkParseErrorValueInvalid", "" },
            { "two roots", "{} {}", true, "", "HY000|100|JSONParseError|DSkParseErrorDocumentRootNotSingular", "" },
            { "deep nesting does not exhaust the stack", std::string(200000, '['), true, "",
              "HY000|100|JSONParseError|DSkParseErrorValueInvalid", "" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            const DocumentOutcome outcome = Read(c.m_document, c.m_useConnectionHost);
            // One side is a C string and the other a std::string, so these compare the characters,
            // not the pointers.
            EXPECT_EQ(c.m_servers, outcome.m_servers);
            EXPECT_EQ(c.m_thrown, outcome.m_thrown);
            EXPECT_EQ(c.m_errors, outcome.m_errors);
        }
    }
}
