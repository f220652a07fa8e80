// SASL framing against a scripted peer: the negotiation (with the library's PLAIN client and with
// a multi-round test mechanism), the bounds on lengths read from the peer, and how the stream is
// cut into frames and read back, with and without a security layer.

#include "ThriftExtension/thrift/transport/sasltransport/TSaslTransport.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSasl.h"

#include "Protocol/BoundedBinaryProtocol.h"

#include <gtest/gtest.h>

#include <thrift/transport/TTransportException.h>

#include <cstring>
#include <numeric>

using apache::thrift::transport::TSaslClientTransport;
using apache::thrift::transport::TTransportException;

namespace
{
/// The server's side as bytes given in advance; records what the client writes and asks for.
class ScriptedPeer : public apache::thrift::transport::TVirtualTransport<ScriptedPeer>
{
public:
    // Without a configuration Thrift's default limits apply. MessageSizeLimitHoldsThroughTheFrames
    // passes one to lower the largest message.
    explicit ScriptedPeer(std::string in_input,
                          std::shared_ptr<apache::thrift::TConfiguration> in_configuration = nullptr) :
        TVirtualTransport(in_configuration), m_input(std::move(in_input))
    {
    }

    bool isOpen() const override { return true; }

    // Gives what is left when less than in_length remains, and 0 once the input is used up, which
    // the transport above takes as the end of the stream. No call blocks, so a script that is too
    // short shows up as an error and not as a hang.
    uint32_t read(uint8_t* out_buffer, uint32_t in_length)
    {
        // Records the size asked for, not the size delivered: a request for 2,048 bytes with 311
        // left is noted as 2048.
        m_readSizes.push_back(in_length);
        const uint32_t count = static_cast<uint32_t>(std::min<size_t>(in_length, m_input.size() - m_position));
        std::memcpy(out_buffer, m_input.data() + m_position, count);
        m_position += count;
        return count;
    }

    void write(const uint8_t* in_buffer, uint32_t in_length)
    {
        m_written.append(reinterpret_cast<const char*>(in_buffer), in_length);
        // Counted per call, so that tests can tell a length and payload sent together from the
        // same bytes sent in two writes.
        ++m_writes;
    }

    void flush() override { ++m_flushes; }

    // Shows how far the client read into the script, and so whether it stopped at a bad header or
    // took the payload too.
    size_t Unread() const { return m_input.size() - m_position; }

    std::string m_input;
    size_t m_position = 0;
    std::string m_written;
    std::vector<uint32_t> m_readSizes;
    int m_flushes = 0;
    int m_writes = 0;
};

// Four bytes, most significant first, as SASL messages and frames both carry them: 997 is 0x3E5
// and becomes 00 00 03 E5.
std::string Length(uint32_t in_length)
{
    const char bytes[4] = { static_cast<char>(in_length >> 24), static_cast<char>(in_length >> 16),
                            static_cast<char>(in_length >> 8), static_cast<char>(in_length) };
    return std::string(bytes, 4);
}

// One negotiation message: a status byte, the payload's length, the payload. Message(2, "r1") is
// 02 00 00 00 02 followed by the two letters, 7 bytes. The statuses are 1 START, 2 OK, 3 BAD, 4
// ERROR and 5 COMPLETE.
std::string Message(uint8_t in_status, const std::string& in_payload)
{
    return std::string(1, static_cast<char>(in_status)) + Length(static_cast<uint32_t>(in_payload.size())) +
           in_payload;
}

// XOR with a constant undoes itself, so one function both wraps and unwraps. It changes every
// byte, which makes a frame that skipped the wrapping easy to tell from a wrapped one.
std::string Scramble(std::string in_bytes)
{
    for (char& c : in_bytes)
    {
        c = static_cast<char>(c ^ 0x5A);
    }
    return in_bytes;
}

/// A mechanism that completes at its in_rounds-th evaluation, answering "r1", "r2", ...; with a
/// strength factor it wraps frames by scrambling the bytes behind the length.
class TestMechanism : public sasl::TSasl
{
public:
    TestMechanism(int in_rounds, uint32_t in_ssf = 0, uint32_t in_maxOut = 65535, uint32_t in_maxRecv = 2147483647) :
        m_rounds(in_rounds), m_ssf(in_ssf), m_maxOut(in_maxOut)
    {
        // The field belongs to the base class, so it is assigned here and cannot stand in the
        // initializer list.
        m_maxRecvSize = in_maxRecv;
    }

    // Ignores the challenge and counts calls. With 3 rounds it answers "r1", "r2", "r3" and is
    // complete from the third on. The returned pointer leads into m_response and holds until the
    // next call.
    const uint8_t* evaluateChallengeOrResponse(const uint8_t*, uint32_t, uint32_t* out_length) override
    {
        m_response = "r" + std::to_string(++m_evaluations);
        m_authComplete = (m_evaluations >= m_rounds);
        *out_length = static_cast<uint32_t>(m_response.size());
        return reinterpret_cast<const uint8_t*>(m_response.data());
    }

    std::string getMechanismName() override { return "TEST"; }

    // Makes the client evaluate once before the server has spoken, so "r1" goes out right behind
    // the START message.
    bool hasInitialResponse() override { return true; }

    // Zero means no security layer and frames sent as they are; any other value sends them through
    // wrap and unwrap.
    uint32_t GetNegotiatedSSF() override { return m_ssf; }

    int GetMaxOutBuf(uint32_t& io_size) override
    {
        io_size = m_maxOut;
        return SASL_OK;
    }

    // Takes the bare payload and returns a finished frame, length included, so the transport must
    // not put another length in front. The length counts the payload without its own 4 bytes. The
    // result stays valid until the next wrap.
    const uint8_t* wrap(const uint8_t* in_outgoing, int in_offset, uint32_t in_length, uint32_t* out_length) override
    {
        m_encoded = Length(in_length) + Scramble(std::string(reinterpret_cast<const char*>(in_outgoing) + in_offset,
                                                             in_length));
        *out_length = static_cast<uint32_t>(m_encoded.size());
        return reinterpret_cast<const uint8_t*>(m_encoded.data());
    }

    // The incoming bytes start with the frame's 4-byte length and in_length counts it, so both
    // offsets skip it: for a payload of 996 bytes in_length is 1000. It has to be at least 4.
    const uint8_t* unwrap(const uint8_t* in_incoming, int in_offset, uint32_t in_length, uint32_t* out_length) override
    {
        m_decoded = Scramble(std::string(reinterpret_cast<const char*>(in_incoming) + in_offset + 4, in_length - 4));
        *out_length = static_cast<uint32_t>(m_decoded.size());
        return reinterpret_cast<const uint8_t*>(m_decoded.data());
    }

private:
    int m_rounds;
    int m_evaluations = 0;
    uint32_t m_ssf;
    uint32_t m_maxOut;
    std::string m_response;
    std::string m_encoded;
    std::string m_decoded;
};

// The library's PLAIN mechanism asks these for the user and the password.
int GetUser(void*, int, const char** out_result, unsigned* out_length)
{
    *out_result = "user";
    // The library may pass no length pointer, in which case the closing zero of the string is what
    // marks its end.
    if (nullptr != out_length)
    {
        *out_length = 4;
    }
    return SASL_OK;
}

int GetPassword(sasl_conn_t*, void*, int, sasl_secret_t** out_secret)
{
    // Static because the library uses the block after this function has returned. sasl_secret_t
    // ends in a data array declared with a single byte, and m_more adds the room for the rest of
    // the password.
    static struct
    {
        sasl_secret_t m_secret;
        char m_more[16];
    } s_password;
    s_password.m_secret.len = 6;
    std::memcpy(s_password.m_secret.data, "secret", 6);
    *out_secret = &s_password.m_secret;
    return SASL_OK;
}

// Cyrus takes every callback as int (*)(); going through void (*)() keeps the cast warning-free.
template <typename F>
int (*AsCallback(F in_function))()
{
    return reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(in_function));
}

// The same function answers for both names, so PLAIN sends "user" twice, as the authorization and
// the authentication identity, and then the password.
sasl_callback_t s_callbacks[] = {
    { SASL_CB_USER, AsCallback(&GetUser), nullptr },
    { SASL_CB_AUTHNAME, AsCallback(&GetUser), nullptr },
    { SASL_CB_PASS, AsCallback(&GetPassword), nullptr },
    { SASL_CB_LIST_END, nullptr, nullptr },
};

// Starts the library at the first call and returns a new client from each one, since a client
// carries the state of one negotiation. It can also be called just for the start.
std::shared_ptr<sasl::TSasl> PlainClient()
{
    static const int s_init = sasl_client_init(nullptr);
    EXPECT_EQ(SASL_OK, s_init);
    return std::make_shared<sasl::TSaslClient>("PLAIN", "", "hive", "localhost",
                                               std::map<std::string, std::string>(), s_callbacks);
}

/// The message of what in_call throws, or "ok".
template <typename F>
std::string Outcome(F in_call)
{
    // Catches transport exceptions and those derived from them. Others pass through and fail the
    // test, which is why some cases check for their type with EXPECT_THROW.
    try
    {
        in_call();
    }
    catch (const TTransportException& e)
    {
        return e.what();
    }
    return "ok";
}

TEST(TSaslTransportTest, Negotiation)
{
    const std::string complete = Message(5, "");
    struct Case
    {
        const char* m_name;
        int m_rounds;   // 0: the library's PLAIN client
        std::string m_peer;
        std::string m_outcome;
        std::string m_sent;   // checked when not empty
        // What the client leaves behind once open() is over. For a refusal this is the whole
        // payload: "wrong password" has 14 bytes, and the header before it was all that was read.
        size_t m_unread;
    };
    // A header is 5 bytes, status and length, and is judged before its payload is read. The TLS
    // alert has 7 bytes and leaves 2; the HTTP reply has 28 and leaves 23, its "H" having been
    // read as the status. The two oversized lengths are refused with their payload untouched. In
    // "rounds to the end" the client's third answer carries status 5, because the mechanism is
    // complete by then; in "server completes first" the client accepts the early end and leaves
    // the following "zz" for the data frames.
    const Case cases[] = {
        { "PLAIN accepted", 0, complete, "ok",
          Message(1, "PLAIN") + Message(2, std::string("user\0user\0secret", 16)), 0 },
        { "PLAIN refused", 0, Message(3, "wrong password"), "sasl Peer indicated failure: ", "", 14 },
        { "peer error", 0, Message(4, "broken"), "sasl Peer indicated failure: ", "", 6 },
        { "status 0", 0, Message(0, ""), "invalid sasl status", "", 0 },
        { "status 6", 0, Message(6, ""), "invalid sasl status", "", 0 },
        { "status 255", 0, Message(255, ""), "invalid sasl status", "", 0 },
        // A server of another kind: its reply is named, for the connection error.
        { "a TLS alert", 0, std::string("\x15\x03\x03\x00\x02\x02\x0a", 7), "invalid sasl status: the reply is a TLS record",
          "", 2 },
        { "an HTTP response", 0, "HTTP/1.1 400 Bad Request\r\n\r\n", "invalid sasl status: the reply is an HTTP response",
          "", 23 },
        { "PLAIN answered OK", 0, Message(2, ""), "Expected COMPLETE or OK, got 2", "", 0 },
        { "peer ends early", 0, "", "No more data to read.", "", 0 },
        { "START in the loop", 2, Message(1, "x"), "Expected COMPLETE or OK, got 1", "", 0 },
        { "rounds to the end", 3, Message(2, "c1") + Message(2, "c2") + complete, "ok",
          Message(1, "TEST") + Message(2, "r1") + Message(2, "r2") + Message(5, "r3"), 0 },
        { "server completes first", 3, complete + "zz", "ok", Message(1, "TEST") + Message(2, "r1"), 2 },
        { "client completes, server says OK", 2, Message(2, "c1") + Message(2, ""),
          "Expected COMPLETE or OK, got 2", "", 0 },
        { "payload at the cap", 2, Message(2, std::string(1024 * 1024, 'p')) + complete, "ok", "", 0 },
        { "payload over the cap", 2, Message(2, std::string(1024 * 1024 + 1, 'p')),
          "sasl negotiation payload of 1048577 bytes exceeds the limit of 1048576", "", 1024 * 1024 + 1 },
        { "payload length 2^32-1", 2, std::string("\x02\xff\xff\xff\xff", 5) + "0123456789",
          "sasl negotiation payload of 4294967295 bytes exceeds the limit of 1048576", "", 10 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        auto peer = std::make_shared<ScriptedPeer>(c.m_peer);
        // The test mechanism takes as many rounds as a row asks for, which PLAIN with its single
        // message cannot do.
        std::shared_ptr<sasl::TSasl> client =
            (0 == c.m_rounds) ? PlainClient() : std::make_shared<TestMechanism>(c.m_rounds);
        TSaslClientTransport transport(client, peer, 2048);
        EXPECT_EQ(c.m_outcome, Outcome([&] { transport.open(); }));
        if (!c.m_sent.empty())
        {
            EXPECT_EQ(c.m_sent, peer->m_written);
        }
        EXPECT_EQ(c.m_unread, peer->Unread());
    }
    // The client's opening messages leave in one write.
    auto peer = std::make_shared<ScriptedPeer>(complete);
    TSaslClientTransport transport(PlainClient(), peer, 2048);
    transport.open();
    // PLAIN has nothing more to send after its first answer, so this count covers the complete
    // negotiation: START and the answer behind it, together.
    EXPECT_EQ(1, peer->m_writes);
}

// Drives the client without a transport. The evaluation with no challenge starts the mechanism,
// and PLAIN is complete after it, so the client is done before the server has replied.
TEST(TSaslTransportTest, PlainClientCompletesOnItsFirstMessage)
{
    auto client = PlainClient();
    EXPECT_EQ("PLAIN", client->getMechanismName());
    uint32_t length = 0;
    client->evaluateChallengeOrResponse(nullptr, 0, &length);
    EXPECT_TRUE(client->isComplete());
    EXPECT_EQ("PLAIN", client->getMechanismName());
    // The largest signed 32-bit value, in effect no limit of the mechanism's own on what may be
    // received.
    EXPECT_EQ(2147483647u, client->GetMaxRecvSize());
    // After the start an empty challenge gets an empty answer without asking the library.
    EXPECT_EQ(nullptr, client->evaluateChallengeOrResponse(nullptr, 0, &length));
    EXPECT_EQ(0u, length);
    EXPECT_EQ(0u, client->GetNegotiatedSSF());
}

TEST(TSaslTransportTest, MechanismTheLibraryLacksFailsTheStart)
{
    PlainClient();   // the library's start
    auto client = std::make_shared<sasl::TSaslClient>("NO-SUCH-MECHANISM", "", "hive", "localhost",
                                                      std::map<std::string, std::string>(), s_callbacks);
    auto peer = std::make_shared<ScriptedPeer>(Message(5, ""));
    TSaslClientTransport transport(client, peer, 2048);
    // The failure comes from the library wrapper and is not a transport exception, so Outcome
    // would not catch it.
    EXPECT_THROW(transport.open(), sasl::SaslClientImplException);
    // Nothing reached the peer: the start failed before the first message.
    EXPECT_EQ("", peer->m_written);
    EXPECT_FALSE(client->isComplete());
}

/// An opened transport over a peer that says COMPLETE and then sends in_frames.
struct OpenedTransport
{
    // Runs the handshake in the constructor, so in_layer must complete at its first evaluation, as
    // those from Plain() and Layer() do.
    OpenedTransport(const std::string& in_frames, uint32_t in_readBuffer, std::shared_ptr<TestMechanism> in_layer)
    {
        m_peer = std::make_shared<ScriptedPeer>(Message(5, "") + in_frames);
        m_transport = std::make_shared<TSaslClientTransport>(in_layer, m_peer, in_readBuffer);
        m_transport->open();
        // Forgets the handshake's traffic, so that the tests count data frames alone. The read
        // position stays where it is, just behind the COMPLETE message.
        m_peer->m_written.clear();
        m_peer->m_readSizes.clear();
        m_peer->m_flushes = 0;
        m_peer->m_writes = 0;
    }

    std::shared_ptr<ScriptedPeer> m_peer;
    std::shared_ptr<TSaslClientTransport> m_transport;
};

std::shared_ptr<TestMechanism> Plain()
{
    return std::make_shared<TestMechanism>(1);
}

std::shared_ptr<TestMechanism> Layer(uint32_t in_maxOut = 65536, uint32_t in_maxRecv = 2147483647)
{
    // One round, with a strength of 56. Being above zero is what matters about that number: it
    // switches the wrapping on.
    return std::make_shared<TestMechanism>(1, 56, in_maxOut, in_maxRecv);
}

TEST(TSaslTransportTest, FrameLengthsFromThePeer)
{
    struct Case
    {
        const char* m_name;
        bool m_layer;
        std::string m_frames;
        std::string m_outcome;
        size_t m_unread;   // a receive takes what has come, up to the read buffer's 2,048 bytes
    };
    // The unread counts show that a bad length is refused after the first receive. With 3,000
    // bytes behind a 4-byte length, that receive takes 2,048 and leaves 956. A length with its top
    // bit set counts as negative, with or without a layer, so it cannot pass as a huge size. At
    // the limit, 996 bytes and the length make exactly 1,000.
    const Case cases[] = {
        { "negative length", false, Length(0x80000000u) + "abc", "Frame size has negative value", 0 },
        { "negative length, security layer", true, Length(0xFFFFFFFFu) + std::string(3000, 'a'),
          "Frame size has negative value", 3000 + 4 - 2048 },
        // Limit 1,000 covers the 4-byte length: 997 payload bytes are one too many.
        { "over the receive limit", true, Length(997) + std::string(997, 'x') + std::string(2000, 'y'),
          "TTransportException: Unknown transport exception", 4 + 997 + 2000 - 2048 },
        { "at the receive limit", true, Length(996) + std::string(996, 'x'), "ok", 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        OpenedTransport opened(c.m_frames, 2048, c.m_layer ? Layer(65536, 1000) : Plain());
        uint8_t buffer[1000];
        EXPECT_EQ(c.m_outcome, Outcome([&] { opened.m_transport->read(buffer, sizeof(buffer)); }));
        EXPECT_EQ(c.m_unread, opened.m_peer->Unread());
    }
    OpenedTransport opened(Length(2000) + std::string(2000, 'x'), 2048, Layer(65536, 1000));
    uint8_t buffer[16];
    // The message of this exception is Thrift's general one and says nothing about the cause, so
    // the type is checked here as well.
    EXPECT_THROW(opened.m_transport->read(buffer, sizeof(buffer)), sasl::SaslExceedRecBufSizeException);
}

/// The payload sizes of the frames in in_bytes, and their unscrambled contents appended to out_stream.
std::vector<uint32_t> Frames(const std::string& in_bytes, bool in_layer, std::string& out_stream)
{
    std::vector<uint32_t> sizes;
    // Stops when fewer than 4 bytes are left. A frame cut short gives a shorter payload from
    // substr, which shows up when the caller compares the streams.
    for (size_t position = 0; position + 4 <= in_bytes.size();)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(in_bytes.data() + position);
        const uint32_t length = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        const std::string payload = in_bytes.substr(position + 4, length);
        out_stream += in_layer ? Scramble(payload) : payload;
        sizes.push_back(length);
        position += 4 + length;
    }
    return sizes;
}

TEST(TSaslTransportTest, WritesAreGatheredIntoFrames)
{
    struct Case
    {
        const char* m_name;
        bool m_layer;
        std::vector<uint32_t> m_writes;
        // Payload sizes as they appear in the frames' length fields, which is the unwrapped size
        // with a layer too.
        std::vector<uint32_t> m_frames;
        int m_innerWrites;   // a buffered plain frame goes out with its length in one write
    };
    // Plain writes are gathered up to 65,535 bytes. 65000 and 1000 do not fit together, so the
    // first leaves as a frame of its own. In { 1, 65535 } the single byte goes out first in one
    // write, then the large piece bypasses the buffer with its length and payload in two, which
    // makes 3. With a layer, 150,000 bytes are cut at the mechanism's limit of 65,536: two full
    // chunks and 18,928, each one write since wrap returns length and bytes together.
    const Case cases[] = {
        { "nothing written", false, {}, {}, 0 },
        { "small writes in one frame", false, { 10, 20 }, { 30 }, 1 },
        { "full buffer, then the rest", false, { 65000, 1000 }, { 65000, 1000 }, 2 },
        { "a buffer's worth is still buffered", false, { 65535 }, { 65535 }, 1 },
        { "one byte, then a buffer's worth", false, { 1, 65535 }, { 1, 65535 }, 3 },
        { "a large write is one frame", false, { 70000 }, { 70000 }, 2 },
        { "a large write in chunks", true, { 150000 }, { 65536, 65536, 18928 }, 3 },
        { "wrapped small writes", true, { 5, 6 }, { 11 }, 1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        OpenedTransport opened("", 2048, c.m_layer ? Layer() : Plain());
        std::string stream;
        for (uint32_t size : c.m_writes)
        {
            std::string bytes(size, '\0');
            for (uint32_t i = 0; i < size; ++i)
            {
                // The value depends on the position in the whole stream and not just in this
                // write. As 7 is odd, the pattern repeats after 256 bytes, so pieces that were
                // lost, swapped or shifted by a few bytes do not compare equal.
                bytes[i] = static_cast<char>((stream.size() + i) * 7);
            }
            stream += bytes;
            opened.m_transport->write(reinterpret_cast<const uint8_t*>(bytes.data()), size);
        }
        opened.m_transport->flush();
        std::string sent;
        EXPECT_EQ(c.m_frames, Frames(opened.m_peer->m_written, c.m_layer, sent));
        EXPECT_EQ(stream, sent);
        // One flush reaches the peer in every row, even in the one where nothing was written and
        // no frame is sent.
        EXPECT_EQ(1, opened.m_peer->m_flushes);
        EXPECT_EQ(c.m_innerWrites, opened.m_peer->m_writes);
    }
}

TEST(TSaslTransportTest, ReadsThroughTheReadBuffer)
{
    struct Case
    {
        const char* m_name;
        uint32_t m_bufferSetting;
        uint32_t m_frame;
        uint32_t m_request;
        uint32_t m_returned;
        // One receive of the buffer's size takes the frame's length and what has come behind it.
        std::vector<uint32_t> m_innerReads;
    };
    // The first receive of 2,048 bytes holds the frame's length and 2,044 payload bytes. A read of
    // 3,000 then lacks 956, less than a buffer, so the buffer is filled again. A read of 6,000
    // from a 5,000-byte frame lacks 2,956, which is more than a buffer, and asks the peer for just
    // that. The setting is held between 1,024 and 65,536. A read for zero bytes does not touch the
    // peer.
    const Case cases[] = {
        { "small read fills the buffer", 2048, 5000, 10, 10, { 2048 } },
        { "setting below the floor", 100, 5000, 10, 10, { 1024 } },
        { "setting above the ceiling", 1000000, 100000, 10, 10, { 65536 } },
        { "frame shorter than the buffer", 2048, 300, 10, 10, { 2048 } },
        { "read as large as the buffer", 2048, 5000, 3000, 3000, { 2048, 2048 } },
        // The part beyond what is buffered goes straight to the caller.
        { "read beyond the frame", 2048, 5000, 6000, 5000, { 2048, 2956 } },
        { "zero-length frame", 2048, 0, 10, 0, { 2048 } },
        { "zero bytes wanted", 2048, 10, 0, 0, {} },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A second frame follows the first, so a read that returns 5,000 of 6,000 bytes stopped at
        // the frame's end and not because the input ran out.
        OpenedTransport opened(Length(c.m_frame) + std::string(c.m_frame, 'f') + Length(3) + "abc", c.m_bufferSetting,
                               Plain());
        // One byte more than asked for, so that the row wanting zero bytes still has a buffer with
        // a valid address.
        std::vector<uint8_t> buffer(c.m_request + 1);
        EXPECT_EQ(c.m_returned, opened.m_transport->read(buffer.data(), c.m_request));
        EXPECT_EQ(c.m_innerReads, opened.m_peer->m_readSizes);
    }

    // An empty frame makes read return 0, which readAll takes for the end of the stream. It must
    // throw then, rather than ask again without end.
    OpenedTransport opened(Length(0), 2048, Plain());
    uint8_t byte = 0;
    try
    {
        opened.m_transport->readAll(&byte, 1);
        ADD_FAILURE() << "readAll read past an empty frame";
    }
    catch (const TTransportException& e)
    {
        EXPECT_EQ(TTransportException::END_OF_FILE, e.getType());
        EXPECT_STREQ("No more data to read.", e.what());
    }
}

TEST(TSaslTransportTest, StreamReadsBackWhole)
{
    // Frames of awkward sizes, read in pieces that do not line up with them.
    std::string stream;
    std::string plainFrames;
    std::string wrappedFrames;
    // The sizes lie around the read buffer of 1,024 bytes used below, one under, equal and well
    // over, with a tiny frame at each end. Together they make 77,051 bytes.
    for (uint32_t size : { 1u, 1023u, 1024u, 5000u, 0u, 70000u, 3u })
    {
        std::string payload(size, '\0');
        for (uint32_t i = 0; i < size; ++i)
        {
            payload[i] = static_cast<char>((stream.size() + i) * 13);
        }
        stream += payload;
        if (0 != size)   // an empty frame ends a read; readAll would stop there
        {
            plainFrames += Length(size) + payload;
            wrappedFrames += Length(size) + Scramble(payload);
        }
    }
    for (bool layer : { false, true })
    {
        // Pieces from one byte up to more than the whole stream, so that reads end inside a
        // frame's payload, and larger ones run across several frames.
        for (uint32_t piece : { 1u, 7u, 1000u, 4096u, 100000u })
        {
            SCOPED_TRACE(testing::Message() << "layer " << layer << " piece " << piece);
            OpenedTransport opened(layer ? wrappedFrames : plainFrames, 1024, layer ? Layer() : Plain());
            std::string received;
            std::vector<uint8_t> buffer(piece);
            while (received.size() < stream.size())
            {
                // The last piece is cut to what remains, since readAll would throw at the end of
                // the input: with pieces of 1,000 the last one asks for 51 bytes.
                const uint32_t want = static_cast<uint32_t>(std::min<size_t>(piece, stream.size() - received.size()));
                opened.m_transport->readAll(buffer.data(), want);
                received.append(reinterpret_cast<const char*>(buffer.data()), want);
            }
            EXPECT_EQ(stream, received);
            // Nothing left over means that the lengths were followed exactly up to the last frame.
            EXPECT_EQ(0u, opened.m_peer->Unread());
        }
    }
}

TEST(TSaslTransportTest, MessageSizeLimitHoldsThroughTheFrames)
{
    // A reply claiming a 2 GiB string inside a small frame: the protocol refuses it against the
    // inner transport's largest message, before allocating.
    auto configuration = std::make_shared<apache::thrift::TConfiguration>(1024 * 1024);
    // One field in the binary protocol: type 0x0b for a string, id 1, then a claimed length of
    // 2,147,483,647 with 3 bytes behind it. The body is 10 bytes long and the frame's own length
    // says so, so the framing has no reason to object and the refusal has to come from the
    // protocol.
    const std::string body = std::string("\x0b\x00\x01", 3) + Length(0x7FFFFFFF) + "abc";
    auto peer = std::make_shared<ScriptedPeer>(Message(5, "") + Length(static_cast<uint32_t>(body.size())) + body,
                                               configuration);
    auto transport = std::make_shared<TSaslClientTransport>(Plain(), peer, 2048);
    transport->open();
    // The limit was given to the peer alone. The SASL transport has to take over its inner
    // transport's configuration, or the protocol on top would work with the default limit.
    EXPECT_EQ(1024 * 1024, transport->getConfiguration()->getMaxMessageSize());
    Talvo::Protocol::BoundedBinaryProtocol protocol(transport);
    std::string name;
    apache::thrift::protocol::TType type;
    int16_t id = 0;
    // Reads the type and the id, which are well formed, so that the next read starts at the
    // claimed length.
    protocol.readFieldBegin(name, type, id);
    std::string value;
    try
    {
        protocol.readString(value);
        ADD_FAILURE() << "a 2 GiB string was read";
    }
    catch (const apache::thrift::protocol::TProtocolException& e)
    {
        // The kind matters: running out of data would also throw, but only after the claimed
        // length had been accepted.
        EXPECT_EQ(apache::thrift::protocol::TProtocolException::SIZE_LIMIT, e.getType());
    }
}
}
