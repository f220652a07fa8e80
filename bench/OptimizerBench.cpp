// The optimizer's passes over a WHERE of 1,000 AND-ed comparisons over 30 tables (a FROM list of
// 30, the comparisons linking pairs of tables or testing one table's column against a literal),
// the tree built from the builder tests' fixture engine outside the timing. Each pass is timed
// alone, after the passes before it have run, then the whole Optimize. Goal: all together under
// a second.

#include "SQLEngine/AEBuilder/BuilderFixtureEngine.h"

#include "SQLEngine/AEOptimizer/AEDeMorgansProcessor.h"
#include "SQLEngine/AEOptimizer/AEFilterOptimizer.h"
#include "SQLEngine/AEOptimizer/AEPassdownOpOptimizer.h"
#include "SQLEngine/AEOptimizer/AEReorderer.h"
#include "SQLEngine/AEOptimizer/AETalvoOptimizer.h"
#include "SQLEngine/AEOptimizer/AEValueExprSimplifier.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtPassdownInformation.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace Talvo::SQLEngine;
using namespace RelationalTest;

namespace
{
    constexpr size_t TABLES = 30;
    constexpr size_t COMPARISONS = 1000;

    std::string Statement()
    {
        std::string sql = "SELECT COUNT(1) FROM t0";
        for (size_t i = 1; i < TABLES; ++i)
        {
            sql += ", t" + std::to_string(i);
        }
        sql += " WHERE ";
        for (size_t i = 0; i < COMPARISONS; ++i)
        {
            const std::string left = "t" + std::to_string(i % TABLES);
            // Every third comparison links two tables, the others test one.
            sql += (0 == i ? "" : " AND ") +
                   ((0 == i % 3) ? left + ".a = t" + std::to_string((i * 7 + 1) % TABLES) + ".b"
                                 : left + ".b <> " + std::to_string(i));
        }
        return sql;
    }

    /// One statement's world with the 30 tables, its tree built.
    struct Built
    {
        Built()
        {
            TalvoTest::InstallEngineTypes();
            std::vector<FixtureTable> tables;
            for (size_t i = 0; i < TABLES; ++i)
            {
                tables.push_back({{"main", "s", "t" + std::to_string(i), {{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}}, {}});
            }
            world.m_engine.m_fixtureTables = tables;
            static const std::string sql = Statement();
            world.m_root.reset(PSParser::Parse(&world.m_parserConnection, TalvoTest::ParserWide(sql), false));
            world.m_built = AEAetBuilder::Build(world.m_root->GetRootNode(), &world.m_engine);
            if (world.m_built.IsNull())
            {
                throw std::runtime_error("not built");
            }
            executorContext.reset(new DSIExtExecutorContext(world.m_engine.GetContext(),
                                                            reinterpret_cast<DSIExtQueryExecutor*>(&executorStandIn)));
            executorContext->SetPassdownInformation(&passdown);
        }

        AEStatement* Root() { return world.m_built.Get(); }
        DSIExtDataEngineContext& Context() { return *world.m_engine.GetContext(); }

        FixtureWorld world;
        DSIExtPassdownInformation passdown;
        // The optimizer's executor context keeps the executor's address alone.
        int executorStandIn = 0;
        std::unique_ptr<DSIExtExecutorContext> executorContext;
    };

    /// Runs pass in_pass of the optimizer's order over in_built.
    void RunPass(Built& io_built, int in_pass)
    {
        switch (in_pass)
        {
            case 0:
                return AEDeMorgansProcessor::apply(io_built.Context(), io_built.Root());
            case 1:
                return AEReorderer(io_built.Context()).Optimize(io_built.Root());
            case 2:
                return AEFilterOptimizer(io_built.Context(), io_built.passdown).Optimize(io_built.Root());
            case 3:
                return AEValueExprSimplifier().Optimize(io_built.Root());
            default:
                return AEPassdownOpOptimizer(nullptr).Optimize(io_built.Root());
        }
    }

    void BM_Pass(benchmark::State& io_state)
    {
        const int pass = static_cast<int>(io_state.range(0));
        for (auto _ : io_state)
        {
            io_state.PauseTiming();
            std::unique_ptr<Built> built(new Built());
            for (int before = 0; before < pass; ++before)
            {
                RunPass(*built, before);
            }
            io_state.ResumeTiming();
            RunPass(*built, pass);
            io_state.PauseTiming();
            built.reset();
            io_state.ResumeTiming();
        }
    }
    // 0 De Morgan, 1 reorder, 2 filter push-down, 3 COUNT(literal), 4 pass-down.
    BENCHMARK(BM_Pass)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

    void BM_Optimize(benchmark::State& io_state)
    {
        for (auto _ : io_state)
        {
            io_state.PauseTiming();
            std::unique_ptr<Built> built(new Built());
            io_state.ResumeTiming();
            AETalvoOptimizer(*built->executorContext, 1).Optimize(built->Root());
            io_state.PauseTiming();
            built.reset();
            io_state.ResumeTiming();
        }
    }
    BENCHMARK(BM_Optimize)->Unit(benchmark::kMillisecond);
}
