// The FetchResults reader against the generated decoder: the same reply from memory and from a
// transport that hands out a few bytes per read, with text columns in the reply or in a store;
// the bounds of the bounded protocol; the columns kept from one reply to the next.

#include "Protocol/FetchReplyReader.h"
#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/ProtocolLimits.h"
#include "Protocol/TCLIService.h"
#include "Protocol/WireBytes.h"

#include <thrift/TApplicationException.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TTransportException.h>
#include <thrift/transport/TVirtualTransport.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace apache::hive::service::cli::thrift;
using apache::thrift::transport::TMemoryBuffer;
using Talvo::Protocol::FetchReplyReader;
using Talvo::Protocol::FetchReplyStore;
using namespace Talvo::ProtocolTest;

namespace FetchReplyReaderTesting
{
    // The largest message for most tests here, 1048576 bytes. The replies meant to be accepted are
    // sized to stay below it.
    constexpr int64_t REPLY_LIMIT = 1024 * 1024;

    /// A transport over bytes in memory that hands out at most in_step bytes per read, as a
    /// socket may, and counts the reads.
    class TrickleTransport : public apache::thrift::transport::TVirtualTransport<TrickleTransport>
    {
    public:
        // The configuration goes to the base class, which is where a reader given only the
        // transport finds the largest message size.
        TrickleTransport(std::string in_bytes, uint32_t in_step, int64_t in_maxMessageSize)
            : TVirtualTransport(Talvo::Protocol::MakeProtocolConfiguration(in_maxMessageSize)),
              m_bytes(std::move(in_bytes)),
              m_step(in_step)
        {
        }

        // Not virtual itself: TVirtualTransport routes calls made through a base reference to this
        // function.
        uint32_t read(uint8_t* out_buffer, uint32_t in_length)
        {
            // Ten bytes with a step of 4 come as 4, 4 and 2, and then 0, which is how a transport
            // reports the end of its data.
            const uint32_t count = std::min({in_length, m_step, static_cast<uint32_t>(m_bytes.size() - m_position)});
            std::copy_n(m_bytes.data() + m_position, count, reinterpret_cast<char*>(out_buffer));
            m_position += count;
            // Counted even when nothing was left to return, so a needless read at the end shows up
            // too.
            ++m_reads;
            return count;
        }

        size_t Unread() const { return m_bytes.size() - m_position; }
        size_t Reads() const { return m_reads; }

    private:
        std::string m_bytes;
        uint32_t m_step;
        size_t m_position = 0;
        size_t m_reads = 0;
    };

    /// The bytes the server writes for a FetchResults reply.
    std::string ReplyMessage(const TFetchResultsResp& in_reply, const std::string& in_name = "FetchResults")
    {
        // The plain library protocol writes the bytes, so the input does not depend on the bounded
        // code under test.
        auto buffer = std::make_shared<TMemoryBuffer>();
        apache::thrift::protocol::TBinaryProtocol protocol(buffer);
        protocol.writeMessageBegin(in_name, apache::thrift::protocol::T_REPLY, 0);
        // A reply travels inside the result struct of its call, as the success member, and that
        // member's flag has to be set for it to be written.
        TCLIService_FetchResults_result result;
        result.success = in_reply;
        result.__isset.success = true;
        result.write(&protocol);
        protocol.writeMessageEnd();
        return buffer->getBufferAsString();
    }

    /// The reply as the generated decoder reads it through the bounded protocol.
    TFetchResultsResp GeneratedRead(const std::string& in_message)
    {
        // The buffer only points at in_message, which has to stay alive until the reply is
        // decoded.
        auto buffer = std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(in_message.data())),
                                                      static_cast<uint32_t>(in_message.size()), TMemoryBuffer::OBSERVE,
                                                      Talvo::Protocol::MakeProtocolConfiguration(REPLY_LIMIT));
        auto protocol = std::make_shared<Talvo::Protocol::BoundedBinaryProtocol>(buffer);
        TCLIServiceClient client(protocol);
        TFetchResultsResp reply;
        // Only the receiving half of the call is used; nothing is sent before it.
        client.recv_FetchResults(reply);
        return reply;
    }

    /// The text the store holds put back into the reply's value lists, so that the reply
    /// compares with one decoded without a store.
    void PutStoreTextBack(const FetchReplyStore& in_store, TFetchResultsResp& io_reply)
    {
        std::vector<TColumn>& columns = io_reply.results.columns;
        for (size_t c = 0; c < columns.size(); ++c)
        {
            // The store answers null for a column whose values are not text, and such a column is
            // already complete in the reply.
            const Talvo::Protocol::DecodedTextColumn* text = in_store.GetTextColumn(c);
            if (nullptr == text)
            {
                continue;
            }
            std::vector<std::string>& values =
                columns[c].__isset.stringVal ? columns[c].stringVal.values : columns[c].binaryVal.values;
            // Text belongs in the store or in the reply, not in both. A list that already held
            // values would also end up with each value twice.
            EXPECT_TRUE(values.empty()) << "column " << c;
            for (uint64_t r = 0; r < text->GetCount(); ++r)
            {
                // Value r lies between offsets r and r + 1, so there is one offset more than there
                // are values. Offsets 0, 2, 2, 3 over the bytes abc give "ab", an empty value and
                // "c".
                values.emplace_back(text->m_bytes.data() + text->m_offsets[r],
                                    static_cast<size_t>(text->m_offsets[r + 1] - text->m_offsets[r]));
            }
        }
    }

    // The same values and null bits go into either the binary or the string member, so both text
    // kinds can be built from one call.
    TColumn TextColumn(bool in_isBinary, const std::vector<std::string>& in_values, const std::string& in_nulls)
    {
        TColumn column;
        if (in_isBinary)
        {
            TBinaryColumn bytes;
            bytes.values = in_values;
            bytes.nulls = in_nulls;
            column.__set_binaryVal(bytes);
        }
        else
        {
            TStringColumn text;
            text.values = in_values;
            text.nulls = in_nulls;
            column.__set_stringVal(text);
        }
        return column;
    }

    /// A column-set reply with every member kind, NULLs, empty and long text.
    TFetchResultsResp ColumnSetReply(int in_rows, size_t in_longText)
    {
        TFetchResultsResp reply;
        reply.status.__set_statusCode(TStatusCode::SUCCESS_STATUS);
        reply.__set_hasMoreRows(true);
        TRowSet& rowSet = reply.results;
        reply.__isset.results = true;
        rowSet.startRowOffset = 40;
        // The columns are added to the vector directly, so the flag is set here. It stays set with
        // no rows as well, which gives columns that are present but empty.
        rowSet.__isset.columns = true;
        // One bit per row, rounded up to whole bytes: 50 rows take 7 bytes, 3 rows take 1 and no
        // rows take none.
        const std::string nulls(static_cast<size_t>(in_rows + 7) / 8, '\x05');
        TColumn flags;
        TBoolColumn bools;
        TI32Column ints;
        TI64Column longs;
        TDoubleColumn doubles;
        TI16Column shorts;
        TByteColumn tiny;
        std::vector<std::string> texts;
        std::vector<std::string> bytes;
        for (int r = 0; r < in_rows; ++r)
        {
            bools.values.push_back(0 == r % 3);
            ints.values.push_back(r * 7 - 3);
            // From row 1 on the value lies above 32 bits, so a cut to 32 bits would turn it into
            // 0.
            longs.values.push_back(int64_t(r) << 40);
            doubles.values.push_back(r / 3.0);
            // Exact for the small replies, where row 49 gives 29000. With thousands of rows the
            // cast cuts the number down, which does no harm as the values only have to vary.
            shorts.values.push_back(static_cast<int16_t>(r * 1000 - 20000));
            tiny.values.push_back(static_cast<int8_t>(r - 100));
            // Every fourth text is empty and the others hold a two-byte UTF-8 character, so
            // lengths count bytes and not characters.
            texts.push_back((0 == r % 4) ? std::string() : "text \xc3\xa9 " + std::to_string(r));
            // Lengths run from 0 to 4 and start again. Row 0 is empty and row 1 is the single byte
            // 1.
            bytes.push_back(std::string(static_cast<size_t>(r % 5), static_cast<char>(r)));
        }
        if (in_rows > 1)
        {
            // Only row 1 takes the long text, so in_longText has no effect on replies of fewer
            // than two rows.
            texts[1] = std::string(in_longText, 'L');
        }
        bools.nulls = ints.nulls = longs.nulls = doubles.nulls = shorts.nulls = tiny.nulls = nulls;
        flags.__set_boolVal(bools);
        // The tests address columns by position, so the order matters: 0 bool, 1 i32, 2 string, 3
        // i64, 4 binary, 5 double, 6 i16, 7 byte.
        rowSet.columns.push_back(flags);
        rowSet.columns.emplace_back();
        rowSet.columns.back().__set_i32Val(ints);
        rowSet.columns.push_back(TextColumn(false, texts, nulls));
        rowSet.columns.emplace_back();
        rowSet.columns.back().__set_i64Val(longs);
        rowSet.columns.push_back(TextColumn(true, bytes, nulls));
        rowSet.columns.emplace_back();
        rowSet.columns.back().__set_doubleVal(doubles);
        rowSet.columns.emplace_back();
        rowSet.columns.back().__set_i16Val(shorts);
        rowSet.columns.emplace_back();
        rowSet.columns.back().__set_byteVal(tiny);
        return reply;
    }

    TFetchResultsResp ArrowReply(size_t in_batchBytes = 3000)
    {
        TFetchResultsResp reply;
        reply.status.__set_statusCode(TStatusCode::SUCCESS_STATUS);
        reply.__set_hasMoreRows(false);
        reply.__isset.results = true;
        TSparkArrowBatch batch;
        batch.batch = std::string(in_batchBytes, '\x7f');
        // One byte that differs in the middle reveals a batch put together from pieces in the
        // wrong places. in_batchBytes has to be above 0 for there to be such a byte.
        batch.batch[in_batchBytes / 2] = 'm';
        batch.rowCount = 12;
        // The batch goes in twice, so the reply is a little over twice in_batchBytes long; two of
        // 450 KiB still fit the 1 MiB limit.
        reply.results.__set_arrowBatches({batch, batch});
        reply.results.__set_columnCount(3);
        return reply;
    }

    TFetchResultsResp FailedReply()
    {
        // Neither results nor hasMoreRows is marked present, so the reply is a status and nothing
        // more.
        TFetchResultsResp reply;
        reply.status.__set_statusCode(TStatusCode::ERROR_STATUS);
        reply.status.__set_errorMessage("no such operation");
        reply.status.__set_infoMessages({"a", "b"});
        return reply;
    }

    TEST(FetchReplyReader, ReadsWhatTheGeneratedDecoderReads)
    {
        struct Case
        {
            const char* m_name;
            TFetchResultsResp m_reply;
        };
        const Case cases[] = {
            {"column set", ColumnSetReply(50, 40)},
            {"text longer than the reader's window", ColumnSetReply(3, 600 * 1024)},
            {"no rows", ColumnSetReply(0, 0)},
            {"arrow batches", ArrowReply()},
            {"arrow batches longer than the reader's window", ArrowReply(450 * 1024)},
            {"failed, without results", FailedReply()},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            const std::string message = ReplyMessage(c.m_reply);
            const std::string expected = Encode(GeneratedRead(message));
            // The reference is checked first: if the generated decoder did not give back what was
            // written, comparing the reader with it would prove nothing.
            ASSERT_EQ(Encode(c.m_reply), expected);
            // One reader serves the read from memory and the three from transports, so anything
            // left over from one reply would spoil the next.
            FetchReplyReader reader;
            TFetchResultsResp fromMemory;
            // Without a store the text goes into the reply's own value lists, and the result
            // compares directly.
            reader.ReadReplyFromMemory(reinterpret_cast<const uint8_t*>(message.data()), message.size(), REPLY_LIMIT,
                                       fromMemory, nullptr);
            EXPECT_EQ(expected, Encode(fromMemory));
            // One byte per read splits every value, 7 is out of step with the widths 2, 4 and 8,
            // and 1 MiB hands over all that is asked for.
            for (uint32_t step : {1u, 7u, 1u << 20})
            {
                SCOPED_TRACE("bytes per read " + std::to_string(step));
                TrickleTransport transport(message, step, REPLY_LIMIT);
                FetchReplyStore store;
                TFetchResultsResp stored;
                reader.ReadReply(transport, stored, &store);
                EXPECT_EQ(0u, transport.Unread());
                // This has to come before the comparison, since the text columns in the reply are
                // still empty at this point.
                PutStoreTextBack(store, stored);
                EXPECT_EQ(expected, Encode(stored));
            }
        }
    }

    TEST(FetchReplyReader, ManyValuesComeInFewReads)
    {
        const std::string message = ReplyMessage(ColumnSetReply(20000, 10));
        // The step is far larger than the message, so the transport does not shorten any read and
        // the count shows the reader's own requests.
        TrickleTransport transport(message, 1u << 30, REPLY_LIMIT * 4);
        FetchReplyReader reader;
        FetchReplyStore store;
        TFetchResultsResp reply;
        reader.ReadReply(transport, reply, &store);
        // One read per window, not one per value.
        EXPECT_GE(static_cast<size_t>(message.size() / (256 * 1024) + 2), transport.Reads());
        EXPECT_EQ(20000u, store.GetTextColumn(2)->GetCount());
        EXPECT_EQ(20000u, store.GetTextColumn(4)->GetCount());
        // Column 1 holds integers, so the store has no text for it.
        EXPECT_EQ(nullptr, store.GetTextColumn(1));
    }

    TEST(FetchReplyReader, TheServersExceptionIsReadInStepAndForeignRepliesRefused)
    {
        auto buffer = std::make_shared<TMemoryBuffer>();
        apache::thrift::protocol::TBinaryProtocol protocol(buffer);
        protocol.writeMessageBegin("FetchResults", apache::thrift::protocol::T_EXCEPTION, 0);
        apache::thrift::TApplicationException(apache::thrift::TApplicationException::INTERNAL_ERROR, "boom")
            .write(&protocol);
        protocol.writeMessageEnd();
        {
            TrickleTransport transport(buffer->getBufferAsString(), 5, REPLY_LIMIT);
            FetchReplyReader reader;
            TFetchResultsResp reply;
            try
            {
                reader.ReadReply(transport, reply, nullptr);
                // Reached only if the call returns normally; without it a reader that ignored the
                // exception would pass.
                ADD_FAILURE() << "no exception";
            }
            catch (const apache::thrift::TApplicationException& e)
            {
                EXPECT_EQ(apache::thrift::TApplicationException::INTERNAL_ERROR, e.getType());
            }
            // Read whole: the next reply starts at the next byte.
            EXPECT_EQ(0u, transport.Unread());
        }
        // Another call's reply, or a message that is no reply, is no answer to this call.
        for (const std::string& foreign :
             {ReplyMessage(ColumnSetReply(3, 3), "GetInfo"),
              std::string("\x80\x01\x00\x01", 4) + ReplyMessage(ColumnSetReply(3, 3)).substr(4)})
        {
            TrickleTransport transport(foreign, 5, REPLY_LIMIT);
            FetchReplyReader reader;
            TFetchResultsResp reply;
            try
            {
                reader.ReadReply(transport, reply, nullptr);
                ADD_FAILURE() << "no exception";
            }
            catch (const apache::thrift::protocol::TProtocolException& e)
            {
                EXPECT_EQ(apache::thrift::protocol::TProtocolException::INVALID_DATA, e.getType());
            }
        }
    }

    // Claims from the peer are refused before memory is taken for them, with the bounded
    // protocol's exceptions.
    TEST(FetchReplyReader, ClaimedSizesAreBounded)
    {
        // Writes a valid reply up to an opened text column: message header, success, status,
        // results, an empty row list, and a column list whose one element begins member 7. What a
        // case appends is thus read as that column's content. The caller owns the wire, as the
        // lambda returns a reference to it.
        const auto envelope = [](Wire& io_wire) -> Wire& {
            return io_wire.I32(static_cast<int32_t>(0x80010002)).Str("FetchResults").I32(0).Field(T_STRUCT, 0)
                .Field(T_STRUCT, 1).Status(0).Field(T_STRUCT, 3).Field(T_I64, 1).I64(0)
                .Field(T_LIST, 2).List(T_STRUCT, 0).Field(T_LIST, 3).List(T_STRUCT, 1).Field(T_STRUCT, 7);
        };
        struct Case
        {
            const char* m_name;
            std::string m_tail;
            int m_type;
        };
        // A count of 0x10000000 texts needs at least 4 bytes for each length, about 1 GiB in all,
        // against a limit of 1 MiB. Negative sizes have an exception type of their own, kept apart
        // from sizes that are too large.
        const Case cases[] = {
            {"text count beyond the reply", Wire().Field(T_LIST, 1).List(T_STRING, 0x10000000).Bytes(),
             apache::thrift::protocol::TProtocolException::SIZE_LIMIT},
            {"negative text count", Wire().Field(T_LIST, 1).List(T_STRING, -1).Bytes(),
             apache::thrift::protocol::TProtocolException::NEGATIVE_SIZE},
            {"text length beyond the reply", Wire().Field(T_LIST, 1).List(T_STRING, 1).I32(0x7fffff00).Bytes(),
             apache::thrift::protocol::TProtocolException::SIZE_LIMIT},
            {"negative text length", Wire().Field(T_LIST, 1).List(T_STRING, 1).I32(-2).Bytes(),
             apache::thrift::protocol::TProtocolException::NEGATIVE_SIZE},
            {"unknown element type", Wire().Field(T_LIST, 1).List(99, 1).Bytes(),
             apache::thrift::protocol::TProtocolException::INVALID_DATA},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // A new wire for each case, as the envelope appends to whatever it is given.
            Wire wire;
            const std::string message = envelope(wire).Bytes() + c.m_tail;
            // Text takes a different path with a store than without one, so both have to refuse
            // the claim, and with the same exception type.
            for (bool isStored : {false, true})
            {
                FetchReplyReader reader;
                FetchReplyStore store;
                TFetchResultsResp reply;
                TrickleTransport transport(message, 64, REPLY_LIMIT);
                try
                {
                    reader.ReadReply(transport, reply, isStored ? &store : nullptr);
                    ADD_FAILURE() << "no exception";
                }
                catch (const apache::thrift::protocol::TProtocolException& e)
                {
                    EXPECT_EQ(c.m_type, e.getType());
                }
            }
        }
        // A reply longer than the largest message, however it is cut.
        const std::string large = ReplyMessage(ColumnSetReply(3, REPLY_LIMIT + 10));
        TrickleTransport transport(large, 4096, REPLY_LIMIT);
        FetchReplyReader reader;
        FetchReplyStore store;
        TFetchResultsResp reply;
        EXPECT_THROW(reader.ReadReply(transport, reply, &store), Talvo::Protocol::ReplyTooLargeException);
        // From memory there is no transport to carry the setting, so the limit is passed as an
        // argument and has to hold just the same.
        EXPECT_THROW(reader.ReadReplyFromMemory(reinterpret_cast<const uint8_t*>(large.data()), large.size(), REPLY_LIMIT,
                                                reply, nullptr),
                     Talvo::Protocol::ReplyTooLargeException);
        // A reply cut short.
        TrickleTransport cut(large.substr(0, 5000), 64, 4 * REPLY_LIMIT);
        EXPECT_THROW(reader.ReadReply(cut, reply, &store), apache::thrift::transport::TTransportException);
    }

    // The next reply is read over the columns of the last one; what the new one lacks is gone.
    TEST(FetchReplyReader, AReplyReusesTheLastOnesColumnsAndKeepsNothingElse)
    {
        FetchReplyReader reader;
        FetchReplyStore store;
        TFetchResultsResp reply;
        const auto read = [&](const TFetchResultsResp& in_reply) {
            // The store takes over the last reply's columns before the new read begins, which lets
            // the reader fill memory that is already there. On the first call the reply is still
            // empty.
            store.TakeForReuse(reply);
            const std::string message = ReplyMessage(in_reply);
            TrickleTransport transport(message, 1u << 20, REPLY_LIMIT);
            reader.ReadReply(transport, reply, &store);
        };
        read(ColumnSetReply(100, 5));
        // Kept as addresses to compare, not to read through. An equal address after the next reply
        // shows that the memory was used again and not allocated anew.
        const int32_t* ints = reply.results.columns[1].i32Val.values.data();
        const char* text = store.GetTextColumn(2)->m_bytes.data();
        // 80 rows need less room than the 100 before them, so nothing has to grow.
        read(ColumnSetReply(80, 5));
        EXPECT_EQ(ints, reply.results.columns[1].i32Val.values.data()) << "the list's memory is kept";
        EXPECT_EQ(text, store.GetTextColumn(2)->m_bytes.data()) << "the text buffer is kept";
        EXPECT_EQ(80u, reply.results.columns[1].i32Val.values.size());
        EXPECT_EQ(80u, store.GetTextColumn(2)->GetCount());

        read(FailedReply());
        // Kept memory must not look like data: after a reply without results the flag, the columns
        // and the store's text are all gone.
        EXPECT_FALSE(reply.__isset.results);
        EXPECT_TRUE(reply.results.columns.empty());
        EXPECT_EQ(nullptr, store.GetTextColumn(2));

        // Arrow batches are read over the last reply's, in their memory; fewer or longer ones too.
        read(ArrowReply(450 * 1024));
        const char* batch = reply.results.arrowBatches.at(0).batch.data();
        TFetchResultsResp shorter = ArrowReply(300 * 1024);
        // One batch fewer, and a shorter one, so an old second batch or the old end of the first
        // would show in the comparison below.
        shorter.results.arrowBatches.pop_back();
        read(shorter);
        EXPECT_EQ(batch, reply.results.arrowBatches.at(0).batch.data()) << "the batch's memory is kept";
        EXPECT_EQ(Encode(shorter), Encode(reply));
        read(ArrowReply(480 * 1024));
        EXPECT_EQ(Encode(ArrowReply(480 * 1024)), Encode(reply));
        // A batch a little longer than the room kept takes room for its own bytes, not twice the
        // last room (in the window or past it): the room is kept from reply to reply.
        for (size_t bytes : {size_t(480 * 1024 + 1), size_t(100 * 1024), size_t(100 * 1024 + 16)})
        {
            // Going back to 480 KiB each time means that every size in the loop is read over the
            // larger batch.
            read(ArrowReply(480 * 1024));
            read(ArrowReply(bytes));
        }
        // Growing a std::string in place may round its room up, for instance to twice 480 KiB. The
        // expected room is exactly the 491521 bytes of the longest batch, and the shorter ones
        // read after it leave it as it is.
        EXPECT_EQ(size_t(480 * 1024 + 1), reply.results.arrowBatches.at(0).batch.capacity());
        read(ArrowReply(2000));
        // Gives up the large room, so that the next batch, one byte longer, really has to grow;
        // otherwise it would simply fit.
        reply.results.arrowBatches.at(0).batch.shrink_to_fit();
        read(ArrowReply(2001));
        EXPECT_EQ(2001u, reply.results.arrowBatches.at(0).batch.capacity());

        // Columns of other kinds at the same places.
        TFetchResultsResp other = ColumnSetReply(4, 2);
        // The integer column and the string column change places, and the last column is dropped,
        // which leaves 7 of 8.
        std::swap(other.results.columns[1], other.results.columns[2]);
        other.results.columns.pop_back();
        read(other);
        // An assertion, since the lines below index into the columns.
        ASSERT_EQ(7u, reply.results.columns.size());
        EXPECT_TRUE(reply.results.columns[1].__isset.stringVal);
        // The old member's flag has to be cleared, or the column would be written with two members
        // and seem to hold both kinds.
        EXPECT_FALSE(reply.results.columns[1].__isset.i32Val);
        EXPECT_TRUE(reply.results.columns[2].__isset.i32Val);
        EXPECT_FALSE(reply.results.columns[2].__isset.stringVal);
        // The store's text follows the new positions: column 1 has text now and column 2 no longer
        // does.
        EXPECT_NE(nullptr, store.GetTextColumn(1));
        EXPECT_EQ(nullptr, store.GetTextColumn(2));
        PutStoreTextBack(store, reply);
        // The full comparison also covers the columns that kept their kind but now hold 4 rows.
        EXPECT_EQ(Encode(other), Encode(reply));
    }
}
