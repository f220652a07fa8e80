/*
 * Extends the numbered-row fake client so that chosen requests answer with text rows that a test
 * lists itself. Key requests and the environment statement produce a RowsContext, and the client's
 * fetch, schema and retriever methods recognise that type by dynamic_cast, passing other contexts
 * on to FakeClient. A fetch writes every row into the Thrift columns in one go, and the retrievers
 * then read those same columns, so both sides must agree on which columns are 16-bit integers and
 * which are text. The test fills the CatalogServer beforehand and afterwards reads the recorded
 * calls and limits from it.
 */
#pragma once
// A backend client of the tests' own for the catalog side of the data engine: key requests and
// the system-environment statement answer fixed text rows through the real row-set buffers and
// retrievers; tables have the columns the test names, and dropped tables none.

#include "DataEngineTestSupport.h"
#include "Support/PlatformAbstraction/IWStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Variant.h"

#include <sqlext.h>

#include <cstring>
#include <set>

namespace DataEngineTest
{
    /// What the catalog side of the fake server answers, and what it was asked.
    struct CatalogServer : FakeServer
    {
        // Rows of every key request: cells of the ODBC key columns, nullptr for NULL.
        std::vector<std::vector<const char*>> m_keyRows;
        // A non-empty key makes key requests fail with it.
        std::string m_keysErrorKey;
        // Rows of the server's environment ("set -v"); m_isEnvFailing fails its fetch.
        std::vector<std::vector<const char*>> m_envRows;
        // Copied into the context when the statement's context is created, so a later change
        // doesn't reach a context that already exists.
        bool m_isEnvFailing = false;
        // "schema.table" to its columns (default: one column c1); dropped tables have none.
        std::map<std::string, std::vector<std::string>> m_columns;
        // Uses the same "schema.table" names as m_columns and wins over it: a table in both has no
        // columns.
        std::set<std::string> m_droppedTables;
        // The limits the data engine handed over.
        bool m_hasLimits = false;
        // Meaningful once m_hasLimits is true; a second hand-over replaces the first.
        FenroStatementLimits m_limits;
    };

    /// A context over fixed rows; the columns are the caller's, or the table's the data engine fixed.
    class RowsContext : public FakeContext
    {
    public:
        // The row vectors are copied, but their cells are plain pointers, so the texts must
        // outlive the context. The columns aren't copied either and stay the caller's.
        // WILL_NOT_CANCEL and the null limits mean that such a context has no cancel flag or
        // limits of its own.
        RowsContext(CatalogServer& in_server, const std::string& in_text, Talvo::DSI::IColumns* in_columns,
                    const std::vector<std::vector<const char*>>& in_rows) :
            FakeContext(in_server, in_text, WILL_NOT_CANCEL, nullptr), m_givenColumns(in_columns), m_rows(in_rows)
        {
        }

        // Looked up anew on each call, so a context without given columns follows the schema's
        // current ones. For such a context m_resultSetSchema must be set before the first fetch,
        // schema or retriever request, because it is dereferenced here unchecked.
        Talvo::DSI::IColumns& Columns()
        {
            return *((nullptr != m_givenColumns) ? m_givenColumns : m_resultSetSchema->m_currentColumns);
        }

        // Borrowed, not owned. Null for the environment statement, whose columns come from
        // m_resultSetSchema.
        Talvo::DSI::IColumns* m_givenColumns;
        std::vector<std::vector<const char*>> m_rows;
        // Makes a fetch report a server error, even when there are no rows to give.
        bool m_isFailing = false;
    };

    // Contexts made here are of two kinds, and the RowsContext type is what tells them apart.
    // Execution needs no such split: FakeClient::Execute works on both, since RowsContext is a
    // FakeContext.
    class CatalogClient : public FakeClient
    {
    public:
        CatalogClient(CatalogServer& in_server, FenroSettings& in_settings, Talvo::Support::ILogger& in_log) :
            FakeClient(in_server, in_settings, in_log), m_catalogServer(in_server), m_settings(in_settings),
            m_log(in_log)
        {
        }

        FenroQueryExecutionContext* CreateQueryExecutionContext(const std::string& in_text,
                                                                const std::atomic<bool>& in_cancelFlag,
                                                                bool in_isUserQuery,
                                                                const FenroStatementLimits* in_limits,
                                                                const std::string* in_fallback) override
        {
            // An exact, case-sensitive match: "SET -v" would go to the base client and get
            // numbered INT rows.
            if (("set -v" == in_text) || ("set" == in_text))
            {
                RowsContext* context = new RowsContext(m_catalogServer, in_text, nullptr, m_catalogServer.m_envRows);
                context->m_isFailing = m_catalogServer.m_isEnvFailing;
                return context;
            }
            return FakeClient::CreateQueryExecutionContext(in_text, in_cancelFlag, in_isUserQuery, in_limits,
                                                           in_fallback);
        }

        FenroQueryExecutionContext* GetPrimaryKeys(const std::vector<Talvo::Support::Variant>& in_restrictions,
                                                   Talvo::DSI::IColumns& in_columns) override
        {
            return Keys("primary keys", in_restrictions, in_columns);
        }

        FenroQueryExecutionContext* GetForeignKeys(const std::vector<Talvo::Support::Variant>& in_restrictions,
                                                   Talvo::DSI::IColumns& in_columns) override
        {
            return Keys("foreign keys", in_restrictions, in_columns);
        }

        // Replaces the base version completely: m_goneTables, m_views and m_isCatalogFailing have
        // no effect on it, and no remarks are added.
        void GetTableSchema(Talvo::DSI::DSIResultSetColumns& io_columns, const talvo_wstring& in_catalog,
                            const std::string&, const talvo_wstring& in_schema, const talvo_wstring& in_table,
                            FenroColumnRemarksTable*) override
        {
            const std::string name = Utf8(in_schema) + "." + Utf8(in_table);
            // Recorded before the check for dropped tables, so a test can see that a table without
            // columns was asked for.
            m_catalogServer.Record("columns " + Utf8(in_catalog) + "." + name);
            if (0 != m_catalogServer.m_droppedTables.count(name))
            {
                return;
            }
            // The environment table's two columns are STRING, since its rows are text; other
            // tables get INT columns.
            const bool isSysEnv = ("spark_system.spark_system" == name);
            std::vector<std::string> columns{ "c1" };
            if (isSysEnv)
            {
                columns = { "envkey", "envvalue" };
            }
            else if (0 != m_catalogServer.m_columns.count(name))
            {
                columns = m_catalogServer.m_columns[name];
            }
            for (const std::string& column : columns)
            {
                FenroColumnNames names{ Utf8(in_catalog), Utf8(in_schema), Utf8(in_table), column };
                // Detach gives up the pointer's ownership, leaving the column to the collection.
                io_columns.AddColumn(
                    FenroHiveResultSetUtilities::CreateSelectColumn(names, isSysEnv ? "STRING" : "INT", &m_log,
                                                                    m_settings)
                        .Detach());
            }
        }

        // The session's temporary tables are listed with the default schema's.
        void GetTables(std::vector<FenroTableDescription>& out_tables, std::vector<FenroTableDescription>& out_tempTables,
                       std::vector<FenroTableDescription>& out_globalTempViews, const std::string& in_catalog,
                       const std::string& in_currentCatalog, const std::string& in_schema) override
        {
            // Requests for "#temp" and "default" thus read the same entry of m_tables and
            // m_tempTables, and both are recorded with the schema "default".
            FakeClient::GetTables(out_tables, out_tempTables, out_globalTempViews, in_catalog, in_currentCatalog,
                                  ("#temp" == in_schema) ? std::string("default") : in_schema);
        }
        using FakeClient::GetTables;

        // Columns are read table by table.
        bool GetColumns(Talvo::DSI::DSIResultSetColumns&, const talvo_wstring&, const talvo_wstring&,
                        const talvo_wstring&, const talvo_wstring&, FenroColumnRemarksTable*) override
        {
            // Unlike the base version, which fills in fixed columns, this adds nothing and records
            // nothing.
            return false;
        }

        void SetStatementLimits(const FenroStatementLimits& in_limits) override
        {
            m_catalogServer.m_hasLimits = true;
            m_catalogServer.m_limits = in_limits;
        }

        // Delivers all rows in a single fetch. With three rows, the first call fills the buffer
        // and moves m_nextRow from 0 to 3; the second finds 3 >= 3 and reports the end. Without
        // rows the first call already reports the end.
        void FetchNext(FenroRowSetBuffer& io_buffer, FenroQueryExecutionContext* io_context) override
        {
            RowsContext* context = dynamic_cast<RowsContext*>(io_context);
            if (nullptr == context)
            {
                FakeClient::FetchNext(io_buffer, io_context);
                return;
            }
            // Carries the statement or request text, for instance "fetch primary keys", whereas
            // the base client records a bare "fetch".
            m_catalogServer.Record("fetch " + context->m_text);
            if (context->m_isFailing)
            {
                // The failure is left as a flag in the buffer, and ThrowOnFetchFailure of the base
                // client turns it into an exception. m_hasRows stays true, so the failure doesn't
                // look like the end of the rows.
                io_buffer.m_isServerError = true;
                io_buffer.m_hasRows = true;
                return;
            }
            if (static_cast<size_t>(context->m_nextRow) >= context->m_rows.size())
            {
                io_buffer.m_hasRows = false;
                return;
            }
            // AppendRow adds to whatever the columns hold and takes its row index from m_numRows.
            // Both must start empty, or cells from an earlier use of the buffer would remain in
            // front and the NULL bits would land on the wrong rows.
            io_buffer.m_fetchResultsResp.results = hs2::TRowSet();
            io_buffer.m_numRows = 0;
            for (const std::vector<const char*>& row : context->m_rows)
            {
                AppendRow(context->Columns(), row, io_buffer);
            }
            context->m_nextRow = static_cast<int>(context->m_rows.size());
            io_buffer.m_rowSetBufferStartRowIdx = 0;
            io_buffer.m_hasRows = true;
            // Called last, once the cells, row count, start index and bitmap sizes are all in
            // place.
            io_buffer.NewRowSetFetched();
        }

        Talvo::DSI::IColumns* GetResultSetSchema(FenroQueryExecutionContext& io_context) override
        {
            RowsContext* context = dynamic_cast<RowsContext*>(&io_context);
            return (nullptr == context) ? FakeClient::GetResultSetSchema(io_context) : &context->Columns();
        }

        // The retrievers are built on the first call and kept in the context. Later calls go
        // through the base method, which returns a list that is already filled. The first call
        // mustn't go there for a RowsContext, because the base would build a single INT retriever.
        const std::vector<IFenroDataRetriever*>& GetDataRetrievers(FenroQueryExecutionContext& io_context) override
        {
            RowsContext* context = dynamic_cast<RowsContext*>(&io_context);
            if ((nullptr == context) || !context->m_retrievers.empty())
            {
                return FakeClient::GetDataRetrievers(io_context);
            }
            Talvo::DSI::IColumns& columns = context->Columns();
            for (talvo_uint16 i = 0; i < columns.GetColumnCount(); ++i)
            {
                const Talvo::Support::SqlTypeMetadata* type = columns.GetColumn(i)->GetMetadata();
                // The choice of C type mirrors AppendRow: SMALLINT is read from the 16-bit values,
                // everything else from the strings. The retriever keeps to the context's own
                // m_rowContext and column index i.
                context->m_ownedRetrievers.push_back(FenroCreateDataRetriever(
                    FENRO_HS2_COLUMN_BASED, IsSmallInt(*type) ? FENRO_C_INT16 : FENRO_C_STRING, type, nullptr,
                    &context->m_rowContext, i));
                context->m_retrievers.push_back(context->m_ownedRetrievers.back().Get());
            }
            return context->m_retrievers;
        }

        // The driver's own rows, as two text cells each.
        void AddSysEnvTableRowTorBuffer(const std::string& in_key, const std::string& in_value,
                                        FenroRowSetBuffer& io_buffer) override
        {
            // Each call appends one row. Resizing to 2 changes nothing after the first call, so
            // earlier rows stay, and the row count continues from what the buffer already holds.
            hs2::TRowSet& rowSet = io_buffer.m_fetchResultsResp.results;
            rowSet.columns.resize(2);
            rowSet.__isset.columns = true;
            rowSet.columns[0].__isset.stringVal = true;
            rowSet.columns[1].__isset.stringVal = true;
            rowSet.columns[0].stringVal.values.push_back(in_key);
            rowSet.columns[1].stringVal.values.push_back(in_value);
            ++io_buffer.m_numRows;
        }

        // To be called after the rows have been added, as it is the step that marks the buffer as
        // having rows.
        void PrepareSysEnvResultBufferForDataRetrieval(FenroRowSetBuffer& io_buffer,
                                                       FenroQueryExecutionContext&) override
        {
            // Two columns with a bitmap of 0 bytes each, since the rows added above carry no NULL
            // bits.
            io_buffer.m_nullBitmapSizes.assign(2, 0);
            io_buffer.m_hasRows = true;
            io_buffer.NewRowSetFetched();
        }

    private:
        // Shared by the retriever setup and AppendRow, so that a column is read from the same
        // Thrift field it was written to.
        static bool IsSmallInt(const Talvo::Support::SqlTypeMetadata& in_type)
        {
            return SQL_SMALLINT == in_type.GetSqlType();
        }

        // The input must not be null, as its length is measured first; AppendRow therefore passes
        // NULL cells around it.
        static std::string Encoded(const char* in_utf8, Talvo::Support::EncodingType in_encoding)
        {
            const talvo_wstring text(in_utf8, static_cast<talvo_int32>(std::strlen(in_utf8)), Talvo::Support::ENC_UTF8);
            const Talvo::Support::IWStringConverter& converter =
                *Talvo::Support::Platform::GetPlatform()->GetWStringConverter();
            // Sized for the worst case first, then cut back to the length that the conversion
            // returns, so no padding bytes end up in the cell.
            std::string bytes(converter.GetUpperBoundLengthAsEncoding(text, in_encoding), '\0');
            bool isTruncated = false;
            bytes.resize(static_cast<size_t>(converter.ConvertFromWString(
                text, reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<talvo_int32>(bytes.size()), in_encoding,
                isTruncated)));
            return bytes;
        }

        // Appends one row's cells, column by column, with the NULL bits.
        static void AppendRow(Talvo::DSI::IColumns& in_columns, const std::vector<const char*>& in_row,
                              FenroRowSetBuffer& io_buffer)
        {
            hs2::TRowSet& rowSet = io_buffer.m_fetchResultsResp.results;
            const size_t count = in_columns.GetColumnCount();
            // Keeps the cells of earlier rows, since the column count is the same for each row of
            // a result.
            rowSet.columns.resize(count);
            rowSet.__isset.columns = true;
            io_buffer.m_nullBitmapSizes.resize(count);
            // The row's index within the buffer, taken before the count goes up at the end.
            const size_t row = static_cast<size_t>(io_buffer.m_numRows);
            for (size_t c = 0; c < count; ++c)
            {
                // A row shorter than the column list is filled up with NULL; cells beyond the last
                // column are ignored.
                const char* cell = (c < in_row.size()) ? in_row[c] : nullptr;
                hs2::TColumn& column = rowSet.columns[c];
                const Talvo::Support::SqlTypeMetadata& type =
                    *in_columns.GetColumn(static_cast<talvo_uint16>(c))->GetMetadata();
                // Refers to the bitmap of the field that will hold the cell. Its address later
                // tells which of the two fields was chosen.
                std::string& nulls = IsSmallInt(type)
                    ? column.i16Val.nulls
                    : column.stringVal.nulls;
                // One bit per row: row 7 still fits in the first byte, row 8 needs a second. New
                // bytes are zero, which means not NULL.
                nulls.resize(row / 8 + 1, '\0');
                if (nullptr == cell)
                {
                    // The lowest bit comes first: row 10 sets bit 2 of byte 1, a mask of 4.
                    nulls[row / 8] = static_cast<char>(nulls[row / 8] | (1 << (row % 8)));
                }
                if (&nulls == &column.i16Val.nulls)
                {
                    column.__isset.i16Val = true;
                    // A NULL cell still adds a 0, so that the values stay in step with the row
                    // indexes. std::stoi throws when the text doesn't start with a number.
                    column.i16Val.values.push_back(
                        (nullptr == cell) ? static_cast<int16_t>(0) : static_cast<int16_t>(std::stoi(cell)));
                }
                else
                {
                    column.__isset.stringVal = true;
                    // Text arrives in the encoding of the column it fills.
                    column.stringVal.values.push_back((nullptr == cell) ? std::string() : Encoded(cell, type.GetEncoding()));
                }
                // Rewritten for each row, so the last row leaves the final size.
                io_buffer.m_nullBitmapSizes[c] = nulls.size();
            }
            ++io_buffer.m_numRows;
        }

        // Records the request with its restrictions in order, for instance "primary keys c s t",
        // then either throws or hands the caller a new context over the key rows.
        FenroQueryExecutionContext* Keys(const std::string& in_request,
                                         const std::vector<Talvo::Support::Variant>& in_restrictions,
                                         Talvo::DSI::IColumns& in_columns)
        {
            std::string call = in_request;
            for (const Talvo::Support::Variant& restriction : in_restrictions)
            {
                call += " " + Utf8(restriction.GetWStringValue());
            }
            m_catalogServer.Record(call);
            if (!m_catalogServer.m_keysErrorKey.empty())
            {
                // Thrown before a context exists, so a failed request is recorded but is never
                // followed by a close.
                throw Talvo::Support::ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, Talvo::Support::FENRO_ERROR,
                                                     talvo_wstring(m_catalogServer.m_keysErrorKey.c_str()));
            }
            RowsContext* context = new RowsContext(m_catalogServer, in_request, &in_columns, m_catalogServer.m_keyRows);
            // The request counts as already run, without a call to Execute. The destructor of
            // FakeContext therefore records "close primary keys" or "close foreign keys".
            context->m_isExecuted = true;
            return context;
        }

        // The same object as the base's m_server, seen as a CatalogServer. The base keeps its
        // references private, hence these of its own.
        CatalogServer& m_catalogServer;
        FenroSettings& m_settings;
        Talvo::Support::ILogger& m_log;
    };
}
