// Results through the HiveServer2 client: the server's schema as result columns, prepare-time
// columns, and rows read block by block (reconnect, resume, re-execution, malformed blocks)
// and cell by cell through the data retrievers, for every server type.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "Fenro/DataEngine/FenroFetchThread.h"
#include "Fenro/DataEngine/FenroSqlTypeMetadataFactory.h"
#include "Fenro/HiveClient/FenroDataRetriever.h"
#include "Fenro/HiveClient/FenroHiveClientUtils.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroResultFileDownloadManager.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/FenroSessionManager.h"
#include "Fenro/HiveClient/FenroTCLIServiceClient.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Protocol/TCLIService_constants.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/ConversionTestSupport.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "common/ErrorText.h"
#include "common/ResultFileServer.h"

#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;
using Talvo::Support::AutoPtr;
using Talvo::Support::SqlData;
using Talvo::Support::SqlTypeMetadata;
using Talvo::TestServer::FaultAction;
using Talvo::TestServer::FaultRule;
using Talvo::TestServer::RowSetMalformation;

namespace
{
    std::string Utf8(const Talvo::Support::talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }

    /// A client whose result files go through the test's own download manager.
    class DownloadingClient : public FenroTCLIServiceClient
    {
    public:
        // Passes everything but in_downloads to the base class and keeps only a reference to the
        // manager, so the manager must outlive the client. The fixture ensures this by declaring
        // m_downloads before m_client.
        DownloadingClient(Talvo::Support::ILogger& in_log, FenroSettings& in_settings,
                          Talvo::Support::IWarningListener& in_warnings, FenroHiveCxnPool& in_pool,
                          FenroSessionManager& in_sessions, FenroResultFileDownloadManager& in_downloads) :
            FenroTCLIServiceClient(in_log, in_settings, in_warnings, nullptr, in_pool, in_sessions),
            m_downloads(in_downloads)
        {
        }

    protected:
        FenroResultFileDownloadManager* GetResultFileDownloadManager() override { return &m_downloads; }

    private:
        FenroResultFileDownloadManager& m_downloads;
    };

    // Holds one client with its pool and session manager against a scripted server. A test first
    // changes m_serverConfig and m_settings, then calls Start, then adds faults to the running
    // server. Tests that need a fresh server for each table row call TearDown and Start themselves
    // inside the loop.
    class ResultFetchTest : public BackendTest, public ConvTest::ConversionFixture
    {
    protected:
        // The type factories are installed once for the suite and removed after its last test, so
        // single tests must not remove them.
        static void SetUpTestSuite()
        {
            TypeFactories::Install();
        }

        static void TearDownTestSuite()
        {
            TypeFactories::Remove();
        }

        void SetUp() override
        {
            // Runs before the assignments below, so nothing it sets can replace them.
            BackendTest::SetUp();
            // The recursion starts at 0 and adds rows while x < 9, so n holds the ten rows 0 to 9.
            // Numbers(10) is the matching expectation.
            m_serverConfig.m_initSql =
                "CREATE TABLE n (i INTEGER);"
                "INSERT INTO n WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < 9) "
                "SELECT x FROM c;";
            m_settings.m_asyncExecPollInterval = 1;
            m_settings.m_isUseDirectResults = false;
            m_settings.m_enableDirectResults = false;
            // Ten rows in blocks of three come as 3, 3, 3 and 1. The orientation strings and the
            // partial results expected in the tests below count on these four blocks.
            m_settings.m_rowsFetchedPerBlock = 3;
            m_settings.m_hiveMajorVersion = 3;
            m_settings.m_hiveTypeLevel = 4;
            // Column and row sets; the Arrow forms are read in EveryServerTypeEndToEnd.
            m_settings.m_enableArrow = false;
        }

        // Builds the objects in the order of their dependencies: the pool, the session manager
        // that uses the pool, then the client that uses both. Settings that the server or the
        // session takes at connect have to be in place before this call.
        void Start()
        {
            StartServer();
            m_pool = MakePool();
            m_sessionManager = std::make_unique<FenroSessionManager>(m_log, m_settings, *m_pool,
                                                                     m_currentDatabaseManager, nullptr, nullptr);
            // A client reads the session's protocol (column or row sets) when it is made, as
            // clients made after connecting do.
            for (int i = 0; i < 2; ++i)
            {
                // The first pass makes a client whose connection opens the session. The second
                // makes another one when that session's protocol is already known, and this is the
                // one the tests use. With a single pass the client would have been made before
                // there was a session to read from.
                m_client = std::make_unique<DownloadingClient>(m_log, m_settings, m_warnings, *m_pool,
                                                               *m_sessionManager, m_downloads);
                m_sessionManager->GetSession(*m_client->GetBackendCxn());
            }
            // Forgets what was recorded while connecting, so that counts and statement lists in a
            // test start at zero.
            m_sent.m_methods.clear();
            m_sent.m_executes.clear();
        }

        // Releases the objects in the reverse of the order in Start, since the client refers to
        // the session manager and the pool. Resetting an empty pointer does nothing, so a test may
        // call this before its first Start and the framework may call it again at the end.
        void TearDown() override
        {
            m_client.reset();
            m_sessionManager.reset();
            m_pool.reset();
        }

        /// A context of in_statement as if it had run, with in_columns in its metadata reply.
        AutoPtr<FenroQueryExecutionContext> Executed(const std::string& in_statement,
                                                     const std::vector<hs2::TColumnDesc>& in_columns)
        {
            // Created as a user query and never sent. The flags and the reply filled in below
            // stand for an execution, so GetResultSetSchema builds its columns from in_columns
            // without asking the server.
            AutoPtr<FenroQueryExecutionContext> context(
                m_client->CreateQueryExecutionContext(in_statement, m_cancel, true, nullptr, nullptr));
            // The cast is to a reference, so a context of another class raises std::bad_cast here
            // instead of leaving a null pointer for the lines below.
            FenroHS2AutoQueryExecutionContext& hs2Context = dynamic_cast<FenroHS2AutoQueryExecutionContext&>(*context);
            hs2Context.m_isExecuted = true;
            hs2Context.m_executeResp.operationHandle.hasResultSet = true;
            hs2Context.m_metadataResp.Attach(new hs2::TGetResultSetMetadataResp());
            hs2Context.m_metadataResp->schema.columns = in_columns;
            return context;
        }

        /// An INT column's description.
        static hs2::TColumnDesc IntColumn(const std::string& in_name)
        {
            hs2::TColumnDesc desc;
            desc.columnName = in_name;
            hs2::TTypeEntry entry;
            hs2::TPrimitiveTypeEntry primitive;
            primitive.type = hs2::TTypeId::INT_TYPE;
            // The Thrift setter also marks the optional field as present; assigning the member
            // alone would leave it unmarked. The columns of the tests that need only a count or a
            // name are made here, with no qualifiers.
            entry.__set_primitiveEntry(primitive);
            desc.typeDesc.types.push_back(entry);
            return desc;
        }

        /// A statement run as an internal context, so its columns and retrievers are set up.
        /// An application's statement is described and given retrievers as its result set asks.
        AutoPtr<FenroQueryExecutionContext> Execute(const std::string& in_statement, bool in_isUserQuery = false)
        {
            // Returns a context that ReadBlock can use: its schema has current columns and there
            // is one retriever for each. An internal statement has both after Execute, while a
            // user query must be asked for them, which the branch below does. The caller owns the
            // context, and letting go of it closes the statement.
            AutoPtr<FenroQueryExecutionContext> context(
                m_client->CreateQueryExecutionContext(in_statement, m_cancel, in_isUserQuery, nullptr, nullptr));
            m_client->Execute(*context);
            if (in_isUserQuery)
            {
                m_client->GetResultSetSchema(*context);
                m_client->GetDataRetrievers(*context);
            }
            return context;
        }

        /// Every cell of the buffer's current block as text ("NULL" for NULL), row by row.
        void ReadBlock(FenroQueryExecutionContext& io_context, FenroRowSetBuffer& io_buffer,
                       std::vector<std::vector<std::string>>& io_rows)
        {
            // The retrievers are not told which row to read; they find it through this shared
            // context. So the buffer is set here once for the block, and the row index before the
            // cells of each row. Reading a second buffer without setting it here would give cells
            // of the old one.
            FenroResultSetCurrentRowContext& row = *io_context.m_currentRowContext;
            row.m_currentBuffer = &io_buffer;
            const Talvo::DSI::IColumns& columns = *io_context.m_resultSetSchema->m_currentColumns;
            // A block may consist of several sub-pages. The row indexes of each run from its start
            // up to, but not including, its end, and empty sub-pages are passed over, so the inner
            // loop has at least one row.
            while (io_buffer.MoveToNextNonEmptySubPage())
            {
                for (talvo_uint64 r = io_buffer.m_subPageStartRowIdx; r < io_buffer.m_subPageEndRowIdx; ++r)
                {
                    row.m_currentRowIdx = r;
                    std::vector<std::string> cells;
                    for (talvo_uint16 c = 0; c < columns.GetColumnCount(); ++c)
                    {
                        // Column c and retriever c belong together: the metadata says what kind of
                        // value to create and the retriever fills it.
                        cells.push_back(CellText(*columns.GetColumn(c)->GetMetadata(), *io_context.m_dataRetrievers[c]));
                    }
                    // Called once for each row, after its last cell and before the index moves on.
                    // A row skipped or read twice in this loop would need the same care.
                    io_buffer.AdvanceNullCursor();
                    io_rows.push_back(std::move(cells));
                }
            }
        }

        /// The cell as SQL_C_CHAR text, as an application would read it.
        std::string CellText(SqlTypeMetadata& in_metadata, IFenroDataRetriever& in_retriever)
        {
            // A new value object for each cell, so nothing of the previous row can show through.
            // It starts as not null, and the retriever has to mark it null itself.
            AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(in_metadata);
            data->SetNull(false);
            in_retriever.RetrieveData(*data, 0, 0, -1);
            if (data->IsNull())
            {
                // A string cell holding these four letters would read the same, so test data
                // should not use that text as a value.
                return "NULL";
            }
            AutoPtr<Talvo::Support::SqlCTypeMetadata> target = CType(SQL_C_CHAR, 200);
            return Convert(*data, *target, 200).Text();
        }

        /// Reads the whole result with the client's own fetch, one buffer: the rows, then
        /// "error: " and the error text when a fetch failed.
        std::vector<std::vector<std::string>> ReadAll(FenroQueryExecutionContext& io_context, std::string& out_error)
        {
            // Declared outside the lambda, so the rows read before a failure are still returned
            // along with the error text. The same buffer is filled again by each fetch, which is
            // why ReadBlock copies the cells out as text first.
            std::vector<std::vector<std::string>> rows;
            AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(m_log, m_settings));
            out_error = TalvoTest::ErrorOf([&] {
                // The limit keeps a server that reports more rows without end from hanging the
                // test. The results read here need far fewer: ten rows in blocks of three take
                // four fetches with rows and one that finds none.
                for (int blocks = 0; blocks < 100; ++blocks)
                {
                    // FetchNext leaves a failure in the buffer instead of throwing it.
                    // ThrowOnFetchFailure must therefore come before the look at m_hasRows, or a
                    // failed fetch could pass for the end of the rows.
                    m_client->FetchNext(*buffer, &io_context);
                    m_client->ThrowOnFetchFailure(*buffer, &io_context);
                    if (!buffer->m_hasRows)
                    {
                        return;
                    }
                    ReadBlock(io_context, *buffer, rows);
                }
            });
            return rows;
        }

        /// Reads the whole result through a prefetch thread, as a result set does; in_onBuffer
        /// sees each buffer first. The error text, or "no error".
        std::string ReadWithFetchThread(FenroQueryExecutionContext& io_context,
                                        std::vector<std::vector<std::string>>& io_rows,
                                        const std::function<void(const FenroRowSetBuffer&)>& in_onBuffer)
        {
            // The thread works with the context, the cancel flag and the client of the caller, so
            // it has to be finished before this method returns. ErrorOf turns an exception from
            // the loop into text, and so Stop and Join are reached after a failure too.
            FenroFetchThread thread(&io_context, m_cancel, m_client.get(), &m_log, m_settings);
            thread.Start();
            const std::string error = TalvoTest::ErrorOf([&] {
                FenroRowSetBuffer* buffer = nullptr;
                // GetNextBuffer returns false at the end of the rows and raises a failed fetch or
                // a cancel as an exception. The callback comes before ReadBlock, which moves the
                // buffer through its sub-pages.
                while (thread.GetNextBuffer(buffer))
                {
                    in_onBuffer(*buffer);
                    ReadBlock(io_context, *buffer, io_rows);
                }
            });
            thread.Stop();
            thread.Join();
            return error;
        }

        /// Orientations of the FetchResults the server answered, in order: "N", "F" or "P".
        std::string Orientations()
        {
            // rfind with position 0 tests only for a prefix. A request that a fault cuts off is in
            // the log as well: with the second fetch dropped and then resumed the string is
            // "NNPNNN", where the second N is the lost one. Whatever is neither FETCH_FIRST nor
            // FETCH_PRIOR counts as N.
            std::string result;
            for (const auto& entry : m_server->GetRequestLog().Entries("FetchResults"))
            {
                result += (0 == entry.m_detail.rfind("FETCH_FIRST", 0))   ? "F"
                          : (0 == entry.m_detail.rfind("FETCH_PRIOR", 0)) ? "P"
                                                                          : "N";
            }
            return result;
        }

        /// in_isSessionLost: a dropped connection takes its session along, as Spark's server does.
        void AddFault(FaultAction in_action, int in_skip, int in_times, bool in_isSessionLost = false)
        {
            // in_skip requests pass before the rule applies, and it then applies to in_times of
            // them, or without end for -1. With 1 and 1 the second FetchResults alone is hit. The
            // rule goes to the running server, so Start must come first.
            FaultRule rule;
            rule.m_method = "FetchResults";
            rule.m_action = in_action;
            rule.m_skip = in_skip;
            rule.m_times = in_times;
            rule.m_isSessionLost = in_isSessionLost;
            m_server->GetFaults().Add(rule);
        }

        // Shared by the contexts and prefetch threads of a test, and set from a second thread in
        // the cancel tests, hence atomic. Such a test sets it back to false before it runs another
        // statement.
        std::atomic<bool> m_cancel{ false };
        ConvTest::RecordingWarningListener m_warnings;
        FenroResultFileDownloadManager m_downloads{ m_log };
        std::unique_ptr<FenroHiveCxnPool> m_pool;
        std::unique_ptr<FenroSessionManager> m_sessionManager;
        std::unique_ptr<FenroTCLIServiceClient> m_client;
    };

    // The first in_count rows of table n as ReadBlock gives them, one text cell a row: 3 gives
    // "0", "1" and "2", and 0 gives no rows.
    std::vector<std::vector<std::string>> Numbers(int in_count)
    {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < in_count; ++i)
        {
            rows.push_back({ std::to_string(i) });
        }
        return rows;
    }

    TEST_F(ResultFetchTest, ServerSchemaBecomesResultColumns)
    {
        struct Case
        {
            const char* m_name;
            hs2::TTypeId::type m_type;
            bool m_isPrimitive;
            int m_length;     // CHARACTER_MAXIMUM_LENGTH, or -1: absent
            int m_precision;  // PRECISION, or -1: absent
            int m_scale;      // SCALE, or -1: absent
            int m_typeLevel;
            bool m_unicode;
            int m_odbcVersion;
            talvo_int16 m_sqlType;
            talvo_uint64 m_columnSize;
            talvo_int16 m_scaleOut;
            const char* m_typeName;
        };
        // Qualifiers the driver cannot use fall back to defaults. A precision of 70 gives
        // DECIMAL(38,10), dropping the valid scale of 2 too, while a scale of 5 above a precision
        // of 3 is cut to 3. Type level 3 ignores the 12 and 3 that level 4 uses. Lengths of 0 and
        // -4 count as absent and give the default string length of 255.
        const Case cases[] = {
            { "int", hs2::TTypeId::INT_TYPE, true, -1, -1, -1, 4, false, 3, SQL_INTEGER, 10, 0, "INT" },
            { "float is real", hs2::TTypeId::FLOAT_TYPE, true, -1, -1, -1, 4, false, 3, SQL_REAL, 7, 0, "FLOAT" },
            { "string", hs2::TTypeId::STRING_TYPE, true, -1, -1, -1, 4, false, 3, SQL_VARCHAR, 255, 0, "STRING" },
            { "string, unicode", hs2::TTypeId::STRING_TYPE, true, -1, -1, -1, 4, true, 3, SQL_WVARCHAR, 255, 0,
              "STRING" },
            { "timestamp, ODBC 3", hs2::TTypeId::TIMESTAMP_TYPE, true, -1, -1, -1, 4, false, 3, SQL_TYPE_TIMESTAMP,
              26, 0, "TIMESTAMP" },
            { "timestamp, ODBC 2", hs2::TTypeId::TIMESTAMP_TYPE, true, -1, -1, -1, 4, false, 2, SQL_TIMESTAMP, 26,
              0, "TIMESTAMP" },
            { "date, ODBC 2", hs2::TTypeId::DATE_TYPE, true, -1, -1, -1, 4, false, 2, SQL_DATE, 10, 0, "DATE" },
            { "decimal(12,3)", hs2::TTypeId::DECIMAL_TYPE, true, -1, 12, 3, 4, false, 3, SQL_DECIMAL, 12, 3,
              "DECIMAL" },
            { "decimal before Hive 0.13", hs2::TTypeId::DECIMAL_TYPE, true, -1, 12, 3, 3, false, 3, SQL_DECIMAL, 38,
              10, "DECIMAL" },
            { "decimal without qualifiers", hs2::TTypeId::DECIMAL_TYPE, true, -1, -1, -1, 4, false, 3, SQL_DECIMAL,
              38, 10, "DECIMAL" },
            { "decimal precision out of range", hs2::TTypeId::DECIMAL_TYPE, true, -1, 70, 2, 4, false, 3,
              SQL_DECIMAL, 38, 10, "DECIMAL" },
            { "decimal scale above precision", hs2::TTypeId::DECIMAL_TYPE, true, -1, 3, 5, 4, false, 3, SQL_DECIMAL,
              3, 3, "DECIMAL" },
            { "varchar(20)", hs2::TTypeId::VARCHAR_TYPE, true, 20, -1, -1, 4, false, 3, SQL_VARCHAR, 20, 0,
              "VARCHAR" },
            { "varchar(0)", hs2::TTypeId::VARCHAR_TYPE, true, 0, -1, -1, 4, false, 3, SQL_VARCHAR, 255, 0,
              "VARCHAR" },
            { "varchar without length", hs2::TTypeId::VARCHAR_TYPE, true, -1, -1, -1, 4, false, 3, SQL_VARCHAR, 255,
              0, "VARCHAR" },
            { "char(3), unicode", hs2::TTypeId::CHAR_TYPE, true, 3, -1, -1, 4, true, 3, SQL_WCHAR, 3, 0, "CHAR" },
            { "char(-4)", hs2::TTypeId::CHAR_TYPE, true, -4, -1, -1, 4, false, 3, SQL_CHAR, 255, 0, "CHAR" },
            { "interval day to second", hs2::TTypeId::INTERVAL_DAY_TIME_TYPE, true, -1, -1, -1, 4, false, 3,
              SQL_INTERVAL_DAY_TO_SECOND, 28, 0, "INTERVAL_DAY_TIME_TYPE" },
            { "interval year to month", hs2::TTypeId::INTERVAL_YEAR_MONTH_TYPE, true, -1, -1, -1, 4, false, 3,
              SQL_INTERVAL_YEAR_TO_MONTH, 12, 0, "INTERVAL_YEAR_MONTH_TYPE" },
            { "binary", hs2::TTypeId::BINARY_TYPE, true, -1, -1, -1, 4, false, 3, SQL_VARBINARY, 32767, 0,
              "BINARY" },
            { "null type", hs2::TTypeId::NULL_TYPE, true, -1, -1, -1, 4, false, 3, SQL_VARCHAR, 255, 0, "STRING" },
            { "timestamp with local time zone", hs2::TTypeId::TIMESTAMPLOCALTZ_TYPE, true, -1, -1, -1, 4, false, 3,
              SQL_VARCHAR, 255, 0, "STRING" },
            { "array", hs2::TTypeId::ARRAY_TYPE, false, -1, -1, -1, 4, false, 3, SQL_VARCHAR, 255, 0, "STRING" },
            { "map, unicode", hs2::TTypeId::MAP_TYPE, false, -1, -1, -1, 4, true, 3, SQL_WVARCHAR, 255, 0,
              "STRING" },
        };
        Start();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // The settings are changed on the connected client, with no new Start for each row.
            // Each row assigns every setting it depends on, so its result does not depend on the
            // row before it.
            m_settings.m_hiveTypeLevel = c.m_typeLevel;
            m_settings.m_useUnicodeSqlCharacterTypes = c.m_unicode;
            m_settings.m_odbcVersion = c.m_odbcVersion;
            m_settings.m_defaultStringColumnLength = 255;
            // Alternate rows see a server with catalogs, whose result columns name none.
            m_settings.m_isServerSupportsCatalogs = 0 != (&c - cases) % 2;

            hs2::TColumnDesc desc;
            desc.columnName = "col";
            hs2::TTypeEntry entry;
            if (c.m_isPrimitive)
            {
                hs2::TPrimitiveTypeEntry primitive;
                primitive.type = c.m_type;
                const auto add = [&](const std::string& in_key, int in_value) {
                    // Only -1 leaves the qualifier out. A length of 0 or -4 is sent as it is,
                    // which is how the rows for varchar(0) and char(-4) test a present but
                    // unusable value.
                    if (in_value != -1)
                    {
                        hs2::TTypeQualifierValue value;
                        value.__set_i32Value(in_value);
                        // The map is filled directly and not through a Thrift setter, so the
                        // presence flag must be set by hand. Without it the qualifiers would count
                        // as absent and decimal(12,3) would come out as 38 and 10.
                        primitive.typeQualifiers.qualifiers[in_key] = value;
                        primitive.__isset.typeQualifiers = true;
                    }
                };
                add(hs2::g_TCLIService_constants.CHARACTER_MAXIMUM_LENGTH, c.m_length);
                add(hs2::g_TCLIService_constants.PRECISION, c.m_precision);
                add(hs2::g_TCLIService_constants.SCALE, c.m_scale);
                entry.__set_primitiveEntry(primitive);
            }
            else
            {
                // Rows that are not primitive do not use m_type, so the map row sends an array
                // entry as well. What they test is that a type entry of this kind becomes a string
                // column.
                entry.__set_arrayEntry(hs2::TArrayTypeEntry());
            }
            desc.typeDesc.types.push_back(entry);

            AutoPtr<FenroQueryExecutionContext> context = Executed("SELECT col FROM t", { desc });
            Talvo::DSI::IColumns* columns = m_client->GetResultSetSchema(*context);
            ASSERT_NE(nullptr, columns);
            // Fatal, because the lines below read column 0.
            ASSERT_EQ(1, columns->GetColumnCount());
            SqlTypeMetadata& metadata = *columns->GetColumn(0)->GetMetadata();
            EXPECT_EQ(c.m_sqlType, metadata.GetSqlType());
            EXPECT_EQ(c.m_columnSize, metadata.GetColumnSize());
            EXPECT_EQ(c.m_scaleOut, metadata.GetScale());
            EXPECT_EQ(c.m_typeName, Utf8(metadata.GetTypeName()));
            Talvo::Support::talvo_wstring text;
            columns->GetColumn(0)->GetCatalogName(text);
            // Rows with an even index have the setting off and expect "SPARK"; rows with an odd
            // index have it on and expect an empty catalog. The table name is the same for both.
            EXPECT_EQ(m_settings.m_isServerSupportsCatalogs ? "" : "SPARK", Utf8(text));
            columns->GetColumn(0)->GetTableName(text);
            EXPECT_EQ("ResultSetTable", Utf8(text));
        }
        // The descriptions put into the contexts were enough for all rows: not one request for
        // metadata reached the server.
        EXPECT_EQ(0u, m_sent.Count("GetResultSetMetadata"));
    }

    // The server names the columns of a generated statement by its aliases; the data engine's
    // columns give the names and labels, also a unique name whose label is the plain name.
    TEST_F(ResultFetchTest, ExecutedColumnsTakeTheEngineNamesAndLabels)
    {
        Start();
        Talvo::DSI::DSIResultSetColumns given(true);
        // Each pair is the name and the label expected for the column at that position. In the
        // first the unique name "t.a" has the label "a"; in the second both are the same.
        const char* const engine[][2] = { { "t.a", "a" }, { "EXPR_1", "EXPR_1" } };
        for (const auto& names : engine)
        {
            AutoPtr<Talvo::DSI::DSIResultSetColumn> column = FenroHiveResultSetUtilities::CreateResultSetBasicColumn(
                FenroColumnNames{ "", "", "", names[0] }, SQL_INTEGER, m_settings);
            column->GetColumnMetadata()->m_label = Talvo::Support::talvo_wstring(names[1]);
            given.AddColumn(column.Detach());
        }
        AutoPtr<FenroQueryExecutionContext> context =
            Executed("SELECT a AS C_0, 1 AS C_1 FROM t", { IntColumn("C_0"), IntColumn("C_1") });
        // Set after the context is made and before its schema is asked for, since
        // GetResultSetSchema is where names are taken over. The context gets only the address of
        // given, which is declared earlier and so outlives it.
        dynamic_cast<FenroHS2AutoQueryExecutionContext&>(*context).m_resultSetSchema->m_givenColumns = &given;
        Talvo::DSI::IColumns* columns = m_client->GetResultSetSchema(*context);
        ASSERT_NE(nullptr, columns);
        ASSERT_EQ(2, columns->GetColumnCount());
        for (talvo_uint16 i = 0; i < 2; ++i)
        {
            Talvo::Support::talvo_wstring text;
            columns->GetColumn(i)->GetName(text);
            EXPECT_EQ(engine[i][0], Utf8(text));
            columns->GetColumn(i)->GetLabel(text);
            EXPECT_EQ(engine[i][1], Utf8(text));
        }
    }

    // Columns asked for before the statement ran: a zero-row probe for queries, the statement run
    // itself only where running it cannot change data, or no columns. The query executor's own
    // contexts (user queries) set up their results themselves but are described all the same.
    // The server's count of columns is bounded before any column is made: ODBC counts them in
    // a SQLSMALLINT, in which 32768 columns counted -32768, and the 16-bit count of a column list
    // made 65536 none.
    TEST_F(ResultFetchTest, AResultWiderThanOdbcCountsIsRefused)
    {
        Start();
        struct Case
        {
            size_t columns;
            const char* outcome;
        };
        // The limit is the largest value of a signed 16-bit integer. The first row stands exactly
        // on it and must still work, the second is one above, and the third is the count that
        // becomes 0 in 16 bits.
        const Case cases[] = {
            { 32767, "32767 columns" },
            { 32768, "54011 TooManyResultColumns 32768 32767" },
            { 65536, "54011 TooManyResultColumns 65536 32767" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.columns);
            // Copies of one column description are enough, since the test is about the count.
            // Equal names do not matter to it.
            AutoPtr<FenroQueryExecutionContext> context =
                Executed("SELECT * FROM wide", std::vector<hs2::TColumnDesc>(c.columns, IntColumn("c")));
            std::string outcome;
            try
            {
                outcome = std::to_string(m_client->GetResultSetSchema(*context)->GetColumnCount()) + " columns";
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                // The outcome is the SQLSTATE, the message key and then the parameters, with
                // blanks between them. For 32768 columns the parameters are that count and the
                // limit of 32767.
                outcome = std::string(e.GetCustomState().c_str()) + " " + Utf8(e.GetMessageKeyOrText());
                for (const Talvo::Support::LocalizableString& parameter : e.GetMessageParams())
                {
                    outcome += " " + Utf8(parameter.GetText());
                }
            }
            EXPECT_EQ(c.outcome, outcome);
        }
    }

    // Asks for the columns of statements that have not been executed and looks at what that made
    // the server run. One connection serves the whole table, so an INSERT that does run leaves its
    // row in n; the rows check only columns and statement texts, which this does not change.
    TEST_F(ResultFetchTest, PrepareTimeColumns)
    {
        struct Case
        {
            const char* m_name;
            const char* m_statement;
            bool m_fast;
            bool m_applyToAll;
            bool m_disableLimitZero;
            bool m_nativeParameters;
            bool m_userQuery;
            // Rows that expect a probe store the pointer probe or withProbe itself, and the checks
            // below rely on that.
            const char* m_sent;  // the statement the server ran, or "" for none
            int m_columns;
        };
        const char* const probe = "SELECT * FROM (SELECT i FROM n) LIMIT_ZERO LIMIT 0";
        const char* const withProbe = "SELECT * FROM (WITH c AS (SELECT 1 AS x) SELECT x FROM c) LIMIT_ZERO LIMIT 0";
        // Begins like a query but writes. Wrapped as a probe the server refuses it, so a user
        // query of this form ends with no columns and the statement itself is not sent.
        const char* const withInsert = "WITH c AS (SELECT 1 AS x) INSERT INTO n SELECT x FROM c";
        const char* const withInsertProbe =
            "SELECT * FROM (WITH c AS (SELECT 1 AS x) INSERT INTO n SELECT x FROM c) LIMIT_ZERO LIMIT 0";
        // The switches work together. A plain SELECT is probed even with fast prepare on, is run
        // as it is when only the probe is off, and is left alone when fast prepare is on and the
        // probe off. With native parameters a "?" in the text also means that nothing is sent.
        const Case cases[] = {
            { "select: zero-row probe", "SELECT i FROM n", false, false, false, false, false, probe, 1 },
            { "select, fast: the probe comes first", "SELECT i FROM n", true, false, false, false, false, probe, 1 },
            { "select, no probe: runs it", "SELECT i FROM n", false, false, true, false, false, "SELECT i FROM n", 1 },
            { "select, fast, no probe", "SELECT i FROM n", true, false, true, false, false, "", 0 },
            { "native parameters, no marker: probed", "SELECT i FROM n", false, false, false, true, false, probe, 1 },
            { "native parameters with a marker", "SELECT i FROM n WHERE i = ?", false, false, false, true, false, "",
              0 },
            { "with after blanks, fast, no probe", "\n \t with c AS (SELECT 1 AS x) SELECT x FROM c", true, false,
              true, false, false, "", 0 },
            { "with: zero-row probe", "WITH c AS (SELECT 1 AS x) SELECT x FROM c", false, false, false, false, false,
              withProbe, 1 },
            { "with, no probe: runs it", "WITH c AS (SELECT 1 AS x) SELECT x FROM c", false, false, true, false,
              false, "WITH c AS (SELECT 1 AS x) SELECT x FROM c", 1 },
            { "show, fast", "SHOW TABLES", true, false, false, false, false, "SHOW TABLES", 3 },
            { "show, fast for all", "SHOW TABLES", true, true, false, false, false, "", 0 },
            { "insert, fast", "INSERT INTO n VALUES (10)", true, false, false, false, false, "", 0 },
            { "insert, not fast: runs it", "INSERT INTO n VALUES (10)", false, false, false, false, false,
              "INSERT INTO n VALUES (10)", 0 },
            { "user query, select: probe", "SELECT i FROM n", false, false, false, false, true, probe, 1 },
            { "user query, with: probe", "WITH c AS (SELECT 1 AS x) SELECT x FROM c", false, false, false, false,
              true, withProbe, 1 },
            { "user query, show: runs it", "SHOW TABLES", false, false, false, false, true, "SHOW TABLES", 3 },
            { "user query, select, no probe: runs it", "SELECT i FROM n", false, false, true, false, true,
              "SELECT i FROM n", 1 },
            { "user query, insert: not run", "INSERT INTO n VALUES (10)", false, false, false, false, true, "", 0 },
            { "user query, with insert: the probe fails, not run", withInsert, false, false, false, false, true,
              withInsertProbe, 0 },
            { "user query, two statements: not run", "SELECT 1; INSERT INTO n VALUES (10)", false, false, true, false,
              true, "", 0 },
            { "user query, fast", "SHOW TABLES", true, true, false, false, true, "", 0 },
        };
        Start();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // The switches are all set anew for each row, because the client and its settings stay
            // the same through the loop.
            m_settings.m_fastSQLPrepare = c.m_fast;
            m_settings.m_applyFastSQLPrepareToAllQueries = c.m_applyToAll;
            m_settings.m_disableLimitZero = c.m_disableLimitZero;
            m_settings.m_isNativeParameterizedQueryActive = c.m_nativeParameters;
            // Forgets the statements of the previous row, so the checks below count only what this
            // row sent.
            m_sent.m_executes.clear();
            AutoPtr<FenroQueryExecutionContext> context(
                m_client->CreateQueryExecutionContext(c.m_statement, m_cancel, c.m_userQuery, nullptr, nullptr));
            Talvo::DSI::IColumns* columns = m_client->GetResultSetSchema(*context);
            // A statement that cannot be described gives an empty list of columns and not a null
            // pointer.
            ASSERT_NE(nullptr, columns);
            EXPECT_EQ(c.m_columns, columns->GetColumnCount());
            const std::vector<std::string> statements = m_sent.Statements();
            // No statement at all is compared as an empty string, matching the "" in the table.
            // The next check limits the row to one statement, so a probe followed by a run of the
            // statement itself would fail.
            EXPECT_EQ(std::string(c.m_sent), statements.empty() ? std::string() : statements.back());
            EXPECT_LE(statements.size(), 1u);
            // Compares pointers, not text. It holds because the rows store the same pointers; a
            // row with its own literal of equal text would skip these checks.
            if ((c.m_sent == probe) || (c.m_sent == withProbe))
            {
                Talvo::Support::talvo_wstring name;
                columns->GetColumn(0)->GetName(name);
                EXPECT_EQ((c.m_sent == probe) ? "i" : "x", Utf8(name));
                if (c.m_sent == probe)
                {
                    EXPECT_EQ(SQL_INTEGER, columns->GetColumn(0)->GetMetadata()->GetSqlType());
                }
                // A second request answers from the context.
                EXPECT_EQ(columns, m_client->GetResultSetSchema(*context));
                // Still one statement after the second request: the columns were kept in the
                // context and the probe was not sent again.
                EXPECT_EQ(1u, m_sent.Statements().size());
            }
            if (c.m_userQuery && (0 != c.m_columns))
            {
                // The executor's execution reads what prepare ran or probed: the columns stay.
                dynamic_cast<FenroHS2AutoQueryExecutionContext&>(*context).m_isExecuted = true;
                EXPECT_EQ(c.m_columns, m_client->GetResultSetSchema(*context)->GetColumnCount());
            }
        }
    }

    // The server keeps the operation of a statement whose status was polled open after its
    // last rows: the prefetch thread closes it once they came, not the application's close; one
    // run synchronously is closed with the next call, written ahead of its ExecuteStatement.
    TEST_F(ResultFetchTest, APolledStatementIsClosedByThePrefetchThreadAfterItsLastRows)
    {
        // An asynchronous statement has its status polled even when it is ready at once, so the
        // second row expects the same as the first. Only the synchronous one leaves its operation
        // to a later call.
        const struct
        {
            bool m_isAsync;
            int m_runningPolls;
        } cases[] = { { true, 2 }, { true, 0 }, { false, 0 } };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_runningPolls);
            TearDown();
            m_serverConfig.m_runningPolls = c.m_runningPolls;
            m_settings.m_useAsyncExec = c.m_isAsync;
            Start();
            AutoPtr<FenroQueryExecutionContext> context = Execute("SELECT i FROM n ORDER BY i", true);
            std::vector<std::vector<std::string>> rows;
            ASSERT_EQ("no error", ReadWithFetchThread(*context, rows, [](const FenroRowSetBuffer&) {}));
            EXPECT_EQ(10u, rows.size());
            const bool isPolled = c.m_isAsync;
            // Counted while the context still exists, so a close seen here came from the reading
            // and not from the end of the statement.
            EXPECT_EQ(isPolled ? 1u : 0u, m_server->GetRequestLog().Entries("CloseOperation").size());
            // Assigning an empty pointer destroys the context. The count must not move: a polled
            // operation is closed already, and that of a synchronous statement waits for the next
            // call.
            context = AutoPtr<FenroQueryExecutionContext>();
            EXPECT_EQ(isPolled ? 1u : 0u, m_server->GetRequestLog().Entries("CloseOperation").size());
            // With the statement's own close (an internal one, closed at once).
            Execute("SELECT 1");
            // Both ways end at two. A polled statement has its one close from the thread, a
            // synchronous one has its close carried by this next call, and in each case the
            // internal SELECT 1 adds its own, its temporary context being gone at the end of that
            // line.
            EXPECT_EQ(2u, m_server->GetRequestLog().Entries("CloseOperation").size());
        }
    }

    // A statement still running when ExecuteStatement was answered gets no rows with it: with
    // direct results asked for, its first FetchResults goes with its GetResultSetMetadata in one
    // exchange, before the application's first fetch, and is read as direct results are (a fetch
    // the server refuses fails the first fetch, as before). Without direct results, nothing moves.
    TEST_F(ResultFetchTest, ARunningStatementsFirstRowsComeWithItsMetadata)
    {
        const struct
        {
            const char* m_name;
            const char* m_statement;
            bool m_isDirect;
            bool m_isFetchRefused;
            size_t m_rows;
            size_t m_fetchesAtExecution;
        } cases[] = {
            { "whole in the first block", "SELECT i FROM n WHERE i < 2 ORDER BY i", true, false, 2, 1 },
            { "three blocks more", "SELECT i FROM n ORDER BY i", true, false, 10, 1 },
            { "the first fetch refused", "SELECT i FROM n ORDER BY i", true, true, 0, 1 },
            { "direct results off", "SELECT i FROM n ORDER BY i", false, false, 10, 0 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            TearDown();
            // With one poll answered as running, ExecuteStatement comes back before the statement
            // has finished and so without rows. That is the situation under test.
            m_serverConfig.m_runningPolls = 1;
            m_settings.m_useAsyncExec = true;
            m_settings.m_isUseDirectResults = c.m_isDirect;
            m_settings.m_enableDirectResults = c.m_isDirect;
            Start();
            if (c.m_isFetchRefused)
            {
                // The rule hits the first FetchResults, which goes out during Execute. Execute
                // itself must still succeed; the error is kept and appears only when the rows are
                // read.
                AddFault(FaultAction::ERROR_STATUS, 0, 1);
            }
            AutoPtr<FenroQueryExecutionContext> context = Execute(c.m_statement, true);
            std::vector<std::string> sent;
            // The log is copied before the reading below adds further fetches, so the last two
            // entries are those sent while executing.
            for (const auto& entry : m_server->GetRequestLog().Entries())
            {
                sent.push_back(entry.m_method);
            }
            EXPECT_EQ(c.m_fetchesAtExecution, m_server->GetRequestLog().Entries("FetchResults").size());
            if (0 != c.m_fetchesAtExecution)
            {
                ASSERT_LE(2u, sent.size());
                // The two requests must come at the very end and in this order. The size is
                // checked first because sent is indexed from its end.
                EXPECT_EQ("GetResultSetMetadata", sent[sent.size() - 2]);
                EXPECT_EQ("FetchResults", sent.back());
            }
            std::vector<std::vector<std::string>> rows;
            const std::string error = ReadWithFetchThread(*context, rows, [](const FenroRowSetBuffer&) {});
            if (c.m_isFetchRefused)
            {
                EXPECT_NE("no error", error);
            }
            else
            {
                EXPECT_EQ("no error", error);
            }
            // For the refused fetch the expectation is Numbers(0), so no row may have been handed
            // out. For ten rows, the first three came with the metadata and the thread fetched 3,
            // 3 and 1 more.
            EXPECT_EQ(Numbers(static_cast<int>(c.m_rows)), rows);
        }
    }

    // A reply to a statement that selects a table's columns with `*` names them as the table
    // does, or qualified by the table (Hive's unique column names); any other reply comes from a
    // table changed since the statement was built. Only such a statement's reply is checked.
    TEST_F(ResultFetchTest, AReplyToAStarIsCheckedAgainstTheTableColumns)
    {
        // Needs no server: the check gets the given columns and the names of the reply directly.
        // Names match without regard to case, and with or without "u." in front, but their order
        // and number must agree.
        const struct
        {
            const char* m_name;
            bool m_isTableColumns;
            std::vector<std::string> m_reply;
            bool m_isChanged;
        } cases[] = {
            { "the same", true, { "a", "x", "y" }, false },
            { "another case", true, { "A", "X", "y" }, false },
            { "qualified", true, { "u.a", "u.x", "u.y" }, false },
            { "two swapped", true, { "a", "y", "x" }, true },
            { "one more", true, { "a", "x", "y", "k" }, true },
            { "one fewer", true, { "a", "x" }, true },
            { "another name qualified", true, { "u.a", "u.x", "y.z" }, true },
            { "not a table's columns", false, { "C_1", "C_2" }, false },
        };
        Talvo::DSI::DSIResultSetColumns given;
        for (const char* name : { "a", "x", "y" })
        {
            // The table name matters here: it is the qualifier accepted in a reply, so "u.x"
            // matches column x while "y.z" does not match y.
            Talvo::Fenro::FenroColumnNames names;
            names.m_schema = "s";
            names.m_table = "u";
            names.m_name = name;
            given.AddColumn(
                Talvo::Fenro::FenroHiveResultSetUtilities::CreateResultSetBasicColumn(names, SQL_INTEGER, m_settings)
                    .Detach());
        }
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // Made anew for each row, so a change found in one reply cannot carry over to the
            // next.
            Talvo::Fenro::_FenroResultSetSchema schema;
            schema.m_givenColumns = &given;
            schema.m_isGivenTableColumns = c.m_isTableColumns;
            // The function passed last gets the name out of an element of the reply. The replies
            // here are plain strings, so it returns them as they are.
            Talvo::Fenro::FenroHiveClientUtils::CheckGivenTableColumns(
                schema, c.m_reply, [](const std::string& in_name) { return in_name; });
            EXPECT_EQ(c.m_isChanged, schema.m_isGivenTableChanged);
        }
    }

    // An operation the server keeps open after a result read without the prefetch thread (whole
    // with the direct results of a server that does not close it there), or after a result the
    // application closed early, is closed with the connection's next call: the close itself waits
    // for no reply (the server delays it by 400 ms here), and the next ExecuteStatement carries it
    // in the same exchange; any other call sends it first.
    TEST_F(ResultFetchTest, AnOperationLeftOpenIsClosedWithTheNextCall)
    {
        // In the first row the two rows of the result come whole with the direct results. In the
        // others only 3 of 10 rows are read before the statement is let go. Either way the
        // operation is still open on the server.
        const struct
        {
            const char* m_name;
            bool m_isDirect;
            const char* m_next;
        } cases[] = {
            { "whole with the direct results", true, "ExecuteStatement" },
            { "closed after its first block", false, "ExecuteStatement" },
            { "closed after its first block, then a catalog call", false, "GetSchemas" },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            TearDown();
            m_serverConfig.m_directResultParts.m_closeOperation = false;
            m_settings.m_isUseDirectResults = c.m_isDirect;
            m_settings.m_enableDirectResults = c.m_isDirect;
            Start();
            Talvo::TestServer::FaultRule slowClose;
            slowClose.m_method = "CloseOperation";
            slowClose.m_action = Talvo::TestServer::FaultAction::DELAY;
            slowClose.m_delayMs = 400;
            // Delays each CloseOperation and not just one, so waiting for any of them would take
            // 400 ms.
            slowClose.m_times = -1;
            m_server->GetFaults().Add(slowClose);
            AutoPtr<FenroQueryExecutionContext> context =
                Execute(c.m_isDirect ? "SELECT i FROM n WHERE i < 2" : "SELECT i FROM n ORDER BY i", true);
            AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(m_log, m_settings));
            m_client->FetchNext(*buffer, context.Get());
            m_client->ThrowOnFetchFailure(*buffer, context.Get());
            ASSERT_TRUE(buffer->m_hasRows);
            // The position in the log where the requests after the close begin. Taken after the
            // fetch and before the context is let go.
            const size_t requests = m_server->GetRequestLog().Entries().size();
            const auto started = std::chrono::steady_clock::now();
            context = AutoPtr<FenroQueryExecutionContext>();
            // 300 ms is below the server's delay of 400 ms, so a close that waited for its reply
            // could not pass.
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
            EXPECT_EQ(requests, m_server->GetRequestLog().Entries().size()) << "nothing sent at the close";

            if (std::string("GetSchemas") == c.m_next)
            {
                std::vector<std::string> schemas;
                ASSERT_EQ("no error", TalvoTest::ErrorOf([&] {
                    m_client->GetSchemaNames("spark_catalog", "spark_catalog", schemas);
                }));
            }
            else
            {
                Execute("SELECT 1");
            }
            std::vector<std::string> sent;
            for (const auto& entry : m_server->GetRequestLog().Entries())
            {
                sent.push_back(entry.m_method);
            }
            // Fatal, because the next two lines read the first two requests after the close.
            ASSERT_LE(requests + 2, sent.size());
            // The close must come first in the log, directly before the call that carried it or
            // that had to wait for it.
            EXPECT_EQ("CloseOperation", sent[requests]);
            EXPECT_EQ(c.m_next, sent[requests + 1]);
            // The next call's own operation is the driver's, closed at once: none is left open.
            EXPECT_EQ(0u, m_server->GetOperationCount());
        }
    }

    // Scripts how the server and the driver may resume, breaks the connection at a chosen fetch,
    // and compares the rows, the orientations requested and the number of executions. Together
    // these show which way the driver took, not only that the rows came out right.
    TEST_F(ResultFetchTest, FetchAndResume)
    {
        struct Case
        {
            const char* m_name;
            bool m_serverFirst;  // the server accepts FETCH_FIRST
            bool m_serverPrior;
            // What the driver believes, set apart from what the server does. A row with true here
            // and false above makes the driver try an orientation that the server refuses, and
            // then go on to the other one.
            bool m_driverFirst;  // the driver's capability flags at connect
            bool m_driverPrior;
            // Added by the server to the start offsets it reports. With 5 the driver, told that
            // offsets are correct, has to notice the mismatch itself and must not rely on
            // FETCH_PRIOR.
            int m_offsetError;
            FaultAction m_fault;
            int m_faultSkip;     // FetchResults let through before the fault; -1: no fault
            int m_faultTimes;
            int m_emptyBlocks;
            bool m_omitHasMoreRows;
            const char* m_orientations;
            int m_executes;
            const char* m_error;  // expected error text, or "" for every row read
            bool m_isSessionLost = false;  // the drop takes the connection's session along
            // FetchResults, of those the drop lets through, after which the operation is gone
            // ("Invalid OperationHandle"), as Spark ends a lost connection's session late; -1: never.
            int m_goneAfter = -1;
        };
        const FaultAction drop = FaultAction::DROP_CONNECTION;
        const FaultAction forget = FaultAction::FORGET_SESSION;
        const char* const both =
            "Unable to continue fetch after reconnect because both FETCH_PRIOR and FETCH_FIRST are either not "
            "supported or not safe to use as server does not report the correct start-row-offset for each RowSet.";
        // Without faults the blocks 3, 3, 3 and 1 give "NNNN". Without hasMoreRows a fifth fetch
        // has to find the end. Two empty blocks before each real one give 4 times 3, twelve
        // fetches. After a drop at the second fetch, "NNPNNN" is the first block, the lost
        // request, the step back and the three remaining blocks.
        const Case cases[] = {
            { "no fault", true, true, true, true, 0, drop, -1, 0, 0, false, "NNNN", 1, "" },
            { "lost before the first block: fetch first", true, true, true, true, 0, drop, 0, 1, 0, false,
              "NFNNN", 1, "" },
            { "lost after the first block: fetch prior, then next", true, true, true, true, 0, drop, 1, 1, 0,
              false, "NNPNNN", 1, "" },
            { "prior off: fetch first, then next", true, true, true, false, 0, drop, 1, 1, 0, false, "NNFNNN", 1,
              "" },
            { "server refuses prior: fetch first", true, false, true, true, 0, drop, 1, 1, 0, false, "NNPFNNN", 1,
              "" },
            { "server refuses first before the first block: prior", false, true, true, true, 0, drop, 0, 1, 0,
              false, "NFPNNN", 1, "" },
            { "wrong offsets: fetch first and the driver's own count", true, true, true, true, 5, drop, 1, 1, 0,
              false, "NNFNNN", 1, "" },
            { "neither usable before the first block: re-executed", false, false, false, false, 0, drop, 0, 1, 0,
              false, "NNNNN", 2, "" },
            { "neither usable after the first block: error", false, false, false, false, 0, drop, 1, 1, 0, false,
              "NN", 1, both },
            { "tenth transport failure ends the resume", true, true, true, true, 0, drop, 1, -1, 0, false,
              "NNPPPPPPPPPP", 1, "Unable to continue fetch after reconnect. Retry limit exceeded." },
            { "empty blocks with more rows are skipped", true, true, true, true, 0, drop, -1, 0, 2, false,
              "NNNNNNNNNNNN", 1, "" },
            { "replies without hasMoreRows", true, true, true, true, 0, drop, -1, 0, 0, true, "NNNNN", 1, "" },
            { "session lost before the first block: re-executed", true, true, true, true, 0, forget, 0, 1, 0, false,
              "NNNNN", 3, "" },
            { "session lost after the first block: error", true, true, true, true, 0, forget, 1, 1, 0, false, "NN",
              1, "Invalid SessionHandle" },
            // The connection's session, and the operation, go with it: the rows handed out cannot be
            // followed by another run's, so the lost connection is reported.
            { "cut with its session before the first block: re-executed", true, true, true, true, 0, drop, 0, 1, 0,
              false, "NFNNNN", 3, "", true },
            { "cut with its session after the first block: the lost connection", true, true, true, true, 0, drop, 1,
              1, 0, false, "NNP", 1, "08S01|100|FenroConnFailedWithError|", true },
            { "cut, resumed, then its session ended: the lost connection", true, true, true, true, 0, drop, 1, 1, 0,
              false, "NNPNN", 1, "08S01|100|FenroConnFailedWithError|", false, 3 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            TearDown();
            // Replaces the whole behaviour with its defaults first, so nothing of the previous row
            // stays behind.
            m_serverConfig.m_fetch = Talvo::TestServer::FetchBehaviour();
            m_serverConfig.m_fetch.m_isFetchFirstSupported = c.m_serverFirst;
            m_serverConfig.m_fetch.m_isFetchPriorSupported = c.m_serverPrior;
            m_serverConfig.m_fetch.m_startRowOffsetError = c.m_offsetError;
            m_serverConfig.m_fetch.m_emptyBlocksBefore = c.m_emptyBlocks;
            m_serverConfig.m_fetch.m_isHasMoreRowsOmitted = c.m_omitHasMoreRows;
            m_settings.m_supportsFetchFirst = c.m_driverFirst;
            m_settings.m_supportsFetchPrior = c.m_driverPrior;
            // The same for all rows, also for the one whose server adds an error to its offsets.
            m_settings.m_serverReportsCorrectStartRowOffset = true;
            Start();
            if (c.m_faultSkip >= 0)
            {
                AddFault(c.m_fault, c.m_faultSkip, c.m_faultTimes, c.m_isSessionLost);
            }
            if (c.m_goneAfter >= 0)
            {
                // Added behind the drop rule and counting only fetches that rule lets through.
                // With a skip of 3 these are the first block, the FETCH_PRIOR after the reconnect
                // and one more fetch; the next one is refused, which gives "NNPNN".
                Talvo::TestServer::FaultRule gone;
                gone.m_method = "FetchResults";
                gone.m_skip = c.m_goneAfter;
                gone.m_message = "Invalid OperationHandle: OperationHandle [opType=EXECUTE_STATEMENT]";
                m_server->GetFaults().Add(gone);
            }
            AutoPtr<FenroQueryExecutionContext> context = Execute("SELECT i FROM n ORDER BY i");
            std::string error;
            const auto rows = ReadAll(*context, error);
            // True for a text that is not empty. An expected error may stand anywhere in the error
            // found, and the rows are then not compared.
            if (*c.m_error)
            {
                EXPECT_NE(std::string::npos, error.find(c.m_error)) << error;
            }
            else
            {
                EXPECT_EQ("no error", error);
                EXPECT_EQ(Numbers(10), rows);
            }
            // Checked for failing rows too, since a resume that ends in the right error after the
            // wrong requests would otherwise pass.
            EXPECT_EQ(c.m_orientations, Orientations());
            EXPECT_EQ(static_cast<size_t>(c.m_executes), m_sent.Count("ExecuteStatement"));
        }
    }

    TEST_F(ResultFetchTest, LinkLostBeforeTheFirstBlockRerunsOnlyWhatCannotChangeData)
    {
        struct Case
        {
            const char* m_statement;
            size_t m_executes;
            const char* m_error;
        };
        const Case cases[] = {
            { "SELECT i FROM n ORDER BY i", 2, "no error" },
            // Not one of the statements known to change nothing: it ran, and it is not run again
            // (the lost link is reported, with the refusal's text).
            { "WITH c AS (SELECT i FROM n) SELECT i FROM c ORDER BY i", 1, "08S01|" },
        };
        // The first fetch is dropped and both ways to resume are off, so running the statement
        // again is all that is left. That is allowed for the plain SELECT, while the WITH
        // statement must be counted once.
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_statement);
            TearDown();
            // Neither FETCH_FIRST nor FETCH_PRIOR can resume the result after the reconnect.
            m_serverConfig.m_fetch = Talvo::TestServer::FetchBehaviour();
            m_serverConfig.m_fetch.m_isFetchFirstSupported = false;
            m_serverConfig.m_fetch.m_isFetchPriorSupported = false;
            m_settings.m_supportsFetchFirst = false;
            m_settings.m_supportsFetchPrior = false;
            Start();
            AddFault(FaultAction::DROP_CONNECTION, 0, 1);
            AutoPtr<FenroQueryExecutionContext> context = Execute(c.m_statement);
            std::string error;
            const auto rows = ReadAll(*context, error);
            // A prefix test: "08S01|" fixes the SQLSTATE and leaves the rest of the text open.
            EXPECT_EQ(0u, error.rfind(c.m_error, 0)) << error;
            // Counted in the server's log by statement text, so it tells how often the statement
            // arrived there and ignores other statements.
            EXPECT_EQ(c.m_executes, m_server->GetRequestLog().Count("ExecuteStatement", c.m_statement));
        }
    }

    TEST_F(ResultFetchTest, MalformedBlocks)
    {
        struct Case
        {
            const char* m_name;
            RowSetMalformation m_malformation;
            const char* m_error;
            size_t m_rows;
        };
        const Case cases[] = {
            { "a column shorter than the first", RowSetMalformation::SHORT_COLUMN, "FenroGenericRSFetchError", 0 },
            // Cells past the bitmap's end read as values, never outside the bitmap.
            { "a nulls bitmap shorter than the rows", RowSetMalformation::SHORT_NULLS, "no error", 10 },
            { "results without columns: an empty block", RowSetMalformation::NO_COLUMNS, "no error", 0 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            TearDown();
            m_serverConfig.m_fetch = Talvo::TestServer::FetchBehaviour();
            m_serverConfig.m_fetch.m_malformation = c.m_malformation;
            m_serverConfig.m_initSql = "CREATE TABLE w (a INTEGER, b TEXT);"
                                       "INSERT INTO w VALUES (1, 'x'), (NULL, NULL), (3, 'z'), (4, NULL), (5, 'e'),"
                                       " (6, 'f'), (7, 'g'), (8, 'h'), (NULL, 'i'), (10, 'j');";
            // Large enough for all ten rows to come in one block. A nulls bitmap holds eight rows
            // a byte, so ten rows need a second byte, and the bitmap can be too short for the last
            // rows.
            m_settings.m_rowsFetchedPerBlock = 100;
            Start();
            AutoPtr<FenroQueryExecutionContext> context = Execute("SELECT a, b FROM w");
            std::string error;
            const auto rows = ReadAll(*context, error);
            // "no error" is searched for like an error text, so one check serves the rows that
            // fail and those that do not.
            EXPECT_NE(std::string::npos, error.find(c.m_error)) << error;
            EXPECT_EQ(c.m_rows, rows.size());
            // The size is tested again because the check above does not stop the test, and the
            // lines below index up to row 8.
            if (RowSetMalformation::SHORT_NULLS == c.m_malformation && 10 == rows.size())
            {
                // The NULL in row 1 lies within the shortened bitmap and is seen. The NULL in row
                // 8 lies past its end, so the cell gives the value stored beneath it, 0, while its
                // neighbour in column b is read as usual.
                EXPECT_EQ("NULL", rows[1][0]);
                EXPECT_EQ("0", rows[8][0]);
                EXPECT_EQ("i", rows[8][1]);
            }
        }
    }

    // A fill that fails after the first block is raised as the error it was: the server's status
    // with its SQLSTATE, or the driver's own error (here the lost connection with AutoReconnect
    // off), never rewrapped as a server status "error 0"; and the same error again at every check.
    TEST_F(ResultFetchTest, FetchFailureAfterTheFirstBlockKeepsItsError)
    {
        struct Case
        {
            const char* m_name;
            FaultAction m_fault;
            const char* m_error;
        };
        // Each text is the custom SQLSTATE, a blank and the described error. The server's 22012 is
        // a custom state, so it stands in front; the driver's own error has none, and its text
        // therefore begins with the blank.
        const Case cases[] = {
            { "the server's error status", FaultAction::ERROR_STATUS,
              "22012 HY000|100|FenroTCLIServiceClientStatusError|1234|Division by zero" },
            { "a driver error: reconnect not allowed", FaultAction::DROP_CONNECTION,
              " 08S01|100|FenroAutoReconnectNotAllowedError|" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            TearDown();
            m_settings.m_autoReconnect = false;
            m_settings.m_useSqlStateFromServer = true;
            Start();
            FaultRule rule;
            rule.m_method = "FetchResults";
            rule.m_action = c.m_fault;
            // Lets the first block through, so the failure comes when three rows have already been
            // handed out.
            rule.m_skip = 1;
            rule.m_sqlState = "22012";
            rule.m_errorCode = 1234;
            rule.m_message = "Division by zero";
            m_server->GetFaults().Add(rule);
            AutoPtr<FenroQueryExecutionContext> context = Execute("SELECT i FROM n ORDER BY i");
            std::vector<std::vector<std::string>> rows;
            AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(m_log, m_settings));
            m_client->FetchNext(*buffer, context.Get());
            m_client->ThrowOnFetchFailure(*buffer, context.Get());
            ReadBlock(*context, *buffer, rows);
            EXPECT_EQ(Numbers(3), rows);
            // Does not throw although this fetch fails. The error stays with the buffer until it
            // is asked for below.
            m_client->FetchNext(*buffer, context.Get());
            // The custom SQLSTATE (the server's), then the error.
            const auto raise = [&] {
                std::string customState;
                // ErrorOf keeps only the description, so the inner handler copies the custom state
                // first and then throws the same exception on for ErrorOf to describe.
                const std::string error = TalvoTest::ErrorOf([&] {
                    try
                    {
                        m_client->ThrowOnFetchFailure(*buffer, context.Get());
                    }
                    catch (const Talvo::Support::ErrorException& e)
                    {
                        customState = e.HasCustomState() ? e.GetCustomState().c_str() : "";
                        throw;
                    }
                });
                return customState + " " + error;
            };
            const std::string error = raise();
            EXPECT_EQ(0u, error.rfind(c.m_error, 0)) << error;
            // The second check must raise the same text, so raising the error does not use it up.
            EXPECT_EQ(error, raise());
        }
    }

    // Every server type, written by the test server and read back as an application reads it:
    // blocks through the prefetch thread, cells through the retrievers, with the connection lost
    // at the second FetchResults.
    TEST_F(ResultFetchTest, EveryServerTypeEndToEnd)
    {
        struct Layout
        {
            const char* m_name;
            int m_protocol;
            bool m_withIntervals;  // row-based results have no interval retrievers
            // Below the Spark protocols hasMoreRows is not trusted: an empty block ends the result.
            const char* m_orientations;
            bool m_arrow;
            bool m_lz4;
        };
        // Nine rows in blocks of two are five blocks. "NNPNNNN" is the first block, the lost
        // request, the step back and four more blocks. The row-based form has one N more, for the
        // empty block that ends it.
        const Layout layouts[] = {
            { "column-based", 0xA508, true, "NNPNNNN", false, false },
            { "row-based", hs2::TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V5, false, "NNPNNNNN", false, false },
            { "Arrow", 0xA508, true, "NNPNNNN", true, false },
            { "Arrow with LZ4", 0xA508, true, "NNPNNNN", true, true },
        };
        // TIMESTAMP_LTZ comes as text in every form, VOID as Arrow's null type in the Arrow ones.
        const std::vector<std::string> columns = {
            "b BOOLEAN", "ti TINYINT", "si SMALLINT", "i INT", "bi BIGINT", "f FLOAT", "d DOUBLE", "s STRING",
            "ts TIMESTAMP", "bin BINARY", "de DECIMAL(10,2)", "dt DATE", "vc VARCHAR(5)", "ch CHAR(3)", "arr ARRAY",
            "m MAP", "st STRUCT", "ltz TIMESTAMP_LTZ", "v VOID" };
        const std::vector<std::vector<std::string>> values = {
            { "1", "-128", "-300", "2147483647", "9223372036854775807", "1.5", "-2.25", "'text'",
              "'2024-02-29 13:45:10.123456789'", "X'01FF'", "3.14159", "'2024-02-29'", "'abcde'", "'xy'", "'[1,2]'",
              "'{\"k\":1}'", "'{\"a\":1}'", "'2024-01-01 00:00:00'", "NULL" },
            std::vector<std::string>(19, "NULL"),
            { "0", "127", "32767", "-2147483648", "-9223372036854775808", "0", "1e300", "''",
              "'1970-01-01 00:00:00'", "X''", "-0.5", "'0001-01-01'", "''", "'z'", "'[]'", "'{}'", "'{}'",
              "'1999-12-31 23:59:59'", "NULL" },
        };
        // Follows the order of values and shows what reading changes. DECIMAL(10,2) makes 3.14 of
        // 3.14159 and "-.50" of -0.5, the timestamp keeps six of its nine fraction digits, and
        // binary comes as hexadecimal digits. An empty string stays empty and is not NULL.
        const std::vector<std::vector<std::string>> expected = {
            { "1", "-128", "-300", "2147483647", "9223372036854775807", "1.5", "-2.25", "text",
              "2024-02-29 13:45:10.123456", "01FF", "3.14", "2024-02-29", "abcde", "xy", "[1,2]", "{\"k\":1}",
              "{\"a\":1}", "2024-01-01 00:00:00", "NULL" },
            std::vector<std::string>(19, "NULL"),
            { "0", "127", "32767", "-2147483648", "-9223372036854775808", "0", "1e+300", "", "1970-01-01 00:00:00",
              "", "-.50", "0001-01-01", "", "z", "[]", "{}", "{}", "1999-12-31 23:59:59", "NULL" },
        };
        const std::string intervalColumns = ", iym INTERVAL_YEAR_MONTH, ids INTERVAL_DAY_TIME";
        const std::string intervalValues[] = { ", '1-2', '1000 10:20:30.123456789'", ", NULL, NULL",
                                               ", '-999999999-11', '-999999999 23:59:59.999999999'" };
        // Runs in step with intervalValues, one entry for each kind of row. The month comes back
        // with two digits, so '1-2' is read as "1-02", while '-999999999-11' stays as it was
        // written.
        const std::vector<std::string> intervalExpected[] = {
            { "1-02", "1000 10:20:30.123456789" },
            { "NULL", "NULL" },
            { "-999999999-11", "-999999999 23:59:59.999999999" },
        };
        const auto join = [&](const std::vector<std::string>& in_items) {
            std::string text;
            for (const std::string& item : in_items)
            {
                // The separator depends on whether text is still empty, so the first item gets
                // none. That holds as long as the first item is not an empty string.
                text += (text.empty() ? "" : ", ") + item;
            }
            return text;
        };
        for (const Layout& layout : layouts)
        {
            SCOPED_TRACE(layout.m_name);
            TearDown();
            m_serverConfig.m_protocolVersion = layout.m_protocol;
            m_serverConfig.m_fetch.m_isFetchPriorSupported = true;
            m_settings.m_enableArrow = layout.m_arrow;
            m_settings.m_isEnableQueryResultLZ4Compression = layout.m_lz4;
            std::string init = "CREATE TABLE types (" + join(columns) +
                               (layout.m_withIntervals ? intervalColumns : "") + ", k INTEGER);";
            std::vector<std::vector<std::string>> want;
            for (size_t r = 0; r < 3; ++r)
            {
                // Each of the three kinds of row is inserted three times, with k as copy * 3 + r.
                // This gives each k from 0 to 8 once, and ordered by k the kinds alternate, so
                // NULLs and values are mixed across the blocks.
                for (int copy = 0; copy < 3; ++copy)
                {
                    init += "INSERT INTO types VALUES (" + join(values[r]) +
                            (layout.m_withIntervals ? intervalValues[r] : "") + ", " + std::to_string(copy * 3 + r) +
                            ");";
                    std::vector<std::string> row = expected[r];
                    if (layout.m_withIntervals)
                    {
                        // The intervals go between the other types and k, as in CREATE TABLE,
                        // because SELECT * returns the columns in that order.
                        row.insert(row.end(), intervalExpected[r].begin(), intervalExpected[r].end());
                    }
                    row.push_back(std::to_string(copy * 3 + r));
                    want.push_back(row);
                }
            }
            // The rows were collected by kind, with k as 0, 3, 6, 1 and so on, while the query
            // orders by k. The last cell is k, compared as a number.
            std::sort(want.begin(), want.end(),
                      [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
                          return std::stoi(a.back()) < std::stoi(b.back());
                      });
            m_serverConfig.m_initSql = init;
            m_settings.m_rowsFetchedPerBlock = 2;
            Start();
            AddFault(FaultAction::DROP_CONNECTION, 1, 1);
            AutoPtr<FenroQueryExecutionContext> context = Execute("SELECT * FROM types ORDER BY k", true);
            // ReadBlock takes a retriever for each column by index, so a different count has to
            // stop the test here. There are 22 columns with the intervals and 20 without.
            ASSERT_EQ(want.front().size(), context->m_dataRetrievers.size());

            std::vector<std::vector<std::string>> rows;
            int arrowBlocks = 0;
            // Counts the blocks that carry Arrow batches. It must be above zero only for the Arrow
            // layouts, which shows that the rows were not read in another form by mistake.
            EXPECT_EQ("no error", ReadWithFetchThread(*context, rows, [&](const FenroRowSetBuffer& in_buffer) {
                          arrowBlocks += in_buffer.m_fetchResultsResp.results.__isset.arrowBatches ? 1 : 0;
                      }));
            EXPECT_EQ(want, rows);
            // The server answered in the form asked for.
            EXPECT_EQ(layout.m_arrow, 0 < arrowBlocks);
            EXPECT_EQ(layout.m_lz4, dynamic_cast<FenroHS2AutoQueryExecutionContext&>(*context).m_isLZ4Compressed);
            EXPECT_EQ(layout.m_orientations, Orientations());
        }
    }
}

namespace
{
    TEST_F(ResultFetchTest, ResultFilesEndToEnd)
    {
        // 2500 rows in files of 400, three links a batch: seven files in three batches.
        TalvoTest::ResultFileServer files;
        struct Layout
        {
            const char* m_name;
            bool m_lz4;
            bool m_async;
            int m_expiredBatches;
            size_t m_fetches;
        };
        // 2500 rows make six files of 400 and one of 100. Three links a reply give batches of 3, 3
        // and 1, hence three fetches. Two batches with expired links have to be asked for again,
        // which makes five.
        const Layout layouts[] = {
            { "uncompressed", false, true, 0, 3 },
            { "LZ4", true, true, 0, 3 },
            { "synchronous", true, false, 0, 3 },
            { "expired links renewed", false, true, 2, 5 },
        };
        std::vector<std::vector<std::string>> want;
        for (int i = 0; i < 2500; ++i)
        {
            want.push_back({ std::to_string(i), "row " + std::to_string(i) });
        }
        for (const Layout& layout : layouts)
        {
            SCOPED_TRACE(layout.m_name);
            TearDown();
            m_serverConfig.m_initSql =
                "CREATE TABLE big (i INTEGER, s TEXT);"
                "INSERT INTO big WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < 2499) "
                "SELECT x, 'row ' || x FROM c;";
            Talvo::TestServer::ResultFileConfig& config = m_serverConfig.m_resultFiles;
            config.m_folder = files.FilesFolder();
            config.m_urlBase = "http://localhost:" + std::to_string(files.Port("http")) + "/files/";
            // The result has to reach this many rows before the server offers files; 2500 is far
            // above it.
            config.m_minRows = 100;
            config.m_rowsPerFile = 400;
            config.m_linksPerBatch = 3;
            config.m_expiredBatches = layout.m_expiredBatches;
            m_settings.m_enableArrow = true;
            m_settings.m_isEnableQueryResultDownload = true;
            m_settings.m_isEnableQueryResultLZ4Compression = layout.m_lz4;
            m_settings.m_isDownloadResultFileAsync = layout.m_async;
            // The links are plain HTTP here; verification is the download tests' part.
            m_settings.m_isSslRequiredForQueryResultDownload = false;
            Start();
            // The file server is shared by all layouts and keeps its list of requests, so each
            // layout counts from where the last one ended.
            const size_t downloadsBefore = files.Requests().size();
            AutoPtr<FenroQueryExecutionContext> context = Execute("SELECT i, s FROM big ORDER BY i", true);

            std::vector<std::vector<std::string>> rows;
            int fileBlocks = 0;
            // Each file becomes a buffer of its own, so the callback should see seven marked as
            // coming from a link.
            EXPECT_EQ("no error", ReadWithFetchThread(*context, rows, [&](const FenroRowSetBuffer& in_buffer) {
                          fileBlocks += in_buffer.m_isUrlBasedSet ? 1 : 0;
                      }));
            // Compared with == inside EXPECT_TRUE, so a failure prints the number of rows and not
            // two lists of 2500.
            EXPECT_TRUE(want == rows) << rows.size() << " rows";
            EXPECT_EQ(7, fileBlocks);
            EXPECT_EQ(layout.m_lz4, dynamic_cast<FenroHS2AutoQueryExecutionContext&>(*context).m_isLZ4Compressed);
            EXPECT_EQ(layout.m_fetches, ServerCount("FetchResults"));
            EXPECT_EQ(7u, files.Requests().size() - downloadsBefore) << "expired links are never asked for";
        }
    }

    TEST_F(ResultFetchTest, SmallResultsStayInLineWhenFilesAreOffered)
    {
        TalvoTest::ResultFileServer files;
        m_serverConfig.m_resultFiles.m_folder = files.FilesFolder();
        m_serverConfig.m_resultFiles.m_urlBase = "http://localhost:" + std::to_string(files.Port("http")) + "/files/";
        // Ten rows are below this limit, so they have to come in the reply itself and the file
        // server must see no request.
        m_serverConfig.m_resultFiles.m_minRows = 100;
        m_settings.m_enableArrow = true;
        m_settings.m_isSslRequiredForQueryResultDownload = false;
        Start();
        AutoPtr<FenroQueryExecutionContext> context = Execute("SELECT i FROM n ORDER BY i", true);
        std::string error;
        // ReadAll also fills error, so this line has to stay ahead of the check of that text.
        EXPECT_EQ(Numbers(10), ReadAll(*context, error));
        EXPECT_EQ("no error", error);
        EXPECT_TRUE(files.Requests().empty());
    }

    TEST_F(ResultFetchTest, SystemTableRowsSplitAtEquals)
    {
        struct Case
        {
            const char* m_text;
            bool m_isNull;
            const char* m_key;
            const char* m_value;  // column 1 starts as "old"
        };
        // The split is at the first "=", so "a=b=c" gives "a" and "b=c", and an "=" later in a URL
        // stays in the value. Text without "=" leaves column 1 as "old", whereas "k=" replaces it
        // with an empty value. A NULL cell is left alone, even with "x=y" stored in it.
        const Case cases[] = {
            { "k=v", false, "k", "v" },
            { "key only", false, "key only", "old" },
            { "a=b=c", false, "a", "b=c" },
            { "url=jdbc:x://h/db;k=v", false, "url", "jdbc:x://h/db;k=v" },
            { "=v", false, "", "v" },
            { "k=", false, "k", "" },
            { "x=y", true, "x=y", "old" },
        };
        Start();
        AutoPtr<FenroQueryExecutionContext> context(
            m_client->CreateQueryExecutionContext("SET -v", m_cancel, false, nullptr, nullptr));
        // Set by hand before the context is prepared, because the statement is never sent. The
        // rows come from the loop below and not from the server.
        context->m_isSysEnvTable = true;
        m_client->PrepareExecutionContextAfterExection(*context);
        AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(m_log, m_settings));
        context->m_currentRowContext->m_currentBuffer = buffer.Get();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_text);
            // A reference into the buffer, so what is assigned here is what the client parses, and
            // what it changes is visible in the checks at the end.
            hs2::TRowSet& rowSet = buffer->m_fetchResultsResp.results;
            rowSet.columns.assign(2, hs2::TColumn());
            rowSet.columns[0].__set_stringVal(hs2::TStringColumn());
            rowSet.columns[0].stringVal.values = { c.m_text };
            // One byte of bitmap for the single row, whose bit is the lowest: 1 marks it NULL, 0
            // marks it as a value.
            rowSet.columns[0].stringVal.nulls = std::string(1, c.m_isNull ? '\x01' : '\x00');
            rowSet.columns[1].__set_stringVal(hs2::TStringColumn());
            rowSet.columns[1].stringVal.values = { "old" };
            // The sizes must agree with the bitmaps above: one byte for column 0 and none for
            // column 1, whose nulls were left empty.
            buffer->m_nullBitmapSizes = { 1, 0 };
            buffer->m_numRows = 1;
            // The buffer is used again for each row of the table. This tells it that a new block
            // is in place, so that the move to a sub-page starts afresh; it has to come after the
            // columns and the row count are filled in.
            buffer->NewRowSetFetched();
            ASSERT_TRUE(buffer->MoveToNextNonEmptySubPage());
            context->m_currentRowContext->m_currentRowIdx = 0;
            m_client->ParseCurrentRow(*context);
            EXPECT_EQ(c.m_key, rowSet.columns[0].stringVal.values[0]);
            EXPECT_EQ(c.m_value, rowSet.columns[1].stringVal.values[0]);
        }
    }
}

namespace
{
    TEST_F(ResultFetchTest, LivyVersionFromAQuery)
    {
        Start();
        m_settings.m_isLivyServer = true;
        // With the Livy flag set the version is read by running a statement, and GetInfo is not
        // used. The two checks after it confirm this from the calls that were sent.
        EXPECT_EQ(m_serverConfig.m_dbmsVersion, m_client->GetServerVersion());
        EXPECT_EQ(std::vector<std::string>{ "select version()" }, m_sent.Statements());
        EXPECT_EQ(0u, m_sent.Count("GetInfo"));

        FaultRule refuse;
        refuse.m_method = "ExecuteStatement";
        refuse.m_textContains = "version";
        // Refuses each statement that mentions the version, so the next call cannot read it. It
        // must then answer with the fixed "2.4.4" and not fail.
        m_server->GetFaults().Add(refuse);
        EXPECT_EQ("2.4.4", m_client->GetServerVersion());

        // With the flag off the version no longer comes from the refused statement, and the
        // fallback value must not be given.
        m_settings.m_isLivyServer = false;
        EXPECT_EQ("3.5.0", m_client->GetServerVersion());
    }
}

namespace
{
    // The prefetch thread against the server, the statement cancelled at a random point while
    // every block comes a little late: each round ends with every row, or with HY008 after an
    // exact prefix of them; a cancel is never read as the end of the rows.
    TEST_F(ResultFetchTest, ACancelAtRandomPointsEndsWithEveryRowOrHY008AfterAnExactPrefix)
    {
        struct Form
        {
            const char* m_name;
            bool m_arrow;
            bool m_lz4;
        };
        const Form forms[] = { { "column sets", false, false }, { "Arrow with LZ4", true, true } };
        // A fixed seed, so each run uses the same series of delays. Where a cancel falls in the
        // fetch still varies with the timing of the threads.
        std::mt19937 random(35);
        for (const Form& form : forms)
        {
            SCOPED_TRACE(form.m_name);
            TearDown();
            m_settings.m_enableArrow = form.m_arrow;
            m_settings.m_isEnableQueryResultLZ4Compression = form.m_lz4;
            Start();
            FaultRule delay;
            delay.m_method = "FetchResults";
            // Slows each fetch by 2 ms, so the four blocks take at least 8 ms. With cancels spread
            // over 12 ms, some fall while rows are still on their way and some after the end.
            delay.m_action = FaultAction::DELAY;
            delay.m_delayMs = 2;
            delay.m_times = -1;
            m_server->GetFaults().Add(delay);
            int cancelled = 0;
            for (int round = 0; round < 150; ++round)
            {
                // The previous round left the flag set, and this round's statement would otherwise
                // start out cancelled.
                m_cancel.store(false);
                AutoPtr<FenroQueryExecutionContext> context = Execute("SELECT i FROM n ORDER BY i", true);
                // From right after the execution to past the fourth (empty) block.
                const int delayUs = static_cast<int>(random() % 12000);
                std::vector<std::vector<std::string>> rows;
                FenroFetchThread thread(context.Get(), m_cancel, m_client.get(), &m_log, m_settings);
                thread.Start();
                std::thread canceller([&] {
                    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
                    m_cancel.store(true);
                });
                const std::string error = TalvoTest::ErrorOf([&] {
                    FenroRowSetBuffer* buffer = nullptr;
                    while (thread.GetNextBuffer(buffer))
                    {
                        ReadBlock(*context, *buffer, rows);
                    }
                });
                // Joined before the round ends, because the thread refers to local variables and
                // because a late store would cancel the following round. Shutdown comes next,
                // before the thread object and the context go out of scope.
                canceller.join();
                thread.Shutdown();
                SCOPED_TRACE("round " + std::to_string(round) + ", cancel after " + std::to_string(delayUs) + " us, " +
                             std::to_string(rows.size()) + " rows, " + error);
                for (size_t r = 0; r < rows.size(); ++r)
                {
                    // Row r must hold the number r, so a lost, repeated or swapped row is found
                    // even when the round was cancelled halfway.
                    ASSERT_EQ(std::vector<std::string>{ std::to_string(r) }, rows[r]);
                }
                if ("no error" == error)
                {
                    // A round without an error must have all ten rows. Fewer would mean that the
                    // application took a cancelled result for a complete one.
                    ASSERT_EQ(10u, rows.size()) << "a cancel read as the end of the rows";
                }
                else
                {
                    ASSERT_EQ("HY008|100|FenroQueryCancelled", error);
                    ++cancelled;
                }
            }
            // Without at least one cancelled round the HY008 branch would never have been tested.
            EXPECT_LT(0, cancelled);
        }
    }

    // A server that stops answering in the middle of a fetch (a stopped process, a black hole):
    // a cancel wakes the waiting handover with HY008, and a close does not wait for the reply;
    // either cuts the stuck receive after the grace period, and the next statement reconnects.
    TEST_F(ResultFetchTest, AFrozenFetchIsCutByACancelOrAClose)
    {
        // Both ways share the stalled fetch. In the first the flag is set while GetNextBuffer
        // waits; in the second the flag stays false and Shutdown alone has to end the fetch.
        for (const bool isCancel : { true, false })
        {
            SCOPED_TRACE(isCancel ? "cancelled while waiting for the block" : "closed while the block is fetched");
            TearDown();
            Start();
            m_cancel.store(false);
            AutoPtr<FenroQueryExecutionContext> context = Execute("SELECT i FROM n ORDER BY i", true);
            // The second block comes only after 4 s: to the driver, a frozen server.
            FaultRule stall;
            stall.m_method = "FetchResults";
            stall.m_action = FaultAction::DELAY;
            stall.m_delayMs = 4000;
            stall.m_skip = 1;
            stall.m_times = 1;
            m_server->GetFaults().Add(stall);
            // Held by a pointer, so that the thread object can be destroyed at a chosen point
            // below and its destruction falls within the measured time.
            Talvo::Support::AutoPtr<FenroFetchThread> thread(
                new FenroFetchThread(context.Get(), m_cancel, m_client.get(), &m_log, m_settings));
            thread->Start();
            FenroRowSetBuffer* buffer = nullptr;
            // The first block passes the rule, and fetching ahead then brings the thread to the
            // second request, the one held back.
            ASSERT_TRUE(thread->GetNextBuffer(buffer));
            // The thread now sends the second FetchResults, which the server holds.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const auto start = std::chrono::steady_clock::now();
            if (isCancel)
            {
                std::thread canceller([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    m_cancel.store(true);
                });
                // This call is already waiting when the flag is set after 100 ms. It has to wake
                // up with the cancel error, not with false, which would mean the end of the rows.
                EXPECT_EQ("HY008|100|FenroQueryCancelled", TalvoTest::ErrorOf([&] { thread->GetNextBuffer(buffer); }));
                canceller.join();
            }
            thread->Shutdown();
            thread.Attach(nullptr);
            // Well before the reply: the grace period of one second, then the socket is shut.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
            // The connection was cut with a reply outstanding, so it must be marked broken and not
            // used for another statement.
            EXPECT_TRUE(m_client->GetBackendCxn()->IsBroken());
            // Closing the operation on the cut connection fails quietly.
            context.Attach(nullptr);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));

            // The contexts made below share this flag, which the first way has set.
            m_cancel.store(false);
            // A write after the cut goes out once, on a new connection: the cut one carried none.
            m_sent.m_executes.clear();
            EXPECT_EQ("no error", TalvoTest::ErrorOf([&] { Execute("INSERT INTO n VALUES (100)"); }));
            // Exactly one entry shows that the INSERT was not tried on the cut connection and then
            // sent a second time on the new one.
            EXPECT_EQ(std::vector<std::string>{ "INSERT INTO n VALUES (100)" }, m_sent.Statements());
            // The condition leaves out the row 100 just inserted, so the ten original rows are
            // expected. The limit is on the value of i and not on the number of rows.
            AutoPtr<FenroQueryExecutionContext> next = Execute("SELECT i FROM n WHERE i < 100 ORDER BY i", true);
            std::string error;
            EXPECT_EQ(10u, ReadAll(*next, error).size());
            EXPECT_EQ("no error", error);
            EXPECT_FALSE(m_client->GetBackendCxn()->IsBroken());
        }
    }
}
