// Queries run locally by the SQL engine, prepared and executed as the logic-test runner does,
// over a generated table t of 1M (or 10M) rows and 5 columns (id INTEGER scattered, grp INTEGER
// of 1,000 values, amount DOUBLE of 1,000 values, label VARCHAR(16) scattered, k INTEGER of
// 100,000 values) and a table u of 100,000 rows (k INTEGER unique, w VARCHAR(16)). Every cell of
// every result row is read. Per case: input rows per second, allocations per input row, and the
// peak resident memory of a child process running the statement once. At exit a summary gives
// each case's time at 10M rows over its time at 1M (goal: at most 12) and, for scan, filter and
// projection, whether they allocate per row (goal: none).

#include "EngineBench/EngineBench.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace LocalQueryBenchScope
{
    using namespace EngineBench;

    constexpr talvo_int64 JOINED_ROWS = 100000;

    struct Case
    {
        const char* name;
        const char* sql;
        /// Whether the case is held to no allocation per row.
        bool allocationFree;
    };

    const Case CASES[] = {
        {"scan", "SELECT id, grp, amount, label, k FROM t", true},
        {"filter", "SELECT id, grp, amount, label, k FROM t WHERE grp < 500", true},
        {"projection", "SELECT id + 1, amount * 2, label FROM t", true},
        {"filter_projection", "SELECT id, amount * 2 FROM t WHERE grp < 500", true},
        {"order_by", "SELECT id, label FROM t ORDER BY label", false},
        {"distinct", "SELECT DISTINCT grp FROM t", false},
        // An INTEGER key is hashed; a DOUBLE key is grouped by sorting.
        {"group_by_hashed", "SELECT grp, COUNT(*), SUM(amount) FROM t GROUP BY grp", false},
        {"group_by_sorted", "SELECT amount, COUNT(*), SUM(grp) FROM t GROUP BY amount", false},
        {"join", "SELECT t.id, u.w FROM t JOIN u ON t.k = u.k", false},
    };

    constexpr int JOIN_CASE = 8;

    /// The nested block join compares every pair of rows: at 1M x 100k rows it runs for over an
    /// hour, so the join case reads 1k and 10k rows of t unless TALVO_BENCH_FULL_JOIN=1.
    bool FullJoin()
    {
        const char* full = std::getenv("TALVO_BENCH_FULL_JOIN");
        return (nullptr != full) && (std::string("1") == full);
    }

    std::unique_ptr<Session> MakeSession(talvo_int64 in_rows)
    {
        std::unique_ptr<Session> session(new Session());
        session->AddTable("T", "CREATE TABLE t (id INTEGER, grp INTEGER, amount DOUBLE, label VARCHAR(16), k INTEGER)",
                          {in_rows,
                           {[in_rows](talvo_int64 r) { return Scatter(r, in_rows); }, [](talvo_int64 r) { return r % 1000; },
                            [](talvo_int64 r) { return (r * 7) % 1000; },
                            [in_rows](talvo_int64 r) {
                                return static_cast<talvo_int64>(static_cast<unsigned long long>(Scatter(r, in_rows)) * 0x9E3779B97F4A7C15ull);
                            },
                            [](talvo_int64 r) { return (r * 13) % JOINED_ROWS; }}});
        session->AddTable("U", "CREATE TABLE u (k INTEGER, w VARCHAR(16))",
                          {JOINED_ROWS, {[](talvo_int64 r) { return r; }, [](talvo_int64 r) { return r * 31; }}});
        return session;
    }

    struct Timing
    {
        double secondsPerRun = 0;
        double allocationsPerRow = 0;
    };

    std::map<std::pair<int, talvo_int64>, Timing>& Timings()
    {
        static std::map<std::pair<int, talvo_int64>, Timing> timings;
        return timings;
    }

    void BM_Query(benchmark::State& io_state)
    {
        const int index = static_cast<int>(io_state.range(0));
        const talvo_int64 rows = io_state.range(1);
        const Case& test = CASES[index];
        std::unique_ptr<Session> session = MakeSession(rows);
        io_state.SetLabel(test.name);

        talvo_uint64 resultRows = 0;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : io_state)
        {
            resultRows = session->Run(test.sql);
            benchmark::DoNotOptimize(resultRows);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        const ChildFigures peak = InChild([&] { return static_cast<long long>(session->Run(test.sql)); });
        if (peak.failed)
        {
            io_state.SkipWithError("the child's run failed");
            return;
        }
        // Counted in the child, after the timed runs have warmed the engine's one-time tables.
        const double allocationsPerRow = static_cast<double>(peak.allocations) / rows;
        io_state.counters["rows_per_s"] =
            benchmark::Counter(static_cast<double>(rows) * io_state.iterations(), benchmark::Counter::kIsRate);
        io_state.counters["result_rows"] = static_cast<double>(resultRows);
        io_state.counters["allocs_per_row"] = allocationsPerRow;
        io_state.counters["peak_MiB"] = peak.peakResident / 1048576.0;
        io_state.counters["growth_MiB"] = (peak.peakResident - peak.startResident) / 1048576.0;
        Timings()[{index, rows}] = {seconds / io_state.iterations(), allocationsPerRow};
    }

    void Register()
    {
        for (int index = 0; index < static_cast<int>(sizeof(CASES) / sizeof(CASES[0])); ++index)
        {
            benchmark::internal::Benchmark* bench = benchmark::RegisterBenchmark("BM_Query", BM_Query);
            if ((JOIN_CASE != index) || FullJoin())
            {
                bench->Args({index, 1000000})->Args({index, 10000000});
            }
            else
            {
                bench->Args({index, 1000})->Args({index, 10000});
            }
            bench->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
        }
    }

    void Summarize()
    {
        std::printf("\n%-18s %12s %12s %8s %16s\n", "case", "N ms", "10N ms", "ratio", "allocs/row (N)");
        for (int index = 0; index < static_cast<int>(sizeof(CASES) / sizeof(CASES[0])); ++index)
        {
            const talvo_int64 smallRows = ((JOIN_CASE != index) || FullJoin()) ? 1000000 : 1000;
            const auto small = Timings().find({index, smallRows});
            const auto large = Timings().find({index, smallRows * 10});
            if ((Timings().end() == small) || (Timings().end() == large))
            {
                continue;
            }
            const double ratio = large->second.secondsPerRun / small->second.secondsPerRun;
            std::printf("%-18s %12.1f %12.1f %8.2f %16.4f  %s%s\n", CASES[index].name, small->second.secondsPerRun * 1e3,
                        large->second.secondsPerRun * 1e3, ratio, small->second.allocationsPerRow,
                        (ratio <= 12) ? "time: met" : "time: MISSED",
                        !CASES[index].allocationFree ? ""
                        : (small->second.allocationsPerRow < 0.001) ? ", allocations: met"
                                                                    : ", allocations: MISSED");
        }
    }
}

int main(int argc, char** argv)
{
    LocalQueryBenchScope::Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LocalQueryBenchScope::Summarize();
    return 0;
}
