/*
 * Simulates a backend in memory, so that an engine can run statements, fetch rows and browse a
 * catalog without a network. A FakeServer holds the scripted answers and the log of calls; the
 * clients and contexts refer to it and hold no answers themselves, so it must outlive them. A
 * statement goes from CreateQueryExecutionContext through Execute to repeated FetchNext calls,
 * with its position kept in the FakeContext, whose destruction logs the close. Failures, delays
 * and blocking are switched on in the server. The log is locked and the blocking switches are
 * atomic, but the other settings are plain fields, to be set before another thread uses them.
 */
#pragma once
// A backend client of the tests' own for the data engine: it records the calls the engine makes
// (executions with their parameters, fetches, cancels, closes, catalog requests) and serves one
// INT column of numbered rows through the real row-set buffers, retrievers and prefetch thread.

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Core/DSIPatternUtilities.h"
#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/Core/IFenroHiveClientFactory.h"
#include "Fenro/DataEngine/FenroMetadataCache.h"
#include "Fenro/DataEngine/FenroSqlTypeMetadataFactory.h"
#include "Fenro/HiveClient/FenroDataRetriever.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/IFenroCatalogClient.h"
#include "Fenro/HiveClient/IFenroResultSetClient.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace DataEngineTest
{
    using namespace Talvo::Fenro;
    using Talvo::Support::talvo_wstring;

    /// The type factories that column descriptions are built with, for fixtures without a driver.
    struct TypeFactories
    {
        // Must run before any column is described, and be paired with Remove, which deletes the
        // instances handed over here.
        static void Install()
        {
            Talvo::Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Talvo::Support::SqlDataTypeUtilities());
            Talvo::Support::SqlTypeMetadataFactorySingleton::SetInstance(new FenroSqlTypeMetadataFactory(nullptr));
            // The values the engine's execution keeps, as the driver installs at load.
            Talvo::Support::SqlDataFactorySingleton::SetInstance(new Talvo::Support::SqlDataFactory());
        }
        // Takes the instances down in the reverse of the order in which Install set them up.
        static void Remove()
        {
            Talvo::Support::SqlDataFactorySingleton::DeleteInstance();
            Talvo::Support::SqlTypeMetadataFactorySingleton::DeleteInstance();
            Talvo::Support::SqlDataTypeUtilitiesSingleton::DeleteInstance();
        }
    };

    /// What the fake server answers, and what it was asked.
    struct FakeServer
    {
        // Rows of each execution: values 1..m_totalRows, every m_nullEvery-th one NULL (0: none).
        int m_totalRows = 5;
        // With the defaults, five rows arrive as 2, 2 and 1, and a fourth fetch reports the end.
        int m_rowsPerFetch = 2;
        // A value of 2 makes the rows 2 and 4 of the default five NULL.
        int m_nullEvery = 0;
        // The fetch (counted from 0 within one execution) that fails; -1: none.
        int m_failingFetch = -1;
        // A non-empty key makes every execution fail with it.
        std::string m_executeErrorKey;
        // Executions wait for their cancel flag, as a poll of a long statement does.
        std::atomic<bool> m_isExecuteBlocking{ false };
        // Fetches after the first wait for the cancel flag.
        std::atomic<bool> m_isFetchBlocking{ false };
        // Set by the client when it starts to wait for a cancel flag, so a test can hold its
        // cancel until then. The client never clears it.
        std::atomic<bool> m_isWaiting{ false };
        // Fetches after the first take this long (a slow server).
        std::atomic<int> m_fetchDelayMs{ 0 };

        // Catalog answers.
        std::vector<std::string> m_catalogs;
        // Schema names by catalog; an unknown catalog has none.
        std::map<std::string, std::vector<std::string>> m_schemas;
        // (catalog, schema) to tables, temporary tables and global temporary views.
        std::map<std::pair<std::string, std::string>, std::vector<FenroTableDescription>> m_tables;
        // Temporary tables, under the same (catalog, schema) key as m_tables.
        std::map<std::pair<std::string, std::string>, std::vector<FenroTableDescription>> m_tempTables;
        std::vector<std::string> m_functions;
        // Makes every request that passes through FakeClient::Catalog throw, after it has been
        // recorded.
        bool m_isCatalogFailing = false;
        // Tables the server no longer has: no column on the GetColumns road, a statement error
        // on the DESC road (m_isSchemaReadByStatement).
        std::set<std::string> m_goneTables;
        // Chooses the road GetTableSchema imitates, and is also what IsTableSchemaReadByStatement
        // answers, so both agree.
        bool m_isSchemaReadByStatement = false;
        // On the DESC road a gone table is a semantic error, or with this "STATE:message" the
        // server's own status error.
        std::string m_goneTableStatus;
        // The session's temporary views by name, with their column names: on the GetColumns road
        // listed under the temporary schema with the table of that name in any schema.
        std::map<std::string, std::vector<std::string>> m_views;

        // Locked because fetches may come from the prefetch thread while the test's own thread
        // makes or reads calls.
        void Record(const std::string& in_call)
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_calls.push_back(in_call);
        }

        // Returns a copy, as the list may still grow once the lock is released.
        std::vector<std::string> Calls()
        {
            std::lock_guard<std::mutex> lock(m_lock);
            return m_calls;
        }

        // Empties the call log alone; the scripted answers and switches stay as they are.
        void Clear()
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_calls.clear();
        }

        // Guards m_calls and nothing else.
        std::mutex m_lock;
        std::vector<std::string> m_calls;
    };

    // One statement's state on the fake server: its text, its position in the rows, and the
    // columns and retrievers built for it on demand.
    class FakeContext : public FenroQueryExecutionContext
    {
    public:
        // The cancel flag must outlive the context, since blocked executions and fetches poll it
        // through the context.
        FakeContext(FakeServer& in_server, const std::string& in_text, const std::atomic<bool>& in_cancelFlag,
                    const FenroStatementLimits* in_limits) :
            FenroQueryExecutionContext(in_limits, in_cancelFlag, true, nullptr),
            m_server(in_server),
            m_text(in_text)
        {
        }

        // Only an operation the server runs is closed.
        ~FakeContext() override
        {
            // A context that never got through an execution logs no close, so a test can tell an
            // abandoned statement from one that was run.
            if (m_isExecuted)
            {
                m_server.Record("close " + m_text);
            }
        }

        const std::string& GetStatement() const override { return m_text; }

        FakeServer& m_server;
        std::string m_text;
        // The retrievers are given this member's address, so it has to stay in place for as long
        // as they are used.
        FenroResultSetCurrentRowContext m_rowContext;
        Talvo::Support::AutoPtr<Talvo::DSI::DSIResultSetColumns> m_columns;
        // Declared after m_rowContext and m_columns, and so destroyed before them: the retrievers
        // are built on both.
        std::vector<Talvo::Support::AutoPtr<IFenroDataRetriever>> m_ownedRetrievers;
        // The same retrievers as plain pointers, in the form the interface returns;
        // m_ownedRetrievers owns them.
        std::vector<IFenroDataRetriever*> m_retrievers;
        // The number of rows already delivered; the next value is this plus 1.
        int m_nextRow = 0;
        // Fetches since the last execution, which m_failingFetch is compared with.
        int m_fetches = 0;
    };

    // One object plays the connection, the result set and the catalog side. The contexts passed to
    // it must be FakeContext objects, as its methods cast them without a check.
    class FakeClient : public IFenroHiveClient, public IFenroResultSetClient, public IFenroCatalogClient
    {
    public:
        FakeClient(FakeServer& in_server, FenroSettings& in_settings, Talvo::Support::ILogger& in_log) :
            m_server(in_server), m_settings(in_settings), m_log(in_log)
        {
        }

        // ---- IFenroHiveClient ----
        void AsyncCancelQuery(FenroQueryExecutionContext& io_context) override
        {
            // Logs the cancel and does nothing more. A blocked call ends when its cancel flag is
            // set, which is up to the caller.
            m_server.Record("cancel " + io_context.GetStatement());
        }
        FenroTCLIServiceIf* Connect() override { return nullptr; }
        FenroQueryExecutionContext* CreateQueryExecutionContext(const std::string& in_text,
                                                                const std::atomic<bool>& in_cancelFlag, bool,
                                                                const FenroStatementLimits* in_limits,
                                                                const std::string*) override
        {
            // The new context belongs to the caller. The user-query mark and the fallback text are
            // ignored.
            return new FakeContext(m_server, in_text, in_cancelFlag, in_limits);
        }
        void Execute(FenroQueryExecutionContext& io_context) override
        {
            FakeContext& context = static_cast<FakeContext&>(io_context);
            std::string call = "execute " + context.m_text;
            for (const auto& parameter : context.m_parameters)
            {
                call += " [" + std::to_string(parameter.ordinal) + ":" + parameter.type + "=" +
                    (parameter.__isset.value ? parameter.value.stringValue : std::string("<none>")) + "]";
            }
            // Logged before any blocking or failure, so a test sees the call while it hangs and
            // also when it throws.
            m_server.Record(call);
            if (m_server.m_isExecuteBlocking)
            {
                // Never returns normally: it ends in an exception, so a blocked execution doesn't
                // reach the lines below.
                WaitForCancel(context);
            }
            if (!m_server.m_executeErrorKey.empty())
            {
                // Thrown before m_isExecuted is set, so a context whose first execution fails logs
                // no close.
                throw Talvo::Support::ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, Talvo::Support::FENRO_ERROR,
                                                     talvo_wstring(m_server.m_executeErrorKey.c_str()));
            }
            context.m_isExecuted = true;
            // Running a context again starts over at value 1 and at fetch 0, so m_failingFetch
            // applies to each execution anew.
            context.m_nextRow = 0;
            context.m_fetches = 0;
        }
        // The "internal" prefix tells these statements from those that run through a context.
        void Execute(const std::string& in_statement) override { m_server.Record("internal " + in_statement); }
        std::string GetServerName() override { return "Spark SQL"; }
        std::string GetServerVersion() override { return "3.4.1"; }
        void TestConnection() override {}
        void Reconnect(apache::thrift::transport::TTransportException&, bool) override {}

        // ---- IFenroResultSetClient ----
        void FetchNext(FenroRowSetBuffer& io_buffer, FenroQueryExecutionContext* io_context) override
        {
            FakeContext& context = static_cast<FakeContext&>(*io_context);
            m_server.Record("fetch");
            context.m_hasFetchedRows = true;
            // Counted from 0, and before any failure, so a failed or empty fetch uses up a number
            // too.
            const int fetch = context.m_fetches++;
            // The first fetch is never delayed or blocked, so a result always gets going before
            // the slow part begins.
            if ((0 < fetch) && (0 < m_server.m_fetchDelayMs.load()))
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(m_server.m_fetchDelayMs.load()));
            }
            if ((0 < fetch) && m_server.m_isFetchBlocking)
            {
                m_server.m_isWaiting = true;
                // Unlike a blocked execution, a cancelled fetch doesn't throw: it carries on below
                // and still delivers its rows, failure or end.
                while (!context.m_cancelFlag.load())
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            if (fetch == m_server.m_failingFetch)
            {
                // The failure goes into the buffer instead of being thrown, and
                // ThrowOnFetchFailure raises it later. m_nextRow isn't moved, so the failed fetch
                // skips no rows.
                io_buffer.m_isServerError = true;
                io_buffer.m_serverErrorMsg = "fetch failed";
                io_buffer.m_hasRows = true;
                return;
            }
            // The last row set may be shorter: with 4 of 5 rows delivered and 2 per fetch, the
            // minimum of 2 and 1 gives 1. Nothing left gives 0, which is the end.
            const int count = std::min(m_server.m_rowsPerFetch, m_server.m_totalRows - context.m_nextRow);
            if (count <= 0)
            {
                io_buffer.m_hasRows = false;
                return;
            }
            hs2::TColumn column;
            std::vector<int32_t> values;
            // One bit per row, rounded up to whole bytes: 2 rows take 1 byte, 9 rows take 2.
            std::string nulls((count + 7) / 8, '\0');
            for (int i = 0; i < count; ++i)
            {
                // Continues over the row sets: with 2 rows delivered, i = 1 gives the value 4.
                const int value = context.m_nextRow + i + 1;
                values.push_back(value);
                if ((0 < m_server.m_nullEvery) && (0 == value % m_server.m_nullEvery))
                {
                    // The bit is the row's place in this row set, not in the whole result. With
                    // m_nullEvery at 4 and 2 rows per fetch, value 4 is the second row of the
                    // second set and sets bit 1. The value itself stays in the list, so that the
                    // positions match.
                    nulls[i / 8] = static_cast<char>(nulls[i / 8] | (1 << (i % 8)));
                }
            }
            column.i32Val.values = values;
            column.i32Val.nulls = nulls;
            column.__isset.i32Val = true;
            context.m_nextRow += count;
            // Replaces the whole row set, so nothing of the previous fetch remains.
            io_buffer.m_fetchResultsResp.results = hs2::TRowSet();
            io_buffer.m_fetchResultsResp.results.__set_columns({ column });
            io_buffer.m_numRows = static_cast<talvo_uint64>(count);
            io_buffer.m_rowSetBufferStartRowIdx = 0;
            // Has to match the length of the bitmap built above.
            io_buffer.m_nullBitmapSizes = { nulls.size() };
            io_buffer.m_hasRows = true;
            // Comes last, when the buffer is complete.
            io_buffer.NewRowSetFetched();
        }
        // Turns the failure flags left by a fetch into an exception on the thread that asks. The
        // error is a fixed key; m_serverErrorMsg isn't part of it.
        void ThrowOnFetchFailure(FenroRowSetBuffer& in_buffer, FenroQueryExecutionContext*) override
        {
            if (in_buffer.m_isServerError || in_buffer.m_isGenericFetchError)
            {
                throw Talvo::Support::ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, Talvo::Support::FENRO_ERROR,
                                                     talvo_wstring(L"FakeFetchFailed"));
            }
        }
        Talvo::DSI::IColumns* GetResultSetSchema(FenroQueryExecutionContext& io_context) override
        {
            return &Columns(static_cast<FakeContext&>(io_context));
        }
        void ThrowOnFetchFailure(FenroQueryExecutionContext& io_context) override
        {
            FenroRowSetBuffer* buffer = static_cast<FakeContext&>(io_context).m_rowContext.m_currentBuffer;
            // Without a current buffer there is no failure to report, and the call does nothing.
            if (nullptr != buffer)
            {
                ThrowOnFetchFailure(*buffer, &io_context);
            }
        }
        FenroResultSetCurrentRowContext& GetCurrentRowContext(FenroQueryExecutionContext& io_context) override
        {
            return static_cast<FakeContext&>(io_context).m_rowContext;
        }
        const std::vector<IFenroDataRetriever*>& GetDataRetrievers(FenroQueryExecutionContext& io_context) override
        {
            FakeContext& context = static_cast<FakeContext&>(io_context);
            // Built on the first request and reused afterwards, so callers can keep the pointers
            // for the life of the context.
            if (context.m_retrievers.empty())
            {
                Talvo::DSI::IColumns& columns = Columns(context);
                // Reads the 32-bit values that FetchNext fills, from column 0, the one column
                // there is.
                context.m_ownedRetrievers.push_back(FenroCreateDataRetriever(
                    FENRO_HS2_COLUMN_BASED, FENRO_C_INT32, columns.GetColumn(0)->GetMetadata(), nullptr,
                    &context.m_rowContext, 0));
                context.m_retrievers.push_back(context.m_ownedRetrievers.back().Get());
            }
            return context.m_retrievers;
        }
        bool IsRowParsingRequired() const override { return false; }
        bool IsNullCellInfosRequired() const override { return true; }
        void ParseCurrentRow(FenroQueryExecutionContext&) override {}

        // ---- catalog requests ----
        void GetCatalogs(std::vector<std::string>& out_catalogs) override
        {
            // Comes first, so a failing catalog throws before the output is touched.
            Catalog("catalogs");
            // Appends to what the caller already has, where GetTables below replaces it.
            out_catalogs.insert(out_catalogs.end(), m_server.m_catalogs.begin(), m_server.m_catalogs.end());
        }
        void GetSchemaNames(const std::string& in_catalog, const std::string&,
                            std::vector<std::string>& out_schemas) override
        {
            Catalog("schemas " + in_catalog);
            // The subscript creates an empty entry for an unknown catalog, which makes the answer
            // an empty list and not an error.
            const auto& schemas = m_server.m_schemas[in_catalog];
            out_schemas.insert(out_schemas.end(), schemas.begin(), schemas.end());
        }
        void GetTables(std::vector<FenroTableDescription>& out_tables,
                       std::vector<FenroTableDescription>& out_tempTables, std::vector<FenroTableDescription>&,
                       const std::string& in_catalog, const std::string&, const std::string& in_schema) override
        {
            Catalog("tables " + in_catalog + "." + in_schema);
            // Both lists are overwritten, and an unknown catalog and schema empties them. Global
            // temporary views are left alone.
            out_tables = m_server.m_tables[{ in_catalog, in_schema }];
            out_tempTables = m_server.m_tempTables[{ in_catalog, in_schema }];
        }
        // As the real client: nothing is sent when tables are listed by queries; otherwise one
        // request whose matching tables (patterns with a backslash escape) fill the cache's tree.
        bool GetTables(const talvo_wstring& in_catalog, const talvo_wstring& in_schema, const talvo_wstring& in_table,
                       FenroCatalogMetadataCache& io_cache) override
        {
            if (m_settings.m_getTablesWithQuery)
            {
                return false;
            }
            Catalog("bulk tables " + Utf8(in_catalog) + "," + Utf8(in_schema) + "," + Utf8(in_table));
            // A null pattern matches every name; an empty one is still compared. The backslash
            // makes a wildcard literal, so t\_1 matches t_1 but not tx1.
            const auto matches = [](const talvo_wstring& in_pattern, const std::string& in_name) {
                return in_pattern.IsNull() ||
                    Talvo::DSI::DSIPatternUtilities::LikeCompare(in_name.c_str(), Utf8(in_pattern).c_str(), "\\");
            };
            for (const auto& entry : m_server.m_tables)
            {
                // Without catalog support the entry's own catalog is ignored and its tables are
                // filed under the requested name, which is "<null>" for a null request. The
                // conditional then yields a temporary string, which the const reference keeps
                // alive to the end of the loop body.
                const std::string& catalog = m_settings.m_isServerSupportsCatalogs ? entry.first.first : Utf8(in_catalog);
                if ((m_settings.m_isServerSupportsCatalogs && !matches(in_catalog, catalog)) ||
                    !matches(in_schema, entry.first.second))
                {
                    continue;
                }
                // The subscripts create the catalog's and schema's branches on first use; later
                // entries of the same catalog add to them.
                FenroSchemasMetadataCache& schemas = io_cache.m_schemasCaches[catalog];
                FenroTablesMetadataCache& tables = schemas.m_tablesCaches[entry.first.second];
                tables.m_isTablesFetched = true;
                for (const FenroTableDescription& table : entry.second)
                {
                    // A matching schema is listed and marked as fetched even if none of its tables
                    // pass this test.
                    if (matches(in_table, table.m_tableName))
                    {
                        tables.m_tables.insert(table);
                    }
                }
                schemas.m_schemas.insert(entry.first.second);
                schemas.m_isSchemasFetched = true;
                io_cache.m_catalogs.insert(catalog);
            }
            // Set even when nothing matched, so an empty answer still counts as an answer.
            io_cache.m_isCatalogsFetched = true;
            return true;
        }
        void GetTableSchema(Talvo::DSI::DSIResultSetColumns& io_columns, const talvo_wstring& in_catalog,
                            const std::string&, const talvo_wstring& in_schema, const talvo_wstring& in_table,
                            FenroColumnRemarksTable* io_remarks) override
        {
            Catalog("columns " + Utf8(in_catalog) + "." + Utf8(in_schema) + "." + Utf8(in_table));
            // Found by the table name alone, whatever catalog and schema were asked for.
            const auto view = m_server.m_views.find(Utf8(in_table));
            if ((m_server.m_views.end() != view) && !m_server.m_isSchemaReadByStatement)
            {
                for (const std::string& name : view->second)
                {
                    // The view's columns come first, and the code then goes on to the table of
                    // that name, so one call can return the columns of both.
                    io_columns.AddColumn(Column(Utf8(in_catalog), "#temp", Utf8(in_table), name).Detach());
                }
            }
            // A gone table ends in one of three ways: the server's status error, the semantic
            // error, or no columns of its own and no error.
            if (0 != m_server.m_goneTables.count(Utf8(in_table)))
            {
                if (m_server.m_isSchemaReadByStatement && !m_server.m_goneTableStatus.empty())
                {
                    const std::string& status = m_server.m_goneTableStatus;
                    // Splits the status by position: the first five characters are the state, the
                    // sixth is the colon, the rest is the message. "42S02:no table" gives "42S02"
                    // and "no table". A text shorter than six characters makes substr throw.
                    throw Talvo::Support::ErrorException(
                        Talvo::Support::DIAG_GENERAL_ERROR, Talvo::Support::SQLState(status.substr(0, 5)),
                        Talvo::Support::LocalizableDiagnostic(
                            Talvo::Support::FENRO_ERROR, talvo_wstring(L"FenroTCLIServiceClientStatusError"),
                            { talvo_wstring(L"0"), talvo_wstring(status.substr(6).c_str()) }));
                }
                if (m_server.m_isSchemaReadByStatement)
                {
                    throw Talvo::Support::ErrorException(Talvo::Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION,
                                                         Talvo::Support::FENRO_ERROR,
                                                         talvo_wstring(L"FenroHQLSyntaxOrSemanticError"));
                }
                return;
            }
            // Any table not listed as gone exists and has the single column c1, even if m_tables
            // doesn't know it.
            io_columns.AddColumn(Column(Utf8(in_catalog), Utf8(in_schema), Utf8(in_table), "c1").Detach());
            FenroUtils::AddColumnRemark(Utf8(in_catalog), Utf8(in_schema), Utf8(in_table), "c1", "first column",
                                        io_remarks);
        }
        bool IsTableSchemaReadByStatement(const std::string&) const override
        {
            return m_server.m_isSchemaReadByStatement;
        }
        bool GetColumns(Talvo::DSI::DSIResultSetColumns& io_columns, const talvo_wstring&, const talvo_wstring&,
                        const talvo_wstring&, const talvo_wstring&, FenroColumnRemarksTable* io_remarks) override
        {
            // The patterns are neither applied nor logged: the answer is the same for every
            // request.
            Catalog("bulk columns");
            // The columns come grouped by table, a and b of t1 before z of t2. The first two have
            // remarks, z has none, so a test sees both cases.
            for (const char* name : { "a", "b" })
            {
                io_columns.AddColumn(Column("c", "s", "t1", name).Detach());
                FenroUtils::AddColumnRemark("c", "s", "t1", name, std::string("remark ") + name, io_remarks);
            }
            io_columns.AddColumn(Column("c", "s", "t2", "z").Detach());
            return true;
        }
        const std::vector<std::string>* GetFunctions() override
        {
            Catalog("functions");
            // Points at the server's own list, which stays valid as long as the server does.
            return &m_server.m_functions;
        }
        // Keys, server-side properties and the system-environment table are not asked for here.
        FenroQueryExecutionContext* GetPrimaryKeys(const std::vector<Talvo::Support::Variant>&,
                                                   Talvo::DSI::IColumns&) override
        {
            return nullptr;
        }
        FenroQueryExecutionContext* GetForeignKeys(const std::vector<Talvo::Support::Variant>&,
                                                   Talvo::DSI::IColumns&) override
        {
            return nullptr;
        }
        std::string GetServerSideProperty(const std::string&) override { return std::string(); }
        void AddSysEnvTableRowTorBuffer(const std::string&, const std::string&, FenroRowSetBuffer&) override {}
        void PrepareSysEnvResultBufferForDataRetrieval(FenroRowSetBuffer&, FenroQueryExecutionContext&) override {}

        static std::string Utf8(const talvo_wstring& in_text)
        {
            // Null text is spelled out, so the call log can tell a missing name from an empty one.
            return in_text.IsNull() ? "<null>" : in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
        }

    private:
        void Catalog(const std::string& in_call)
        {
            // Logged before the failure check, so requests that fail can be counted as well.
            m_server.Record(in_call);
            if (m_server.m_isCatalogFailing)
            {
                throw Talvo::Support::ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, Talvo::Support::FENRO_ERROR,
                                                     talvo_wstring(L"FakeCatalogFailed"));
            }
        }

        // The schema and bulk-column answers and the result column are all built here, always with
        // the type INT. Ownership goes to the caller.
        Talvo::Support::AutoPtr<Talvo::DSI::IColumn> Column(const std::string& in_catalog, const std::string& in_schema,
                                                            const std::string& in_table, const std::string& in_name)
        {
            FenroColumnNames names{ in_catalog, in_schema, in_table, in_name };
            return Talvo::Support::AutoPtr<Talvo::DSI::IColumn>(
                FenroHiveResultSetUtilities::CreateSelectColumn(names, "INT", &m_log, m_settings).Detach());
        }

        Talvo::DSI::DSIResultSetColumns& Columns(FakeContext& io_context)
        {
            // Built once per context. GetResultSetSchema returns its address and the retriever
            // uses its metadata, so it must not be rebuilt between calls.
            if (io_context.m_columns.IsNull())
            {
                io_context.m_columns.Attach(new Talvo::DSI::DSIResultSetColumns(true));
                io_context.m_columns->AddColumn(Column("", "", "", "v").Detach());
            }
            return *io_context.m_columns;
        }

        // Waits without a time limit: if the flag is never set, the call never ends.
        void WaitForCancel(FakeContext& io_context)
        {
            // Set before the first look at the flag, so a test that waits for it knows the
            // execution has got this far.
            m_server.m_isWaiting = true;
            while (!io_context.m_cancelFlag.load())
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            throw Talvo::DSI::OperationCanceledException(Talvo::Support::FENRO_ERROR,
                                                         talvo_wstring(L"FenroQueryCancelled"));
        }

        FakeServer& m_server;
        FenroSettings& m_settings;
        Talvo::Support::ILogger& m_log;
    };

    /// Backend clients over one fake server, as the connection's factory makes them.
    class FakeClientFactory : public IFenroHiveClientFactory
    {
    public:
        FakeClientFactory(FakeServer& in_server, FenroSettings& in_settings, Talvo::Support::ILogger& in_log) :
            m_server(in_server), m_settings(in_settings), m_log(in_log)
        {
        }

        // The caller owns the new client. All clients share one server, so their calls end up in
        // one log, in the order they were made.
        IFenroHiveClient* CreateClient(Talvo::Support::IWarningListener*) override
        {
            ++m_clients;
            return new FakeClient(m_server, m_settings, m_log);
        }
        void ResetBackendConnections() override {}
        void UpdateHS2BackendCxnsSocketTimeout() override {}
        void ReinitializeSession() override {}
        talvo_int32 GetProtocolVersion() override { return 0; }
        void AbortPendingEstablishment() override {}

        // Counts the clients ever created, not those still alive.
        int m_clients = 0;

    private:
        // Passed on to every client, so the server, settings and logger must outlive the clients
        // as well as the factory.
        FakeServer& m_server;
        FenroSettings& m_settings;
        Talvo::Support::ILogger& m_log;
    };
}
