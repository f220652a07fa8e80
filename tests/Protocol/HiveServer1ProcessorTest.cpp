// The generated HiveServer1 processor, which the test server's HiveServer1 mode serves, answers
// the client: calls through the HiveServer1 connection's protocol reach a handler, and its results
// and exceptions come back; a one-way call gets no reply; an unknown method gets the server's
// exception reply.

#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/ThriftHive.h"

#include <thrift/TToString.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TVirtualTransport.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace HiveServer1ProcessorTestScope
{
using namespace Apache::Hadoop::Hive;

namespace
{
    // Each flush hands the bytes written since the last one to the processor, as a server reads
    // them; what the processor writes back is what the client reads next.
    class ProcessorTransport : public apache::thrift::transport::TVirtualTransport<ProcessorTransport>
    {
    public:
        explicit ProcessorTransport(std::shared_ptr<apache::thrift::TProcessor> in_processor)
            : m_processor(std::move(in_processor))
        {
        }

        // Hands out at most what is left of the replies, so a read can come back short. With
        // nothing left it returns 0, which Thrift's readAll turns into an end-of-file exception: a
        // call whose reply is missing fails at once instead of blocking.
        uint32_t read(uint8_t* out_buffer, uint32_t in_length)
        {
            // The offset never passes the size, so the subtraction cannot wrap. The template
            // argument is spelled out because the two operands may differ in type.
            const size_t count = std::min<size_t>(in_length, m_replies.size() - m_offset);
            std::memcpy(out_buffer, m_replies.data() + m_offset, count);
            m_offset += count;
            return static_cast<uint32_t>(count);
        }

        void write(const uint8_t* in_buffer, uint32_t in_length) { m_call.append(reinterpret_cast<const char*>(in_buffer), in_length); }

        // The generated client flushes once at the end of each call message, so one flush carries
        // one call. The processor runs inside the flush, on the caller's thread, and its reply is
        // complete before the client starts to read.
        void flush() override
        {
            auto input = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
            input->write(reinterpret_cast<const uint8_t*>(m_call.data()), static_cast<uint32_t>(m_call.size()));
            m_call.clear();
            auto output = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
            apache::thrift::protocol::TBinaryProtocol in(input);
            apache::thrift::protocol::TBinaryProtocol out(output);
            // Both protocols live on this stack frame, so the shared pointers get deleters that do
            // nothing; a default deleter would free stack memory. The pointers are valid only
            // until this function returns.
            m_processor->process(std::shared_ptr<apache::thrift::protocol::TProtocol>(&in, [](auto*) {}),
                                 std::shared_ptr<apache::thrift::protocol::TProtocol>(&out, [](auto*) {}), nullptr);
            // Appended rather than assigned, so bytes still unread keep their place. A one-way
            // call leaves the output empty and adds nothing.
            m_replies += output->getBufferAsString();
        }

        size_t Unread() const { return m_replies.size() - m_offset; }

    private:
        std::shared_ptr<apache::thrift::TProcessor> m_processor;
        std::string m_call;
        std::string m_replies;
        // Read position in m_replies, which only grows; 0 <= m_offset <= m_replies.size() holds
        // throughout.
        size_t m_offset = 0;
    };

    // Answers what a HiveServer1 test server answers, for a few methods; the rest as the
    // generated null handler does.
    class Handler : public ThriftHiveNull
    {
    public:
        void execute(const std::string& in_query) override
        {
            // Recorded before the check, so a query that fails is listed too.
            m_queries.push_back(in_query);
            if (in_query.find("missing") != std::string::npos)
            {
                HiveServerException error;
                error.__set_message("Table not found");
                error.__set_errorCode(10001);
                error.__set_SQLState("42000");
                throw error;
            }
        }

        void fetchN(std::vector<std::string>& out_rows, int32_t in_count) override
        {
            // A count of 2 gives "0\tNULL" and "1\tNULL"; zero or a negative count adds no row.
            for (int32_t i = 0; i < in_count; ++i)
            {
                out_rows.push_back(std::to_string(i) + "\tNULL");
            }
        }

        void get_schema(std::vector<FieldSchema>& out_columns, const std::string&, const std::string& in_table) override
        {
            if (in_table != "t")
            {
                UnknownTableException error;
                error.__set_message(in_table);
                throw error;
            }
            // The comment is left unset, which is why the client later prints the column with an
            // empty comment.
            FieldSchema column;
            column.__set_name("c1");
            column.__set_type("int");
            out_columns.push_back(column);
        }

        // One-way for the client, so this counter is how the test sees that the call arrived.
        void shutdown() override { ++m_shutdowns; }

        std::vector<std::string> m_queries;
        int m_shutdowns = 0;
    };

    TEST(HiveServer1Processor, AnswersTheClientThroughTheHiveServer1Protocol)
    {
        auto handler = std::make_shared<Handler>();
        auto transport = std::make_shared<ProcessorTransport>(std::make_shared<ThriftHiveProcessor>(handler));
        auto protocol = Talvo::Protocol::BoundedBinaryProtocol::MakeHiveServer1(transport);
        ThriftHiveClient client(protocol);

        client.execute("SELECT 1");
        std::vector<std::string> rows;
        client.fetchN(rows, 2);
        EXPECT_EQ((std::vector<std::string>{"0\tNULL", "1\tNULL"}), rows);
        try
        {
            client.execute("SELECT * FROM missing");
            // Without this line a call that wrongly succeeds would skip the catch block and pass
            // unnoticed.
            ADD_FAILURE() << "no exception";
        }
        catch (const HiveServerException& e)
        {
            EXPECT_EQ("Table not found", e.message);
            EXPECT_EQ(10001, e.errorCode);
            EXPECT_EQ("42000", e.SQLState);
        }
        std::vector<FieldSchema> columns;
        client.get_schema(columns, "default", "t");
        ASSERT_EQ(1u, columns.size());
        EXPECT_EQ("FieldSchema(name=c1, type=int, comment=)", apache::thrift::to_string(columns[0]));
        EXPECT_THROW(client.get_schema(columns, "default", "u"), UnknownTableException);
        // The null handler answers an empty result.
        std::string row = "old";
        // The row starts as "old", so the empty text proves that the reply overwrote it.
        client.fetchOne(row);
        EXPECT_EQ("", row);
        client.shutdown();
        // Zero here means two things: earlier replies were read to their last byte, and shutdown
        // produced none.
        EXPECT_EQ(0u, transport->Unread());
        // A call with a reply right after the one-way one: had shutdown left bytes behind, this
        // call would read them as its own answer.
        client.clean();
        EXPECT_EQ(1, handler->m_shutdowns);
        EXPECT_EQ((std::vector<std::string>{"SELECT 1", "SELECT * FROM missing"}), handler->m_queries);
        EXPECT_TRUE(protocol->IsUsable());
    }
}
}
