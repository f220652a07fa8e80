// The differential test: generated tables and queries run through the engine (over the runner's
// in-memory data engine) and through SQLite, whose answers are the expected ones; the rows are
// compared as multisets, and in order where ORDER BY covers every output column.
//   differential [--seed N] [--count N] [--budget SECONDS] [--trace]
// TALVO_DIFF_SEED and TALVO_DIFF_COUNT set the first seed and the number of cases too (the
// options win). A difference is printed as a script in the runner's format, with SQLite's values
// as the expected ones, and written to differential-<seed>.test in the working folder. --trace
// prints each statement before it runs, for a case that never ends; a run whose memory passes
// 3 GiB ends at once, naming the statement.

#include "DifferentialGenerator.h"
#include "LogicEngineSession.h"
#include "LogicValues.h"


#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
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
        SqliteSide()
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
                    answer.values.push_back(Render(statement, static_cast<int>(i), in_types[i]));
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
        static std::string Render(sqlite3_stmt* in_statement, int in_column, char in_type)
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
            if (('T' == in_type) && (SQLITE_TEXT == storage))
            {
                return LogicTest::PrintableText(reinterpret_cast<const char*>(sqlite3_column_text(in_statement, in_column)));
            }
            // The generator gave the column a class that SQLite's value is not of.
            return std::string("<storage class ") + std::to_string(storage) + " under " + in_type + ">";
        }

        sqlite3* m_db = nullptr;
    };

    LogicTest::Record MakeRecord(const std::string& in_sql, const std::string& in_types)
    {
        LogicTest::Record record;
        record.kind = in_types.empty() ? LogicTest::RecordKind::STATEMENT_OK : LogicTest::RecordKind::QUERY;
        record.sql = in_sql;
        record.types = in_types;
        return record;
    }

    std::string Join(const std::vector<std::string>& in_values, size_t in_columns)
    {
        std::string text;
        for (size_t i = 0; i < in_values.size(); ++i)
        {
            text += in_values[i] + (((0 == in_columns) || (0 == (i + 1) % in_columns)) ? "\n" : "\t");
        }
        return text;
    }

    struct Totals
    {
        size_t passed = 0;
        size_t failed = 0;
        size_t refused = 0;
    };

    /// The case as a script in the runner's format: a comment with the seed and the query, the
    /// tables, then the query with SQLite's values as the expected ones.
    std::string ReproScript(const LogicTest::GenCase& in_case, const LogicTest::GenQuery& in_query, const SqliteAnswer& in_expected,
                            const std::string& in_engine)
    {
        std::ostringstream script;
        script << "# differential case: seed " << in_case.seed << "\n# SQLite: " << in_query.sql.sqlite << "\n";
        for (const LogicTest::GenTable& table : in_case.tables)
        {
            for (const Dialects& statement : LogicTest::TableStatements(table))
            {
                script << "\nstatement ok\n" << statement.engine << "\n";
            }
        }
        script << "\n# the engine gave: " << in_engine << "\nquery " << in_query.types << (in_query.ordered ? " nosort" : " rowsort")
               << "\n"
               << in_query.sql.engine << "\n----\n"
               << Join(in_expected.values, in_query.types.size());
        return script.str();
    }

    void ReportDifference(const LogicTest::GenCase& in_case, const LogicTest::GenQuery& in_query, const SqliteAnswer& in_expected,
                          const std::string& in_engine)
    {
        const std::string script = ReproScript(in_case, in_query, in_expected, in_engine);
        std::cout << "DIFFERENCE (seed " << in_case.seed << ")\n" << script << "\n";
        std::ofstream("differential-" + std::to_string(in_case.seed) + ".test") << script;
    }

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

    /// Runs one case on both sides; tables that do not load on both fail the case.
    void RunCase(const LogicTest::GenCase& in_case, Totals& io_totals)
    {
        SqliteSide sqlite;
        LogicTest::EngineSession engine(std::chrono::milliseconds(30000));
        for (const LogicTest::GenTable& table : in_case.tables)
        {
            for (const Dialects& statement : LogicTest::TableStatements(table))
            {
                SetCurrent(in_case.seed, statement.engine);
                const SqliteAnswer expected = sqlite.Run(statement.sqlite, "");
                const EngineAnswer actual = engine.Run(MakeRecord(statement.engine, ""));
                if (expected.failed || (EngineAnswer::Kind::SUCCEEDED != actual.kind))
                {
                    std::cout << "TABLES DO NOT LOAD (seed " << in_case.seed << "): " << statement.engine << "\n    SQLite: "
                              << (expected.failed ? expected.error : "ok") << "\n    engine: " << actual.error << "\n";
                    ++io_totals.failed;
                    return;
                }
            }
        }
        for (const LogicTest::GenQuery& query : in_case.queries)
        {
            SetCurrent(in_case.seed, query.sql.engine);
            SqliteAnswer expected = sqlite.Run(query.sql.sqlite, query.types);
            EngineAnswer actual = engine.Run(MakeRecord(query.sql.engine, query.types));
            const bool engineFailed = (EngineAnswer::Kind::SUCCEEDED != actual.kind);
            if (expected.failed)
            {
                // Both failing is the generator's fault; SQLite alone failing is a difference.
                std::cout << (engineFailed ? "GENERATOR FAULT" : "SQLITE FAILED") << " (seed " << in_case.seed << "): " << expected.error
                          << "\n    " << query.sql.sqlite << "\n";
                ReportDifference(in_case, query, expected, engineFailed ? "an error: " + actual.error : "rows");
                ++io_totals.failed;
                continue;
            }
            if (EngineAnswer::Kind::NOT_BUILT_YET == actual.kind)
            {
                ++io_totals.refused;
                continue;
            }
            if (engineFailed)
            {
                ReportDifference(in_case, query, expected, "an error: " + actual.error);
                ++io_totals.failed;
                continue;
            }
            if (!query.ordered)
            {
                LogicTest::SortValues(LogicTest::SortMode::ROWSORT, query.types.size(), expected.values);
                LogicTest::SortValues(LogicTest::SortMode::ROWSORT, query.types.size(), actual.values);
            }
            if (expected.values != actual.values)
            {
                ReportDifference(in_case, query, expected, "\n" + Join(actual.values, query.types.size()));
                ++io_totals.failed;
                continue;
            }
            ++io_totals.passed;
        }
    }

    uint64_t NumberFrom(const char* in_text, uint64_t in_default)
    {
        return (nullptr == in_text || '\0' == *in_text) ? in_default : std::strtoull(in_text, nullptr, 10);
    }
}

int main(int argc, char** argv)
{
    uint64_t seed = NumberFrom(std::getenv("TALVO_DIFF_SEED"), 1);
    uint64_t count = NumberFrom(std::getenv("TALVO_DIFF_COUNT"), 10);
    double budget = 60;
    const size_t queriesPerCase = 40;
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
            std::cerr << "usage: " << argv[0] << " [--seed N] [--count N] [--budget SECONDS] [--trace]\n";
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
        else
        {
            std::cerr << "usage: " << argv[0] << " [--seed N] [--count N] [--budget SECONDS] [--trace]\n";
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
    std::cout << "seeds " << seed << " to " << (seed + run - 1) << ": " << totals.refused << " refused as not built yet\n"
              << totals.passed << " passed, " << totals.failed << " failed\n";
    return (0 == totals.failed) ? 0 : 1;
}
