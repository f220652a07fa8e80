// Sizes, counts and lengths from the peer are refused before anything is allocated for them.

#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/ProtocolLimits.h"
#include "Protocol/TCLIService_types.h"
#include "Protocol/hive_metastore_types.h"
#include "Protocol/WireBytes.h"

#include <thrift/TConfiguration.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TTransportException.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace apache::hive::service::cli::thrift;
using apache::thrift::protocol::TProtocolException;
using Talvo::Protocol::BoundedBinaryProtocol;
using namespace Talvo::ProtocolTest;

namespace
{
    // The 64-bit type keeps sums such as 300 * ONE_MIB from overflowing an int in expressions that
    // mix it with plain literals.
    constexpr int64_t ONE_MIB = 1024 * 1024;

    // Decodes with the bounded protocol under the given largest-message setting; returns the
    // exception text, or "" when the read succeeds.
    template <typename T>
    std::string BoundedDecode(const std::string& in_bytes, T& io_message, int64_t in_maxMessageSize)
    {
        // OBSERVE makes the buffer point at in_bytes instead of copying it, so in_bytes has to
        // outlive the read. The const_cast only satisfies the constructor's signature, as decoding
        // does not write through the pointer.
        auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>(
            reinterpret_cast<uint8_t*>(const_cast<char*>(in_bytes.data())),
            static_cast<uint32_t>(in_bytes.size()),
            apache::thrift::transport::TMemoryBuffer::OBSERVE,
            Talvo::Protocol::MakeProtocolConfiguration(in_maxMessageSize));
        BoundedBinaryProtocol protocol(buffer);
        try
        {
            // The struct is read on its own, without a message header before it, so each call
            // starts from the state of a newly built protocol.
            io_message.read(&protocol);
        }
        catch (const apache::thrift::TException& e)
        {
            // TException is the base of both the protocol's and the transport's exceptions, so a
            // refused claim and an early end of data both come back as text. Anything else, such
            // as std::bad_alloc from an allocation that was too large, passes through and fails
            // the test.
            return e.what();
        }
        return "";
    }

    TEST(BoundedBinaryProtocol, SettingIsClampedAndDefaulted)
    {
        // Zero and negative settings both mean the default, while a positive one is moved into the
        // range from 1 MiB to INT32_MAX: 10 becomes 1048576 and 2^40 becomes 2147483647.
        EXPECT_EQ(Talvo::Protocol::DEFAULT_MAX_MESSAGE_SIZE, Talvo::Protocol::ClampMaxMessageSize(0));
        EXPECT_EQ(Talvo::Protocol::DEFAULT_MAX_MESSAGE_SIZE, Talvo::Protocol::ClampMaxMessageSize(-5));
        EXPECT_EQ(ONE_MIB, Talvo::Protocol::ClampMaxMessageSize(10));
        EXPECT_EQ(INT32_MAX, Talvo::Protocol::ClampMaxMessageSize(int64_t(1) << 40));
        // Above the library's 100 MiB default, which would refuse large fetch replies.
        EXPECT_GT(Talvo::Protocol::DEFAULT_MAX_MESSAGE_SIZE, 300 * ONE_MIB);
        // The recursion limit is set along with the message size, and a setting of 0 goes through
        // the same defaulting.
        EXPECT_EQ(64, Talvo::Protocol::MakeProtocolConfiguration(0)->getRecursionLimit());
    }

    TEST(BoundedBinaryProtocol, ClaimedSizesBeyondTheMessageFailCleanly)
    {
        struct Case
        {
            const char* name;
            std::string bytes;
            bool refused;
        };
        // The message ends straight after the length field, so whatever length is claimed, not one
        // byte of the string follows it.
        const auto batchOf = [](int32_t in_length)
        {
            return Wire().Field(T_STRING, 1).I32(in_length).Bytes();
        };
        // With the setting at 2 MiB (2097152 bytes) the rows cover a negative length, the largest
        // 32-bit one, 2097153 as the first length past the setting, and 1048576, which the setting
        // allows but the data cannot satisfy.
        const Case cases[] = {
            // A 4 GiB length does not fit the 32-bit field; 0xFFFFFFFF reads as -1.
            {"length -1", batchOf(-1), true},
            {"length 2 GiB - 1", batchOf(INT32_MAX), true},
            {"length just over the setting", batchOf(static_cast<int32_t>(2 * ONE_MIB + 1)), true},
            {"length within the setting, bytes missing", batchOf(static_cast<int32_t>(ONE_MIB)), true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            TSparkArrowBatch batch;
            const std::string error = BoundedDecode(c.bytes, batch, 2 * ONE_MIB);
            EXPECT_EQ(c.refused, !error.empty()) << error;
            // The string must not have been grown to the claimed length before the refusal; a
            // resize to INT32_MAX would show here.
            EXPECT_TRUE(batch.batch.size() <= 2 * ONE_MIB);
        }

        // A string inside the setting and present whole is read.
        const std::string payload(static_cast<size_t>(ONE_MIB + 3), 'x');
        // A valid message guards against a protocol that passes the rows above by refusing
        // everything. Its payload of 1048579 bytes is above 1 MiB yet, with headers, well below
        // the 2 MiB setting.
        TSparkArrowBatch batch;
        EXPECT_EQ("", BoundedDecode(Wire().Field(T_STRING, 1).Str(payload).Field(T_I64, 2).I64(1).Stop().Bytes(),
                                    batch, 2 * ONE_MIB));
        EXPECT_EQ(payload.size(), batch.batch.size());
    }

    TEST(BoundedBinaryProtocol, ClaimedCountsFailBeforeAllocation)
    {
        struct Case
        {
            const char* name;
            std::string bytes;
        };
        // Each row puts an impossible count at another depth: in the row set itself, in a list
        // within a column, and in a map within a list element. A check made only on the outermost
        // container would let the last two through.
        const Case cases[] = {
            {"2^31 columns read as negative", Wire().Field(T_I64, 1).I64(0).Field(T_LIST, 2).List(T_STRUCT, 0)
                                                   .Field(T_LIST, 3).List(T_STRUCT, INT32_MIN).Bytes()},
            {"2^30 columns", Wire().Field(T_I64, 1).I64(0).Field(T_LIST, 2).List(T_STRUCT, 1 << 30).Bytes()},
            // count times 8 wraps a 32-bit product to 0 in the library's own check
            {"2^29 i64 values", Wire().Field(T_I64, 1).I64(0).Field(T_LIST, 2).List(T_STRUCT, 0)
                                     .Field(T_LIST, 3).List(T_STRUCT, 1).Field(T_STRUCT, 5)
                                     .Field(T_LIST, 1).List(T_I64, 1 << 29).Bytes()},
            {"map of 2^28 entries", Wire().Field(T_I64, 1).I64(0).Field(T_LIST, 2).List(T_STRUCT, 0)
                                         .Field(T_LIST, 0x502).List(T_STRUCT, 1)
                                         .Field(T_MAP, 6).Map(T_STRING, T_STRING, 1 << 28).Bytes()},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            TRowSet rows;
            // The limit of 64 MiB is generous on purpose, so that the refusal comes from the count
            // and not from a small message bound.
            EXPECT_NE("", BoundedDecode(c.bytes, rows, 64 * ONE_MIB));
            // Generated readers resize a vector right after its list header, so an accepted claim
            // would show as a huge size. The bound is not zero because a row may hold one genuine
            // column before the bad count inside it.
            EXPECT_TRUE(rows.columns.size() < 1000u);
        }
    }

    // The budget is counted over the message as a whole. If it started again at each list, a reply
    // could claim nearly the full amount many times over.
    TEST(BoundedBinaryProtocol, NestedClaimsShareOneBudgetPerMessage)
    {
        // Each list alone fits a 1 MiB reply's budget; together they exceed it.
        const int32_t count = static_cast<int32_t>(
            Talvo::Protocol::MEMORY_BUDGET_FACTOR * ONE_MIB / BoundedBinaryProtocol::STRUCT_ELEMENT_COST * 2 / 3);
        Wire w;
        w.Field(T_I64, 1).I64(0).Field(T_LIST, 2).List(T_STRUCT, count);
        for (int32_t i = 0; i < count; ++i)
        {
            // A row here is one empty list and a stop byte, so the struct elements themselves make
            // up the claim and hardly any wire bytes are spent.
            w.Field(T_LIST, 1).List(T_STRUCT, 0).Stop();
        }
        // The copy is taken while the row set is still open, so that it can be closed after its
        // rows, while w goes on to take a second list.
        Wire onlyRows(w);
        onlyRows.Stop();
        TRowSet rows;
        EXPECT_EQ("", BoundedDecode(onlyRows.Bytes(), rows, ONE_MIB));
        EXPECT_EQ(static_cast<size_t>(count), rows.rows.size());

        w.Field(T_LIST, 3).List(T_STRUCT, count);
        for (int32_t i = 0; i < count; ++i)
        {
            // A column with no member set is a lone stop byte.
            w.Stop();
        }
        // One more stop closes the row set, which leaves the message well formed; the budget is
        // then the reason for its refusal.
        w.Stop();
        TRowSet both;
        EXPECT_NE("", BoundedDecode(w.Bytes(), both, ONE_MIB));
        // The second list has to be refused at its header, before the vector is resized for it.
        // The rows read earlier may stay in the struct, so only columns is checked.
        EXPECT_TRUE(both.columns.empty());
    }

    /// A string column of in_count values of 100 bytes: about 104 wire bytes a value.
    std::string StringColumn(int32_t in_count)
    {
        Wire w;
        // The whole column takes 104 * in_count + 16 bytes: 8 for the list field's header, 7 for
        // the empty string in field 2 and 1 for the stop. The tests below choose their counts by
        // this sum.
        w.Field(T_LIST, 1).List(T_STRING, in_count);
        for (int32_t i = 0; i < in_count; ++i)
        {
            w.Str(std::string(100, 's'));
        }
        w.Field(T_STRING, 2).Str("");
        w.Stop();
        return w.Bytes();
    }

    TEST(BoundedBinaryProtocol, TheWholeMessageIsBoundedNotOnlyEachValue)
    {
        // No value, count or budget alone comes near 1 MiB; the message's wire bytes do.
        struct Case
        {
            int32_t m_count;
            bool m_isRefused;
        };
        // By that sum 9000 values make 936016 bytes, below the bound of 1048576, and 10200 make
        // 1060816, just above it. The last count goes far past it, to 3120016 bytes.
        for (const Case c : { Case{ 9000, false }, Case{ 10200, true }, Case{ 30000, true } })
        {
            SCOPED_TRACE(c.m_count);
            TStringColumn column;
            const std::string error = BoundedDecode(StringColumn(c.m_count), column, ONE_MIB);
            // The text is compared whole because it names the setting and its value in bytes,
            // which tells a user what to raise. A refusal for another reason would not match.
            EXPECT_EQ(c.m_isRefused ? "The reply is larger than ThriftMaxMessageSize (1048576 bytes)" : "", error);
        }
    }

    TEST(BoundedBinaryProtocol, TheBufferedTransportBoundsEachReplyNotTheirSum)
    {
        // Three replies of 0.9 MiB through one buffered transport with a 1 MiB bound: the
        // library's buffered transport refuses the second, as it counts across replies.
        const std::string reply = StringColumn(9000);
        // The memory buffer keeps its default configuration, so the 1 MiB bound lies in the
        // buffered transport and the protocol alone and not in the source of the bytes.
        auto memory = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
        for (int i = 0; i < 3; ++i)
        {
            memory->write(reinterpret_cast<const uint8_t*>(reply.data()), static_cast<uint32_t>(reply.size()));
        }
        auto buffered = std::make_shared<Talvo::Protocol::ReplyBufferedTransport>(
            memory, Talvo::Protocol::MakeProtocolConfiguration(ONE_MIB));
        // One protocol and one transport serve all three replies, as on a connection that stays
        // open. Anything counted for one reply and not given back would add up: two replies
        // already come to 1872032 bytes.
        BoundedBinaryProtocol protocol(buffered);
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            TStringColumn column;
            // The columns are read without a message header, so the budget for the next message is
            // renewed by hand before each one.
            protocol.ResetBudget();
            EXPECT_NO_THROW(column.read(&protocol));
            // readEnd marks the end of the reply for the transport. It has to come after the read
            // and before the next reply, whose bytes are counted against a bound of their own.
            buffered->readEnd();
            EXPECT_EQ(9000u, column.values.size());
        }
    }

    /// A memory transport that records the length of every read asked of it.
    class RecordingTransport : public apache::thrift::transport::TMemoryBuffer
    {
    public:
        using TMemoryBuffer::TMemoryBuffer;

        // A caller holding a TTransport pointer reaches read through this virtual function, so
        // overriding it catches the requests of the transport above. The qualified call goes to
        // the base version and so does not recurse.
        uint32_t read_virt(uint8_t* out_buffer, uint32_t in_length) override
        {
            m_asked.push_back(in_length);
            return TMemoryBuffer::read_virt(out_buffer, in_length);
        }

        // Lengths as requested, in call order; a read may return fewer bytes than the length noted
        // here.
        std::vector<uint32_t> m_asked;
    };

    TEST(BoundedBinaryProtocol, TheBufferedTransportPassesLongReadsThroughWhole)
    {
        // A long read with the buffer empty is one read below; a short one fills the buffer,
        // whose rest comes first in the next read. The bytes keep their order.
        std::string bytes(200000, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            // Multiplying by 7 alone would repeat every 256 bytes. Adding i / 256 shifts each
            // block by one, so byte 0 is 0 and byte 256 is 1, and blocks that were swapped or read
            // twice no longer match.
            bytes[i] = static_cast<char>(i * 7 + i / 256);
        }
        auto memory = std::make_shared<RecordingTransport>(Talvo::Protocol::MakeProtocolConfiguration(ONE_MIB));
        memory->write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        Talvo::Protocol::ReplyBufferedTransport buffered(memory, Talvo::Protocol::MakeProtocolConfiguration(ONE_MIB));
        std::string got(bytes.size(), '\0');
        uint8_t* out = reinterpret_cast<uint8_t*>(&got[0]);
        size_t have = 0;
        have += buffered.read(out, 100000);
        EXPECT_EQ(100000u, have);
        // Asking for 10 bytes with an empty buffer fetches 512 from below and hands out 10, which
        // leaves 502 behind.
        have += buffered.read(out + have, 10);
        // The 502 bytes left over are returned alone, although 50000 were asked for. A read may be
        // short, so callers must go by the returned count.
        const uint32_t rest = buffered.read(out + have, 50000);
        EXPECT_EQ(502u, rest);
        have += rest;
        // With 100512 bytes taken the buffer is empty again, and the last 99488 are asked for in
        // one read.
        while (have < bytes.size())
        {
            const uint32_t n = buffered.read(out + have, static_cast<uint32_t>(bytes.size() - have));
            // A read of 0 bytes means the end of the data. The assertion leaves the test there, as
            // the loop would otherwise never finish.
            ASSERT_LT(0u, n);
            have += n;
        }
        EXPECT_EQ(bytes, got);
        // The lengths add up to the 200000 bytes: 100000 passed through, 512 to fill the buffer,
        // 99488 passed through.
        EXPECT_EQ((std::vector<uint32_t>{100000, 512, uint32_t(bytes.size() - 100512)}), memory->m_asked);
    }

    // The protocol sees only the type code T_STRUCT in a list or map header, not the C++ class, so
    // it charges one cost for any struct element. That cost has to be at least the sizeof of the
    // largest class, or a count could pass the budget and still take more memory than it allows. A
    // struct newly used as an element belongs in this list.
    TEST(BoundedBinaryProtocol, StructElementCostCoversEveryElementClass)
    {
        constexpr int64_t cost = BoundedBinaryProtocol::STRUCT_ELEMENT_COST;
        // The casts make both sides signed, since sizeof is unsigned and the cost is an int64_t.
        EXPECT_LE(int64_t(sizeof(TColumn)), cost);
        EXPECT_LE(int64_t(sizeof(TRow)), cost);
        EXPECT_LE(int64_t(sizeof(TColumnValue)), cost);
        EXPECT_LE(int64_t(sizeof(TColumnDesc)), cost);
        EXPECT_LE(int64_t(sizeof(TTypeEntry)), cost);
        // Held as a map value rather than as a list element, in the qualifiers of a type entry.
        EXPECT_LE(int64_t(sizeof(TTypeQualifierValue)), cost);
        EXPECT_LE(int64_t(sizeof(TSparkArrowBatch)), cost);
        EXPECT_LE(int64_t(sizeof(TSparkArrowResultLink)), cost);
        EXPECT_LE(int64_t(sizeof(TSparkParameter)), cost);
        EXPECT_LE(int64_t(sizeof(TGetInfoValue)), cost);
    }

    // The HiveServer1 connection's element cost bounds every record of its units that travels as
    // a list or map element, and is no lower than the HiveServer2 cost.
    TEST(BoundedBinaryProtocol, HiveServer1ElementCostCoversEveryElementClass)
    {
        namespace hive = Apache::Hadoop::Hive;
        constexpr int64_t cost = BoundedBinaryProtocol::HS1_STRUCT_ELEMENT_COST;
        EXPECT_LE(BoundedBinaryProtocol::STRUCT_ELEMENT_COST, cost);
        EXPECT_LE(int64_t(sizeof(hive::FieldSchema)), cost);
        EXPECT_LE(int64_t(sizeof(hive::Type)), cost);
        EXPECT_LE(int64_t(sizeof(hive::Order)), cost);
        EXPECT_LE(int64_t(sizeof(hive::Table)), cost);
        EXPECT_LE(int64_t(sizeof(hive::Partition)), cost);
        EXPECT_LE(int64_t(sizeof(hive::Index)), cost);
        EXPECT_LE(int64_t(sizeof(hive::Role)), cost);
        EXPECT_LE(int64_t(sizeof(hive::PrivilegeGrantInfo)), cost);
        EXPECT_LE(int64_t(sizeof(hive::HiveObjectPrivilege)), cost);
        // The HiveServer2 cost would not bound these.
        EXPECT_GT(int64_t(sizeof(hive::Table)), BoundedBinaryProtocol::STRUCT_ELEMENT_COST);
    }

    TEST(BoundedBinaryProtocol, ReadsWhatThePlainProtocolReads)
    {
        TExecuteStatementReq req;
        req.__set_statement("SELECT 1");
        req.__set_parameters(std::vector<TSparkParameter>(3));
        req.confOverlay["k"] = "v";
        // The map is filled through its operator[], which does not set the flag that an optional
        // field is present; without the flag the writer would leave the map out.
        req.__isset.confOverlay = true;
        TExecuteStatementReq back;
        EXPECT_EQ("", BoundedDecode(Encode(req), back, ONE_MIB));
        // Encoding both sides again compares the fields together with their presence flags, with
        // no need for a comparison of each member.
        EXPECT_EQ(Encode(req), Encode(back));
    }
}

namespace
{
    // Calls written ahead of their replies wait for them in order; without WriteAhead a call
    // forgets the reply still awaited. Each row writes its calls, then reads the replies given.
    TEST(BoundedBinaryProtocol, RepliesToCallsWrittenAheadAreCheckedInOrder)
    {
        // Each row writes the same two calls, CloseOperation and then ExecuteStatement; only the
        // mode and the replies differ. Without writing ahead just the last call is awaited, so a
        // lone ExecuteStatement reply is right and a CloseOperation reply is refused.
        const struct
        {
            const char* m_name;
            bool m_isWritingAhead;
            std::vector<std::string> m_replies;
            // "" when every reply is read, else the refusal.
            std::string m_error;
        } cases[] = {
            {"in order", true, {"CloseOperation", "ExecuteStatement"}, ""},
            {"out of order", true, {"ExecuteStatement", "CloseOperation"},
             "The message ExecuteStatement of type 2 is not the reply to the call CloseOperation"},
            {"a call not written ahead forgets the one before", false, {"ExecuteStatement"}, ""},
            {"the forgotten call's reply", false, {"CloseOperation"},
             "The message CloseOperation of type 2 is not the reply to the call ExecuteStatement"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>(
                Talvo::Protocol::MakeProtocolConfiguration(ONE_MIB));
            BoundedBinaryProtocol protocol(buffer);
            protocol.WriteAhead(c.m_isWritingAhead);
            for (const char* call : {"CloseOperation", "ExecuteStatement"})
            {
                // The header alone is written, with no arguments, because the name given here is
                // what a later reply is checked against.
                protocol.writeMessageBegin(call, apache::thrift::protocol::T_CALL, 0);
                protocol.writeMessageEnd();
            }
            // Switching the mode off comes before the replies are read, and the first row shows
            // that calls already written ahead are still awaited afterwards.
            protocol.WriteAhead(false);
            std::string replies;
            for (const std::string& name : c.m_replies)
            {
                // The four bytes are the version word of the strict binary protocol, whose last
                // byte is the message type, 2 for a reply. Name, sequence number 0 and a lone stop
                // byte as an empty result follow.
                replies += Wire().U8(0x80).U8(0x01).U8(0x00).U8(2).Str(name).I32(0).Stop().Bytes();
            }
            // The calls were written into this same buffer, so its content is replaced; otherwise
            // the protocol would read its own calls back as replies.
            buffer->resetBuffer(reinterpret_cast<uint8_t*>(&replies[0]), static_cast<uint32_t>(replies.size()),
                                apache::thrift::transport::TMemoryBuffer::COPY);
            std::string error;
            try
            {
                for (size_t i = 0; i < c.m_replies.size(); ++i)
                {
                    std::string name;
                    apache::thrift::protocol::TMessageType type;
                    int32_t seqid = 0;
                    protocol.readMessageBegin(name, type, seqid);
                    // The empty result has to be consumed, or the next readMessageBegin would
                    // start on its stop byte.
                    protocol.skip(apache::thrift::protocol::T_STRUCT);
                    protocol.readMessageEnd();
                }
            }
            catch (const TProtocolException& e)
            {
                // The first refusal ends the row. Only protocol exceptions are taken, so a reply
                // that ran out of bytes would fail the test as a transport exception.
                error = e.what();
            }
            EXPECT_EQ(c.m_error, error);
        }
    }
}

namespace BoundedBinaryProtocolTestScope
{
    // Decodes one message through the reply buffer of in_bufferSize bytes (0: the memory buffer
    // itself), then reads the next byte; the exception text, or "" when the read succeeds.
    template <typename T>
    std::string DecodeThrough(const std::string& in_bytes, uint32_t in_bufferSize, T& io_message, int64_t in_maxMessage,
                              uint8_t& out_nextByte)
    {
        // One configuration goes to the memory buffer and to the reply buffer alike, so the bound
        // is the same with and without buffering.
        auto config = Talvo::Protocol::MakeProtocolConfiguration(in_maxMessage);
        auto memory = std::make_shared<apache::thrift::transport::TMemoryBuffer>(
            reinterpret_cast<uint8_t*>(const_cast<char*>(in_bytes.data())), static_cast<uint32_t>(in_bytes.size()),
            apache::thrift::transport::TMemoryBuffer::OBSERVE, config);
        std::shared_ptr<apache::thrift::transport::TTransport> transport = memory;
        if (0 != in_bufferSize)
        {
            transport = std::make_shared<Talvo::Protocol::ReplyBufferedTransport>(memory, in_bufferSize, config);
        }
        BoundedBinaryProtocol protocol(transport);
        try
        {
            io_message.read(&protocol);
            out_nextByte = 0;
            // The byte is read through the same transport as the message, as the reply buffer may
            // already have fetched it from memory. readAll throws when nothing is left, so
            // in_bytes needs at least one byte after the message for the result to be "".
            transport->readAll(&out_nextByte, 1);
        }
        catch (const apache::thrift::TException& e)
        {
            return e.what();
        }
        return "";
    }

    // A reply with every kind of value the protocol reads: each fixed width, negative and high
    // values, strings, binaries, lists, a map, nested structs and unions.
    TExecuteStatementResp FullReply()
    {
        TExecuteStatementResp reply;
        reply.status.__set_statusCode(TStatusCode::SUCCESS_WITH_INFO_STATUS);
        reply.status.__set_infoMessages({"first", "", std::string(300, 'i')});
        reply.status.__set_sqlState("01000");
        // INT32_MIN, written as a difference because 2147483648 does not fit an int literal.
        reply.status.__set_errorCode(-2147483647 - 1);
        // The length is passed explicitly since the first byte is NUL, which would end a plain
        // literal. With the 12 bytes after it the value has 16.
        reply.operationHandle.operationId.guid = std::string("\x00\xff\x80\x7f", 4) + std::string(12, '\x01');
        reply.operationHandle.operationId.secret = std::string(16, '\xfe');
        reply.operationHandle.__set_operationType(TOperationType::EXECUTE_STATEMENT);
        reply.operationHandle.__set_hasResultSet(true);
        reply.operationHandle.__set_modifiedRowCount(-1.5e300);
        // Members of a nested struct were set directly, which leaves the outer presence flag
        // alone. Each such struct below gets its flag by hand, or the writer would skip it with
        // all it holds.
        reply.__isset.operationHandle = true;
        TSparkDirectResults& direct = reply.directResults;
        direct.operationStatus.__set_operationState(TOperationState::FINISHED_STATE);
        direct.operationStatus.__set_operationStarted(INT64_MIN);
        // All eight bytes differ, so any error in byte order changes the value.
        direct.operationStatus.__set_operationCompleted(0x0102030405060708);
        direct.operationStatus.__set_hasResultSet(false);
        direct.__isset.operationStatus = true;
        TColumnDesc column;
        column.columnName = "c\xc3\xa9";
        TTypeEntry entry;
        entry.primitiveEntry.type = TTypeId::DECIMAL_TYPE;
        TTypeQualifierValue precision;
        precision.__set_i32Value(38);
        entry.primitiveEntry.typeQualifiers.qualifiers["precision"] = precision;
        entry.primitiveEntry.__isset.typeQualifiers = true;
        entry.__isset.primitiveEntry = true;
        column.typeDesc.types = {entry};
        column.position = 65535;
        direct.resultSetMetadata.schema.columns = {column, column};
        direct.resultSetMetadata.__isset.schema = true;
        direct.__isset.resultSetMetadata = true;
        TRowSet& rows = direct.resultSet.results;
        rows.startRowOffset = -7;
        TColumn values;
        // One TColumn carries all eight member kinds at once, so a single column covers the lists
        // of every element type. The setter raises the flag on an empty member, whose values are
        // then filled in place.
        values.__set_boolVal(TBoolColumn());
        values.boolVal.values = {true, false, true};
        values.boolVal.nulls = std::string("\x02", 1);
        values.__set_byteVal(TByteColumn());
        values.byteVal.values = {-128, 0, 127};
        values.__set_i16Val(TI16Column());
        values.i16Val.values = {-32768, -1, 256, 32767};
        values.__set_i32Val(TI32Column());
        values.i32Val.values = {-2147483647 - 1, -256, 16777216};
        values.__set_i64Val(TI64Column());
        values.i64Val.values = {INT64_MIN, -1, INT64_MAX};
        values.__set_doubleVal(TDoubleColumn());
        // Negative zero and a subnormal number survive only if the 64 bits are carried over
        // unchanged.
        values.doubleVal.values = {0.1, -0.0, 1e-310};
        values.__set_stringVal(TStringColumn());
        values.stringVal.values = {"", "x", std::string(1000, 's')};
        values.__set_binaryVal(TBinaryColumn());
        values.binaryVal.values = {std::string("\0\0", 2)};
        rows.__set_columns({values});
        TSparkArrowBatch batch;
        batch.batch = std::string(2000, '\x0a');
        // 2^32, whose low 32 bits are all zero, so a count cut to 32 bits would come out as 0.
        batch.rowCount = 4294967296;
        rows.__set_arrowBatches({batch, TSparkArrowBatch()});
        direct.resultSet.__set_hasMoreRows(false);
        direct.resultSet.__isset.results = true;
        direct.__isset.resultSet = true;
        direct.closeOperation.status.statusCode = TStatusCode::SUCCESS_STATUS;
        direct.__isset.closeOperation = true;
        reply.__isset.directResults = true;
        return reply;
    }

    TExecuteStatementReq FullRequest()
    {
        TExecuteStatementReq request;
        request.sessionHandle.sessionId.guid = std::string(16, '\x11');
        request.sessionHandle.__set_serverProtocolVersion(TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V7);
        request.__set_statement("SELECT ?");
        // An entry with both key and value empty takes just its two length fields on the wire.
        request.__set_confOverlay({{"a", "1"}, {"", ""}, {"spark.sql.x", std::string(70, 'v')}});
        request.__set_runAsync(true);
        TSparkParameter number;
        number.__set_ordinal(1);
        number.value.__set_doubleValue(-2.25);
        // Setting the number marks the inner member as present; the value around it needs its own
        // flag.
        number.__isset.value = true;
        TSparkParameter flag;
        flag.__set_name("b");
        flag.value.__set_booleanValue(true);
        flag.__isset.value = true;
        request.__set_parameters({number, flag});
        request.__set_resultRowLimit(-1);
        return request;
    }

    TEST(BoundedBinaryProtocol, TheReplyBufferReadsWhatThePlainProtocolReadsAtEveryBufferEdge)
    {
        // At each buffer size some value straddles the buffer's end, so it is read through the
        // base protocol while the values around it are read in place; the byte after the message
        // shows that exactly the message was consumed.
        const std::string trailer = "\x5a";
        const std::string reply = Encode(FullReply());
        const std::string request = Encode(FullRequest());
        // Size 0 reads from the memory buffer directly and serves as the unbuffered case. With
        // sizes below 8 a 64-bit value cannot lie whole in the buffer, and the larger ones move
        // the buffer's edge across different fields.
        std::vector<uint32_t> sizes = {0, 512};
        for (uint32_t size = 1; size <= 80; ++size)
        {
            sizes.push_back(size);
        }
        for (const uint32_t size : sizes)
        {
            SCOPED_TRACE(size);
            uint8_t next = 0;
            TExecuteStatementResp replyBack;
            EXPECT_EQ("", DecodeThrough(reply + trailer, size, replyBack, ONE_MIB, next));
            EXPECT_EQ(reply, Encode(replyBack));
            EXPECT_EQ(0x5a, next);
            TExecuteStatementReq requestBack;
            EXPECT_EQ("", DecodeThrough(request + trailer, size, requestBack, ONE_MIB, next));
            EXPECT_EQ(request, Encode(requestBack));
            EXPECT_EQ(0x5a, next);
        }
    }

    // The bytes the bounded protocol writes through a reply buffer of in_bufferSize bytes.
    template <typename T>
    std::string EncodeThrough(const T& in_message, uint32_t in_bufferSize)
    {
        auto memory = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
        auto buffered = std::make_shared<Talvo::Protocol::ReplyBufferedTransport>(memory, in_bufferSize);
        BoundedBinaryProtocol protocol(buffered);
        in_message.write(&protocol);
        // The bytes still in the buffer reach the memory only with the flush; without it the end
        // of the message would be lost.
        buffered->flush();
        return memory->getBufferAsString();
    }

    TEST(BoundedBinaryProtocol, TheReplyBufferWritesWhatThePlainProtocolWritesAtEveryBufferEdge)
    {
        const std::string reply = Encode(FullReply());
        const std::string request = Encode(FullRequest());
        for (uint32_t size = 1; size <= 80; ++size)
        {
            SCOPED_TRACE(size);
            EXPECT_EQ(reply, EncodeThrough(FullReply(), size));
            EXPECT_EQ(request, EncodeThrough(FullRequest(), size));
        }
        EXPECT_EQ(request, EncodeThrough(FullRequest(), 512));
    }

    TEST(BoundedBinaryProtocol, TheReplyBufferRefusesWhatThePlainTransportRefuses)
    {
        struct Case
        {
            const char* m_name;
            std::string m_bytes;
            int64_t m_maxMessage;
            const char* m_error;
        };
        // 1060816 bytes: refused under a bound of 1 MiB and read under 2 MiB, so the same bytes
        // show both outcomes.
        const std::string manyStrings = StringColumn(10200);
        // Type codes are printed as signed bytes, hence -128 for 0x80. The texts must be the same
        // at every buffer size, whether a value was read in place or through the base protocol.
        const Case cases[] = {
            {"a field type no value has", Wire().Field(5, 1).Bytes(), ONE_MIB, "Unknown type byte 5"},
            {"the void type", Wire().Field(1, 1).Bytes(), ONE_MIB, "Unknown type byte 1"},
            {"a type byte past every code", Wire().U8(0x80).I16(1).Bytes(), ONE_MIB, "Unknown type byte -128"},
            {"a list of stops", Wire().Field(T_LIST, 1).List(T_STOP, 1).Bytes(), ONE_MIB, "Unknown type byte 0"},
            {"a string past the message", Wire().Field(T_LIST, 1).List(T_STRING, 1).I32(2 * ONE_MIB).Bytes(), ONE_MIB,
             "The reply is larger than ThriftMaxMessageSize (1048576 bytes)"},
            {"the message past its bound", manyStrings, ONE_MIB,
             "The reply is larger than ThriftMaxMessageSize (1048576 bytes)"},
            {"the message within its bound", manyStrings, 2 * ONE_MIB, ""},
        };
        for (const Case& c : cases)
        {
            // No buffer, one too small for a 4-byte length, and one that holds the short messages
            // whole.
            for (const uint32_t size : {0u, 3u, 512u})
            {
                SCOPED_TRACE(std::string(c.m_name) + ", buffer " + std::to_string(size));
                TStringColumn column;
                uint8_t next = 0;
                // The added byte is what DecodeThrough reads after the message; the accepted row
                // would otherwise end in an end-of-data error.
                const std::string error = DecodeThrough(c.m_bytes + "\x01", size, column, c.m_maxMessage, next);
                EXPECT_EQ(c.m_error, error);
            }
        }
    }
}
