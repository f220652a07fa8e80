// Decoding a FetchResults reply of 1M rows x 6 columns (INTEGER, BIGINT, DOUBLE, DECIMAL as text,
// STRING of 16 bytes, TIMESTAMP as text; one value in ten NULL) from memory and walking every
// cell: the code the build generates (templates option, decoded through a concrete protocol type
// and through the driver's bounded protocol) against code generated without the templates option,
// in the same run, and the driver's reply reader (Reader_: text columns into one byte buffer per
// column, the reply read over the last one's columns). "DecodeWalk" leaves freeing the reply out of
// the timing; "DecodeWalkFree" counts it (the reader frees nothing from one reply to the next).

#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/FetchReplyReader.h"
#include "Protocol/ProtocolLimits.h"
#include "Protocol/TCLIService_types.h"
#include "ThriftDecode/FetchReplyWalk.h"
#include "ThriftDecode/PlainDecode.h"

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace hs2 = apache::hive::service::cli::thrift;
using apache::thrift::transport::TMemoryBuffer;

namespace
{
    constexpr int kRows = 1000000;

    // Shifts the NULL pattern by one row per column: column 0 is NULL at rows 0, 10, 20, column 1
    // at rows 9, 19, 29. No single row is therefore NULL in two neighbouring columns.
    bool IsNullCell(int in_row, int in_column)
    {
        return (in_row + in_column) % 10 == 0;
    }

    // Builds a column of kRows cells with one null bit per row. in_make is called for non-NULL
    // rows only; a NULL cell keeps the zero or empty string that resize gave it, so values and
    // bitmap stay aligned by row.
    template <typename ColumnT, typename MakeT>
    ColumnT MakeColumn(int in_column, MakeT in_make)
    {
        ColumnT column;
        column.values.resize(kRows);
        // Rounds up to whole bytes, so a row count that is no multiple of 8 still gets its last
        // bits; 1000000 rows take 125000 bytes.
        column.nulls.assign((kRows + 7) / 8, '\0');
        for (int row = 0; row < kRows; ++row)
        {
            if (IsNullCell(row, in_column))
            {
                // Least significant bit first, the layout IsNull reads back: row 10 sets bit 2 of
                // byte 1, a mask of 4.
                column.nulls[static_cast<size_t>(row) >> 3] |= static_cast<char>(1 << (row & 7));
            }
            else
            {
                column.values[static_cast<size_t>(row)] = in_make(row);
            }
        }
        return column;
    }

    // Passes the same four numbers to every format, and a format uses as many from the left as it
    // needs; printf evaluates and ignores the rest. Row 12345 with "%d.%02d" gives "123.45".
    std::string Text(const char* in_format, int in_row)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), in_format, in_row / 100, in_row % 100, in_row % 60, in_row % 1000000);
        return buffer;
    }

    // The reply's bytes, built once.
    const std::string& ReplyBytes()
    {
        // The static is filled on the first call only, so the benchmarks share one copy and the
        // returned reference stays valid while they run.
        static const std::string bytes = []
        {
            hs2::TFetchResultsResp reply;
            reply.__set_hasMoreRows(false);
            // results and columns are filled in place, not through their setters, so their
            // presence flags are set by hand. Without the flags write would leave the optional
            // fields out and a decoded reply would have no columns to walk.
            reply.__isset.results = true;
            reply.results.__isset.columns = true;
            auto& columns = reply.results.columns;
            columns.resize(6);
            columns[0].__set_i32Val(MakeColumn<hs2::TI32Column>(0, [](int r) { return r * 7; }));
            // Widened before the multiplication, since the largest product, about 10 to the 12th,
            // does not fit 32 bits.
            columns[1].__set_i64Val(MakeColumn<hs2::TI64Column>(1, [](int r) { return int64_t(r) * 1000003; }));
            columns[2].__set_doubleVal(MakeColumn<hs2::TDoubleColumn>(2, [](int r) { return r * 0.25; }));
            columns[3].__set_stringVal(
                MakeColumn<hs2::TStringColumn>(3, [](int r) { return Text("%d.%02d", r); }));
            columns[4].__set_stringVal(
                MakeColumn<hs2::TStringColumn>(4, [](int r) { return Text("customer-%07d%.0d", r * 3 + 1000000); }));
            columns[5].__set_stringVal(MakeColumn<hs2::TStringColumn>(
                5, [](int r) { return Text("2024-03-15 12:%02d:%02d.%06d", r % 6000); }));
            auto buffer = std::make_shared<TMemoryBuffer>();
            apache::thrift::protocol::TBinaryProtocol protocol(buffer);
            reply.write(&protocol);
            return buffer->getBufferAsString();
        }();
        return bytes;
    }

    void SetRowRate(benchmark::State& io_state)
    {
        // The invariant rate multiplies kRows by the iteration count and divides by the elapsed
        // time: 10 iterations in 2 seconds report 5 million rows/s.
        io_state.counters["rows/s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
        // Millions of bytes, not MiB, of the bare reply struct. Reader reports this figure too,
        // although its input also carries the message envelope.
        io_state.counters["MB"] = static_cast<double>(ReplyBytes().size()) / 1e6;
    }

    // Each iteration decodes, walks and frees a whole reply, whatever in_timeFree says; the flag
    // only decides whether the clock runs during the free.
    void Plain(benchmark::State& io_state, bool in_timeFree)
    {
        // Fetched ahead of the loop, so that building the reply on first use is not timed.
        const std::string& bytes = ReplyBytes();
        for (auto _ : io_state)
        {
            ThriftDecodeBench::Plain::Reply* reply = ThriftDecodeBench::Plain::Decode(bytes);
            // The checksum has to count as used, or the compiler could drop the walk that produces
            // it.
            benchmark::DoNotOptimize(ThriftDecodeBench::Plain::Walk(reply));
            if (!in_timeFree)
            {
                io_state.PauseTiming();
            }
            ThriftDecodeBench::Plain::Free(reply);
            if (!in_timeFree)
            {
                io_state.ResumeTiming();
            }
        }
        SetRowRate(io_state);
    }

    // The build's generated code through the protocol type ProtocolT.
    template <typename ProtocolT, typename TransportT>
    void Generated(benchmark::State& io_state, bool in_timeFree)
    {
        const std::string& bytes = ReplyBytes();
        // Made once and shared by the buffer of each iteration; Thrift keeps its message size
        // limit in the transport's configuration.
        const auto config = Talvo::Protocol::MakeProtocolConfiguration(Talvo::Protocol::MAX_MAX_MESSAGE_SIZE);
        for (auto _ : io_state)
        {
            // A new buffer per iteration, because reading moves its position to the end. OBSERVE
            // leaves the bytes where they are, so no copy of the input is timed.
            auto buffer = std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                                                          static_cast<uint32_t>(bytes.size()), TMemoryBuffer::OBSERVE,
                                                          config);
            // Each protocol's constructor wants its own transport type: the concrete one takes the
            // memory buffer itself, the bounded one the TTransport base.
            ProtocolT protocol(std::static_pointer_cast<TransportT>(buffer));
            // On the heap so that the delete can fall outside the timing; a local would be
            // destroyed at the end of the iteration, with the clock running.
            auto* reply = new hs2::TFetchResultsResp;
            reply->read(&protocol);
            benchmark::DoNotOptimize(ThriftDecodeBench::WalkCells(*reply));
            if (!in_timeFree)
            {
                io_state.PauseTiming();
            }
            delete reply;
            if (!in_timeFree)
            {
                io_state.ResumeTiming();
            }
        }
        SetRowRate(io_state);
    }

    // The reply as the server sends it: the message envelope around the result struct.
    const std::string& ReplyMessageBytes()
    {
        // Writes only the opening of the envelope, appends the finished struct bytes and then
        // closes the outer struct. Plain concatenation works because the binary protocol writes no
        // total length for a struct.
        static const std::string bytes = [] {
            auto buffer = std::make_shared<TMemoryBuffer>();
            apache::thrift::protocol::TBinaryProtocol protocol(buffer);
            protocol.writeMessageBegin("FetchResults", apache::thrift::protocol::T_REPLY, 0);
            protocol.writeStructBegin("FetchResults_result");
            // Field 0 of a Thrift result struct is the call's return value.
            protocol.writeFieldBegin("success", apache::thrift::protocol::T_STRUCT, 0);
            std::string message = buffer->getBufferAsString() + ReplyBytes();
            auto tail = std::make_shared<TMemoryBuffer>();
            apache::thrift::protocol::TBinaryProtocol tailProtocol(tail);
            // ReplyBytes already ends with the stop byte of the inner struct; this one ends
            // FetchResults_result around it.
            tailProtocol.writeFieldStop();
            tailProtocol.writeMessageEnd();
            return message + tail->getBufferAsString();
        }();
        return bytes;
    }

    void Reader(benchmark::State& io_state)
    {
        const std::string& bytes = ReplyMessageBytes();
        // The reader, store and reply outlive the loop, so that later iterations can work over
        // what the earlier ones left.
        Talvo::Protocol::FetchReplyReader reader;
        Talvo::Protocol::FetchReplyStore store;
        hs2::TFetchResultsResp reply;
        for (auto _ : io_state)
        {
            // Runs before every read, on the reply of the previous iteration; the first time that
            // reply is still empty.
            store.TakeForReuse(reply);
            reader.ReadReplyFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                       Talvo::Protocol::MAX_MAX_MESSAGE_SIZE, reply, &store);
            // Covers the values held in the reply itself; the loop below adds the text cells held
            // in the store.
            uint64_t sum = ThriftDecodeBench::WalkCells(reply);
            for (size_t c = 0; c < reply.results.columns.size(); ++c)
            {
                const Talvo::Protocol::DecodedTextColumn* text = store.GetTextColumn(c);
                // A column for which the store has no text, such as a numeric one, adds nothing
                // here.
                if (nullptr == text)
                {
                    continue;
                }
                // The null bitmap is taken from the reply even though the text bytes are in the
                // store.
                const std::string& nulls = reply.results.columns[c].stringVal.nulls;
                for (uint64_t row = 0; row < text->GetCount(); ++row)
                {
                    if (!ThriftDecodeBench::IsNull(nulls, row))
                    {
                        // A cell runs from its own offset up to the next row's, so there is one
                        // offset more than there are rows. With offsets 0, 6, 22, row 1 begins at
                        // byte 6 and is 16 bytes long.
                        const int32_t begin = text->m_offsets[row];
                        // The same sum as WalkStrings, length plus first byte, so both layouts
                        // touch each text cell alike. It relies on non-NULL cells having at least
                        // one byte, which every format in ReplyBytes gives.
                        sum += static_cast<uint64_t>(text->m_offsets[row + 1] - begin) +
                            static_cast<unsigned char>(text->m_bytes[static_cast<size_t>(begin)]);
                    }
                }
            }
            benchmark::DoNotOptimize(sum);
        }
        SetRowRate(io_state);
    }

    using ConcreteProtocol = apache::thrift::protocol::TBinaryProtocolT<TMemoryBuffer>;
    using BoundedProtocol = Talvo::Protocol::BoundedBinaryProtocol;
    using Transport = apache::thrift::transport::TTransport;

    void BM_Plain_DecodeWalk(benchmark::State& s) { Plain(s, false); }
    void BM_Plain_DecodeWalkFree(benchmark::State& s) { Plain(s, true); }
    void BM_Templates_DecodeWalk(benchmark::State& s) { Generated<ConcreteProtocol, TMemoryBuffer>(s, false); }
    void BM_Templates_DecodeWalkFree(benchmark::State& s) { Generated<ConcreteProtocol, TMemoryBuffer>(s, true); }
    void BM_TemplatesBounded_DecodeWalk(benchmark::State& s) { Generated<BoundedProtocol, Transport>(s, false); }
    void BM_TemplatesBounded_DecodeWalkFree(benchmark::State& s) { Generated<BoundedProtocol, Transport>(s, true); }
    void BM_Reader_DecodeWalkFree(benchmark::State& s) { Reader(s); }
}

// Real time makes wall-clock time drive both the iteration count and the rows/s rate.
BENCHMARK(BM_Plain_DecodeWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Plain_DecodeWalkFree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Templates_DecodeWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Templates_DecodeWalkFree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TemplatesBounded_DecodeWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TemplatesBounded_DecodeWalkFree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reader_DecodeWalkFree)->Unit(benchmark::kMillisecond)->UseRealTime();
