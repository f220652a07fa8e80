// The differential test: generated tables and queries run through the engine (over the runner's
// in-memory data engine) and through SQLite, whose answers are the expected ones; the rows are
// compared as multisets, and in order where ORDER BY covers every output column.
//   differential [--seed N] [--count N] [--budget SECONDS] [--seeds N,N...] [--trace]
// TALVO_DIFF_SEED and TALVO_DIFF_COUNT set the first seed and the number of cases too (the
// options win). --seeds runs a case of each listed seed as well, whatever the budget: seeds that
// once found a fault. A difference is shrunk while it persists (rows and tables, WHERE conjuncts,
// select items, ORDER BY, subqueries' filters), then printed as a script in the runner's format,
// with SQLite's values as the expected ones, and written to differential-<seed>-<query>.test in
// the build folder. --trace
// prints each statement before it runs, for a case that never ends; a run whose memory passes
// 3 GiB ends at once, naming the statement.

#include "DifferentialGenerator.h"
#include "LogicEngineSession.h"
#include "LogicRunner.h"
#include "LogicValues.h"


#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
    using LogicTest::Dialects;
    using LogicTest::EngineAnswer;

    struct SqliteAnswer
    {
        bool failed = false;
        std::string error;
        std::vector<std::string> values;
    };

    /// SQLite's side: one in-memory database per case, LIKE matching case.
    class SqliteSide
    {
    public:
        /// in_integersAsText: an integer read as text is its digits, and a text read as an integer
        /// the integer it starts with, as the runner renders a script's cells; the generated
        /// queries know each column's class and take no such reading.
        explicit SqliteSide(bool in_integersAsText = false) : m_integersAsText(in_integersAsText)
        {
            if (SQLITE_OK != sqlite3_open(":memory:", &m_db))
            {
                throw std::runtime_error("SQLite cannot open a database in memory");
            }
            Run("PRAGMA case_sensitive_like = ON", "");
            const SqliteAnswer check = Run("SELECT CASE WHEN 'a' LIKE 'A' THEN 1 ELSE 0 END", "I");
            if (check.failed || (check.values != std::vector<std::string>{"0"}))
            {
                throw std::runtime_error("SQLite's LIKE ignores case: case_sensitive_like did not take");
            }
        }
        ~SqliteSide() { sqlite3_close(m_db); }
        SqliteSide(const SqliteSide&) = delete;
        SqliteSide& operator=(const SqliteSide&) = delete;

        /// Runs one statement; a query's cells are rendered by the type letters as the runner
        /// renders the engine's.
        SqliteAnswer Run(const std::string& in_sql, const std::string& in_types)
        {
            SqliteAnswer answer;
            sqlite3_stmt* statement = nullptr;
            if (SQLITE_OK != sqlite3_prepare_v2(m_db, in_sql.c_str(), -1, &statement, nullptr))
            {
                answer.failed = true;
                answer.error = sqlite3_errmsg(m_db);
                return answer;
            }
            int step = SQLITE_ROW;
            while (SQLITE_ROW == (step = sqlite3_step(statement)))
            {
                for (size_t i = 0; i < in_types.size(); ++i)
                {
                    answer.values.push_back(Render(statement, static_cast<int>(i), in_types[i], m_integersAsText));
                }
            }
            if (SQLITE_DONE != step)
            {
                answer.failed = true;
                answer.error = sqlite3_errmsg(m_db);
            }
            sqlite3_finalize(statement);
            return answer;
        }

    private:
        static std::string Render(sqlite3_stmt* in_statement, int in_column, char in_type, bool in_integersAsText)
        {
            const int storage = sqlite3_column_type(in_statement, in_column);
            if (SQLITE_NULL == storage)
            {
                return "NULL";
            }
            const bool number = (SQLITE_INTEGER == storage) || (SQLITE_FLOAT == storage);
            if (('I' == in_type) && number)
            {
                if (SQLITE_INTEGER == storage)
                {
                    return std::to_string(sqlite3_column_int64(in_statement, in_column));
                }
                return std::to_string(static_cast<long long>(std::trunc(sqlite3_column_double(in_statement, in_column))));
            }
            if (('R' == in_type) && number)
            {
                return LogicTest::FormatReal(sqlite3_column_double(in_statement, in_column));
            }
            if (('T' == in_type) && in_integersAsText && (SQLITE_INTEGER == storage))
            {
                return std::to_string(sqlite3_column_int64(in_statement, in_column));
            }
            // A script's text in an I column is the integer it starts with, as SQLite reads it.
            if (('I' == in_type) && in_integersAsText && (SQLITE_TEXT == storage))
            {
                return std::to_string(sqlite3_column_int64(in_statement, in_column));
            }
            if (('T' == in_type) && (SQLITE_TEXT == storage))
            {
                return LogicTest::PrintableText(reinterpret_cast<const char*>(sqlite3_column_text(in_statement, in_column)));
            }
            // The generator gave the column a class that SQLite's value is not of.
            return std::string("<storage class ") + std::to_string(storage) + " under " + in_type + ">";
        }

        sqlite3* m_db = nullptr;
        bool m_integersAsText;
    };

    LogicTest::Record MakeRecord(const std::string& in_sql, const std::string& in_types)
    {
        LogicTest::Record record;
        record.kind = in_types.empty() ? LogicTest::RecordKind::STATEMENT_OK : LogicTest::RecordKind::QUERY;
        record.sql = in_sql;
        record.types = in_types;
        return record;
    }

    struct Totals
    {
        size_t passed = 0;
        size_t failed = 0;
    };

    bool g_trace = false;

    // The statement running now, for the memory watch to name.
    std::mutex g_currentMutex;
    std::string g_current;

    void SetCurrent(uint64_t in_seed, const std::string& in_sql)
    {
        std::lock_guard<std::mutex> lock(g_currentMutex);
        g_current = "seed " + std::to_string(in_seed) + ": " + in_sql;
        if (g_trace)
        {
            std::cout << g_current << std::endl;
        }
    }

    // A generated statement that makes the engine take memory without bound would take the
    // machine down with it: past in_limitBytes resident, the run ends, naming the statement.
    void WatchMemory(size_t in_limitBytes)
    {
        std::thread([in_limitBytes]() {
            const size_t pageSize = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
            while (true)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                std::ifstream statm("/proc/self/statm");
                size_t total = 0;
                size_t resident = 0;
                if ((statm >> total >> resident) && (resident * pageSize > in_limitBytes))
                {
                    std::lock_guard<std::mutex> lock(g_currentMutex);
                    std::cout << "MEMORY: past " << (in_limitBytes >> 20) << " MiB on " << g_current << std::endl;
                    std::_Exit(1);
                }
            }
        }).detach();
    }

    /// What one query gave on both sides.
    struct Comparison
    {
        enum class Verdict
        {
            SAME,
            DIFFERENT,
            /// Both sides failed: the generator wrote what neither runs.
            GENERATOR_FAULT
        };

        Verdict verdict = Verdict::SAME;
        SqliteAnswer expected;
        /// The engine's rows or error, as the report shows them.
        std::string engine;
    };

    Comparison Compare(SqliteSide& io_sqlite, LogicTest::EngineSession& io_engine, uint64_t in_seed, const LogicTest::GenQuery& in_query)
    {
        Comparison comparison;
        SetCurrent(in_seed, in_query.sql.engine);
        comparison.expected = io_sqlite.Run(in_query.sql.sqlite, in_query.types);
        EngineAnswer actual = io_engine.Run(MakeRecord(in_query.sql.engine, in_query.types));
        const bool engineFailed = (EngineAnswer::Kind::SUCCEEDED != actual.kind);
        comparison.engine = engineFailed ? "an error: " + actual.error : "\n" + LogicTest::ScriptRows(actual.values, in_query.types.size(), true);
        if (comparison.expected.failed)
        {
            comparison.verdict = engineFailed ? Comparison::Verdict::GENERATOR_FAULT : Comparison::Verdict::DIFFERENT;
            return comparison;
        }
        if (engineFailed)
        {
            comparison.verdict = Comparison::Verdict::DIFFERENT;
            return comparison;
        }
        std::vector<std::string> expected = comparison.expected.values;
        if (!in_query.ordered)
        {
            LogicTest::SortValues(LogicTest::SortMode::ROWSORT, in_query.types.size(), expected);
            LogicTest::SortValues(LogicTest::SortMode::ROWSORT, in_query.types.size(), actual.values);
        }
        comparison.verdict = (expected == actual.values) ? Comparison::Verdict::SAME : Comparison::Verdict::DIFFERENT;
        return comparison;
    }

    /// Loads the tables on both sides; false, with what failed, unless both took every statement.
    bool LoadTables(SqliteSide& io_sqlite, LogicTest::EngineSession& io_engine, uint64_t in_seed,
                    const std::vector<LogicTest::GenTable>& in_tables, std::string& out_failure)
    {
        for (const LogicTest::GenTable& table : in_tables)
        {
            for (const Dialects& statement : LogicTest::TableStatements(table))
            {
                SetCurrent(in_seed, statement.engine);
                const SqliteAnswer expected = io_sqlite.Run(statement.sqlite, "");
                const EngineAnswer actual = io_engine.Run(MakeRecord(statement.engine, ""));
                if (expected.failed || (EngineAnswer::Kind::SUCCEEDED != actual.kind))
                {
                    out_failure = statement.engine + "\n    SQLite: " + (expected.failed ? expected.error : "ok") +
                                  "\n    engine: " + actual.error;
                    return false;
                }
            }
        }
        return true;
    }

    /// A query of a case, its tables, and what the shrinker leaves out of them.
    struct Shrunk
    {
        uint64_t seed = 0;
        size_t index = 0;
        std::vector<LogicTest::GenTable> tables;
        LogicTest::ShrinkMask mask;
        LogicTest::GenQuery query;
        Comparison comparison;
    };

    /// Runs the candidate on fresh sides; true, keeping what it gave, when the difference persists.
    bool StillDiffers(Shrunk& io_candidate)
    {
        SqliteSide sqlite;
        LogicTest::EngineSession engine(std::chrono::milliseconds(30000));
        std::string failure;
        if (!LoadTables(sqlite, engine, io_candidate.seed, io_candidate.tables, failure))
        {
            return false;
        }
        io_candidate.query = LogicTest::GenerateQuery(io_candidate.seed, io_candidate.index, io_candidate.mask);
        io_candidate.comparison = Compare(sqlite, engine, io_candidate.seed, io_candidate.query);
        return Comparison::Verdict::DIFFERENT == io_candidate.comparison.verdict;
    }

    bool References(const LogicTest::GenQuery& in_query, const std::string& in_table)
    {
        return std::string::npos != in_query.sql.engine.find(" " + in_table + " AS ");
    }

    /// Shrinks a difference while it persists: rows and tables, then WHERE conjuncts, select
    /// items, ORDER BY, and subqueries cut to their simplest form (no WHERE); again while a pass
    /// takes something away.
    Shrunk Shrink(Shrunk in_case)
    {
        Shrunk best = std::move(in_case);
        // Each attempt loads the tables afresh; a bound keeps a slow difference from holding
        // the run for long.
        size_t attemptsLeft = 400;
        const auto attempt = [&best, &attemptsLeft](const std::function<void(Shrunk&)>& in_change) {
            if (0 == attemptsLeft)
            {
                return false;
            }
            --attemptsLeft;
            Shrunk candidate = best;
            in_change(candidate);
            if (StillDiffers(candidate))
            {
                best = std::move(candidate);
                return true;
            }
            return false;
        };
        for (bool changed = true; changed;)
        {
            changed = false;
            for (size_t t = best.tables.size(); t-- > 0;)
            {
                if (!References(best.query, best.tables[t].name) &&
                    attempt([t](Shrunk& io_candidate) { io_candidate.tables.erase(io_candidate.tables.begin() + t); }))
                {
                    changed = true;
                    continue;
                }
                if (!best.tables[t].rows.empty() && attempt([t](Shrunk& io_candidate) { io_candidate.tables[t].rows.clear(); }))
                {
                    changed = true;
                    continue;
                }
                for (size_t r = best.tables[t].rows.size(); r-- > 0;)
                {
                    changed = attempt([t, r](Shrunk& io_candidate) {
                                  io_candidate.tables[t].rows.erase(io_candidate.tables[t].rows.begin() + r);
                              }) || changed;
                }
            }
            for (size_t c = 0; c < best.query.conjuncts; ++c)
            {
                if (0 == best.mask.droppedConjuncts.count(c))
                {
                    changed = attempt([c](Shrunk& io_candidate) { io_candidate.mask.droppedConjuncts.insert(c); }) || changed;
                }
            }
            const size_t width = best.query.types.size() + best.mask.droppedItems.size();
            for (size_t i = 0; i < width; ++i)
            {
                if ((1 < best.query.types.size()) && (0 == best.mask.droppedItems.count(i)))
                {
                    changed = attempt([i](Shrunk& io_candidate) { io_candidate.mask.droppedItems.insert(i); }) || changed;
                }
            }
            if (!best.mask.dropOrder && best.query.ordered)
            {
                changed = attempt([](Shrunk& io_candidate) { io_candidate.mask.dropOrder = true; }) || changed;
            }
            for (size_t q = 0; q < best.query.subqueries; ++q)
            {
                if (0 == best.mask.simplifiedSubqueries.count(q))
                {
                    changed = attempt([q](Shrunk& io_candidate) { io_candidate.mask.simplifiedSubqueries.insert(q); }) || changed;
                }
            }
        }
        return best;
    }

    /// The case as a script in the runner's format: a comment with the seed, the query and
    /// SQLite's text, the tables, then the query with SQLite's values as the expected ones.
    std::string ReproScript(const Shrunk& in_case)
    {
        const LogicTest::GenQuery& query = in_case.query;
        std::ostringstream script;
        script << "# differential case: seed " << in_case.seed << ", query " << in_case.index << "\n# SQLite: " << query.sql.sqlite
               << "\n";
        for (const LogicTest::GenTable& table : in_case.tables)
        {
            for (const Dialects& statement : LogicTest::TableStatements(table))
            {
                script << "\nstatement ok\n" << statement.engine << "\n";
            }
        }
        script << "\n# the engine gave: " << in_case.comparison.engine << "\nquery " << query.types
               << (query.ordered ? " nosort" : " rowsort") << "\n"
               << query.sql.engine << "\n----\n"
               << LogicTest::ScriptRows(in_case.comparison.expected.values, query.types.size(), query.ordered);
        return script.str();
    }

    void ReportDifference(const LogicTest::GenCase& in_case, size_t in_index, const Comparison& in_comparison)
    {
        Shrunk found;
        found.seed = in_case.seed;
        found.index = in_index;
        found.tables = in_case.tables;
        found.query = in_case.queries[in_index];
        found.comparison = in_comparison;
        // The shrinker draws the query again under masks, which only holds while an unmasked
        // draw gives the query back.
        const bool redrawn = (LogicTest::GenerateQuery(in_case.seed, in_index, LogicTest::ShrinkMask()).sql.engine ==
                              found.query.sql.engine);
        if (!redrawn)
        {
            std::cout << "NOT SHRUNK: the query does not draw again alike (seed " << in_case.seed << ", query " << in_index << ")\n";
        }
        if (redrawn && (Comparison::Verdict::DIFFERENT == in_comparison.verdict))
        {
            found = Shrink(std::move(found));
        }
        const std::string script = ReproScript(found);
        std::cout << "DIFFERENCE (seed " << in_case.seed << ", query " << in_index << ")\n" << script << "\n";
        const std::string path = std::string(TALVO_DIFF_OUTPUT_DIR) + "/differential-" + std::to_string(in_case.seed) + "-" +
                                 std::to_string(in_index) + ".test";
        std::ofstream(path) << script;
        std::cout << "written to " << path << "\n";
    }

    /// Runs one case on both sides; tables that do not load on both fail the case.
    void RunCase(const LogicTest::GenCase& in_case, Totals& io_totals)
    {
        SqliteSide sqlite;
        LogicTest::EngineSession engine(std::chrono::milliseconds(30000));
        std::string failure;
        if (!LoadTables(sqlite, engine, in_case.seed, in_case.tables, failure))
        {
            std::cout << "TABLES DO NOT LOAD (seed " << in_case.seed << "): " << failure << "\n";
            ++io_totals.failed;
            return;
        }
        for (size_t i = 0; i < in_case.queries.size(); ++i)
        {
            const Comparison comparison = Compare(sqlite, engine, in_case.seed, in_case.queries[i]);
            switch (comparison.verdict)
            {
                case Comparison::Verdict::SAME:
                    ++io_totals.passed;
                    continue;
                case Comparison::Verdict::GENERATOR_FAULT:
                    std::cout << "GENERATOR FAULT (seed " << in_case.seed << "): " << comparison.expected.error << "\n    "
                              << in_case.queries[i].sql.sqlite << "\n";
                    break;
                case Comparison::Verdict::DIFFERENT:
                    if (comparison.expected.failed)
                    {
                        std::cout << "SQLITE FAILED (seed " << in_case.seed << "): " << comparison.expected.error << "\n";
                    }
                    break;
            }
            ReportDifference(in_case, i, comparison);
            ++io_totals.failed;
        }
    }

    /// The project's scripts through SQLite, one database per script, as the runner named
    /// "sqlite": an expected value that SQL does not give fails here before it reaches the engine.
    class SqliteScriptEngine : public LogicTest::IRecordEngine
    {
    public:
        EngineAnswer Run(const LogicTest::Record& in_record) override
        {
            const SqliteAnswer answer = m_sqlite.Run(in_record.sql, in_record.types);
            EngineAnswer result;
            result.kind = answer.failed ? EngineAnswer::Kind::FAILED : EngineAnswer::Kind::SUCCEEDED;
            result.error = answer.error;
            result.values = answer.values;
            result.columns = in_record.types.size();
            return result;
        }

    private:
        SqliteSide m_sqlite{true};
    };

    /// Runs every script under the scripts folder through SQLite; prints the failed records.
    void RunScriptsOnSqlite(Totals& io_totals)
    {
        const std::filesystem::path folder = std::filesystem::path(TALVO_LOGICTEST_SOURCE_DIR) / "tests/SQLEngine/LogicTest/scripts";
        std::vector<std::filesystem::path> scripts;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        {
            if (".test" == entry.path().extension())
            {
                scripts.push_back(entry.path());
            }
        }
        std::sort(scripts.begin(), scripts.end());
        LogicTest::Counts counts;
        for (const std::filesystem::path& script : scripts)
        {
            std::ifstream file(script);
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            SqliteScriptEngine engine;
            std::ostringstream report;
            const LogicTest::Counts scriptCounts =
                LogicTest::RunScript(std::filesystem::relative(script, folder).string(), text, engine, report, "sqlite");
            counts += scriptCounts;
            if (0 == scriptCounts.failed)
            {
                continue;
            }
            // The failed records and the lines under them.
            std::istringstream lines(report.str());
            bool inFailed = false;
            for (std::string line; std::getline(lines, line);)
            {
                if (0 != line.rfind("    ", 0))
                {
                    inFailed = (std::string::npos != line.find(": failed "));
                }
                if (inFailed)
                {
                    std::cout << "SQLITE SCRIPT " << line << "\n";
                }
            }
        }
        std::cout << "scripts through SQLite: " << counts.passed << " passed, " << counts.failed << " failed, " << counts.skipped
                  << " skipped\n";
        io_totals.passed += counts.passed;
        io_totals.failed += counts.failed;
    }

    uint64_t NumberFrom(const char* in_text, uint64_t in_default)
    {
        return (nullptr == in_text || '\0' == *in_text) ? in_default : std::strtoull(in_text, nullptr, 10);
    }

    // "N,N,..." as seeds; false for anything else.
    bool SeedsFrom(const std::string& in_text, std::vector<uint64_t>& out_seeds)
    {
        std::istringstream items(in_text);
        std::string item;
        while (std::getline(items, item, ','))
        {
            if (item.empty() || (std::string::npos != item.find_first_not_of("0123456789")))
            {
                return false;
            }
            out_seeds.push_back(std::strtoull(item.c_str(), nullptr, 10));
        }
        return !out_seeds.empty();
    }
}

int main(int argc, char** argv)
{
    uint64_t seed = NumberFrom(std::getenv("TALVO_DIFF_SEED"), 1);
    uint64_t count = NumberFrom(std::getenv("TALVO_DIFF_COUNT"), 10);
    double budget = 60;
    const size_t queriesPerCase = 40;
    std::vector<uint64_t> listed;
    const std::string usage =
        std::string("usage: ") + argv[0] +
        " [--seed N] [--count N] [--budget SECONDS] [--seeds N,N...] [--trace]\n";
    for (int i = 1; i < argc; i += 2)
    {
        const std::string option = argv[i];
        if ("--trace" == option)
        {
            g_trace = true;
            --i;
        }
        else if (i + 1 >= argc)
        {
            std::cerr << usage;
            return 2;
        }
        else if ("--seed" == option)
        {
            seed = NumberFrom(argv[i + 1], seed);
        }
        else if ("--count" == option)
        {
            count = NumberFrom(argv[i + 1], count);
        }
        else if ("--budget" == option)
        {
            budget = std::atof(argv[i + 1]);
        }
        else if ("--seeds" == option)
        {
            if (!SeedsFrom(argv[i + 1], listed))
            {
                std::cerr << usage;
                return 2;
            }
        }
        else
        {
            std::cerr << usage;
            return 2;
        }
    }
    // The engine's message texts come from the source tree.
    LogicTest::SetUpEngineProcess(TALVO_LOGICTEST_SOURCE_DIR);

    WatchMemory(size_t(3) << 30);
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    Totals totals;
    uint64_t run = 0;
    try
    {
        RunScriptsOnSqlite(totals);
        for (const uint64_t listedSeed : listed)
        {
            RunCase(LogicTest::GenerateCase(listedSeed, queriesPerCase), totals);
        }
        for (; run < count; ++run)
        {
            // Generation stops once the budget is spent; the cases run so far still count.
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > budget)
            {
                std::cout << "budget of " << budget << " s spent after " << run << " cases\n";
                break;
            }
            RunCase(LogicTest::GenerateCase(seed + run, queriesPerCase), totals);
        }
    }
    catch (const std::exception& error)
    {
        std::cout << "cannot run: " << error.what() << "\n";
        return 1;
    }
    if (!listed.empty())
    {
        std::cout << listed.size() << " listed seeds, ";
    }
    std::cout << "seeds " << seed << " to " << (seed + run - 1) << "\n"
              << totals.passed << " passed, " << totals.failed << " failed\n";
    return (0 == totals.failed) ? 0 : 1;
}
