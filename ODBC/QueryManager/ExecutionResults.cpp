/*
 * Presents the outcome of one execution as a forward-only sequence of results. Recorded counts are
 * added first, then Install fixes their order and hooks up the adapter, and after that callers
 * alternate GetCurrentResult and Next. While counts remain, ExecutionResults itself is the current
 * result; later calls go to the adapter, which advances the data store under the descriptor locks.
 * The adapter reports the number of processed parameter sets through a pointer, and
 * ExecutionResults can pass that number on to the application at the end.
 */
#include "ODBC/QueryManager/ExecutionResults.h"

#include "DSI/Core/IResult.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/Descriptor.h"
#include "ODBC/QueryManager/ParamSetIter.h"
#include "ODBC/QueryManager/ParameterSetStatusSet.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Tools/TalvoTrace.h"

#include <sqlext.h>

#include <algorithm>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    // The caller passes its own __LINE__, so the message names the rejected method's position and
    // not this helper's.
    [[noreturn]] void ThrowInvalidOperation(const char* in_operation, int in_line)
    {
        LocalizableStringVecBuilder parameters(3);
        parameters.AddParameter(in_operation).AddParameter(__FILE__).AddParameter(NumberConverter::ConvertInt32ToWString(in_line));
        TALVO_THROW(InvalidOperationException(SupportError(QV_ERR_INVALID_OPR), parameters.GetParameters()));
    }
}

// Owns the data store's results but merely refers to the status set, output iterator, statement
// and counter, which must outlive it. The current result is one already fetched, so the first Next
// moves past it; null means there is none.
IQueryExecutorResultsToIResults::IQueryExecutorResultsToIResults(AutoPtr<DSI::IQueryExecutor::Results> in_results,
                                                                 IWarningListener* in_warningListener,
                                                                 ParameterSetStatusSet& in_statusSet,
                                                                 OutputParamSetIter& in_outputIter, Statement& in_statement,
                                                                 DSI::IResult* in_current, talvo_uint64* io_paramsProcessed)
    : m_results(std::move(in_results)),
      m_warningListener(in_warningListener),
      m_statusSet(in_statusSet),
      m_outputIter(in_outputIter),
      m_statement(in_statement),
      m_current(in_current),
      m_paramsProcessed(io_paramsProcessed)
{
}

bool IQueryExecutorResultsToIResults::GetSourceParameterSet(talvo_uintnative& out_paramSet) const
{
    talvo_uint64 set = 0;
    if (!m_results->GetSourceParameterSet(set))
    {
        return false;
    }
    out_paramSet = static_cast<talvo_uintnative>(set);
    return true;
}

talvo_uint16 IQueryExecutorResultsToIResults::GetResultsCount()
{
    talvo_uint64 count = 0;
    // Falls back to 1 when the data store can't give a count.
    return m_results->GetResultsCount(count) ? static_cast<talvo_uint16>(count) : 1;
}

bool IQueryExecutorResultsToIResults::Next()
{
    // Once the results have ended, further calls refresh the processed count and don't ask the
    // data store again.
    if (nullptr == m_current)
    {
        *m_paramsProcessed = m_statusSet.GetParamsProcessed();
        return false;
    }
    try
    {
        {
            AppDescriptor& apd = *m_statement.GetAPD();
            // The APD is locked before the IPD, and both stay locked while the data store
            // advances, because that call can write through the bindings and the status array.
            CriticalSectionLock apdLock(apd.GetCriticalSection());
            CriticalSectionLock ipdLock(m_statement.GetIPD()->GetCriticalSection());
            // Bindings may have changed since the last call, so the iterator and the status
            // pointer are refreshed before the data store uses them.
            m_outputIter.UpdateAPD(&apd);
            m_statusSet.UpdateStatusArrayPtr(*m_statement.GetIPD());
            m_current = m_results->Next(m_warningListener, &m_outputIter, &m_statusSet);
        }
        // Detaches the iterator so that it keeps no APD record pointers between calls; the handler
        // below does the same on failure.
        m_outputIter.UpdateAPD(nullptr);
    }
    catch (...)
    {
        m_outputIter.UpdateAPD(nullptr);
        TALVO_RETHROW();
    }
    if (nullptr == m_current)
    {
        *m_paramsProcessed = m_statusSet.GetParamsProcessed();
        return false;
    }
    return true;
}

void IQueryExecutorResultsToIResults::Reset()
{
    ThrowInvalidOperation("IQueryExecutorResultsToIResults::Reset", __LINE__);
}

ExecutionResults::ExecutionResults(Statement& in_statement, talvo_uint64 in_totalNumParameterSets)
    : DSISimpleRowCountResult(0),
      m_statement(in_statement),
      m_totalNumParameterSets(in_totalNumParameterSets),
      m_paramsProcessed(1),
      m_mode(1),
      m_isParamsProcessedPending(false)
{
}

ExecutionResults::~ExecutionResults() = default;

void ExecutionResults::AddRowCountResult(const DSI::ExecutedSQLInfo& in_info)
{
    // The set stores equal texts once, and its elements never move, so the pointer kept in the
    // record stays valid as more texts are added.
    const talvo_wstring& text = *m_texts.insert(in_info.GetFunctionText()).first;
    m_rowCountResults.push_back(RowCountResult{&text, in_info.GetFunctionCode()});
}

void ExecutionResults::Install(AutoPtr<IQueryExecutorResultsToIResults> in_adapter, bool in_hasExposedResult)
{
    m_adapter = std::move(in_adapter);
    m_mode = in_hasExposedResult ? 2 : 1;
    // Reversing lets Next take counts off the back in their original order: A, B, C is stored as
    // C, B, A and read as A, B, C. A second Install would turn the remaining ones round again.
    std::reverse(m_rowCountResults.begin(), m_rowCountResults.end());
    MakeLastCurrent();
}

void ExecutionResults::MakeLastCurrent()
{
    if (!m_rowCountResults.empty())
    {
        m_currentInfo = DSI::ExecutedSQLInfo(m_rowCountResults.back().m_kind, *m_rowCountResults.back().m_text);
    }
}

void ExecutionResults::WriteParamsProcessed()
{
    SQLULEN* processed = m_statement.GetIPD()->GetHeader().GetRowsProcessedPtr();
    // A null pointer means the application did not ask for the count.
    if (nullptr != processed)
    {
        *processed = static_cast<SQLULEN>(m_paramsProcessed);
    }
}

DSI::IResult* ExecutionResults::GetCurrentResult()
{
    if (!m_rowCountResults.empty())
    {
        return this;
    }
    return ((2 == m_mode) && !m_adapter.IsNull()) ? m_adapter->GetCurrentResult() : nullptr;
}

bool ExecutionResults::GetSourceParameterSet(talvo_uintnative& out_paramSet) const
{
    return !m_adapter.IsNull() && m_adapter->GetSourceParameterSet(out_paramSet);
}

talvo_uint16 ExecutionResults::GetResultsCount()
{
    return m_adapter.IsNull() ? 0 : m_adapter->GetResultsCount();
}

// With two counts and an exposed result, the first call moves to the second count, the second to
// the adapter's current result, and the third advances the adapter.
bool ExecutionResults::Next()
{
    if (!m_rowCountResults.empty())
    {
        m_rowCountResults.pop_back();
        if (!m_rowCountResults.empty())
        {
            MakeLastCurrent();
            return true;
        }
        // The adapter already stands on its first result, so it is not advanced here; doing so
        // would skip that result.
        return 2 == m_mode;
    }
    if ((1 == m_mode) || m_adapter.IsNull())
    {
        return false;
    }
    if (m_adapter->Next())
    {
        return true;
    }
    // Back in mode 1, GetCurrentResult returns null and later calls stop early, so the count below
    // is written once even though the pending flag stays set.
    m_mode = 1;
    if (m_isParamsProcessedPending)
    {
        WriteParamsProcessed();
    }
    return false;
}

void ExecutionResults::Reset()
{
    ThrowInvalidOperation("ExecutionResults::Reset", __LINE__);
}
