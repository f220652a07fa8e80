#pragma once
// Runs one prepared statement on the server through the statement's backend client and hands its
// results to the ODBC layer. The pass-through form sends the text as given; the engine form writes
// the prepared tree back as the server's SQL, once per parameter set.

#include "DSI/Core/IQueryExecutor.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class DSIResults;
    class DSIResultSetColumns;
    class IParameterSet;
}

namespace SQLEngine
{
    class AEStatements;
    class DSIExtDataEngineContext;
}

namespace Fenro
{
    class FenroCurrentDatabaseManager;
    class FenroSQLizer;
    class FenroSettings;
    class FenroStatement;
    class FenroTable;
    class IFenroHiveClient;
    struct FenroStatementLimits;

    /// The query time-out and row limit the statement set.
    FenroStatementLimits ReadStatementLimits(FenroStatement& in_statement);

    /// The value pushed for a parameter sent at execution, its pieces joined.
    struct FenroPushedValue
    {
        std::string m_bytes;
        bool m_isNull = false;
        /// Left at the parameter's default: there is no value to read.
        bool m_isDefault = false;
    };

    /// Pushed values by parameter set (from 1) and parameter number.
    typedef std::map<std::pair<talvo_uint64, talvo_uint16>, FenroPushedValue> FenroPushedValues;

    class FenroQueryExecutor : public DSI::IQueryExecutor
    {
    public:
        /// Pass-through form over in_statementText (UTF-8). A row-returning text gets its context
        /// and result set at once, or, with in_isDirectExecute, when the execution or the results
        /// first need them; any other text a row-count result.
        FenroQueryExecutor(std::string in_statementText, FenroStatement& in_statement,
                           FenroSettings& in_settings, FenroCurrentDatabaseManager& in_manager,
                           bool in_isDirectExecute = false);

        /// Sends nothing, for a statement with nothing to do: its execution succeeds with the
        /// row-count result of a statement that returns no rows.
        FenroQueryExecutor(FenroStatement& in_statement, FenroSettings& in_settings,
                           FenroCurrentDatabaseManager& in_manager);

        /// Engine form over the prepared tree in_statements, written back as the server's SQL by
        /// in_sqlizer at each execution. in_statementText is the prepare-time text; in_alternateStatementText
        /// (may be null) is the text a server that refuses the written one is asked to run instead.
        FenroQueryExecutor(Support::AutoPtr<SQLEngine::AEStatements> in_statements,
                           Support::AutoPtr<FenroSQLizer> in_sqlizer, std::string in_statementText,
                           FenroStatement& in_statement,
                           Support::SharedPtr<SQLEngine::DSIExtDataEngineContext> in_engineContext,
                           FenroSettings& in_settings, FenroCurrentDatabaseManager& in_manager,
                           const std::string* in_alternateStatementText);

        /// The tree, the SQL writer and the result columns go first, then the engine context; the
        /// results go before the contexts they read.
        ~FenroQueryExecutor() override;

        /// Sets the cancel flag (read by polls and row moves) and, when cancels go to the server,
        /// cancels each context's operation.
        void CancelExecute() override;

        /// Lowers the cancel flag, and drops the values pushed for an execution that never ran.
        void ClearCancel() override;

        /// The engine form describes each marker of the tree with the type the engine gave it; the
        /// pass-through form describes markers only when the server binds them (native parameters).
        void PopulateParameters(DSI::IParameterManager* in_manager) override;

        /// Keeps each piece of a value sent at execution for the next Execute.
        void PushParamData(talvo_uint64 in_paramSet, DSI::IParameterSource* in_source) override;

        void FinalizePushedParamData() override;

        void Execute(Support::IWarningListener* in_warningListener, DSI::IParameterSetIter* in_inputParams,
                     DSI::IParameterSetIter* in_outputParams, DSI::IParameterSetStatusSet* in_paramSetStatus) override;

        DSI::IResults* GetResults() override;
        using DSI::IQueryExecutor::GetResults;

        /// Done with the results: they stand at the first again, whose columns describe the
        /// prepared statement.
        void Reset() override;

        talvo_uint16 GetNumParams() override;

        PushedParamMode GetPushedParamMode() override;

        /// The executor never asks for pushed data: the ODBC layer pushes every value sent at
        /// execution before Execute, which reads them in place of the sets' sources:
        /// QV_ERR_INVALID_OPR.
        bool GetNextPushedParamRequested(talvo_uint64& out_paramSet, talvo_uint16& out_paramNumber) override;

        /// The text sent when there are no parameter sets: in the engine form, the text written at
        /// prepare, with its markers.
        const std::string& GetStatementString() const;

        /// True for the pass-through form, false for the engine form.
        bool IsPassThrough() const { return m_isPassThrough; }

        /// True for the executor that sends nothing.
        bool IsRunningNothing() const { return m_isRunningNothing; }

        /// Each server table of in_statements' trees.
        static void ForEachServerTable(SQLEngine::AEStatements& in_statements,
                                       const std::function<void(FenroTable&)>& in_visit);

    private:
        // A row-returning context also gets the engine's result columns.
        FenroQueryExecutionContext* CreateContext(const std::string& in_text, bool in_isRowCount,
                                                  const std::string* in_fallbackText);

        // The engine form's result columns, from the tree's query.
        void CreateResultSetColumns();

        // One set's parameters as the server takes them; a NULL value is sent without a value.
        void BuildParameters(DSI::IParameterSet& in_set, std::vector<hs2::TSparkParameter>& out_parameters);

        // USE and catalog statements go to the current-database manager; others run once on a
        // context that is closed at once. in_logText, when not empty, is what the log shows of in_text.
        void RunRowCountStatement(const std::string& in_text, std::vector<hs2::TSparkParameter>* io_parameters,
                                  const std::string* in_fallbackText, const std::string& in_logText);

        // The context part of RunRowCountStatement, for a text that is no USE or catalog statement.
        void RunOnRowCountContext(const std::string& in_text,
                                  std::vector<hs2::TSparkParameter>* io_parameters,
                                  const std::string* in_fallbackText,
                                  const std::string& in_logText);

        // The statement was built over the columns its server tables had then: another execution
        // is refused when they changed (FenroTable::ThrowIfColumnsChanged).
        void ThrowIfTablesChanged();

        // Each server table of the statement's tree, when it has one.
        void ForEachServerTable(const std::function<void(FenroTable&)>& in_visit);

        // Runs a query's context. A reply whose columns are not those of the table the text
        // selects with `*` refuses this and every later execution; a failed one makes the
        // connection read its tables' columns again.
        void RunQuery(FenroQueryExecutionContext& io_context);

        // "FenroTableChangedSincePrepare" for the statement's table; the store forgets its columns.
        [[noreturn]] void ThrowTablesChanged();

        // The parameter sets, from 1, of the statement on the way to the server (one statement
        // may carry several), and how many sets before them ran: all of them, or none when every
        // set is written before the first statement goes.
        struct FenroSetsRunning
        {
            talvo_uint64 m_first = 1;
            talvo_uint64 m_last = 1;
            talvo_uint64 m_ran = 0;
        };

        // Sets whose statements ran succeeded; those of the failed statement failed, as one
        // unit when it carried several (its error then names no set); the others stay unused.
        static void ReportFailedSets(const FenroSetsRunning& in_running, DSI::IParameterSetStatusSet* io_statuses);

        void ExecuteParameterized(DSI::IParameterSetIter& in_inputParams, FenroSetsRunning& io_running);

        // Moves to the next set, io_setNumber counting the sets moved to; io_running names that
        // set first, so a refusal of its values names it.
        static bool NextSet(DSI::IParameterSetIter& in_sets, talvo_uintnative& io_setNumber,
                            FenroSetsRunning& io_running);

        // Marks, keeps and runs the context of one parameter set and adds its result set.
        void ExecuteRowsOfSet(Support::AutoPtr<FenroQueryExecutionContext>& io_context, talvo_uintnative in_setNumber);

        // The engine form's markers, each with the type the engine gave it.
        void PopulateTreeParameters(DSI::IParameterManager* in_manager);

        // Each set's values written into the text by the SQL writer; an INSERT ... VALUES gets
        // the rows of the sets in statements of bounded rows and bytes.
        void ExecuteWithRenderedValues(DSI::IParameterSetIter& in_inputParams, FenroSetsRunning& io_running);

        // The INSERT ... VALUES statements of every set, all written before the first is sent.
        void ExecuteInsertBatches(DSI::IParameterSetIter& in_inputParams,
                                  FenroSetsRunning& io_running);

        // What the log shows of a text with the values of sets in_first to in_last: the prepared
        // text with its markers and the set numbers; empty when values may be logged.
        std::string LogTextOf(talvo_uint64 in_first, talvo_uint64 in_last) const;

        void ReleaseExecutionContexts();

        // Makes the context and result set the constructor left for later, once.
        void MakeDeferredResult();

        std::string m_statementText;
        FenroStatement& m_statement;
        std::atomic<bool> m_isCanceled;
        Support::AutoPtr<FenroQueryExecutionContext> m_context;
        std::vector<FenroQueryExecutionContext*> m_executionContexts; // owned
        // Guards m_executionContexts against a CancelExecute on another thread.
        Support::CriticalSection m_contextsLock;
        Support::AutoPtr<DSI::DSIResults> m_results;
        // Engine form only (null otherwise), with the three after the managers.
        Support::SharedPtr<SQLEngine::DSIExtDataEngineContext> m_engineContext;
        FenroSettings* m_settings;
        FenroCurrentDatabaseManager* m_currentDatabaseManager;
        // Lent to the schema of every row-returning context, which describes the result from them
        // before anything runs.
        Support::AutoPtr<DSI::DSIResultSetColumns> m_resultSetColumns;
        Support::AutoPtr<FenroSQLizer> m_sqlizer;
        Support::AutoPtr<SQLEngine::AEStatements> m_aeStatements;
        // The data engine's pass-through text of the statement (not owned).
        const std::string* m_alternateStatementText = nullptr;
        IFenroHiveClient* m_client;
        FenroStatementLimits m_limits;
        talvo_uint64 m_numParams;
        bool m_isPassThrough;
        bool m_hasRowCountResult;
        bool m_isRunningNothing = false;
        // Set by the first execution: a later one runs over columns read before it.
        bool m_hasExecuted = false;
        // The context and result set of a directly executed text are still to be made: an
        // execution with parameter sets makes its own and never reads them.
        bool m_isResultDeferred = false;
        // A reply showed a table changed since the statement was built.
        bool m_isTableChanged = false;
        // Pushed since the last execution, read by the next.
        FenroPushedValues m_pushedValues;
    };
}
}
