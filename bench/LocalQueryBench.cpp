// Queries run locally by the SQL engine, prepared and executed as the logic-test runner does,
// over a generated table t of 1M (or 10M) rows and 5 columns (id INTEGER scattered, grp INTEGER
// of 1,000 values, amount DOUBLE of 1,000 values, label VARCHAR(16) scattered, k INTEGER of
// 100,000 values) and a table u of 100,000 rows (k INTEGER unique, w VARCHAR(16)). Every cell of
// every result row is read. Per case: input rows per second, allocations per input row, and the
// peak resident memory of a child process running the statement once. At exit a summary gives
// each case's time at 10M rows over its time at 1M (goal: at most 12) and, for scan, filter and
// projection, whether they allocate per row (goal: none). The join reads 1k and 10k rows of t
// unless TALVO_BENCH_FULL_JOIN=1.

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

    talvo_int64 AllRows(talvo_int64 in_rows) { return in_rows; }
    talvo_int64 HalfTheRows(talvo_int64 in_rows) { return in_rows / 2; }
    talvo_int64 Groups(talvo_int64) { return 1000; }

    const Case CASES[] = {
        {"scan", "SELECT id, grp, amount, label, k FROM t", AllRows, true},
        {"filter", "SELECT id, grp, amount, label, k FROM t WHERE grp < 500", HalfTheRows, true},
        {"projection", "SELECT id + 1, amount * 2, label FROM t", AllRows, true},
        {"filter_projection", "SELECT id, amount * 2 FROM t WHERE grp < 500", HalfTheRows, true},
        {"order_by", "SELECT id, label FROM t ORDER BY label", AllRows},
        {"distinct", "SELECT DISTINCT grp FROM t", Groups},
        // An INTEGER key is hashed; a DOUBLE key is grouped by sorting.
        {"group_by_hashed", "SELECT grp, COUNT(*), SUM(amount) FROM t GROUP BY grp", Groups},
        {"group_by_sorted", "SELECT amount, COUNT(*), SUM(grp) FROM t GROUP BY amount", Groups},
        // Every k of t is in u.
        {"join", "SELECT t.id, u.w FROM t JOIN u ON t.k = u.k", AllRows},
    };

    constexpr int JOIN_CASE = 8;

    /// The join reads 1k and 10k rows of t unless FullJoin(): at 1M x 100k rows the nested block
    /// join runs for over an hour.
    talvo_int64 SmallRows(int in_case) { return ((JOIN_CASE != in_case) || FullJoin()) ? 1000000 : 1000; }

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

    void BM_Query(benchmark::State& io_state)
    {
        const CaseFigures* figures = RunNumberedCase(io_state, CASES, MakeSession);
        if (nullptr != figures)
        {
            // Counted in the child, after the timed runs have warmed the engine's one-time tables.
            io_state.counters["allocs_per_row"] = static_cast<double>(figures->child.allocations) / io_state.range(1);
            io_state.counters["growth_MiB"] = (figures->child.peakResident - figures->child.startResident) / 1048576.0;
        }
    }

    void Register()
    {
        for (int index = 0; index < static_cast<int>(sizeof(CASES) / sizeof(CASES[0])); ++index)
        {
            benchmark::RegisterBenchmark("BM_Query", BM_Query)
                ->Args({index, SmallRows(index)})
                ->Args({index, SmallRows(index) * 10})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(0.5);
        }
    }

    void Summarize()
    {
        std::printf("\n%-18s %12s %12s %8s %16s\n", "case", "N ms", "10N ms", "ratio", "allocs/row (N)");
        for (int index = 0; index < static_cast<int>(sizeof(CASES) / sizeof(CASES[0])); ++index)
        {
            const talvo_int64 smallRows = SmallRows(index);
            const auto small = Results().find({index, smallRows});
            const auto large = Results().find({index, smallRows * 10});
            if ((Results().end() == small) || (Results().end() == large))
            {
                continue;
            }
            const double ratio = large->second.secondsPerRun / small->second.secondsPerRun;
            const double allocationsPerRow = static_cast<double>(small->second.child.allocations) / smallRows;
            std::printf("%-18s %12.1f %12.1f %8.2f %16.4f  %s%s\n", CASES[index].name, small->second.secondsPerRun * 1e3,
                        large->second.secondsPerRun * 1e3, ratio, allocationsPerRow,
                        (ratio <= 12) ? "time: met" : "time: MISSED",
                        !CASES[index].allocationFree ? ""
                        : (allocationsPerRow < 0.001) ? ", allocations: met"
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
