// Reading HTTP responses from a scripted server: heads split over many reads, interim replies,
// chunked bodies with extensions and trailers, and the bounds on everything the peer sizes.

#include "HttpClientFixture.h"

#include "Protocol/BoundedBinaryProtocol.h"

#include <gtest/gtest.h>

// The file's own names, apart from the other test files of its unity batch.
namespace TETHttpTransportTestScope
{

using namespace HttpTest;

namespace
{
// A status line without the blank line that ends a head, so cases can append headers to it.
const std::string OK = "HTTP/1.1 200 OK\r\n";

// Adds neither chunk sizes nor the final zero chunk. The caller writes them, which lets a case
// send a bad size or stop in the middle of a chunk.
std::string Chunked(const std::string& in_chunks)
{
    return OK + "Transfer-Encoding: chunked\r\n\r\n" + in_chunks;
}

// Feeds one scripted reply per case to a new client and compares either the body or the error
// text, so good and malformed replies share one table.
TEST(TETHttpTransportTest, ResponseHeadsAndBodies)
{
    const std::string letters26 = "abcdefghijklmnopqrstuvwxyz";
    struct Case
    {
        const char* m_name;
        std::string m_reply;
        // How many bytes the server sends at a time; 0 sends the reply unsplit. Small values make
        // line ends and chunk sizes fall across reads.
        size_t m_pieceSize;
        // The body bytes to ask for, after chunk framing is removed: 1a is 26, plus 3 for "abc",
        // gives 29.
        uint32_t m_readLength;
        std::string m_expected;  // the body, or the error's text
    };
    // Several inputs sit at or past a bound: 100000000 in hexadecimal is 2^32, one more than 32
    // bits hold, and a 70,000-byte header exceeds the 65,536-byte head. If Content-Length is the
    // one header, the head of the "hello" reply takes 38 bytes, so its first 40 end after "he".
    // Replies with zero bytes are built with an explicit length, as they would otherwise end at
    // the first zero.
    const Case cases[] = {
        { "whole", ScriptedHttpServer::Response(OK, "hello"), 0, 5, "hello" },
        { "head split into 1-byte reads", ScriptedHttpServer::Response(OK + "Server: scripted\r\n", "hello"), 1, 5,
          "hello" },
        { "100 then 200", "HTTP/1.1 100 Continue\r\n\r\n" + ScriptedHttpServer::Response(OK, "hi"), 0, 2, "hi" },
        { "100 with a header, split", "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n" + ScriptedHttpServer::Response(OK, "hi"),
          3, 2, "hi" },
        { "chunk extension and trailer", Chunked("1a;name=value\r\n" + letters26 + "\r\n3\r\nabc\r\n0\r\nX-Trailer: t\r\n\r\n"),
          0, 29, letters26 + "abc" },
        { "chunked, split", Chunked("1A\r\n" + letters26 + "\r\n0\r\n\r\n"), 1, 26, letters26 },
        { "Content-Length 0", ScriptedHttpServer::Response(OK, ""), 0, 0, "" },
        { "5,000-byte header", ScriptedHttpServer::Response(OK + "X-Long: " + std::string(5000, 'x') + "\r\n", "ok"), 0,
          2, "ok" },
        { "chunk size not hexadecimal", Chunked("zz\r\nab\r\n0\r\n\r\n"), 0, 2, "HTTP chunk size is not hexadecimal: zz" },
        { "empty chunk size", Chunked("\r\nab\r\n0\r\n\r\n"), 0, 2, "HTTP chunk size is not hexadecimal: " },
        { "chunk size over 32 bits", Chunked("100000000\r\n"), 0, 2, "HTTP chunk size is larger than 4 GiB: 100000000" },
        { "head over the cap", OK + "X-Long: " + std::string(70000, 'x') + "\r\n\r\n", 0, 1,
          "HTTP response head is larger than 65536 bytes" },
        { "endless line", OK + std::string(70000, 'x'), 0, 1, "HTTP response head is larger than 65536 bytes" },
        { "Content-Length of 4 GiB - 1", OK + "Content-Length: 4294967295\r\n\r\n", 0, 1,
          "HTTP response body of more than 4294967295 bytes is larger than the largest message, 104857600 bytes" },
        { "chunk beyond the largest message", Chunked("7fffffff\r\n"), 0, 1,
          "HTTP response body of more than 2147483647 bytes is larger than the largest message, 104857600 bytes" },
        { "too many interim replies", [] {
              std::string replies;
              // Nine interim replies, one more than the eight the error text allows, followed by a
              // good response that must not be reached.
              for (int i = 0; i < 9; ++i)
              {
                  replies += "HTTP/1.1 100 Continue\r\n\r\n";
              }
              return replies + ScriptedHttpServer::Response(OK, "hi");
          }(),
          0, 2, "More than 8 interim HTTP responses" },
        { "end of file in the head", "HTTP/1.1 200 OK\r\nContent-Le", 0, 1, "Could not refill buffer" },
        { "end of file in the body", ScriptedHttpServer::Response(OK, "hello").substr(0, 40), 0, 5,
          "Could not refill buffer" },
        { "end of file in a chunk", Chunked("1a\r\nabc"), 0, 26, "Could not refill buffer" },
        // A TLS server's alert to a plain request, and a SASL server's error frame.
        { "a TLS alert", std::string("\x15\x03\x03\x00\x02\x02\x50", 7), 0, 1,
          "Could not refill buffer: the reply is a TLS record" },
        { "a SASL error frame", std::string("\x04\x00\x00\x00\x11Invalid status 80", 22), 0, 1,
          "Could not refill buffer" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ScriptedHttpServer server({ { c.m_reply, c.m_pieceSize, true, false } });
        TESettings settings;
        TestClient client(Socket(server), "localhost", std::to_string(server.Port()), settings);
        client.open();
        std::string body;
        // readEnd is inside the lambda, so an error while finishing the body counts as the case's
        // outcome too.
        const std::string outcome = Outcome([&] {
            Send(client, "request");
            body = ReadBody(client, c.m_readLength);
            client.readEnd();
        });
        // "ok" means that nothing was thrown, and then the body is compared; otherwise the error
        // text is.
        EXPECT_EQ(c.m_expected, ("ok" == outcome) ? body : outcome);
        client.close();
    }
}

TEST(TETHttpTransportTest, ContentLengthZeroReadsNothingAndTheNextResponseFollows)
{
    ScriptedHttpServer server({ { ScriptedHttpServer::Response(OK, ""), 0 }, { ScriptedHttpServer::Response(OK, "next"), 0 } });
    TESettings settings;
    TestClient client(Socket(server), "localhost", std::to_string(server.Port()), settings);
    client.open();
    Send(client, "one");
    uint8_t byte = 0;
    // The read returns 0 at once. Waiting for a byte would block, because the server sends its
    // second reply after the next request.
    EXPECT_EQ(0u, client.read(&byte, 1));
    // No readEnd in between: sending alone must make the client start on a new response head.
    Send(client, "two");
    EXPECT_EQ("next", ReadBody(client, 4));
    client.close();
}

TEST(TETHttpTransportTest, ChunkedResponsesOnOneKeptAliveConnection)
{
    // readEnd drains the last chunk and the trailer, so the second response starts at its status
    // line; each read stops at a chunk's end.
    const std::string first = Chunked("3;x\r\nabc\r\n2\r\nde\r\n0\r\nX-T: 1\r\nX-U: 2\r\n\r\n");
    ScriptedHttpServer server({ { first, 0 }, { Chunked("4\r\nwxyz\r\n0\r\n\r\n"), 0 } });
    TESettings settings;
    TestClient client(Socket(server), "localhost", std::to_string(server.Port()), settings);
    client.open();
    Send(client, "one");
    uint8_t buffer[16] = {};
    // Asks for 16 bytes and gets 3, the size of the first chunk, although two more bytes of the
    // body follow.
    EXPECT_EQ(3u, client.read(buffer, sizeof(buffer)));
    EXPECT_EQ("abc", std::string(reinterpret_cast<char*>(buffer), 3));
    EXPECT_EQ("de", ReadBody(client, 2));
    client.readEnd();
    Send(client, "two");
    EXPECT_EQ("wxyz", ReadBody(client, 4));
    client.readEnd();
    const auto requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    // Connections are numbered from 0, so the second request came in on the first connection.
    EXPECT_EQ(0, requests[1].m_connection);
    client.close();
}

TEST(TETHttpTransportTest, LargestMessageHoldsThroughTheBody)
{
    // The inner transport's limits reach the protocol: a reply claiming a 2 GiB string in a small
    // body is refused before anything is allocated for it, a body beyond the largest message is
    // refused before it is read, and a claim of 50,000 bytes in a 10-byte body is refused too.
    auto configuration = std::make_shared<apache::thrift::TConfiguration>(1024 * 1024);
    // A string field's type byte, a two-byte field ID and a four-byte length, 0x7fffffff or
    // 2147483647, followed by just three bytes of text. The explicit 7 keeps the zero byte in the
    // header.
    const std::string claim = std::string("\x0b\x00\x01\x7f\xff\xff\xff", 7) + "abc";
    // The second reply announces 1048577 bytes, one more than the limit of 1048576, and sends none
    // of them, so the client has to refuse on the header alone.
    ScriptedHttpServer server({ { ScriptedHttpServer::Response(OK, claim), 0 },
                                { OK + "Content-Length: 1048577\r\n\r\n", 0 } });
    const std::string smallClaim = std::string("\x0b\x00\x01\x00\x00\xc3\x50", 7) + "abc";
    ScriptedHttpServer server2({ { ScriptedHttpServer::Response(OK, smallClaim), 0 } });
    auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", server.Port(), configuration);
    TESettings settings;
    auto client = std::make_shared<TestClient>(socket, "localhost", std::to_string(server.Port()), settings);
    // The limit was given to the socket; the client must take it over for the protocol above to
    // see it.
    EXPECT_EQ(1024 * 1024, client->getConfiguration()->getMaxMessageSize());
    client->open();
    Send(*client, "call");
    Talvo::Protocol::BoundedBinaryProtocol protocol(client);
    std::string name;
    apache::thrift::protocol::TType type;
    int16_t id = 0;
    // Consumes the type and the ID, which leaves the stream at the string's length for readString.
    protocol.readFieldBegin(name, type, id);
    std::string value;
    try
    {
        protocol.readString(value);
        ADD_FAILURE() << "a 2 GiB string was read";
    }
    catch (const apache::thrift::protocol::TProtocolException& e)
    {
        // This refusal is the protocol's own size limit, so the exception's type is checked. The
        // smaller claim further down is stopped by the transport with a different error.
        EXPECT_EQ(apache::thrift::protocol::TProtocolException::SIZE_LIMIT, e.getType());
    }
    // The first reply was not read to its end. The next request must still begin with a new
    // response head and not take the leftover bytes for one.
    Send(*client, "again");
    EXPECT_EQ("HTTP response body of more than 1048577 bytes is larger than the largest message, 1048576 bytes",
              Outcome([&] { ReadBody(*client, 1); }));
    client->close();

    // A claim within the largest message but beyond the body is refused before allocating, too.
    auto socket2 = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", server2.Port(), configuration);
    auto client2 = std::make_shared<TestClient>(socket2, "localhost", std::to_string(server2.Port()), settings);
    client2->open();
    Send(*client2, "call");
    Talvo::Protocol::BoundedBinaryProtocol protocol2(client2);
    protocol2.readFieldBegin(name, type, id);
    // 50,000 is well under the 1 MiB limit, so what stops it is the count of bytes left in the
    // body, which is 3 after the header.
    EXPECT_EQ("MaxMessageSize reached", Outcome([&] { protocol2.readString(value); }));
    client2->close();
}
}
}  // namespace TETHttpTransportTestScope
