// The swap that a local sort writes against the bytes its rows hold: 90,000 rows of an INTEGER,
// a DOUBLE, an INTEGER and six 16-character texts (112 bytes of values a row) sorted by a
// scattered text, with the texts declared VARCHAR(120), (255), (1000) and (4000). Per case: the
// bytes written to swap files in one run (swap_MB), the rows' bytes (row_MB), their ratio, the
// most the swap files held at once (swap_peak_MB, in a child run) and the time. The memory limit
// and strategy come from TALVO_BENCH_MEMORY_MIB and MemoryManagerStrategy, one of each per
// process. Not a test: nothing here gates CI.

#include "EngineBench/EngineBench.h"
#include "SQLEngine/LogicTest/SpillCount.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace SortSwapBenchScope
{
    using namespace EngineBench;

    constexpr talvo_int64 ROWS = 90000;
    constexpr double ROW_BYTES = 4 + 8 + 4 + 6 * 16;

    std::unique_ptr<Session> MakeSession(talvo_int64 in_width)
    {
        std::unique_ptr<Session> session(new Session());
        std::string create = "CREATE TABLE t (id INTEGER, amount DOUBLE, grp INTEGER";
        std::vector<ColumnValue> values = {[](talvo_int64 r) { return Scatter(r, ROWS); },
                                           [](talvo_int64 r) { return r * 3; }, [](talvo_int64 r) { return r % 1000; }};
        for (int c = 0; c < 6; ++c)
        {
            create += ", v" + std::to_string(c) + " VARCHAR(" + std::to_string(in_width) + ")";
            values.push_back([c](talvo_int64 r) {
                return static_cast<talvo_int64>(static_cast<unsigned long long>(Scatter(r, ROWS) + c) * 0x9E3779B97F4A7C15ull);
            });
        }
        session->AddTable("T", create + ")", {ROWS, values});
        return session;
    }

    void BM_SortSwap(benchmark::State& io_state)
    {
        const talvo_int64 width = io_state.range(0);
        std::unique_ptr<Session> session = MakeSession(width);
        io_state.SetLabel("VARCHAR(" + std::to_string(width) + ")");
        LogicTest::SpillCount spilled;
        const CaseFigures figures = RunCase(io_state, *session, "SELECT * FROM t ORDER BY v0", ROWS, ROWS);
        if (figures.child.failed)
        {
            return;
        }
        const double swapBytes = static_cast<double>(LogicTest::SpillCount::Bytes()) / static_cast<double>(io_state.iterations());
        io_state.counters["swap_MB"] = swapBytes / 1e6;
        io_state.counters["row_MB"] = ROWS * ROW_BYTES / 1e6;
        io_state.counters["swap_per_row_byte"] = swapBytes / (ROWS * ROW_BYTES);
        io_state.counters["swap_peak_MB"] = static_cast<double>(figures.child.peakSpilled) / 1e6;
        io_state.counters["s_per_run"] = figures.secondsPerRun;
    }
    BENCHMARK(BM_SortSwap)->ArgName("width")->Arg(120)->Arg(255)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

BENCHMARK_MAIN();
