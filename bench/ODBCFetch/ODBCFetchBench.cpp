// Fetching through unixODBC from the test driver: 6 columns (INTEGER, BIGINT, DOUBLE,
// DECIMAL(18,4), VARCHAR(32), TIMESTAMP) of the test store's bench_rows, read with bound columns
// at row-set sizes 1 and 1000 and with SQLGetData per cell, against the same rows read straight
// from the data store in the same run, and with SQLGetData through a driver that does nothing.
// Each reports time_per_cell; the ODBC layer's own cost per cell is a case's figure less the data
// store's, and the driver manager's share of SQLGetData is the last case's figure.

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Client/IDataEngine.h"
#include "DSI/Client/IResults.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/DSIEnvPropertyKey.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IDriver.h"
#include "DSI/Core/IEnvironment.h"
#include "DSI/Core/IQueryExecutor.h"
#include "DSI/Core/IResult.h"
#include "DSI/Core/IStatement.h"
#include "DSI/Core/SharedSingletonManager.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "TestStore/TestStore.h"

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace Talvo;
using namespace Talvo::Support;

namespace
{
    const int COLUMNS = 6;
    // TALVO_FETCH_BENCH_ROWS shortens the run, for a profiler say.
    const long ROWS = [] {
        const char* rows = std::getenv("TALVO_FETCH_BENCH_ROWS");
        return (nullptr != rows) ? std::max(1L, std::atol(rows)) : 1000000L;
    }();

    std::string Query(long in_rows)
    {
        return "SELECT * FROM bench_rows(" + std::to_string(in_rows) + ")";
    }

    /// The driver manager's files and the driver's settings, in a scratch folder.
    void WriteSettings()
    {
        static const std::string folder = [] {
            char name[] = "/tmp/talvo-fetchbench-XXXXXX";
            return std::string(::mkdtemp(name));
        }();
        std::ofstream(folder + "/odbcinst.ini") << "[TalvoTest]\nDriver=" << TALVO_TEST_DRIVER << "\n[NullDriver]\nDriver="
                                                 << TALVO_NULL_DRIVER << "\n";
        std::ofstream(folder + "/odbc.ini") << "";
        std::ofstream(folder + "/talvo.ini") << "[Driver]\nLogLevel=0\nErrorMessagesPath=" << TALVO_SOURCE_DIR
                                             << "/Support/Messages/xml\nDriverManagerEncoding=UTF-16\n";
        ::setenv("ODBCSYSINI", folder.c_str(), 1);
        ::setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
        ::setenv("TALVOINI", (folder + "/talvo.ini").c_str(), 1);
    }

    /// One connection and statement through the driver manager, kept for the whole run.
    struct Client
    {
        SQLHENV m_environment = SQL_NULL_HENV;
        SQLHDBC m_connection = SQL_NULL_HDBC;
        SQLHSTMT m_statement = SQL_NULL_HSTMT;

        /// The client of the test driver, or null when no statement could be made.
        static Client* Get()
        {
            static Client client("DRIVER={TalvoTest};HOST=localhost;UID=user;PWD=secret");
            return (SQL_NULL_HSTMT != client.m_statement) ? &client : nullptr;
        }

        /// The client of the driver that does nothing: the driver manager's own cost.
        static Client* GetNull()
        {
            static Client client("DRIVER={NullDriver}");
            return (SQL_NULL_HSTMT != client.m_statement) ? &client : nullptr;
        }

    private:
        explicit Client(const char* in_connectionString)
        {
            WriteSettings();
            SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment);
            SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection);
            std::string in = in_connectionString;
            if (!SQL_SUCCEEDED(SQLDriverConnect(m_connection, nullptr, reinterpret_cast<SQLCHAR*>(&in[0]), SQL_NTS,
                                                nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)) ||
                !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement)))
            {
                m_statement = SQL_NULL_HSTMT;
            }
        }
    };

    bool Execute(SQLHSTMT in_statement, long in_rows)
    {
        std::string text = Query(in_rows);
        return SQL_SUCCEEDED(SQLExecDirect(in_statement, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS));
    }

    /// Seconds per cell, shown with its prefix ("25n" is 25 ns).
    void ReportCells(benchmark::State& io_state, long in_rows)
    {
        io_state.counters["time_per_cell"] = benchmark::Counter(
            static_cast<double>(in_rows) * COLUMNS * static_cast<double>(io_state.iterations()),
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    /// Column-wise arrays of io_rowsetSize rows for the six columns.
    struct BoundRows
    {
        explicit BoundRows(size_t in_rowsetSize) :
            m_integer(in_rowsetSize),
            m_bigint(in_rowsetSize),
            m_double(in_rowsetSize),
            m_decimal(in_rowsetSize * 24),
            m_text(in_rowsetSize * 33),
            m_timestamp(in_rowsetSize),
            m_indicators(in_rowsetSize * COLUMNS)
        {
        }
        std::vector<SQLINTEGER> m_integer;
        std::vector<SQLBIGINT> m_bigint;
        std::vector<double> m_double;
        std::vector<char> m_decimal;
        std::vector<char> m_text;
        std::vector<SQL_TIMESTAMP_STRUCT> m_timestamp;
        std::vector<SQLLEN> m_indicators;
    };

    void BM_BoundColumns(benchmark::State& io_state)
    {
        const size_t rowsetSize = static_cast<size_t>(io_state.range(0));
        Client* client = Client::Get();
        if (nullptr == client)
        {
            io_state.SkipWithError("no statement through the driver manager");
            return;
        }
        SQLHSTMT statement = client->m_statement;
        BoundRows rows(rowsetSize);
        SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rowsetSize), 0);
        SQLLEN* indicators = rows.m_indicators.data();
        SQLBindCol(statement, 1, SQL_C_SLONG, rows.m_integer.data(), 0, indicators);
        SQLBindCol(statement, 2, SQL_C_SBIGINT, rows.m_bigint.data(), 0, indicators + rowsetSize);
        SQLBindCol(statement, 3, SQL_C_DOUBLE, rows.m_double.data(), 0, indicators + 2 * rowsetSize);
        SQLBindCol(statement, 4, SQL_C_CHAR, rows.m_decimal.data(), 24, indicators + 3 * rowsetSize);
        SQLBindCol(statement, 5, SQL_C_CHAR, rows.m_text.data(), 33, indicators + 4 * rowsetSize);
        SQLBindCol(statement, 6, SQL_C_TYPE_TIMESTAMP, rows.m_timestamp.data(), 0, indicators + 5 * rowsetSize);
        for (auto _ : io_state)
        {
            if (!Execute(statement, ROWS))
            {
                io_state.SkipWithError("the query failed");
                break;
            }
            while (SQL_SUCCEEDED(SQLFetch(statement)))
            {
                benchmark::DoNotOptimize(rows.m_integer[0]);
            }
            SQLCloseCursor(statement);
        }
        SQLFreeStmt(statement, SQL_UNBIND);
        SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
        ReportCells(io_state, ROWS);
    }

    /// Six SQLGetData calls per fetched row of in_client.
    void RunGetData(benchmark::State& io_state, Client* in_client)
    {
        if (nullptr == in_client)
        {
            io_state.SkipWithError("no statement through the driver manager");
            return;
        }
        SQLHSTMT statement = in_client->m_statement;
        SQLINTEGER integer = 0;
        SQLBIGINT bigint = 0;
        double real = 0;
        char decimal[24];
        char text[33];
        SQL_TIMESTAMP_STRUCT timestamp;
        SQLLEN indicator = 0;
        for (auto _ : io_state)
        {
            if (!Execute(statement, ROWS))
            {
                io_state.SkipWithError("the query failed");
                break;
            }
            while (SQL_SUCCEEDED(SQLFetch(statement)))
            {
                SQLGetData(statement, 1, SQL_C_SLONG, &integer, 0, &indicator);
                SQLGetData(statement, 2, SQL_C_SBIGINT, &bigint, 0, &indicator);
                SQLGetData(statement, 3, SQL_C_DOUBLE, &real, 0, &indicator);
                SQLGetData(statement, 4, SQL_C_CHAR, decimal, sizeof(decimal), &indicator);
                SQLGetData(statement, 5, SQL_C_CHAR, text, sizeof(text), &indicator);
                SQLGetData(statement, 6, SQL_C_TYPE_TIMESTAMP, &timestamp, 0, &indicator);
                benchmark::DoNotOptimize(integer);
            }
            SQLCloseCursor(statement);
        }
        ReportCells(io_state, ROWS);
    }

    void BM_GetData(benchmark::State& io_state)
    {
        RunGetData(io_state, Client::Get());
    }

    /// The same calls through a driver that does nothing: what the driver manager itself costs.
    void BM_DriverManagerOnlyGetData(benchmark::State& io_state)
    {
        RunGetData(io_state, Client::GetNull());
    }

    /// The same rows read through the data-store interfaces only, in this process.
    void BM_DataStore(benchmark::State& io_state)
    {
        static bool started = false;
        if (!started)
        {
            TalvoTest::InstallTestStore();
            DSI::SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
            started = true;
        }
        DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
        AutoPtr<DSI::IEnvironment> environment(driver->CreateEnvironment());
        // What the ODBC layer sets on every environment it makes: the ODBC API.
        environment->SetProperty(DSI::DSI_ENV_DATA_ACCESS_API, AttributeData::MakeNewInt32AttributeData(0).Detach());
        AutoPtr<DSI::IConnection> connection(environment->CreateConnection());
        AutoPtr<DSI::IStatement> statement(connection->CreateStatement());
        AutoPtr<DSI::IDataEngine> engine(statement->CreateDataEngine());
        for (auto _ : io_state)
        {
            AutoPtr<DSI::IQueryExecutor> executor = engine->Prepare(talvo_wstring(Query(ROWS).c_str()), false);
            executor->Execute(nullptr, nullptr, nullptr, nullptr);
            DSI::IResult* result = executor->GetResults()->GetCurrentResult();
            std::vector<AutoPtr<SqlData>> cells;
            for (talvo_uint16 column = 0; column < COLUMNS; ++column)
            {
                cells.push_back(connection->GetSqlDataFactory().CreateNewSqlData(
                    *result->GetSelectColumns()->GetColumn(column)->GetMetadata()));
            }
            while (result->Move(DSI::DSI_DIR_NEXT, 0))
            {
                for (talvo_uint16 column = 0; column < COLUMNS; ++column)
                {
                    result->RetrieveData(column, cells[column].Get(), 0, DSI::RETRIEVE_ALL_DATA);
                }
                benchmark::DoNotOptimize(cells[0]->GetBuffer());
            }
        }
        ReportCells(io_state, ROWS);
    }
}

BENCHMARK(BM_DataStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundColumns)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverManagerOnlyGetData)->Unit(benchmark::kMillisecond);
