#pragma once
// The results one execution hands to the statement: first the zero-row counts that came before
// the first result worth showing, then the data store's remaining results.

#include "DSI/Client/DSISimpleRowCountResult.h"
#include "DSI/Client/IResults.h"
#include "DSI/Core/IQueryExecutor.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <set>
#include <vector>

namespace Talvo
{
namespace Support
{
    class IWarningListener;
}
namespace ODBC
{
    class OutputParamSetIter;
    class ParameterSetStatusSet;
    class Statement;

    /// The data store's results as an IResults: each Next writes the outputs of the sets the data
    /// store finished and re-reads the application's status array.
    class IQueryExecutorResultsToIResults : public DSI::IResults
    {
    public:
        IQueryExecutorResultsToIResults(Support::AutoPtr<DSI::IQueryExecutor::Results> in_results,
                                        Support::IWarningListener* in_warningListener, ParameterSetStatusSet& in_statusSet,
                                        OutputParamSetIter& in_outputIter, Statement& in_statement,
                                        DSI::IResult* in_current, talvo_uint64* io_paramsProcessed);

        DSI::IResult* GetCurrentResult() override { return m_current; }
        bool GetSourceParameterSet(talvo_uintnative& out_paramSet) const override;
        talvo_uint16 GetResultsCount() override;
        bool Next() override;
        void Reset() override;

    private:
        Support::AutoPtr<DSI::IQueryExecutor::Results> m_results;
        Support::IWarningListener* m_warningListener;
        ParameterSetStatusSet& m_statusSet;
        OutputParamSetIter& m_outputIter;
        Statement& m_statement;
        DSI::IResult* m_current;
        talvo_uint64* m_paramsProcessed;
    };

    class ExecutionResults : public DSI::IResults, public DSI::DSISimpleRowCountResult
    {
    public:
        /// A zero-row count the data store reported before the first result shown.
        struct RowCountResult
        {
            const Support::talvo_wstring* m_text;
            talvo_int16 m_kind;
        };

        ExecutionResults(Statement& in_statement, talvo_uint64 in_totalNumParameterSets);
        ~ExecutionResults() override;

        /// Records a zero-row count (kept in the order given until Install reverses them).
        void AddRowCountResult(const DSI::ExecutedSQLInfo& in_info);
        /// Takes the adapter over the data store's results; with in_hasExposedResult its current
        /// result follows the recorded counts.
        void Install(Support::AutoPtr<IQueryExecutorResultsToIResults> in_adapter, bool in_hasExposedResult);
        bool HasRowCountResults() const { return !m_rowCountResults.empty(); }
        void SetParamsProcessedPending(bool in_pending) { m_isParamsProcessedPending = in_pending; }
        bool IsParamsProcessedPending() const { return m_isParamsProcessedPending; }
        talvo_uint64* GetParamsProcessedField() { return &m_paramsProcessed; }

        DSI::IResult* GetCurrentResult() override;
        bool GetSourceParameterSet(talvo_uintnative& out_paramSet) const override;
        talvo_uint16 GetResultsCount() override;
        bool Next() override;
        void Reset() override;

        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() override { return m_currentInfo; }

    private:
        void MakeLastCurrent();
        void WriteParamsProcessed();

        Statement& m_statement;
        std::set<Support::talvo_wstring> m_texts;
        std::vector<RowCountResult> m_rowCountResults;
        DSI::ExecutedSQLInfo m_currentInfo;
        Support::AutoPtr<IQueryExecutorResultsToIResults> m_adapter;
        talvo_uint64 m_totalNumParameterSets;
        talvo_uint64 m_paramsProcessed;
        /// 1: only recorded counts remain; 2: the adapter's results follow.
        talvo_int32 m_mode;
        bool m_isParamsProcessedPending;
    };
}
}
