#pragma once
// What the engine's query benchmarks share: tables whose rows are computed from the row number
// (no storage, so a scan reads no per-row heap memory of its own), the logic-test runner's
// in-memory data engine that opens them, statements run through Prepare and Execute with every
// cell of every row read as a driver reads it, a count of the process's allocations, and a
// child process that runs one statement and reports its peak resident memory and spilled bytes.
// TALVO_BENCH_QUERY_TIMEOUT gives every statement a query time-out (seconds) that is never reached.

#include "SQLEngine/LogicTest/LogicEngineSession.h"
#include "SQLEngine/LogicTest/MemoryDataEngine.h"
#include "common/ParameterStandIns.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Client/IResults.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Core/DSIDriver.h"
#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "DSI/Core/IQueryExecutor.h"
#include "DSI/Core/IResult.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace EngineBench
{
    using Talvo::Support::AutoPtr;
    using Talvo::Support::SharedPtr;
    using Talvo::Support::talvo_wstring;
    namespace DSI = Talvo::DSI;
    namespace SE = Talvo::SQLEngine;

    /// Every operator new of the process; a bench program that includes this header counts them.
    inline std::atomic<long long> g_allocations{0};

    /// A column's value at a row number: INTEGER columns take it as it is, DOUBLE columns a
    /// quarter of it, VARCHAR columns its 16 hexadecimal digits.
    using ColumnValue = std::function<talvo_int64(talvo_int64)>;

    /// A permutation of 0 .. in_rows - 1 (in_rows below 2^32), scattering neighbours.
    inline talvo_int64 Scatter(talvo_int64 in_row, talvo_int64 in_rows)
    {
        // 2654435761 is prime and larger than any row count used, so coprime with it.
        return static_cast<talvo_int64>((static_cast<unsigned __int128>(in_row) * 2654435761u) %
                                        static_cast<unsigned long long>(in_rows));
    }

    /// A table of in_rows rows whose cells are computed, under the description the store keeps.
    class GeneratedTable : public SE::DSIExtResultSet
    {
    public:
        GeneratedTable(std::shared_ptr<LogicTest::MemoryTableData> in_data, talvo_int64 in_rows,
                       std::vector<ColumnValue> in_values)
            : m_data(std::move(in_data)), m_rows(in_rows), m_values(std::move(in_values)), m_indexes(false)
        {
            for (const auto& column : m_data->columns)
            {
                m_columns.AddColumn(AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(column.first->Clone(), column.second->Clone())));
                m_types.push_back(column.first->GetSqlType());
            }
        }

        SharedPtr<SE::DSIExtResultSet> Clone() const override
        {
            return SharedPtr<SE::DSIExtResultSet>(new GeneratedTable(m_data, m_rows, m_values));
        }
        void CloseCursor() override { m_position = -1; }
        void SetDataNeeded(talvo_uint16, bool) override {}
        bool GetDataNeeded(talvo_uint16) override { return true; }
        DSI::IColumns* GetSelectColumns() override { return &m_columns; }
        void MarkCell(talvo_uint16) override {}
        bool HasRowCount() override { return true; }
        talvo_uint64 GetRowCount() override { return static_cast<talvo_uint64>(m_rows); }
        void SetCursorType(DSI::DSICursorType) override {}
        void Reset() override { m_position = -1; }
        void GetCatalogName(talvo_wstring& out_name) override { out_name = m_data->catalog; }
        void GetSchemaName(talvo_wstring& out_name) override { out_name = m_data->schema; }
        void GetTableName(talvo_wstring& out_name) override { out_name = m_data->name; }
        const SE::DSIExtIndexMetadataList& GetIndexes() const override { return m_indexes; }
        AutoPtr<SE::DSIExtIndex> OpenIndex(const SE::IUseableIndexMetadata*, bool, bool) override
        {
            throw std::logic_error("a generated table has no indexes");
        }
        talvo_uint32 GetBookmarkSize() override { return sizeof(talvo_int64); }
        void GetBookmark(talvo_uint8* out_buffer) override { std::memcpy(out_buffer, &m_position, sizeof(m_position)); }
        bool GotoBookmark(const talvo_uint8* in_bookmark) override
        {
            std::memcpy(&m_position, in_bookmark, sizeof(m_position));
            return (0 <= m_position) && (m_position < m_rows);
        }

        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override
        {
            switch (in_direction)
            {
                case DSI::DSI_DIR_FIRST: m_position = 0; break;
                case DSI::DSI_DIR_LAST: m_position = m_rows - 1; break;
                case DSI::DSI_DIR_NEXT: ++m_position; break;
                case DSI::DSI_DIR_PRIOR: --m_position; break;
                case DSI::DSI_DIR_ABSOLUTE: m_position = (in_offset >= 0) ? (in_offset - 1) : (m_rows + in_offset); break;
                case DSI::DSI_DIR_RELATIVE: m_position += in_offset; break;
                default: throw std::logic_error("unknown direction");
            }
            if (m_position < -1)
            {
                m_position = -1;
            }
            if (m_position > m_rows)
            {
                m_position = m_rows;
            }
            return (0 <= m_position) && (m_position < m_rows);
        }

        bool RetrieveData(talvo_uint16 in_column, Talvo::Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override
        {
            const talvo_int64 value = m_values.at(in_column)(m_position);
            switch (m_types[in_column])
            {
                case SQL_INTEGER:
                {
                    io_data->SetNull(false);
                    const talvo_int32 cell = static_cast<talvo_int32>(value);
                    std::memcpy(io_data->GetBuffer(), &cell, sizeof(cell));
                    return false;
                }
                case SQL_DOUBLE:
                {
                    io_data->SetNull(false);
                    const double cell = static_cast<double>(value) / 4;
                    std::memcpy(io_data->GetBuffer(), &cell, sizeof(cell));
                    return false;
                }
                case SQL_VARCHAR:
                {
                    char text[17];
                    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(value));
                    return DSI::DSITypeUtilities::OutputVarBinaryData(text, 16, io_data, in_offset, in_maxSize);
                }
                default: throw std::logic_error("a generated column is INTEGER, DOUBLE or VARCHAR");
            }
        }

    private:
        std::shared_ptr<LogicTest::MemoryTableData> m_data;
        talvo_int64 m_rows;
        std::vector<ColumnValue> m_values;
        std::vector<talvo_int16> m_types;
        DSI::DSIResultSetColumns m_columns;
        SE::DSIExtIndexMetadataList m_indexes;
        talvo_int64 m_position = -1;
    };

    struct Generator
    {
        talvo_int64 rows;
        std::vector<ColumnValue> values;
    };

    /// The in-memory data engine, opening the generated tables by their upper-cased names.
    class GeneratingEngine : public LogicTest::MemoryDataEngine
    {
    public:
        GeneratingEngine(DSI::IStatement* in_statement, LogicTest::MemoryStore& in_store,
                         const std::map<std::string, Generator>& in_generators)
            : MemoryDataEngine(in_statement, in_store), m_store(in_store), m_generators(in_generators)
        {
        }

        SharedPtr<SE::DSIExtResultSet> OpenTable(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                                 const talvo_wstring& in_table, SE::DSIExtTableOpenType in_openType) override
        {
            std::string name = in_table.GetAsAnsiString(Talvo::Support::ENC_UTF8);
            for (char& c : name)
            {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            const auto generator = m_generators.find(name);
            std::shared_ptr<LogicTest::MemoryTableData> data = m_store.Find(in_catalog, in_schema, in_table);
            if ((m_generators.end() == generator) || !data)
            {
                return MemoryDataEngine::OpenTable(in_catalog, in_schema, in_table, in_openType);
            }
            return SharedPtr<SE::DSIExtResultSet>(new GeneratedTable(data, generator->second.rows, generator->second.values));
        }

    private:
        LogicTest::MemoryStore& m_store;
        const std::map<std::string, Generator>& m_generators;
    };

    /// A driver whose only part is the memory manager's limit (0: the default).
    class LimitDriver : public DSI::DSIDriver
    {
    public:
        explicit LimitDriver(talvo_uintnative in_limitMebibytes)
        {
            if (0 != in_limitMebibytes)
            {
                SetProperty(DSI::DSI_DRIVER_MEMORY_MANAGER_MEMORY_LIMIT,
                            Talvo::Support::AttributeData::MakeNewUIntNativeAttributeData(in_limitMebibytes).Detach());
            }
        }
        DSI::IEnvironment* CreateEnvironment() override { return nullptr; }
        DSI::ICredentialFactory* CreateCredentialFactory() override { return nullptr; }
    };

    /// The memory limit of this process in MiB, from TALVO_BENCH_MEMORY_MIB (0: the default,
    /// 2 GiB). The process's memory manager is made once, so one process runs one limit.
    inline talvo_uintnative MemoryLimitMebibytes()
    {
        const char* text = std::getenv("TALVO_BENCH_MEMORY_MIB");
        return (nullptr == text) ? 0 : std::strtoull(text, nullptr, 10);
    }

    /// The statements' query time-out in seconds, from TALVO_BENCH_QUERY_TIMEOUT (0, the default:
    /// none), never reached: what counting it costs the engine's calls.
    inline talvo_uintnative QueryTimeOutSeconds()
    {
        const char* text = std::getenv("TALVO_BENCH_QUERY_TIMEOUT");
        return (nullptr == text) ? 0 : std::strtoull(text, nullptr, 10);
    }

    /// Whether TALVO_BENCH_FULL_JOIN=1 asks for the join cases at the sizes of the others: the
    /// nested block join compares every pair of rows, which at those sizes takes hours.
    inline bool FullJoin()
    {
        const char* full = std::getenv("TALVO_BENCH_FULL_JOIN");
        return (nullptr != full) && (std::string("1") == full);
    }

    /// Sets up the engine's process once, with the driver of TALVO_BENCH_MEMORY_MIB registered
    /// before the memory manager is first asked for.
    inline void SetUpProcess()
    {
        static bool done = false;
        if (done)
        {
            return;
        }
        done = true;
        LogicTest::SetUpEngineProcess(TALVO_SOURCE_DIR);
        static LimitDriver driver(MemoryLimitMebibytes());
        DSI::DSIDriverSingleton::SetInstance(&driver, 1);
    }

    /// One connection's tables, some of them generated, and the statements run over them.
    class Session
    {
    public:
        Session() { SetUpProcess(); }

        /// Creates the table with in_createSql, its rows computed by in_generator.
        void AddTable(const std::string& in_name, const std::string& in_createSql, Generator in_generator)
        {
            Run(in_createSql);
            m_generators[in_name] = std::move(in_generator);
        }

        /// Prepares and executes in_sql and reads every cell of its result; the rows read.
        talvo_uint64 Run(const std::string& in_sql)
        {
            LogicTest::MemoryStatement statement(m_connection);
            if (0 != QueryTimeOutSeconds())
            {
                statement.SetQueryTimeOut(QueryTimeOutSeconds());
            }
            GeneratingEngine engine(&statement, m_store, m_generators);
            AutoPtr<DSI::IQueryExecutor> executor =
                engine.Prepare(talvo_wstring(in_sql.data(), static_cast<talvo_int32>(in_sql.size()), Talvo::Support::ENC_UTF8), false);
            TalvoTest::ParameterSetsStandIn inputs(std::vector<TalvoTest::ParameterSetsStandIn::Set>(1));
            TalvoTest::ParameterSetsStandIn outputs(std::vector<TalvoTest::ParameterSetsStandIn::Set>(1));
            LogicTest::OneSetStatus status;
            executor->Execute(&statement.m_listener, &inputs, &outputs, &status);
            if (DSI::DSI_PARAMSET_ERROR == status.m_status)
            {
                throw std::runtime_error("the statement failed: " + in_sql);
            }
            DSI::IResults* results = executor->GetResults();
            DSI::IResult* result = (nullptr == results) ? nullptr : results->GetCurrentResult();
            DSI::IColumns* columns = (nullptr == result) ? nullptr : result->GetSelectColumns();
            if (nullptr == columns)
            {
                return 0;
            }
            const talvo_uint16 count = columns->GetColumnCount();
            std::vector<AutoPtr<Talvo::Support::SqlData>> cells;
            for (talvo_uint16 i = 0; i < count; ++i)
            {
                cells.push_back(m_connection.GetSqlDataFactory().CreateNewSqlData(*columns->GetColumn(i)->GetMetadata()));
            }
            result->SetCursorType(DSI::DSI_FORWARD_ONLY);
            talvo_uint64 rows = 0;
            while (result->Move(DSI::DSI_DIR_NEXT, 0))
            {
                for (talvo_uint16 i = 0; i < count; ++i)
                {
                    cells[i]->SetNull(false);
                    result->RetrieveData(i, cells[i].Get(), 0, DSI::RETRIEVE_ALL_DATA);
                }
                ++rows;
            }
            return rows;
        }

        LogicTest::MemoryConnection& GetConnection() { return m_connection; }
        LogicTest::MemoryStore& GetStore() { return m_store; }
        const std::map<std::string, Generator>& GetGenerators() const { return m_generators; }

    private:
        LogicTest::MemoryConnection m_connection;
        LogicTest::MemoryStore m_store;
        std::map<std::string, Generator> m_generators;
    };

    /// What a child running one statement saw.
    struct ChildFigures
    {
        /// Resident memory when the child began and at its peak, in bytes.
        long long startResident = 0;
        long long peakResident = 0;
        /// The most bytes the swap files held at once.
        long long peakSpilled = 0;
        long long rows = 0;
        /// The allocations of the run.
        long long allocations = 0;
        bool failed = false;
    };

    /// What one benchmark case gave: its timed runs and the child's run.
    struct CaseFigures
    {
        double secondsPerRun = 0;
        /// The process's user and system processor time a run: the wall time counts the waits of
        /// a shared machine too.
        double cpuSecondsPerRun = 0;
        talvo_uint64 resultRows = 0;
        ChildFigures child;
    };

    inline ChildFigures InChild(const std::function<long long()>& in_run);

    /// User and system processor time of this process so far, in seconds.
    inline double ProcessCpuSeconds()
    {
        struct rusage usage;
        ::getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval& in_time) { return in_time.tv_sec + in_time.tv_usec / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }

    /// Runs in_sql for each of the state's iterations, then once in a child; sets the counters
    /// rows_per_s (in_rows input rows a run), result_rows and peak_MiB, or skips with an error
    /// when a run gave other than in_expectedRows rows or the child's run failed (then the
    /// child's figures say failed).
    template <typename State>
    CaseFigures RunCase(State& io_state, Session& io_session, const std::string& in_sql, talvo_int64 in_rows,
                        talvo_uint64 in_expectedRows)
    {
        CaseFigures figures;
        const double cpuStart = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : io_state)
        {
            figures.resultRows = io_session.Run(in_sql);
        }
        figures.secondsPerRun = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                                static_cast<double>(io_state.iterations());
        figures.cpuSecondsPerRun = (ProcessCpuSeconds() - cpuStart) / static_cast<double>(io_state.iterations());
        figures.child = InChild([&] { return static_cast<long long>(io_session.Run(in_sql)); });
        if (figures.child.failed || (in_expectedRows != figures.resultRows) ||
            (static_cast<long long>(in_expectedRows) != figures.child.rows))
        {
            figures.child.failed = true;
            io_state.SkipWithError(("expected " + std::to_string(in_expectedRows) + " rows, the runs gave " +
                                    std::to_string(figures.resultRows) + " and " + std::to_string(figures.child.rows))
                                       .c_str());
            return figures;
        }
        io_state.counters["rows_per_s"] = static_cast<double>(in_rows) / figures.secondsPerRun;
        io_state.counters["cpu_s"] = figures.cpuSecondsPerRun;
        io_state.counters["result_rows"] = static_cast<double>(figures.resultRows);
        io_state.counters["peak_MiB"] = figures.child.peakResident / 1048576.0;
        return figures;
    }

    inline long long CurrentResident()
    {
        long long pages = 0;
        long long resident = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r"))
        {
            if (2 != std::fscanf(statm, "%lld %lld", &pages, &resident))
            {
                resident = 0;
            }
            std::fclose(statm);
        }
        return resident * sysconf(_SC_PAGESIZE);
    }

    /// Runs in_run in a child process (which starts with this process's pages); the child's
    /// peak resident memory and the most its swap files held, sampled every millisecond.
    inline ChildFigures InChild(const std::function<long long()>& in_run)
    {
        int pipeEnds[2];
        if (0 != ::pipe(pipeEnds))
        {
            throw std::runtime_error("no pipe");
        }
        const pid_t child = ::fork();
        if (0 == child)
        {
            ::close(pipeEnds[0]);
            ChildFigures figures;
            figures.startResident = CurrentResident();
            std::atomic<bool> done{false};
            std::atomic<long long> spilled{0};
            std::thread sampler([&] {
                while (!done.load())
                {
                    const long long now = static_cast<long long>(Talvo::Support::SwapFile::GetUsedSwapDiskSize());
                    if (now > spilled.load())
                    {
                        spilled.store(now);
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
            const long long before = g_allocations.load();
            try
            {
                figures.rows = in_run();
                figures.allocations = g_allocations.load() - before;
            }
            catch (...)
            {
                figures.failed = true;
            }
            done.store(true);
            sampler.join();
            figures.peakSpilled = spilled.load();
            const ssize_t written = ::write(pipeEnds[1], &figures, sizeof(figures));
            ::_exit((sizeof(figures) == static_cast<size_t>(written)) ? 0 : 1);
        }
        ::close(pipeEnds[1]);
        ChildFigures figures;
        figures.failed = true;
        if (sizeof(figures) != static_cast<size_t>(::read(pipeEnds[0], &figures, sizeof(figures))))
        {
            figures.failed = true;
        }
        ::close(pipeEnds[0]);
        int status = 0;
        struct rusage usage;
        ::wait4(child, &status, 0, &usage);
        figures.peakResident = static_cast<long long>(usage.ru_maxrss) * 1024;
        return figures;
    }

    /// A benchmark case: a statement and its result's rows for tables of the given rows.
    struct Case
    {
        const char* name;
        const char* sql;
        talvo_int64 (*expectedRows)(talvo_int64);
        /// Whether the case is held to no allocation per row.
        bool allocationFree = false;
    };

    /// The figures of each case run, by case number and row count, for the summaries.
    inline std::map<std::pair<int, talvo_int64>, CaseFigures>& Results()
    {
        static std::map<std::pair<int, talvo_int64>, CaseFigures> results;
        return results;
    }

    /// Runs case range(0) of in_cases over in_makeSession's tables of range(1) rows (RunCase);
    /// its figures, or null when it failed.
    template <typename State>
    const CaseFigures* RunNumberedCase(State& io_state, const Case* in_cases,
                                       std::unique_ptr<Session> (*in_makeSession)(talvo_int64))
    {
        const int index = static_cast<int>(io_state.range(0));
        const talvo_int64 rows = io_state.range(1);
        const Case& test = in_cases[index];
        std::unique_ptr<Session> session = in_makeSession(rows);
        io_state.SetLabel(test.name);
        const CaseFigures figures = RunCase(io_state, *session, test.sql, rows, test.expectedRows(rows));
        if (figures.child.failed)
        {
            return nullptr;
        }
        return &(Results()[{index, rows}] = figures);
    }
}

// Counts every allocation of the program that includes this header (one source per program).
void* operator new(std::size_t in_size)
{
    EngineBench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc((0 == in_size) ? 1 : in_size))
    {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t in_size)
{
    return operator new(in_size);
}

void operator delete(void* in_memory) noexcept
{
    std::free(in_memory);
}

void operator delete[](void* in_memory) noexcept
{
    std::free(in_memory);
}

void operator delete(void* in_memory, std::size_t) noexcept
{
    std::free(in_memory);
}

void operator delete[](void* in_memory, std::size_t) noexcept
{
    std::free(in_memory);
}
