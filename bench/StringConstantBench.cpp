// The string constant the driver writes for a text parameter (FenroUtils::WriteStringConstant): a
// 100 KB value without a byte the writer must act on (one plain literal), with one apostrophe at
// its end (raw adjacent literals, the usual reading), with an apostrophe every 100 bytes, and read
// as written (spark.sql.parser.escapedStringLiterals) with a backslash every 100 bytes (not the last).

#include "Fenro/Utils/FenroUtils.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
    constexpr size_t VALUE_BYTES = 100 * 1024;

    // VALUE_BYTES of letters and blanks, in_every-th byte in_special (none when in_every is 0), the
    // last byte in_last when it is not NUL.
    std::string Value(size_t in_every, char in_special, char in_last)
    {
        std::string value;
        value.reserve(VALUE_BYTES);
        for (size_t i = 0; i < VALUE_BYTES; ++i)
        {
            value += ((0 != in_every) && (in_every - 1 == i % in_every)) ? in_special : "abcdefg h"[i % 9];
        }
        if ('\0' != in_last)
        {
            value.back() = in_last;
        }
        return value;
    }

    void Write(benchmark::State& io_state, const std::string& in_value, bool in_isReadAsWritten)
    {
        std::string text;
        for (auto _ : io_state)
        {
            Talvo::Fenro::FenroUtils::WriteStringConstant(in_value, in_isReadAsWritten, text);
            benchmark::DoNotOptimize(text.data());
        }
        io_state.SetBytesProcessed(static_cast<int64_t>(io_state.iterations() * in_value.size()));
    }

    void BM_Plain(benchmark::State& io_state)
    {
        Write(io_state, Value(0, ' ', '\0'), false);
    }

    void BM_OneApostropheAtTheEnd(benchmark::State& io_state)
    {
        Write(io_state, Value(0, ' ', '\''), false);
    }

    void BM_ApostropheEvery100Bytes(benchmark::State& io_state)
    {
        Write(io_state, Value(100, '\'', '\0'), false);
    }

    void BM_AsWrittenBackslashEvery100Bytes(benchmark::State& io_state)
    {
        Write(io_state, Value(100, '\\', 'x'), true);
    }
}

BENCHMARK(BM_Plain);
BENCHMARK(BM_OneApostropheAtTheEnd);
BENCHMARK(BM_ApostropheEvery100Bytes);
BENCHMARK(BM_AsWrittenBackslashEvery100Bytes);
