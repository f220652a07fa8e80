// The execution tree's sort, grouped aggregation and join over generated tables of 1M (or 10M)
// rows, each statement prepared and executed through the engine and every result cell read:
//   sort       SELECT a, s, d FROM r ORDER BY s          (INTEGER, 16-byte VARCHAR, DOUBLE)
//   group_1k   GROUP BY a key of 1,000 values, COUNT(*) and SUM(d)
//   group_500k GROUP BY a key of 500,000 values, COUNT(*) and SUM(d)
//   join       r JOIN r2 ON r.a = r2.a, both tables of the same row count, INTEGER keys
// The join runs as ETConditionedJoin with whichever algorithm the materializer picks; its class is
// printed before the runs. It reads 3k and 30k rows unless TALVO_BENCH_FULL_JOIN=1. The process's memory limit comes from TALVO_BENCH_MEMORY_MIB (unset:
// the default 2 GiB; 16 for the small limit), so each limit is a run of its own. Per case: rows
// per second, and in a child process running the statement once its peak resident memory and the
// most bytes its swap files held. The summary at exit checks peak memory within the limit plus
// 64 MiB and the time of 10M rows at most 15 times that of 1M.

#include "EngineBench/EngineBench.h"

#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/ETConditionedJoin.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IJoinAlgorithmAdapter.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/ETree/Statement/ETStatement.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"

#include <benchmark/benchmark.h>

#include <cxxabi.h>

#include <cstdio>
#include <map>
#include <string>
#include <typeinfo>

namespace ETreeOperatorsBenchScope
{
    using namespace EngineBench;

    const Case CASES[] = {
        {"sort", "SELECT a, s, d FROM r ORDER BY s", [](talvo_int64 in_rows) { return in_rows; }},
        {"group_1k", "SELECT g1, COUNT(*), SUM(d) FROM r GROUP BY g1", [](talvo_int64) -> talvo_int64 { return 1000; }},
        {"group_500k", "SELECT g2, COUNT(*), SUM(d) FROM r GROUP BY g2", [](talvo_int64) -> talvo_int64 { return 500000; }},
        // r.a runs over a permutation of r2.a.
        {"join", "SELECT r.a, r.d, r2.d FROM r JOIN r2 ON r.a = r2.a", [](talvo_int64 in_rows) { return in_rows; }},
    };
    constexpr int JOIN_CASE = 3;

    /// The smaller row count of a case: the join reads 3k and 30k rows unless FullJoin().
    talvo_int64 SmallRows(int in_case) { return ((JOIN_CASE != in_case) || FullJoin()) ? 1000000 : 3000; }

    std::unique_ptr<Session> MakeSession(talvo_int64 in_rows)
    {
        std::unique_ptr<Session> session(new Session());
        session->AddTable("R", "CREATE TABLE r (a INTEGER, s VARCHAR(16), d DOUBLE, g1 INTEGER, g2 INTEGER)",
                          {in_rows,
                           {[in_rows](talvo_int64 r) { return Scatter(r, in_rows); },
                            [in_rows](talvo_int64 r) {
                                return static_cast<talvo_int64>(static_cast<unsigned long long>(Scatter(r, in_rows)) *
                                                                0x9E3779B97F4A7C15ull);
                            },
                            [](talvo_int64 r) { return r % 4096; },
                            [in_rows](talvo_int64 r) { return Scatter(r, in_rows) % 1000; },
                            [in_rows](talvo_int64 r) { return Scatter(r, in_rows) % 500000; }}});
        session->AddTable("R2", "CREATE TABLE r2 (a INTEGER, d DOUBLE)",
                          {in_rows, {[](talvo_int64 r) { return r; }, [](talvo_int64 r) { return r % 977; }}});
        return session;
    }

    /// A data engine that keeps the prepared statements instead of making an executor.
    class KeepingEngine : public GeneratingEngine
    {
    public:
        using GeneratingEngine::GeneratingEngine;

        AutoPtr<DSI::IQueryExecutor> CreateQueryExecutor(AutoPtr<SE::AEStatements> in_statements) override
        {
            m_statements = std::move(in_statements);
            return AutoPtr<DSI::IQueryExecutor>();
        }

        AutoPtr<SE::AEStatements> m_statements;
    };

    const SE::ETConditionedJoin* FindJoin(SE::ETNode* in_node)
    {
        if (const auto* join = dynamic_cast<const SE::ETConditionedJoin*>(in_node))
        {
            return join;
        }
        for (size_t i = 0; i < in_node->GetChildCount(); ++i)
        {
            if (const SE::ETConditionedJoin* join = FindJoin(in_node->GetChild(i)))
            {
                return join;
            }
        }
        return nullptr;
    }

    /// The class of the join algorithm the materializer gives the join case.
    std::string JoinAlgorithm(Session& io_session)
    {
        LogicTest::MemoryStatement statement(io_session.GetConnection());
        KeepingEngine engine(&statement, io_session.GetStore(), io_session.GetGenerators());
        engine.Prepare(talvo_wstring(CASES[JOIN_CASE].sql), false);
        int executorStandIn = 0;
        SE::DSIExtExecutorContext context(engine.GetContext(), reinterpret_cast<SE::DSIExtQueryExecutor*>(&executorStandIn));
        context.SetWarningListener(&statement.m_listener);
        SE::ETTalvoMaterializer materializer(&context);
        SharedPtr<SE::ETStatement> built = materializer.Materialize(engine.m_statements->GetStatement(0));
        const SE::ETConditionedJoin* join = FindJoin(built->GetAsQuery()->GetRelationalExpr());
        if (nullptr == join)
        {
            return "no ETConditionedJoin";
        }
        const SE::IJoinAlgorithmAdapter& algorithm = join->GetAlgorithm();
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(algorithm).name(), nullptr, nullptr, &status);
        const std::string text = (0 == status) ? name : typeid(algorithm).name();
        std::free(name);
        return text;
    }

    void BM_Operator(benchmark::State& io_state)
    {
        if (const CaseFigures* figures = RunNumberedCase(io_state, CASES, MakeSession))
        {
            io_state.counters["spilled_MiB"] = figures->child.peakSpilled / 1048576.0;
        }
    }

    void Register()
    {
        for (int index = 0; index < static_cast<int>(sizeof(CASES) / sizeof(CASES[0])); ++index)
        {
            const talvo_int64 rows = SmallRows(index);
            benchmark::RegisterBenchmark("BM_Operator", BM_Operator)
                ->Args({index, rows})
                ->Args({index, rows * 10})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
        }
    }

    void Summarize()
    {
        const talvo_uintnative limit = MemoryLimitMebibytes();
        const double allowed = ((0 == limit) ? 2048.0 : static_cast<double>(limit)) + 64;
        std::printf("\nmemory limit %s; peak allowed %.0f MiB\n", (0 == limit) ? "2048 MiB (default)" : (std::to_string(limit) + " MiB").c_str(),
                    allowed);
        std::printf("%-11s %10s %10s %7s %10s %10s %7s %12s %12s %12s %12s\n", "case", "N ms", "10N ms", "ratio", "N cpu ms",
                    "10N cpu ms", "ratio", "peak N", "peak 10N", "spilled N", "spilled 10N");
        for (int index = 0; index < static_cast<int>(sizeof(CASES) / sizeof(CASES[0])); ++index)
        {
            const auto small = Results().find({index, SmallRows(index)});
            const auto large = Results().find({index, SmallRows(index) * 10});
            if ((Results().end() == small) || (Results().end() == large))
            {
                continue;
            }
            const double ratio = large->second.secondsPerRun / small->second.secondsPerRun;
            const double cpuRatio = large->second.cpuSecondsPerRun / small->second.cpuSecondsPerRun;
            const double smallPeak = small->second.child.peakResident / 1048576.0;
            const double largePeak = large->second.child.peakResident / 1048576.0;
            const bool memoryMet = (smallPeak <= allowed) && (largePeak <= allowed);
            std::printf("%-11s %10.0f %10.0f %7.2f %10.0f %10.0f %7.2f %10.1f M %10.1f M %10.1f M %10.1f M  time: %s, memory: %s\n",
                        CASES[index].name, small->second.secondsPerRun * 1e3, large->second.secondsPerRun * 1e3, ratio,
                        small->second.cpuSecondsPerRun * 1e3, large->second.cpuSecondsPerRun * 1e3, cpuRatio, smallPeak, largePeak, small->second.child.peakSpilled / 1048576.0,
                        large->second.child.peakSpilled / 1048576.0, (ratio <= 15) ? "met" : "MISSED", memoryMet ? "met" : "MISSED");
        }
    }
}

int main(int argc, char** argv)
{
    {
        std::unique_ptr<EngineBench::Session> session = ETreeOperatorsBenchScope::MakeSession(1000);
        std::printf("join algorithm: %s\n", ETreeOperatorsBenchScope::JoinAlgorithm(*session).c_str());
    }
    ETreeOperatorsBenchScope::Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ETreeOperatorsBenchScope::Summarize();
    return 0;
}
