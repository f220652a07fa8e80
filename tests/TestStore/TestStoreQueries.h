#pragma once
// The query side of the test store: a data engine whose executor answers a few fixed queries
// from tables, generates rows of mixed types on request, reports row counts, and raises errors
// and warnings on request.
//
// Statements it understands (exact text, surrounding blanks ignored):
//   SELECT * FROM all_types          one column per SQL type; a row of values and a row of NULLs
//   SELECT * FROM no_columns         a result set without columns or rows
//   SELECT * FROM named_columns      one row; columns named "prénom" (VARCHAR(16)), "𝄞x"
//                                    (INTEGER) and "名前" (VARCHAR(8))
//   SELECT * FROM generate_rows(N)   N rows: INTEGER id, BIGINT, DOUBLE, VARCHAR(32) (NULL in
//                                    every fifth row), BIT
//   SELECT * FROM bench_rows(N)      N rows: INTEGER, BIGINT, DOUBLE, DECIMAL(18,4), VARCHAR(32),
//                                    TIMESTAMP(3), never NULL (for the fetch benchmark)
//   UPDATE rows SET x = N            a row count of N
//   RAISE ERROR sqlstate text        fails with that SQLSTATE and text
//   RAISE WARNING sqlstate text      a row count of 0 and that warning
//   ECHO n [STREAMING] [CANCELTHROWS] n parameters; one row per parameter set that reached the
//                                    store, one column p1..pn per parameter with the value that
//                                    arrived, in the parameter's own SQL type (NULL and DEFAULT
//                                    show as NULL). Described for the automatic IPD as
//                                    VARCHAR(64) inputs named p1..pn. A set whose character
//                                    input is "fail" fails (42000, posted with its set number),
//                                    "quietfail" fails without a diagnostic, "warn" succeeds
//                                    with 01000. Output parameters receive
//                                    100 * set + parameter (numbers) or "out<set>" (text).
//                                    Data at execution comes before Execute (classic) or, with
//                                    STREAMING, is asked for in order after it; CANCELTHROWS
//                                    makes CancelExecute throw. A bound DEFAULT (not one sent
//                                    with SQLPutData) is refused as a bad default. Without
//                                    STREAMING, Execute fails with HY008 from CancelExecute
//                                    until ClearCancel.
//   WAIT FOR CANCEL                  Execute blocks until CancelExecute, then fails with HY008
//   MULTI [VERDICT v]                four results: row counts 0 and 0, generate_rows(2), a row
//                                    count of 3; with VERDICT the newer GetResults reports v
//                                    (1 success, 2 success with information)
// Batches of statements separated by ";": TestStoreBatch.h.
// Any other text fails with 42000 "Syntax error or access violation".
// Catalog functions answer from a fixed schema: catalog test_catalog, schema test_schema, tables
// customers(id, name) and orders(id, customer_id, amount, placed), view order_view.

#include "DSI/Client/DSIDataEngine.h"
#include "DSI/Client/DSIResults.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Core/IQueryExecutor.h"
#include "DSI/Core/IResult.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace TalvoTest
{
    /// One column of a fixed query.
    struct TestStoreColumn
    {
        const char* m_name;
        talvo_int16 m_sqlType;
        /// Characters or bytes of character and binary types; 0 keeps the type's default.
        talvo_uint64 m_length;
        /// Precision and scale of NUMERIC and DECIMAL, fraction digits of times and intervals.
        talvo_int16 m_precision;
        talvo_int16 m_scale;
    };

    /// Rows of one result set: either text cells converted once to the column types (a null
    /// cell is NULL), or values written by a generator for each row asked for.
    class TestStoreResult : public Talvo::DSI::IResult
    {
    public:
        /// Writes the value of a column of a row (0-based) into the data, or marks it NULL.
        typedef std::function<void(talvo_uint64 in_row, talvo_uint16 in_column, Talvo::Support::SqlData& io_data)> Generator;

        /// A result from text cells, each converted to its column type through the connection's
        /// converters (which report to in_warningListener).
        TestStoreResult(Talvo::DSI::IConnection& in_connection, Talvo::Support::IWarningListener& in_warningListener,
                        const std::vector<TestStoreColumn>& in_columns,
                        const std::vector<std::vector<const char*>>& in_rows);
        /// A result of in_rowCount generated rows.
        TestStoreResult(Talvo::DSI::IConnection& in_connection, const std::vector<TestStoreColumn>& in_columns,
                        talvo_uint64 in_rowCount, Generator in_generator);
        ~TestStoreResult() override;

        talvo_uint64 BulkFetch(talvo_uint64, const std::vector<Talvo::DSI::IBulkProcessor*>&) override { return 0; }
        void CloseCursor() override;
        void SetDataNeeded(talvo_uint16, bool) override {}
        bool GetDataNeeded(talvo_uint16) override { return true; }
        bool RetrieveData(talvo_uint16 in_column, Talvo::Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;
        using IResult::RetrieveData;
        void MarkCell(talvo_uint16) override {}
        Talvo::DSI::DSIResultType GetResultType() override { return Talvo::DSI::DSI_RESULT_SET; }
        bool HasRowCount() override { return true; }
        talvo_uint64 GetRowCount() override { return m_rowCount; }
        using IResult::GetRowCount;
        Talvo::DSI::IColumns* GetSelectColumns() override { return &m_columns; }
        bool IsBulkFetchSupported(std::set<talvo_uint16>& io_columns) override;
        void SetCursorType(Talvo::DSI::DSICursorType) override {}
        void SetFetchRowsetSize(talvo_uint64) override {}
        bool Move(Talvo::DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

        /// A result of given values (taken over), in columns of the given names and types.
        TestStoreResult(Talvo::DSI::IConnection& in_connection,
                        std::vector<std::pair<std::string, Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata>>> in_columns,
                        std::vector<std::vector<Talvo::Support::AutoPtr<Talvo::Support::SqlData>>> in_rows);

        /// The current row's value of in_column as text through the connection's converters
        /// ("NULL" for NULL).
        static std::string CellText(Talvo::DSI::IConnection& in_connection, Talvo::Support::IWarningListener& in_listener,
                                    Talvo::DSI::IResult& in_result, talvo_uint16 in_column);

        /// The columns of a result of these column definitions, owned by the caller.
        static Talvo::Support::AutoPtr<Talvo::DSI::DSIResultSetColumns> MakeColumns(
            Talvo::DSI::IConnection& in_connection, const std::vector<TestStoreColumn>& in_columns);

        /// Adds the columns of these definitions.
        static void AddColumns(Talvo::DSI::IConnection& in_connection, const std::vector<TestStoreColumn>& in_columns,
                               Talvo::DSI::DSIResultSetColumns& io_columns);

    private:
        Talvo::Support::SqlData& GeneratedValue(talvo_uint16 in_column);

        Talvo::DSI::DSIResultSetColumns m_columns;
        std::vector<std::vector<Talvo::Support::AutoPtr<Talvo::Support::SqlData>>> m_rows;
        talvo_uint64 m_rowCount;
        Generator m_generator;
        /// One value per column, reused for every generated row.
        std::vector<Talvo::Support::AutoPtr<Talvo::Support::SqlData>> m_generated;
        /// Before the first row: -1.
        talvo_int64 m_currentRow;
        Talvo::DSI::IConnection& m_connection;
    };

    class TestStoreQueryExecutor : public Talvo::DSI::IQueryExecutor
    {
    public:
        /// Fails with 42000 for a statement the store does not understand.
        TestStoreQueryExecutor(Talvo::DSI::IStatement& in_statement, const Talvo::Support::talvo_wstring& in_text);

        void CancelExecute() override;
        void ClearCancel() override;
        Talvo::DSI::IColumns* GetPrepareMetadata() override { return m_prepareColumns.Get(); }
        void PopulateParameters(Talvo::DSI::IParameterManager* in_manager) override;
        void PushParamData(talvo_uint64 in_paramSet, Talvo::DSI::IParameterSource* in_source) override;
        void FinalizePushedParamData() override { ++m_finalizes; }
        void Execute(Talvo::Support::IWarningListener* in_warningListener, Talvo::DSI::IParameterSetIter* in_inputs,
                     Talvo::DSI::IParameterSetIter* in_outputs, Talvo::DSI::IParameterSetStatusSet* in_statuses) override;
        Talvo::DSI::IResults* GetResults() override;
        /// The verdict of MULTI VERDICT v, else the older form's.
        Talvo::Support::AutoPtr<Results> GetResults(Result& out_result) override;
        talvo_uint16 GetNumParams() override { return m_numParams; }
        PushedParamMode GetPushedParamMode() override { return m_isStreaming ? PUSH_PARAMS_DURING_EXECUTE : PUSH_PARAMS_BEFORE_EXECUTE; }
        bool GetNextPushedParamRequested(talvo_uint64& out_paramSet, talvo_uint16& out_paramNumber) override;

        /// Chunk sizes pushed, by (data-store set, parameter).
        std::map<std::pair<talvo_uint64, talvo_uint16>, std::vector<talvo_uint32>> m_pushes;
        /// (set, parameter) of every DEFAULT pushed.
        std::vector<std::pair<talvo_uint64, talvo_uint16>> m_defaults;
        /// Requests still to be asked for in STREAMING mode; a test may reorder or drop them.
        std::deque<std::pair<talvo_uint64, talvo_uint16>> m_requests;
        std::atomic<int> m_executes{0};
        std::atomic<int> m_finalizes{0};
        std::atomic<int> m_cancels{0};
        std::atomic<int> m_clearCancels{0};
        /// Fetches of "WAIT FOR CANCEL AFTER n ROWS" that reached row n and wait there.
        std::atomic<int> m_fetchWaits{0};

    private:
        /// One value that reached the store: its bytes, or NULL; pushed values are filled in later.
        struct EchoValue
        {
            bool m_isNull = true;
            bool m_isPushed = false;
            std::string m_bytes;
        };

        void ExecuteEcho(Talvo::Support::IWarningListener* in_warningListener, Talvo::DSI::IParameterSetIter* in_inputs,
                         Talvo::DSI::IParameterSetIter* in_outputs, Talvo::DSI::IParameterSetStatusSet* in_statuses);

        Talvo::DSI::IStatement& m_statement;
        std::string m_text;
        talvo_uint16 m_numParams = 0;
        bool m_isEcho = false;
        bool m_isStreaming = false;
        bool m_cancelThrows = false;
        bool m_isWaitForCancel = false;
        /// "WAIT FOR CANCEL AFTER n ROWS": rows given before the fetch waits for a cancel; -1 when
        /// the text is another.
        talvo_int64 m_rowsBeforeWait = -1;
        bool m_isMulti = false;
        Result m_verdict = RESULT_NONE_SUCCEEDED;
        std::mutex m_cancelMutex;
        std::condition_variable m_cancelSignal;
        bool m_isCanceled = false;
        /// The echo's rows by set, its columns' types, and the bytes pushed by (set, parameter).
        std::vector<std::pair<talvo_uint64, std::vector<EchoValue>>> m_echoRows;
        std::vector<Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata>> m_echoTypes;
        std::map<std::pair<talvo_uint64, talvo_uint16>, EchoValue> m_pushed;
        Talvo::Support::AutoPtr<Talvo::DSI::DSIResultSetColumns> m_prepareColumns;
        Talvo::Support::AutoPtr<Talvo::DSI::DSIResults> m_results;
    };

    class TestStoreDataEngine : public Talvo::DSI::DSIDataEngine
    {
    public:
        explicit TestStoreDataEngine(Talvo::DSI::IStatement* in_statement) : DSIDataEngine(in_statement) {}

        Talvo::Support::AutoPtr<Talvo::DSI::IQueryExecutor> Prepare(const Talvo::Support::talvo_wstring& in_sqlQuery,
                                                                    bool in_autoPopulateIPD) override;
        Talvo::Support::AutoPtr<Talvo::DSI::DSIMetadataSource> MakeNewMetadataTable(
            Talvo::DSI::DSIMetadataTableID in_metadataTableID,
            std::map<Talvo::DSI::DSIOutputMetadataColumnTag, Talvo::Support::talvo_wstring>& in_restrictions,
            const std::vector<Talvo::DSI::DSIMetadataFilter*>& in_filters, const Talvo::Support::talvo_wstring& in_escapeChar,
            const Talvo::Support::talvo_wstring& in_identifierQuoteChar, bool in_isMetadataID) override;
    };
}
