// Hostile and broken replies on the HiveServer1 connection: claims past the bounds refused before
// allocation, nesting past the depth limit, replies to another call, truncated replies and
// failed writes close the connection for good; whole replies keep it.

#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/ProtocolLimits.h"
#include "Protocol/ScriptedTransport.h"
#include "Protocol/ThriftHive.h"
#include "Protocol/WireBytes.h"

#include <thrift/TApplicationException.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TTransportException.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace HiveServer1ReplyGuardTestScope
{
using namespace Apache::Hadoop::Hive;
using namespace Talvo::ProtocolTest;
using apache::thrift::protocol::TProtocolException;
using apache::thrift::transport::TTransportException;
using Talvo::Protocol::BoundedBinaryProtocol;

namespace
{
    constexpr int64_t ONE_MIB = 1024 * 1024;

    std::string ReplyHeader(const std::string& in_name, uint8_t in_type = 2, int32_t in_seqid = 0)
    {
        return Wire().U8(0x80).U8(0x01).U8(0x00).U8(in_type).Str(in_name).I32(in_seqid).Bytes();
    }

    std::string TablesReply(const std::vector<std::string>& in_names, const std::string& in_name = "get_all_tables")
    {
        Wire wire;
        wire.Raw(ReplyHeader(in_name)).Field(T_LIST, 0).List(T_STRING, static_cast<int32_t>(in_names.size()));
        for (const std::string& name : in_names)
        {
            wire.Str(name);
        }
        return wire.Stop().Bytes();
    }

    // in_depth structs, each the field 1 of the one around it, closed again. In a reply's unknown
    // field 5 they nest in_depth + 2 deep: the result, field 5, then these.
    std::string Nested(int in_depth)
    {
        Wire wire;
        for (int i = 0; i < in_depth; ++i)
        {
            wire.Field(T_STRUCT, 1);
        }
        for (int i = 0; i < in_depth; ++i)
        {
            wire.Stop();
        }
        return wire.Bytes();
    }

    struct Connection
    {
        explicit Connection(const std::string& in_replies)
            : m_transport(std::make_shared<ScriptedTransport>(
                  in_replies, Talvo::Protocol::MakeProtocolConfiguration(Talvo::Protocol::MIN_MAX_MESSAGE_SIZE))),
              m_protocol(BoundedBinaryProtocol::MakeHiveServer1(m_transport)),
              m_client(m_protocol)
        {
        }

        std::vector<std::string> Tables()
        {
            std::vector<std::string> names;
            m_client.get_all_tables(names, "db");
            return names;
        }

        std::shared_ptr<ScriptedTransport> m_transport;
        std::shared_ptr<BoundedBinaryProtocol> m_protocol;
        ThriftHiveClient m_client;
    };

    // The kind of Thrift failure a call ended in: "protocol <type>", "transport <type>",
    // "application <type>", "declared" or "none".
    std::string Failure(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const TProtocolException& e)
        {
            return "protocol " + std::to_string(e.getType());
        }
        catch (const TTransportException& e)
        {
            return "transport " + std::to_string(e.getType());
        }
        catch (const apache::thrift::TApplicationException& e)
        {
            return "application " + std::to_string(e.getType());
        }
        catch (const apache::thrift::TException&)
        {
            return "declared";
        }
        return "none";
    }

    const std::string SIZE_LIMIT = "protocol " + std::to_string(TProtocolException::SIZE_LIMIT);
    const std::string INVALID_DATA = "protocol " + std::to_string(TProtocolException::INVALID_DATA);
    const std::string DEPTH_LIMIT = "protocol " + std::to_string(TProtocolException::DEPTH_LIMIT);
    const std::string NOT_OPEN = "transport " + std::to_string(TTransportException::NOT_OPEN);
    const std::string END_OF_FILE = "transport " + std::to_string(TTransportException::END_OF_FILE);

    TEST(HiveServer1ReplyGuard, BrokenRepliesCloseTheConnectionForGood)
    {
        const std::string good = TablesReply({"t1"});
        struct Case
        {
            const char* m_name;
            std::string m_reply;
            std::string m_failure;
            // Closed by the refusal itself; otherwise by the next call.
            bool m_isClosedAtOnce;
        };
        const Case cases[] = {
            {"a 2 GiB table name", ReplyHeader("get_all_tables") + Wire().Field(T_LIST, 0).List(T_STRING, 1).I32(0x7fffff00).Bytes(),
             "protocol " + std::to_string(TProtocolException::SIZE_LIMIT), false},
            {"a count past the reply", ReplyHeader("get_all_tables") + Wire().Field(T_LIST, 0).List(T_STRING, 0x10000000).Bytes(),
             SIZE_LIMIT, false},
            {"a negative count", ReplyHeader("get_all_tables") + Wire().Field(T_LIST, 0).List(T_STRING, -1).Bytes(),
             "protocol " + std::to_string(TProtocolException::NEGATIVE_SIZE), false},
            {"65 nested structs", ReplyHeader("get_all_tables") + Wire().Field(T_STRUCT, 5).Raw(Nested(63)).Stop().Stop().Bytes(),
             DEPTH_LIMIT, false},
            {"the reply to another call", TablesReply({"t1"}, "get_all_databases"), INVALID_DATA, true},
            {"a call in place of the reply", ReplyHeader("get_all_tables", 1) + Wire().Stop().Bytes(), INVALID_DATA, true},
            {"a one-way message in place of the reply", ReplyHeader("get_all_tables", 4) + Wire().Stop().Bytes(),
             INVALID_DATA, true},
            // The connection drops: nothing follows.
            {"a truncated reply", good.substr(0, good.size() - 3), END_OF_FILE, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // The next reply is whole: only the guard keeps the next call from reading it.
            Connection connection(c.m_reply + ((END_OF_FILE == c.m_failure) ? "" : good));
            EXPECT_EQ(c.m_failure, Failure([&] { connection.Tables(); }));
            EXPECT_FALSE(connection.m_protocol->IsUsable());
            EXPECT_EQ(!c.m_isClosedAtOnce, connection.m_transport->isOpen());
            const size_t written = connection.m_transport->Written().size();
            for (int i = 0; i < 2; ++i)
            {
                EXPECT_EQ(NOT_OPEN, Failure([&] { connection.Tables(); }));
                EXPECT_EQ(NOT_OPEN, Failure([&] { connection.m_client.shutdown(); }));
            }
            EXPECT_FALSE(connection.m_transport->isOpen());
            EXPECT_EQ(written, connection.m_transport->Written().size());
        }
    }

    TEST(HiveServer1ReplyGuard, WholeRepliesKeepTheConnection)
    {
        const std::string missing = ReplyHeader("get_all_tables") + Wire().Stop().Bytes();
        const std::string declared = ReplyHeader("get_all_tables") +
            Wire().Field(T_STRUCT, 1).Field(T_STRING, 1).Str("no db").Stop().Stop().Bytes();
        const std::string application = ReplyHeader("get_all_tables", 3) +
            Wire().Field(T_STRING, 1).Str("boom").Field(T_I32, 2).I32(6).Stop().Bytes();
        const std::string nested64 = ReplyHeader("get_all_tables") + Wire().Field(T_STRUCT, 5).Raw(Nested(62)).Stop().Stop().Bytes();
        struct Case
        {
            const char* m_name;
            std::string m_reply;
            std::string m_failure;
        };
        const Case cases[] = {
            {"a missing result", missing, "application " + std::to_string(apache::thrift::TApplicationException::MISSING_RESULT)},
            {"a declared exception", declared, "declared"},
            {"the server's exception", application, "application 6"},
            {"64 nested structs, skipped", nested64,
             "application " + std::to_string(apache::thrift::TApplicationException::MISSING_RESULT)},
            {"a sequence id not 0", ReplyHeader("get_all_tables", 2, -9) + Wire().Field(T_LIST, 0).List(T_STRING, 0).Stop().Bytes(),
             "none"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            Connection connection(c.m_reply + TablesReply({"t1", "t2"}));
            EXPECT_EQ(c.m_failure, Failure([&] { connection.Tables(); }));
            EXPECT_TRUE(connection.m_protocol->IsUsable());
            EXPECT_EQ((std::vector<std::string>{"t1", "t2"}), connection.Tables());
        }
    }

    TEST(HiveServer1ReplyGuard, ACallThatFailedWhileWritingClosesTheConnection)
    {
        Connection connection(TablesReply({"t1"}));
        connection.m_transport->FailNextWrite();
        EXPECT_EQ("transport " + std::to_string(TTransportException::UNKNOWN), Failure([&] { connection.Tables(); }));
        EXPECT_FALSE(connection.m_protocol->IsUsable());
        EXPECT_EQ(NOT_OPEN, Failure([&] { connection.Tables(); }));
        EXPECT_FALSE(connection.m_transport->isOpen());
        EXPECT_EQ(TablesReply({"t1"}).size(), connection.m_transport->Unread());
    }

    // A one-way call expects no reply: a server's answer to it is refused by the next call.
    TEST(HiveServer1ReplyGuard, AnAnswerToAOneWayCallIsNoReplyToTheNext)
    {
        Connection connection(TablesReply({"t1"}, "shutdown") + TablesReply({"t2"}));
        connection.m_client.shutdown();
        EXPECT_TRUE(connection.m_protocol->IsUsable());
        // Nothing is read for the one-way call.
        EXPECT_EQ(TablesReply({"t1"}, "shutdown").size() + TablesReply({"t2"}).size(), connection.m_transport->Unread());
        EXPECT_EQ(INVALID_DATA, Failure([&] { connection.Tables(); }));
        EXPECT_FALSE(connection.m_transport->isOpen());
    }

    // Table, Partition and Index are larger than the HiveServer2 element bound: a count that the
    // HiveServer2 bound would let through claims more memory than the reply may hold.
    TEST(HiveServer1ReplyGuard, RecordCountsAreBoundedByTheirOwnElementCost)
    {
        const int64_t budget = Talvo::Protocol::MEMORY_BUDGET_FACTOR * ONE_MIB;
        const int32_t count = static_cast<int32_t>(budget / BoundedBinaryProtocol::HS1_STRUCT_ELEMENT_COST + 1);
        ASSERT_LT(count * BoundedBinaryProtocol::STRUCT_ELEMENT_COST, budget);
        const std::string reply = ReplyHeader("get_table_objects_by_name") + Wire().Field(T_LIST, 0).List(T_STRUCT, count).Bytes() +
            std::string(static_cast<size_t>(count), '\0') + Wire().Stop().Bytes();
        Connection connection(reply);
        std::vector<Table> tables;
        EXPECT_EQ(SIZE_LIMIT, Failure([&] { connection.m_client.get_table_objects_by_name(tables, "db", {}); }));
        EXPECT_TRUE(tables.empty());
        // Half as many are read.
        const int32_t fits = count / 2;
        Connection fitting(ReplyHeader("get_table_objects_by_name") + Wire().Field(T_LIST, 0).List(T_STRUCT, fits).Bytes() +
                           std::string(static_cast<size_t>(fits), '\0') + Wire().Stop().Bytes());
        EXPECT_EQ("none", Failure([&] { fitting.m_client.get_table_objects_by_name(tables, "db", {}); }));
        EXPECT_EQ(static_cast<size_t>(fits), tables.size());
    }

    // After a refusal the protocol's depth counter is back where it was (the library's own guard
    // leaves it one too high): the next message may nest up to the limit again. On a protocol
    // without the step guard, which keeps no connection out of step.
    TEST(HiveServer1ReplyGuard, DepthIsRestoredAfterTheLimit)
    {
        const std::string tooDeep =
            ReplyHeader("get_all_tables") + Wire().Field(T_STRUCT, 5).Raw(Nested(63)).Stop().Stop().Bytes();
        const std::string deepest = TablesReply({"t"}).insert(ReplyHeader("get_all_tables").size(),
                                                              Wire().Field(T_STRUCT, 5).Raw(Nested(62)).Stop().Bytes());
        std::string script;
        for (int round = 0; round < 3; ++round)
        {
            script += tooDeep + deepest;
        }
        auto transport = std::make_shared<ScriptedTransport>(script);
        ThriftHiveClient client(std::make_shared<BoundedBinaryProtocol>(transport, BoundedBinaryProtocol::HS1_STRUCT_ELEMENT_COST));
        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE(round);
            std::vector<std::string> names;
            EXPECT_EQ(DEPTH_LIMIT, Failure([&] { client.get_all_tables(names, "db"); }));
            // The refused reply is left part-read: skip its rest, as a caller that reuses the
            // stream must.
            const size_t rest = transport->Unread() - (script.size() / 3) * (2 - round) - deepest.size();
            std::vector<uint8_t> skipped(rest);
            transport->readAll(skipped.data(), static_cast<uint32_t>(rest));
            EXPECT_EQ("none", Failure([&] { client.get_all_tables(names, "db"); }));
            EXPECT_EQ((std::vector<std::string>{"t"}), names);
        }
    }
}
}
