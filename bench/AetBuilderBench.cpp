// The algebra-tree builders over the builder tests' fixture engine, its tables in memory: the
// parser benchmark's 1 KB statement built (parse tree made once) against its parse, on 1 and 8
// threads; and 10 KB and 100 KB statements (a long IN list, many joins, 500 grouped and sorted
// items) per byte against the 1 KB build. Goals: the 1 KB build at most 3x its parse, the long
// statements at most 1.5x the 1 KB build's time per byte, 8 threads at least 0.8x the one
// thread's statements per second each.

#include "SQLEngine/AEBuilder/BuilderFixtureEngine.h"

#include "BenchStatements.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace Talvo::SQLEngine;
using namespace RelationalTest;
using TalvoBench::Grow;
using TalvoBench::kStatement;

namespace
{
    enum Shape
    {
        SHAPE_IN_LIST = 0,
        SHAPE_JOINS = 1,
        SHAPE_GROUPED = 2,
    };

    /// 500 grouped and sorted items: a select list, GROUP BY and ORDER BY of 500 expressions each,
    /// grown to the size by the names' width.
    std::string Grouped(size_t in_bytes)
    {
        const size_t items = 500;
        const size_t pad = (in_bytes / items) / 3;
        const std::string name = "c" + std::string(pad > 12 ? pad - 12 : 1, 'x');
        std::string select = "SELECT ";
        std::string group = " GROUP BY ";
        std::string order = " ORDER BY ";
        for (size_t i = 0; i < items; ++i)
        {
            const std::string column = name + std::to_string(i % 50);
            const std::string item = column + " + " + std::to_string(i);
            select += (0 == i ? "" : ", ") + item;
            group += (0 == i ? "" : ", ") + item;
            order += (0 == i ? "" : ", ") + std::to_string(i + 1);
        }
        return select + " FROM g" + group + order;
    }

    std::string Long(Shape in_shape, size_t in_bytes)
    {
        switch (in_shape)
        {
            case SHAPE_IN_LIST:
                return Grow("SELECT a, b FROM t WHERE a IN (", "0", ", #", ") ORDER BY b", in_bytes);
            case SHAPE_JOINS:
                return Grow("SELECT t0.a FROM t0", "", " INNER JOIN t# ON t0.a = t#.a", " WHERE t0.b = ?", in_bytes);
            case SHAPE_GROUPED:
                return Grouped(in_bytes);
        }
        throw std::logic_error("unknown shape");
    }

    /// The fixture tables, with the orders and customers of the 1 KB statement, the join
    /// tables t0 ... t3999 and the 50 columns of g the grouped statement names.
    std::vector<FixtureTable> BenchTables(const std::string& in_groupedName)
    {
        std::vector<FixtureTable> tables = FixtureTables();
        tables.push_back({{"main", "s", "orders",
                           {{"order_id", SQL_INTEGER}, {"order_date", SQL_TYPE_DATE}, {"amount", SQL_DECIMAL},
                            {"status", SQL_INTEGER}, {"discount", SQL_DECIMAL}, {"customer_id", SQL_INTEGER},
                            {"region", SQL_VARCHAR}, {"note", SQL_VARCHAR}, {"priority", SQL_INTEGER}}},
                          {{}, {}, {0, 12, 2}, {}, {0, 5, 2}, {}, {20}, {200}, {}}});
        tables.push_back({{"main", "s", "customers",
                           {{"customer_id", SQL_INTEGER}, {"customer_name", SQL_VARCHAR}, {"city", SQL_VARCHAR},
                            {"first_name", SQL_VARCHAR}, {"last_name", SQL_VARCHAR}, {"address", SQL_VARCHAR},
                            {"active", SQL_INTEGER}, {"country", SQL_VARCHAR}}},
                          {{}, {40}, {40}, {40}, {40}, {100}, {}, {40}}});
        for (int i = 0; i < 4000; ++i)
        {
            tables.push_back({{"main", "s", "t" + std::to_string(i), {{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}}, {}});
        }
        FixtureTable g{{"main", "s", "g", {}}, {}};
        for (int i = 0; i < 50; ++i)
        {
            g.description.columns.push_back({in_groupedName + std::to_string(i), SQL_INTEGER});
        }
        tables.push_back(g);
        return tables;
    }

    /// One parse tree of in_sql built again and again, each build over a fresh fixture world of
    /// this thread (made outside the timing).
    void Build(benchmark::State& io_state, const std::string& in_sql, const std::string& in_groupedName = "c")
    {
        TalvoTest::InstallEngineTypes();
        const FixtureCatalog tables = BenchTables(in_groupedName);
        std::unique_ptr<FixtureWorld> world(new FixtureWorld());
        std::unique_ptr<PSRootParseNode> root(
            PSParser::Parse(&world->m_parserConnection, TalvoTest::ParserWide(in_sql), false));
        for (auto _ : io_state)
        {
            io_state.PauseTiming();
            world.reset(new FixtureWorld());
            world->m_engine.m_fixtureTables = tables;
            io_state.ResumeTiming();
            AutoPtr<AEStatement> statement = AEAetBuilder::Build(root->GetRootNode(), &world->m_engine);
            benchmark::DoNotOptimize(statement.Get());
            io_state.PauseTiming();
            statement = AutoPtr<AEStatement>();
            io_state.ResumeTiming();
        }
        io_state.SetItemsProcessed(io_state.iterations());
        io_state.SetBytesProcessed(io_state.iterations() * static_cast<int64_t>(in_sql.size()));
        io_state.SetLabel(std::to_string(in_sql.size()) + " bytes");
    }

    void BM_Parse1K(benchmark::State& io_state)
    {
        TalvoTest::ParserTestConnection connection;
        const talvo_wstring statement = TalvoTest::ParserWide(kStatement);
        for (auto _ : io_state)
        {
            delete PSParser::Parse(&connection, statement, false);
        }
        io_state.SetItemsProcessed(io_state.iterations());
        io_state.SetBytesProcessed(io_state.iterations() * static_cast<int64_t>(kStatement.size()));
    }
    BENCHMARK(BM_Parse1K)->Threads(1)->Threads(8)->UseRealTime();

    void BM_Build1K(benchmark::State& io_state) { Build(io_state, kStatement); }
    // Items per second of a threaded run are the sum over its threads.
    BENCHMARK(BM_Build1K)->Threads(1)->Threads(8)->UseRealTime();

    void BM_BuildLong(benchmark::State& io_state)
    {
        const Shape shape = static_cast<Shape>(io_state.range(0));
        const size_t bytes = static_cast<size_t>(io_state.range(1));
        const std::string sql = Long(shape, bytes);
        const size_t pad = (bytes / 500) / 3;
        Build(io_state, sql, "c" + std::string(pad > 12 ? pad - 12 : 1, 'x'));
    }
    BENCHMARK(BM_BuildLong)
        ->ArgNames({"shape", "bytes"})
        ->ArgsProduct({{SHAPE_IN_LIST, SHAPE_JOINS, SHAPE_GROUPED}, {10 * 1024, 100 * 1024}})
        ->UseRealTime();
}
