#include "DSI/Core/IStatement.h"

#include "DSI/Client/IDataEngine.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DSI/Core/DSIParamSetStatus.h"
#include "DSI/Core/DSIResultTypes.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IDriver.h"
#include "DSI/Core/IEnvironment.h"
#include "DSI/Core/IParameterSet.h"
#include "DSI/Core/IParameterSetIter.h"
#include "DSI/Core/IParameterSetStatusSet.h"
#include "DSI/Core/IQueryExecutor.h"
#include "DSI/Core/IResult.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Logging/ILogger.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Tools/TalvoTrace.h"

#include <utility>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    /// Handed out for entries that carry no errors.
    const std::vector<ErrorException> g_emptyErrorVector;

    /// The locale of a detached interceptor.
    const char g_defaultLocale[] = "en-US";

    /// The outcome of one statement of a batch.
    enum BatchEntryKind : talvo_int32
    {
        KNOWN_ROWCOUNT = 0,
        UNKNOWN_ROWCOUNT = 1,
        ERRORS = 2
    };

    const char* GetEntryKindName(BatchEntryKind in_kind)
    {
        switch (in_kind)
        {
            case KNOWN_ROWCOUNT: return "KNOWN_ROWCOUNT";
            case UNKNOWN_ROWCOUNT: return "UNKNOWN_ROWCOUNT";
            case ERRORS: return "ERRORS";
        }
        return "UNKNOWN";
    }

    /// Filled by ExecuteBatch, then read by the caller one entry at a time.
    class BatchResult : public IBatchResult
    {
    public:
        explicit BatchResult(size_t in_expectedEntries) : m_addState(ADDING)
        {
            m_results.reserve(in_expectedEntries);
            m_resultItr = m_results.end();
            m_errorItr = m_errors.end();
        }

        void AddRowCount(BatchEntryKind in_kind, talvo_uint64 in_rowCount)
        {
            TALVO_ASSERT(ADDING == m_addState);
            TALVO_ASSERT((KNOWN_ROWCOUNT == in_kind) || (UNKNOWN_ROWCOUNT == in_kind));
            m_results.emplace_back(in_kind, (KNOWN_ROWCOUNT == in_kind) ? in_rowCount : 0);
        }

        /// Takes the contents of io_errors (left empty) without copying them.
        void AddErrors(std::vector<ErrorException>& io_errors)
        {
            TALVO_ASSERT(ADDING == m_addState);
            m_errors.emplace_back();
            m_errors.back().swap(io_errors);
            m_results.emplace_back(ERRORS, 0);
        }

        void Finish()
        {
            TALVO_ASSERT(ADDING == m_addState);
            m_resultItr = m_results.begin();
            m_errorItr = m_errors.begin();
            m_addState = READY;
        }

        MoveResult MoveNext() override
        {
            TALVO_ASSERT(ADDING != m_addState);
            if (m_results.end() == m_resultItr)
            {
                m_addState = READY;
                return BATCH_NO_MORE;
            }

            if (READY == m_addState)
            {
                // The first entry becomes current.
                m_addState = RETURNING;
            }
            else
            {
                if (ERRORS == m_resultItr->first)
                {
                    TALVO_ASSERT(m_errorItr != m_errors.end());
                    ++m_errorItr;
                }
                ++m_resultItr;
                if (m_results.end() == m_resultItr)
                {
                    m_addState = READY;
                    return BATCH_NO_MORE;
                }
            }

            if (ERRORS == m_resultItr->first)
            {
                TALVO_ASSERT(m_errorItr != m_errors.end());
                return BATCH_ERRORS;
            }
            TALVO_ASSERT((KNOWN_ROWCOUNT == m_resultItr->first) || (UNKNOWN_ROWCOUNT == m_resultItr->first));
            return BATCH_ROWCOUNT;
        }

        bool GetCurrentRowCount(talvo_uint64& out_rowCount) const override
        {
            TALVO_ASSERT(RETURNING == m_addState);
            TALVO_ASSERT(m_results.end() != m_resultItr);
            if (KNOWN_ROWCOUNT == m_resultItr->first)
            {
                out_rowCount = m_resultItr->second;
                return true;
            }
            TALVO_ASSERT(UNKNOWN_ROWCOUNT == m_resultItr->first);
            return false;
        }

        const std::vector<ErrorException>& GetCurrentErrors() const override
        {
            TALVO_ASSERT(RETURNING == m_addState);
            TALVO_ASSERT(m_results.end() != m_resultItr);
            if (ERRORS == m_resultItr->first)
            {
                TALVO_ASSERT(m_errorItr != m_errors.end());
                return *m_errorItr;
            }
            return g_emptyErrorVector;
        }

    private:
        enum AddState : talvo_int32
        {
            ADDING = 0,
            READY = 1,
            RETURNING = 2
        };

        typedef std::vector<std::pair<BatchEntryKind, talvo_uint64>> ResultVector;
        typedef std::vector<std::vector<ErrorException>> ErrorVector;

        ResultVector m_results;
        ErrorVector m_errors;
        ResultVector::const_iterator m_resultItr;
        ErrorVector::const_iterator m_errorItr;
        AddState m_addState;
    };

    /// The parameter side of a statement that has no parameters.
    class EmptyParameterSet : public IParameterSet
    {
    public:
        void GetParamSources(std::vector<IParameterSource*>& io_sources) override { io_sources.clear(); }

        talvo_uint16 GetTotalNumParams() override { return 0; }
    };

    /// Exactly one (empty) parameter set.
    class EmptyParamSetIter : public EmptyParameterSet, public IParameterSetIter
    {
    public:
        bool Next() override
        {
            if (m_isMoved)
            {
                return false;
            }
            m_isMoved = true;
            return true;
        }

        IParameterSet* GetParameterSet() override { return this; }

        talvo_uint64 GetParameterSetIndex() override { return 1; }

        talvo_uint64 GetParameterSetCount() override { return 1; }

        bool IsEmpty() override { return false; }

    private:
        bool m_isMoved = false;
    };

    /// The status of the one parameter set.
    class EmptyParamSetStatusSet : public IParameterSetStatusSet
    {
    public:
        explicit EmptyParamSetStatusSet(DSIParamSetStatus in_status) : m_status(in_status) {}

        DSIParamSetStatus GetStatus(talvo_uint64 in_statusIndex) override
        {
            TALVO_ASSERT(in_statusIndex == 1);
            return m_status;
        }

        void SetStatus(talvo_uint64 in_statusIndex, DSIParamSetStatus in_status) override
        {
            TALVO_ASSERT(in_statusIndex == 1);
            m_status = in_status;
        }

        talvo_uint64 GetStatusSetCount() override { return 1; }

        bool IsEmpty() override { return false; }

    private:
        DSIParamSetStatus m_status;
    };

}

/// While a batch runs: warnings pass straight to the statement's own listener, errors are kept
/// for the batch result. Detached, everything goes to the statement's current listener.
/// Every operation takes the lock, so the data store may post from other threads.
class InterceptingWarningListener : public IWarningListener
{
public:
    explicit InterceptingWarningListener(IStatement& in_statement) : m_statement(in_statement), m_wrapped(nullptr) {}

    /// Puts itself in place of the statement's listener.
    void Attach()
    {
        CriticalSectionLock lock(m_lock);
        TALVO_ASSERT(!m_wrapped);
        m_wrapped = m_statement.GetWarningListener();
        TALVO_ASSERT(m_wrapped);
        m_statement.RegisterWarningListener(this);
    }

    /// Hands what is still captured to the statement's listener and puts that listener back,
    /// also when handing over fails.
    void Detach()
    {
        CriticalSectionLock lock(m_lock);
        TALVO_ASSERT(m_wrapped);
        IWarningListener* wrapped = m_wrapped;
        try
        {
            ForwardCapturedErrors();
        }
        catch (...)
        {
            m_errors.clear();
            m_statement.RegisterWarningListener(wrapped);
            m_wrapped = nullptr;
            TALVO_RETHROW();
        }
        m_statement.RegisterWarningListener(wrapped);
        m_wrapped = nullptr;
    }

    /// The lock that guards the captured errors, for callers that read and act on them as one.
    const CriticalSection& GetLock() const { return m_lock; }

    bool HasCapturedErrors()
    {
        CriticalSectionLock lock(m_lock);
        return !m_errors.empty();
    }

    void Capture(const ErrorException& in_error)
    {
        CriticalSectionLock lock(m_lock);
        m_errors.push_back(in_error);
    }

    /// Moves every captured error, in the order posted, into io_errors.
    void TakeCapturedErrors(std::vector<ErrorException>& io_errors)
    {
        CriticalSectionLock lock(m_lock);
        io_errors.clear();
        io_errors.swap(m_errors);
    }

    /// Posts every captured error to the wrapped listener, the last posted first, and drops it.
    void ForwardCapturedErrors()
    {
        CriticalSectionLock lock(m_lock);
        while (!m_errors.empty())
        {
            const ErrorException error(m_errors.back());
            m_errors.pop_back();
            Target().PostError(error);
        }
    }

    std::string GetLocale() override
    {
        CriticalSectionLock lock(m_lock);
        return m_wrapped ? m_wrapped->GetLocale() : std::string(g_defaultLocale);
    }

    void PostError(
        DiagState in_diagState,
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        const std::vector<talvo_wstring>& in_messageParams,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) override
    {
        CriticalSectionLock lock(m_lock);
        if (m_wrapped)
        {
            m_errors.emplace_back(
                in_diagState, in_componentId, in_messageKey, in_messageParams, in_rowNumber, in_columnNumber);
            return;
        }
        Target().PostError(in_diagState, in_componentId, in_messageKey, in_messageParams, in_rowNumber, in_columnNumber);
    }

    void PostError(
        DiagState in_diagState,
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) override
    {
        CriticalSectionLock lock(m_lock);
        if (m_wrapped)
        {
            m_errors.emplace_back(in_diagState, in_componentId, in_messageKey, in_rowNumber, in_columnNumber);
            return;
        }
        Target().PostError(in_diagState, in_componentId, in_messageKey, in_rowNumber, in_columnNumber);
    }

    void PostError(
        const SQLState& in_sqlState,
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        const std::vector<talvo_wstring>& in_messageParams,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) override
    {
        CriticalSectionLock lock(m_lock);
        if (m_wrapped)
        {
            m_errors.emplace_back(
                in_sqlState, in_componentId, in_messageKey, in_messageParams, in_rowNumber, in_columnNumber);
            return;
        }
        Target().PostError(in_sqlState, in_componentId, in_messageKey, in_messageParams, in_rowNumber, in_columnNumber);
    }

    void PostError(
        const SQLState& in_sqlState,
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) override
    {
        CriticalSectionLock lock(m_lock);
        if (m_wrapped)
        {
            m_errors.emplace_back(in_sqlState, in_componentId, in_messageKey, in_rowNumber, in_columnNumber);
            return;
        }
        Target().PostError(in_sqlState, in_componentId, in_messageKey, in_rowNumber, in_columnNumber);
    }

    void PostError(const ErrorException& in_errorException) override
    {
        CriticalSectionLock lock(m_lock);
        if (m_wrapped)
        {
            m_errors.push_back(in_errorException);
            return;
        }
        Target().PostError(in_errorException);
    }

    void PostPreformattedError(
        DiagState in_diagState,
        talvo_int32 in_nativeErrorCode,
        const talvo_wstring& in_messageText,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) override
    {
        CriticalSectionLock lock(m_lock);
        if (m_wrapped)
        {
            m_errors.emplace_back(true, in_diagState, in_nativeErrorCode, in_messageText, in_rowNumber, in_columnNumber);
            return;
        }
        Target().PostPreformattedError(in_diagState, in_nativeErrorCode, in_messageText, in_rowNumber, in_columnNumber);
    }

    void PostPreformattedError(
        const SQLState& in_sqlState,
        talvo_int32 in_nativeErrorCode,
        const talvo_wstring& in_messageText,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) override
    {
        CriticalSectionLock lock(m_lock);
        if (m_wrapped)
        {
            m_errors.emplace_back(true, in_sqlState, in_nativeErrorCode, in_messageText, in_rowNumber, in_columnNumber);
            return;
        }
        Target().PostPreformattedError(in_sqlState, in_nativeErrorCode, in_messageText, in_rowNumber, in_columnNumber);
    }

    void PostPreformattedWarning(
        DiagState in_diagState,
        talvo_int32 in_nativeErrorCode,
        const talvo_wstring& in_messageText,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) override
    {
        CriticalSectionLock lock(m_lock);
        Target().PostPreformattedWarning(in_diagState, in_nativeErrorCode, in_messageText, in_rowNumber, in_columnNumber);
    }

    void PostPreformattedWarning(
        const SQLState& in_sqlState,
        talvo_int32 in_nativeErrorCode,
        const talvo_wstring& in_messageText,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) override
    {
        CriticalSectionLock lock(m_lock);
        Target().PostPreformattedWarning(in_sqlState, in_nativeErrorCode, in_messageText, in_rowNumber, in_columnNumber);
    }

    void PostWarning(
        DiagState in_diagState,
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) override
    {
        CriticalSectionLock lock(m_lock);
        Target().PostWarning(in_diagState, in_componentId, in_messageKey, in_rowNumber, in_columnNumber);
    }

    void PostWarning(
        const SQLState& in_sqlState,
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) override
    {
        CriticalSectionLock lock(m_lock);
        Target().PostWarning(in_sqlState, in_componentId, in_messageKey, in_rowNumber, in_columnNumber);
    }

    void PostWarning(
        DiagState in_diagState,
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        const std::vector<talvo_wstring>& in_messageParams,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) override
    {
        CriticalSectionLock lock(m_lock);
        Target().PostWarning(in_diagState, in_componentId, in_messageKey, in_messageParams, in_rowNumber, in_columnNumber);
    }

    void PostWarning(
        const SQLState& in_sqlState,
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        const std::vector<talvo_wstring>& in_messageParams,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) override
    {
        CriticalSectionLock lock(m_lock);
        Target().PostWarning(in_sqlState, in_componentId, in_messageKey, in_messageParams, in_rowNumber, in_columnNumber);
    }

    void PostWarning(const ErrorException& in_errorException, DiagState in_diagState) override
    {
        CriticalSectionLock lock(m_lock);
        Target().PostWarning(in_errorException, in_diagState);
    }

    void PostWarning(const ErrorException& in_errorException, const SQLState& in_sqlState) override
    {
        CriticalSectionLock lock(m_lock);
        Target().PostWarning(in_errorException, in_sqlState);
    }

    void SetLocale(const std::string& in_locale) override
    {
        CriticalSectionLock lock(m_lock);
        if (m_wrapped)
        {
            // The statement's diagnostics keep one locale for the whole batch.
            const std::string current = m_wrapped->GetLocale();
            TALVO_ASSERT_MSG(
                current == in_locale,
                "Attempting to change statement WarningListener locale from \"%s\" to \"%s\" during "
                "IStatement::ExecuteBatch().",
                current.c_str(),
                in_locale.c_str());
        }
    }

private:
    /// The wrapped listener while attached, else the statement's current one.
    IWarningListener& Target()
    {
        IWarningListener* target = m_wrapped ? m_wrapped : m_statement.GetWarningListener();
        TALVO_ASSERT(target && (target != this));
        return *target;
    }

    IStatement& m_statement;
    IWarningListener* m_wrapped;
    std::vector<ErrorException> m_errors;
    CriticalSection m_lock;
};

namespace
{
    /// Runs one statement of a batch: its outcome, with out_rowCount set for a known count.
    /// Every failure becomes a captured error of in_interceptor and the outcome ERRORS.
    BatchEntryKind ExecuteStatementForBatch(
        IStatement& in_statement,
        const talvo_wstring& in_query,
        InterceptingWarningListener& in_interceptor,
        talvo_uint64& out_rowCount)
    {
        out_rowCount = 0;
        BatchEntryKind outcome = ERRORS;
        try
        {
            // Declared in this order so that results, executor and engine are deleted in turn.
            AutoPtr<IDataEngine> engine(in_statement.CreateDataEngine());
            TALVO_ASSERT(!engine.IsNull());
            engine->SetDirectExecute();
            AutoPtr<IQueryExecutor> executor = engine->Prepare(in_query, false);
            TALVO_ASSERT(!executor.IsNull());

            if (0 != executor->GetNumParams())
            {
                TALVO_THROW(DSIException(LocalizableDiagnostic(DSI_ERROR, L"ExecuteBatchParameters")));
            }

            EmptyParamSetIter inputParams;
            EmptyParamSetIter outputParams;
            EmptyParamSetStatusSet statuses(DSI_PARAMSET_UNUSED);

            if (IQueryExecutor::PUSH_PARAMS_DURING_EXECUTE != executor->GetPushedParamMode())
            {
                executor->FinalizePushedParamData();
                executor->Execute(&in_interceptor, &inputParams, &outputParams, &statuses);
            }
            else
            {
                executor->Execute(&in_interceptor, &inputParams, &outputParams, &statuses);
                talvo_uint64 paramSet = 0;
                talvo_uint16 paramNumber = 0;
                TALVO_ASSERT_MSG(
                    !executor->GetNextPushedParamRequested(paramSet, paramNumber),
                    "A query without parameters may not return true from "
                    "IQueryExecutor::GetNextPushedParamRequested()");
                executor->FinalizePushedParamData();
            }

            IQueryExecutor::Result verdict = IQueryExecutor::RESULT_NONE_SUCCEEDED;
            AutoPtr<IQueryExecutor::Results> results = executor->GetResults(verdict);
            TALVO_ASSERT(!results.IsNull());

            IResult* result = results->Next(&in_interceptor, &outputParams, &statuses);
            if (nullptr == result)
            {
                TALVO_THROW(DSIException(LocalizableDiagnostic(DSI_ERROR, L"ExecuteBatchNoResults")));
            }
            if (DSI_ROW_COUNT != result->GetResultType())
            {
                TALVO_THROW(DSIException(LocalizableDiagnostic(DSI_ERROR, L"ExecuteBatchResultSet")));
            }

            {
                CriticalSectionLock lock(in_interceptor.GetLock());
                if (!in_interceptor.HasCapturedErrors())
                {
                    talvo_uint64 rowCount = 0;
                    outcome = result->GetRowCount(rowCount) ? KNOWN_ROWCOUNT : UNKNOWN_ROWCOUNT;
                    out_rowCount = (KNOWN_ROWCOUNT == outcome) ? rowCount : 0;
                }
            }

            if (nullptr != results->Next(&in_interceptor, &outputParams, &statuses))
            {
                TALVO_THROW(DSIException(LocalizableDiagnostic(DSI_ERROR, L"ExecuteBatchMultipleResults")));
            }

            const DSIParamSetStatus status = statuses.GetStatus(1);
            TALVO_TRACE(2, "%d", static_cast<int>(status));
            if ((DSI_PARAMSET_ERROR == status) && !in_interceptor.HasCapturedErrors())
            {
                TALVO_THROW(DSIException(LocalizableDiagnostic(DSI_ERROR, L"ExecuteBatchUnknownError")));
            }
        }
        catch (...)
        {
            const ErrorException error = ErrorException::GetCurrentExceptionAsErrorException(DSI_ERROR);
            TALVO_TRACE_ERROR(error);
            in_interceptor.Capture(error);
            outcome = ERRORS;
            out_rowCount = 0;
        }
        return outcome;
    }

    /// The text of in_query as UTF-8, for log lines.
    std::string ToUtf8(const talvo_wstring& in_query)
    {
        return in_query.GetAsAnsiString(ENC_UTF8);
    }

    /// Log lines of a batch never end it: a failure is logged and the batch goes on.
    template <typename WriteLine>
    void WriteBatchLogLine(ILogger* in_log, const char* in_what, WriteLine in_write)
    {
        try
        {
            in_write();
        }
        catch (...)
        {
            try
            {
                ErrorException::LogCurrentException(
                    in_log, __FILE__, "Talvo::DSI", "IStatement", "ExecuteBatch", __LINE__);
            }
            catch (...)
            {
                TALVO_TRACE(1, "Exception thrown during %s", in_what);
            }
        }
    }

    bool IsLogging(ILogger* in_log, LogLevel in_logLevel, int in_traceLevel)
    {
        return ((nullptr != in_log) && (in_log->GetLogLevel() >= in_logLevel)) || (talvo_trace_level() >= in_traceLevel);
    }
}

IStatement::IStatement() : m_batchInterceptor(nullptr)
{
}

IStatement::~IStatement()
{
    delete m_batchInterceptor;
}

AutoPtr<IBatchResult> IStatement::ExecuteBatch(const std::vector<talvo_wstring>& in_statements)
{
    AutoPtr<BatchResult> batch(new BatchResult(in_statements.size()));

    IConnection* connection = GetParentConnection();
    TALVO_ASSERT(connection);
    const talvo_uint32 stopOnError = connection->GetProperty(DSI_CONN_STOP_ON_ERROR)->GetUInt32Value();
    IDriver* driver = connection->GetParentEnvironment()->GetParentDriver();
    const talvo_int32 useNativeSql = driver->GetProperty(DSI_DRIVER_USE_NATIVE_SQL)->GetInt32Value();
    const talvo_int32 queryLogLevel = driver->GetProperty(DSI_DRIVER_QUERY_LOG_LEVEL)->GetInt32Value();
    ILogger* log = GetLog();

    if (nullptr == m_batchInterceptor)
    {
        m_batchInterceptor = new InterceptingWarningListener(*this);
    }
    InterceptingWarningListener& interceptor = *m_batchInterceptor;
    interceptor.Attach();

    try
    {
        for (size_t index = 0; index < in_statements.size(); ++index)
        {
            talvo_wstring query(in_statements[index]);

            if (1 == useNativeSql)
            {
                if (IsLogging(log, LOG_DEBUG, 3))
                {
                    WriteBatchLogLine(log, "DEBUG_LOG", [&]() {
                        TALVO_LOG_DEBUG(log, "Talvo::DSI", "IStatement", "ExecuteBatch",
                                        "Query before IConnection::ToNativeSql: %s", ToUtf8(query).c_str());
                    });
                }
                talvo_wstring nativeQuery;
                connection->ToNativeSQL(query, nativeQuery);
                query.Swap(nativeQuery);
            }

            if ((4 == queryLogLevel) && IsLogging(log, LOG_INFO, 3))
            {
                WriteBatchLogLine(log, "INFO_LOG", [&]() {
                    TALVO_LOG_INFO(log, "Talvo::DSI", "IStatement", "ExecuteBatch", "Executing query: %s",
                                   ToUtf8(query).c_str());
                });
            }

            talvo_uint64 rowCount = 0;
            const BatchEntryKind outcome = ExecuteStatementForBatch(*this, query, interceptor, rowCount);

            if (IsLogging(log, LOG_DEBUG, 3))
            {
                WriteBatchLogLine(log, "DEBUG_LOG", [&]() {
                    TALVO_LOG_DEBUG(log, "Talvo::DSI", "IStatement", "ExecuteBatch", "Result for statement %d is %s(%llu)",
                                    static_cast<int>(index), GetEntryKindName(outcome),
                                    static_cast<unsigned long long>(rowCount));
                });
            }

            if (ERRORS == outcome)
            {
                {
                    CriticalSectionLock lock(interceptor.GetLock());
                    std::vector<ErrorException> errors;
                    interceptor.TakeCapturedErrors(errors);
                    batch->AddErrors(errors);
                }
                if (0 != (stopOnError & 1))
                {
                    break;
                }
            }
            else
            {
                batch->AddRowCount(outcome, rowCount);
            }

            // Errors posted after the outcome was decided belong to the statement's diagnostics.
            interceptor.ForwardCapturedErrors();
        }
    }
    catch (...)
    {
        try
        {
            interceptor.Detach();
        }
        catch (...)
        {
            TALVO_TRACE(1, "Exception thrown during %s", "Detach");
        }
        TALVO_RETHROW();
    }

    interceptor.Detach();
    batch->Finish();
    return AutoPtr<IBatchResult>(batch.Detach());
}
}
}
